#include "platform/webview/EarlyHelper.h"
#include "platform/webview/Frames.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

using webview::EarlyHelper;

namespace
{
/** A stand-in helper that writes its pid, then keeps what arrives on its socket until the socket closes. */
struct RecordingHelper
{
    RecordingHelper()
    {
        folder.createDirectory();
        program.replaceWithText ("#!/bin/sh\necho $$ > \"" + pidFile.getFullPathName() + "\"\nexec cat <&3 > \""
                                     + received.getFullPathName() + "\"\n",
                                 false, false, "\n");
        program.setExecutePermission (true);
    }

    ~RecordingHelper() { folder.deleteRecursively(); }

    pid_t pid() const
    {
        for (int i = 0; i < 500 && pidFile.loadFileAsString().trim().isEmpty(); ++i)
            juce::Thread::sleep (10);

        return (pid_t) pidFile.loadFileAsString().trim().getIntValue();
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
};

const juce::StringArray arguments { "--root", "quorlin://app/", "--bridge" };
const juce::String page = "quorlin://app/";

bool exists (pid_t pid) { return ::kill (pid, 0) == 0 || errno != ESRCH; }
} // namespace

TEST (EarlyHelper, IsToldToLoadThePageAndGoesOnlyToAViewThatWouldStartTheSameHelper)
{
    RecordingHelper helper;
    EarlyHelper early (helper.program, arguments, page);

    for (int i = 0; i < 500 && helper.frames().empty(); ++i)
        juce::Thread::sleep (10);

    const auto sent = helper.frames();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].type, webview::frames::navigate);
    EXPECT_EQ (sent[0].a, page.toStdString());

    EXPECT_EQ (EarlyHelper::take (helper.program, { "--root", "quorlin://app/" }, page), nullptr);
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page + "?theme=dark"), nullptr);
    EXPECT_EQ (EarlyHelper::take (helper.program.getSiblingFile ("other"), arguments, page), nullptr);

    auto taken = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (taken, nullptr);
    EXPECT_EQ (taken->getPid(), helper.pid());
    EXPECT_GE (taken->getSocket(), 0);
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page), nullptr);
}

TEST (EarlyHelper, OneNobodyTookEndsWithIt)
{
    RecordingHelper helper;
    pid_t pid = 0;

    {
        EarlyHelper early (helper.program, arguments, page);
        pid = helper.pid();
        ASSERT_GT (pid, 0);
        EXPECT_TRUE (exists (pid));
    }

    EXPECT_FALSE (exists (pid));
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page), nullptr);
}
