#pragma once

#include "platform/webview/Frames.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

namespace quorlin::test
{
/** A stand-in helper that writes its pid, sends what it is given to say, then keeps what
    arrives on its socket until the socket closes; one that ends early writes its pid and ends
    after the first byte sent to it. */
struct RecordingHelper
{
    explicit RecordingHelper (bool endsEarly = false, const std::string& says = {})
    {
        folder.createDirectory();
        saysFile.replaceWithData (says.data(), says.size());
        const auto say = says.empty() ? juce::String() : "cat \"" + saysFile.getFullPathName() + "\" >&3\n";
        const auto keep = endsEarly ? juce::String ("head -c 1 <&3 > /dev/null\n") : "exec cat <&3 > \"" + received.getFullPathName() + "\"\n";
        // Renamed into place: a reader never sees the file emptied for the next pid.
        const auto pid = "echo $$ > \"" + pidFile.getFullPathName() + ".new\" && mv \"" + pidFile.getFullPathName() + ".new\" \"" + pidFile.getFullPathName() + "\"\n";
        program.replaceWithText ("#!/bin/sh\n" + pid + say + keep, false, false, "\n");
        program.setExecutePermission (true);
    }

    ~RecordingHelper() { folder.deleteRecursively(); }

    /** The pid of the one started last, 0 before any has started. */
    pid_t lastPid() const { return (pid_t) pidFile.loadFileAsString().trim().getIntValue(); }

    pid_t pid() const
    {
        for (int i = 0; i < 500 && lastPid() == 0; ++i)
            juce::Thread::sleep (10);

        return lastPid();
    }

    /** The frames the helper has been sent so far. */
    std::vector<webview::frames::Frame> frames() const
    {
        juce::MemoryBlock bytes;
        received.loadFileAsData (bytes);
        webview::frames::Decoder decoder;
        decoder.feed (static_cast<const char*> (bytes.getData()), bytes.getSize());
        std::vector<webview::frames::Frame> all;

        while (auto frame = decoder.next())
            all.push_back (*frame);

        return all;
    }

    juce::File folder { juce::File::createTempFile ("early-helper") };
    juce::File program { folder.getChildFile ("helper.sh") };
    juce::File pidFile { folder.getChildFile ("pid") };
    juce::File received { folder.getChildFile ("received") };
    juce::File saysFile { folder.getChildFile ("says") };
};

/** Not even a zombie: reaped, or never there. */
inline bool exists (pid_t pid) { return ::kill (pid, 0) == 0 || errno != ESRCH; }

/** Ended, whether reaped or not. */
inline bool hasEnded (pid_t pid)
{
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto state = stat.fromLastOccurrenceOf (")", false, false).trim().substring (0, 1);
    return state.isEmpty() || state == "Z" || state == "X";
}

inline const juce::StringArray helperArguments { "--root", "quorlin://app/", "--bridge" };
inline const juce::String helperPage = "quorlin://app/";
} // namespace quorlin::test
