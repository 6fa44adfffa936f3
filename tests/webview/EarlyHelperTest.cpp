#include "platform/webview/EarlyHelper.h"
#include "tests/webview/RecordingHelper.h"

#include <gtest/gtest.h>

using webview::EarlyHelper;

using quorlin::test::exists;
using quorlin::test::RecordingHelper;

namespace
{
const auto& arguments = quorlin::test::helperArguments;
const auto& page = quorlin::test::helperPage;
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

TEST (EarlyHelper, OneThatEndedWhileWaitingGoesToNobody)
{
    RecordingHelper helper (true);
    EarlyHelper early (helper.program, arguments, page);
    const auto pid = helper.pid();
    ASSERT_GT (pid, 0);

    for (int i = 0; i < 500 && ! quorlin::test::hasEnded (pid); ++i)
        juce::Thread::sleep (10);

    ASSERT_TRUE (early.isWaiting());
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page), nullptr);
    EXPECT_FALSE (exists (pid));
}

TEST (EarlyHelper, OneTakenLeavesTheNextOneWaitingWhenItsStarterEnds)
{
    RecordingHelper helper;
    auto first = std::make_unique<EarlyHelper> (helper.program, arguments, page);
    auto taken = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (taken, nullptr);

    EarlyHelper second (helper.program, arguments, page);
    EXPECT_FALSE (first->isWaiting());
    EXPECT_TRUE (second.isWaiting());

    first.reset();
    EXPECT_TRUE (second.isWaiting());
    auto next = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (next, nullptr);
    EXPECT_NE (next->getPid(), taken->getPid());
}
