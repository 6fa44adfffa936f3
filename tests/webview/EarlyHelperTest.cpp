/*
 * Tests EarlyHelper, which starts a helper process before any view exists and sends it a navigate
 * frame for the page. The static take hands that process, its connection and any frames held for
 * it to a caller only when the program, arguments and page all match, and only once. An
 * EarlyHelper nobody took ends its process when destroyed, and one whose process ended while
 * waiting hands nothing out. While waiting, it answers resource requests the shared callback can
 * serve and keeps every other frame, in arrival order, for the view.
 */
#include "platform/webview/EarlyHelper.h"
#include "tests/support/MessagePump.h"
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

    // Polls for up to 500 × 10 ms = 5 s for the helper's first frame.
    for (int i = 0; i < 500 && helper.frames().empty(); ++i)
        juce::Thread::sleep (10);

    const auto sent = helper.frames();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].type, webview::frames::navigate);
    EXPECT_EQ (sent[0].a, page.toStdString());

    // Different arguments, a different page and a different program each get nothing, and the
    // helper stays available.
    EXPECT_EQ (EarlyHelper::take (helper.program, { "--root", "quorlin://app/" }, page).process, nullptr);
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page + "?theme=dark").process, nullptr);
    EXPECT_EQ (EarlyHelper::take (helper.program.getSiblingFile ("other"), arguments, page).process, nullptr);

    auto taken = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (taken.process, nullptr);
    EXPECT_EQ (taken.process->getPid(), helper.pid());
    EXPECT_GE (taken.process->getSocket(), 0);
    // A helper is handed out once, so a second matching take gets nothing.
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page).process, nullptr);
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

    // Destroying the EarlyHelper ended the untaken process, and nothing is left to take.
    EXPECT_FALSE (exists (pid));
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page).process, nullptr);
}

TEST (EarlyHelper, OneThatEndedWhileWaitingGoesToNobody)
{
    // The test waits for this helper to end without being told to, then checks that take refuses
    // it.
    RecordingHelper helper (true);
    EarlyHelper early (helper.program, arguments, page);
    const auto pid = helper.pid();
    ASSERT_GT (pid, 0);

    for (int i = 0; i < 500 && ! quorlin::test::hasEnded (pid); ++i)
        juce::Thread::sleep (10);

    // The EarlyHelper still reports waiting after its process ended, so the refusal comes from
    // take itself.
    ASSERT_TRUE (early.isWaiting());
    EXPECT_EQ (EarlyHelper::take (helper.program, arguments, page).process, nullptr);
    EXPECT_FALSE (exists (pid));
}

TEST (EarlyHelper, OneTakenLeavesTheNextOneWaitingWhenItsStarterEnds)
{
    RecordingHelper helper;
    // Held by pointer so it can be destroyed halfway through the test.
    auto first = std::make_unique<EarlyHelper> (helper.program, arguments, page);
    auto taken = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (taken.process, nullptr);

    EarlyHelper second (helper.program, arguments, page);
    // Once its process was taken, the first no longer waits, while the second has started its own.
    EXPECT_FALSE (first->isWaiting());
    EXPECT_TRUE (second.isWaiting());

    // Destroying the first must neither end the second's process nor stop it waiting.
    first.reset();
    EXPECT_TRUE (second.isWaiting());
    auto next = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (next.process, nullptr);
    EXPECT_NE (next.process->getPid(), taken.process->getPid());
}

TEST (EarlyHelper, AnswersWhatEveryViewSharesWhileWaitingAndKeepsTheRestInOrderForTheView)
{
    using namespace webview::frames;
    using Resource = webview::WebBrowserComponent::Resource;

    juce::ScopedJuceInitialiser_GUI gui;
    // Frames the helper sends once started: a hello, three resource requests and a page message,
    // in this order.
    RecordingHelper helper (false, encode ({ hello, 7, {}, {} }) + encode ({ resourceRequest, 1, "/", {} })
                                       + encode ({ pageMessage, 0, R"({"eventId":"hyToNative","payload":{"type":"ready"}})", {} })
                                       + encode ({ resourceRequest, 2, "/capture.wav", {} })
                                       + encode ({ resourceRequest, 3, "/page.css?v=1", {} }));
    // Answers only "/" and the stylesheet. The wav request gets nullopt, so it is held for the
    // view.
    const auto shared = [] (const juce::String& address) -> std::optional<Resource>
    {
        if (address == "/")
            return Resource { { std::byte { 'h' } }, "text/html" };

        if (address == "/page.css?v=1")
            return Resource { { std::byte { 'c' } }, "text/css" };

        return std::nullopt;
    };

    EarlyHelper early (helper.program, arguments, page, shared);
    // Pumps the message loop until the navigate frame and the two answers have arrived.
    ASSERT_TRUE (quorlin::test::pumpUntil ([&]
                                           { return helper.frames().size() >= 3; }));

    auto sent = helper.frames();
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (sent[0].type, navigate);
    EXPECT_EQ (sent[1].type, resourceAnswer);
    EXPECT_EQ (sent[1].id, 1u);
    EXPECT_EQ (sent[1].a, "text/html");
    EXPECT_EQ (sent[1].b, "h");
    // Request 3 is answered even though request 2 before it was held, so answers do not wait on
    // held frames.
    EXPECT_EQ (sent[2].id, 3u);
    EXPECT_EQ (sent[2].b, "c");

    auto taken = EarlyHelper::take (helper.program, arguments, page);
    ASSERT_NE (taken.process, nullptr);
    ASSERT_NE (taken.connection, nullptr);
    // Held frames keep their arrival order: the hello, the page message, then request 2.
    ASSERT_EQ (taken.held.size(), 3u);
    EXPECT_EQ (taken.held[0].type, hello);
    EXPECT_EQ (taken.held[0].id, 7u);
    EXPECT_EQ (taken.held[1].type, pageMessage);
    EXPECT_EQ (taken.held[2].type, resourceRequest);
    EXPECT_EQ (taken.held[2].id, 2u);
    EXPECT_FALSE (early.isWaiting());

    // The view goes on on the same connection, after what was answered meanwhile.
    ASSERT_TRUE (taken.connection->send ({ resourceFailure, 2, {}, {} }));
    // The view's reply arrives as the fourth frame, after the navigate and the two answers.
    ASSERT_TRUE (quorlin::test::pumpUntil ([&]
                                           { return helper.frames().size() == 4; }));
    sent = helper.frames();
    EXPECT_EQ (sent[3].type, resourceFailure);
    EXPECT_EQ (sent[3].id, 2u);
}
