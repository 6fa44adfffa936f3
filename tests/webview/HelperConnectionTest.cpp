/*
 * Tests a HelperConnection that holds one end of a Unix socket pair while the test plays the
 * helper on the other end. Rig builds the pair and hands end 0 to the connection with two
 * callbacks. One records each decoded frame and notes whether it ran on the message thread. The
 * other counts closings. The test keeps end 1 and writes raw bytes made by frames::encode, or
 * reads them back with a frames::Decoder. The connection's callbacks only run while pumpUntil
 * pumps the message loop, so each test writes, then pumps until the expected state holds, then
 * checks.
 */
#include "platform/webview/HelperConnection.h"
#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace webview;
using quorlin::test::pumpUntil;

namespace
{
/** A connection on one end of a socket pair; the test plays the helper on the other. */
struct Rig
{
    Rig()
    {
        int ends[2];
        ::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends);
        // End 1 stays with the test for raw send and recv; end 0 belongs to the connection from
        // here on.
        helperEnd = ends[1];
        connection = std::make_unique<HelperConnection> (
            ends[0],
            [this] (frames::Frame f)
            {
                // The flag is ANDed, so a single delivery off the message thread leaves it false
                // for the rest of the test.
                allOnMessageThread = allOnMessageThread
                                     && juce::MessageManager::getInstance()->isThisTheMessageThread();
                received.push_back (std::move (f));
            },
            [this]
            { ++closings; });
    }

    ~Rig()
    {
        // The destructor body runs before members are destroyed, so without this reset helperEnd
        // would be closed while the connection still held its peer. Resetting here makes the
        // connection go first.
        connection.reset();

        // Tests that close the helper's end themselves leave -1 here through std::exchange, so it
        // is not closed twice.
        if (helperEnd >= 0)
            ::close (helperEnd);
    }

    // Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an
    // error return instead of SIGPIPE. On any error the rest is silently dropped.
    void helperWrites (const std::string& bytes) const
    {
        for (std::size_t done = 0; done < bytes.size();)
        {
            const auto n = ::send (helperEnd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);

            if (n <= 0)
                return;

            done += (std::size_t) n;
        }
    }

    /** Reads one whole frame the connection sent. */
    frames::Frame helperReads() const
    {
        // A fresh decoder per call: any bytes read past the first whole frame are discarded with
        // it. End of stream or an error gives a default Frame.
        frames::Decoder decoder;
        char chunk[65536];

        for (;;)
        {
            if (auto frame = decoder.next())
                return *frame;

            const auto n = ::recv (helperEnd, chunk, sizeof (chunk), 0);

            if (n <= 0)
                return {};

            decoder.feed (chunk, (std::size_t) n);
        }
    }

    // Declared first, so JUCE is initialised before the connection exists and torn down after it
    // is gone.
    juce::ScopedJuceInitialiser_GUI gui;
    int helperEnd = -1;
    std::vector<frames::Frame> received;
    bool allOnMessageThread = true;
    int closings = 0;
    std::unique_ptr<HelperConnection> connection;
};
} // namespace

TEST (HelperConnection, HandsOnTheHelpersFramesInOrderOnTheMessageThread)
{
    Rig rig;
    // Three frames concatenated into one write, so the connection has to split a single read into
    // frames and keep their order.
    rig.helperWrites (frames::encode ({ frames::hello, 0x2a00001, "", "" })
                      + frames::encode ({ frames::pageMessage, 0, R"({"eventId":"hyToNative","payload":{"type":"ready"}})", "" })
                      + frames::encode ({ frames::resourceRequest, 9, "/", "" }));

    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.received.size() == 3; }));
    EXPECT_EQ (rig.received[0].id, 0x2a00001u);
    EXPECT_EQ (rig.received[1].type, frames::pageMessage);
    EXPECT_EQ (rig.received[2].a, "/");
    EXPECT_TRUE (rig.allOnMessageThread);
    EXPECT_EQ (rig.closings, 0);
}

TEST (HelperConnection, ReportsTheHelperGoneOnceWhenItsEndCloses)
{
    Rig rig;
    rig.helperWrites (frames::encode ({ frames::pageMessage, 0, "{}", "" }));
    ::close (std::exchange (rig.helperEnd, -1));

    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.closings > 0; }));
    // Pumps another 100 ms with a predicate that never holds, giving a second closing report the
    // chance to show up before the count is checked.
    pumpUntil ([]
               { return false; },
               100);
    EXPECT_EQ (rig.closings, 1);
    EXPECT_EQ (rig.received.size(), 1u) << "frames before the end still arrive";
    EXPECT_FALSE (rig.connection->isOpen());
}

TEST (HelperConnection, TreatsAMalformedStreamAsTheHelperGone)
{
    Rig rig;
    // A short byte string that is not a valid frame stream. The connection must report it as
    // exactly one closing.
    rig.helperWrites (std::string ("\x01\0\0\0\x05", 5));
    ASSERT_TRUE (pumpUntil ([&]
                            { return rig.closings == 1; }));
}

TEST (HelperConnection, LargeFramesBothWaysAtOnceDoNotDeadlock)
{
    Rig rig;
    // 8 << 20 is 8,388,608 bytes each way. Both sides write their whole frame before reading, so a
    // connection that blocked on its own send until the peer read would never drain the helper's
    // frame.
    const std::string big (8 << 20, 'x');
    frames::Frame echoed;

    // The helper writes its whole message before it reads anything.
    std::thread helper ([&]
                        {
        rig.helperWrites (frames::encode ({ frames::pageMessage, 0, big, "" }));
        echoed = rig.helperReads(); });

    // Called on the test thread while the helper thread is still writing. It must return so the
    // pump below can deliver the incoming frame.
    EXPECT_TRUE (rig.connection->send (frames::resourceAnswer, 5, "audio/wav",
                                       std::vector<std::byte> (big.size(), std::byte { 'y' })));

    EXPECT_TRUE (pumpUntil ([&]
                            { return rig.received.size() == 1; }));
    // Joined only after pumping, because helperReads returns only once the connection has written
    // the whole echoed frame.
    helper.join();

    ASSERT_EQ (rig.received.size(), 1u);
    EXPECT_EQ (rig.received[0].a.size(), big.size());
    EXPECT_EQ (echoed.id, 5u);
    EXPECT_EQ (echoed.a, "audio/wav");
    EXPECT_EQ (echoed.b, std::string (big.size(), 'y'));
}

TEST (HelperConnection, AnEventReachesTheHelperInOneRead)
{
    // The helper reads whatever is there as soon as the socket turns readable: an event
    // that arrived in pieces would wake it twice.
    Rig rig;
    const frames::Frame event { frames::event, 0, "hyFromNative", R"({"capturing": false, "seconds": 0.0, "hostBpm": 0.0, "captureId": 0})" };
    const auto whole = frames::encode (event);

    // 200 rounds give a split write many chances to appear. Each recv must return exactly one
    // encoded event, no more and no less.
    for (int i = 0; i < 200; ++i)
    {
        ASSERT_TRUE (rig.connection->send (event));
        pollfd readable { rig.helperEnd, POLLIN, 0 };
        ASSERT_EQ (::poll (&readable, 1, 5000), 1);

        char chunk[1024];
        const auto n = ::recv (rig.helperEnd, chunk, sizeof (chunk), MSG_DONTWAIT);
        // A failed recv returns -1; clamping to 0 makes it an empty string that fails the
        // comparison instead of a huge length.
        ASSERT_EQ (std::string (chunk, (std::size_t) std::max<ssize_t> (n, 0)), whole) << "event " << i;
    }
}

TEST (HelperConnection, DestroyedByAnotherCallbackOfTheSameRoundReadsNothing)
{
    // A descriptor numbered below the socket is called first in a round of the event loop.
    int wake[2];
    // Created before the Rig, so the pipe's descriptors are numbered below the socket pair's.
    ASSERT_EQ (::pipe (wake), 0);
    Rig rig;
    bool woken = false;
    juce::LinuxEventLoop::registerFdCallback (wake[0], [&] (int)
                                              {
                                                  woken = true;
                                                  // Destroys the connection from inside the same loop
                                                  // round in which its socket is also readable. The
                                                  // connection must then deliver nothing.
                                                  rig.connection.reset(); });

    rig.helperWrites (frames::encode ({ frames::pageMessage, 0, "{}", "" }));
    ASSERT_EQ (::write (wake[1], "x", 1), 1);
    ASSERT_TRUE (pumpUntil ([&]
                            { return woken; }));
    pumpUntil ([]
               { return false; },
               100);

    // Unregistered before the pipe is closed, so the loop never watches a closed descriptor.
    juce::LinuxEventLoop::unregisterFdCallback (wake[0]);
    ::close (wake[0]);
    ::close (wake[1]);
    EXPECT_TRUE (rig.received.empty());
}

TEST (HelperConnection, ClosesEvenWhileAWriteWaitsForAHelperThatStoppedReading)
{
    Rig rig;
    // 16 MiB that the helper never reads, so the write cannot finish. The sleep lets it get under
    // way before the connection is destroyed.
    rig.connection->send (frames::resourceAnswer, 1, "audio/wav", std::vector<std::byte> (16 << 20));
    juce::Thread::sleep (50);

    rig.connection.reset();
    SUCCEED() << "the destructor returned";
}

TEST (HelperConnection, RefusesFramesOnceTheHelperCannotReadThem)
{
    Rig rig;
    ::close (std::exchange (rig.helperEnd, -1));

    // The first write finds the socket closed; from then on nothing is queued.
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! rig.connection->send ({ frames::event, 0, "hyFromNative", "{}" }); }));
}
