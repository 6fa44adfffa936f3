/*
 * Checks that an openExternal message from the page reaches the desktop opener as exactly one
 * unchanged argument, with no shell expanding it. An xdg-open script put first on PATH writes its
 * argument count and first argument to a .part file. It then renames that file, so the test never
 * reads it half-written.
 */
#include "EditorTestSupport.h"

using namespace quorlin::test;

namespace
{
TEST (DesktopActions, ThePageAddressReachesTheDesktopOpenerAsOneArgumentWithNoShell)
{
    ScratchHome home;
    EditorRig rig;

    // A stand-in for the desktop's opener that records what it was given.
    const auto bin = home.root.getChildFile ("bin");
    const auto opener = bin.getChildFile ("xdg-open");
    const auto record = home.root.getChildFile ("opened");
    ASSERT_TRUE (bin.createDirectory());
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + record.getFullPathName() + ".part\"\n"
                                                                                                                     "mv \""
                                             + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                         false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));
    ScopedEnvironment path ("PATH", bin.getFullPathName() + ":" + juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"));

    const auto marker = home.root.getChildFile ("ran").getFullPathName();
    // Contains $(...), backticks, quotes and a semicolon, any of which would create the marker if
    // a shell interpreted the address.
    const auto address = "https://example.test/a?q=$(touch%20" + marker + ")&r='`touch%20" + marker + "`'\";touch%20" + marker;
    rig.send (R"({"type":"openExternal","url":)" + juce::JSON::toString (address) + "}");

    // Waits up to five seconds, 100 polls of 50 ms, for the record to appear.
    for (int i = 0; i < 100 && ! record.exists(); ++i)
        juce::Thread::sleep (50);

    EXPECT_EQ (contentsOf (record), "1|" + address);
    EXPECT_FALSE (juce::File (marker).exists());
}
} // namespace
