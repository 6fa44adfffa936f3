#include "platform/webview/HelperProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using webview::HelperProcess;

namespace
{
/** A stand-in for the helper: a shell script in a folder that goes with the object. */
struct FakeHelper
{
    explicit FakeHelper (const juce::String& body)
    {
        folder.createDirectory();
        program.replaceWithText ("#!/bin/sh\n" + body + "\n", false, false, "\n");
        program.setExecutePermission (true);
    }

    ~FakeHelper() { folder.deleteRecursively(); }

    juce::File folder { juce::File::createTempFile ("helper") };
    juce::File program { folder.getChildFile ("helper.sh") };
};

/** Every descriptor the process has open (sockets included, which are no files), joined by commas. */
juce::String openDescriptors (pid_t pid)
{
    juce::StringArray names;

    if (auto* dir = ::opendir (("/proc/" + std::to_string (pid) + "/fd").c_str()))
    {
        while (const auto* entry = ::readdir (dir))
            if (entry->d_name[0] != '.')
                names.add (entry->d_name);

        ::closedir (dir);
    }

    names.sort (true);
    return names.joinIntoString (",");
}

juce::String linkOf (pid_t pid, int fd)
{
    return juce::File ("/proc/" + juce::String (pid) + "/fd/" + juce::String (fd)).getLinkedTarget().getFullPathName();
}

/** True while the process waits inside a sleep system call, past its start-up. */
bool isAsleep (pid_t pid)
{
    const auto call = juce::File ("/proc/" + juce::String (pid) + "/syscall").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
    return call == juce::String (SYS_clock_nanosleep) || call == juce::String (SYS_nanosleep);
}

bool exists (pid_t pid) { return ::kill (pid, 0) == 0 || errno != ESRCH; }
} // namespace

TEST (HelperProcess, GetsTheSocketAsFd3AndNoOtherDescriptorOfOurs)
{
    FakeHelper greeter ("printf '%s|' \"$@\" >&3; exec sleep 60");

    // Left open across exec on purpose: the helper must still not see it.
    const auto stray = ::open ("/dev/zero", O_RDONLY);
    auto helper = HelperProcess::start (greeter.program, { "--root", "quorlin://app/" });
    ::close (stray);
    ASSERT_NE (helper, nullptr);

    // What the helper got as arguments comes back through the socket it got as fd 3.
    const auto socket = helper->takeSocket();
    const std::string expected = "--fd|3|--parent|" + std::to_string (::getpid()) + "|--root|quorlin://app/|";
    std::string arguments (expected.size(), '\0');
    ASSERT_EQ (::recv (socket, arguments.data(), arguments.size(), MSG_WAITALL), (ssize_t) expected.size());
    EXPECT_EQ (arguments, expected);

    // Only once sleep is parked in its system call are the loader's and locale's own
    // passing descriptors closed; one given to it would stay for the whole sleep.
    for (int i = 0; i < 500 && ! isAsleep (helper->getPid()); ++i)
        juce::Thread::sleep (10);

    ASSERT_TRUE (isAsleep (helper->getPid()));
    EXPECT_EQ (openDescriptors (helper->getPid()), "0,1,2,3");
    EXPECT_EQ (linkOf (helper->getPid(), 0), "/dev/null");
    EXPECT_EQ (linkOf (helper->getPid(), 1), "/dev/null");

    ::close (socket);
}

TEST (HelperProcess, StopKillsAHelperThatDoesNotEndAndReapsIt)
{
    FakeHelper stubborn ("trap '' TERM INT; exec sleep 60");
    auto helper = HelperProcess::start (stubborn.program, {});
    ASSERT_NE (helper, nullptr);
    const auto pid = helper->getPid();

    helper->stop (50);

    EXPECT_FALSE (exists (pid));
    EXPECT_EQ (helper->getPid(), 0);
}

TEST (HelperProcess, StopReapsAHelperThatEndedByItself)
{
    FakeHelper quick ("exit 0");
    auto helper = HelperProcess::start (quick.program, {});
    ASSERT_NE (helper, nullptr);
    const auto pid = helper->getPid();

    helper->stop (5000);

    EXPECT_EQ (::waitpid (pid, nullptr, WNOHANG), -1);
    EXPECT_EQ (errno, ECHILD);
}

TEST (HelperProcess, DestroyingTheObjectLeavesNoProcess)
{
    FakeHelper stubborn ("exec sleep 60");
    pid_t pid = 0;

    {
        auto helper = HelperProcess::start (stubborn.program, {});
        ASSERT_NE (helper, nullptr);
        pid = helper->getPid();
    }

    EXPECT_FALSE (exists (pid));
}

TEST (HelperProcess, AMissingProgramStartsNothingAndLeaksNoDescriptor)
{
    const auto before = openDescriptors (::getpid());
    EXPECT_EQ (HelperProcess::start (juce::File ("/nonexistent/QuorlinWebView"), {}), nullptr);
    EXPECT_EQ (openDescriptors (::getpid()), before);
}

TEST (HelperProcess, IsLookedForBesideTheBinaryThisCodeIsIn)
{
    EXPECT_EQ (HelperProcess::findProgram(),
               juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile ("QuorlinWebView"));
}
