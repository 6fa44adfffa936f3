/*
 * Runs each catalogue fetch on a shared worker pool and hands its answer back on the message
 * thread. start lists a Flight under its CatalogueRequests and gives it to the CatalogueWorkers
 * singleton. The singleton queues the fetch and records the flight's deadline for its own thread,
 * which cancels flights that fall due. The pool job posts the result through callAsync, and
 * deliver hands it over only while an owner remains. The destructor detaches every flight it still
 * lists and asks for each one to be cancelled.
 */
#include "editor/CatalogueRequests.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

using Clock = std::chrono::steady_clock;

struct CatalogueRequests::Flight
{
    CatalogueProxy::Cancellation cancellation;

    // Message thread only; the owner is cleared when it goes.
    CatalogueRequests* owner = nullptr;
    Answer answer;

    void deliver (std::optional<CatalogueProxy::Resource> result)
    {
        // The owner is null once its CatalogueRequests is destroyed, so the result is dropped.
        if (owner == nullptr)
            return;

        // The answer is moved out and the flight is unlisted before the answer runs, so the answer
        // may start new requests or destroy the owner. The shared pointer captured by callAsync
        // keeps this Flight alive meanwhile.
        auto handOver = std::move (answer);
        owner->finished (this);
        handOver (std::move (result));
    }
};

namespace
{
using Flight = CatalogueRequests::Flight;

/** The threads that fetch, and one that cancels each fetch at its deadline, shared by every
    window: closing one waits for nothing. Deleted at shutdown, after it has cancelled and
    waited for whatever is still under way, so no thread outlives the library's code. */
class CatalogueWorkers : public juce::DeletedAtShutdown
{
public:
    CatalogueWorkers() : deadlines ([this]
                                    { cancelAtDeadlines(); }) {}

    ~CatalogueWorkers() override
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            stopping = true;

            // With every due set to the earliest time, the deadline thread cancels each live
            // flight before it sees stopping.
            for (auto& entry : watched)
                entry.due = Clock::time_point::min();
        }

        changed.notify_one();
        deadlines.join();
        // The deadline thread has already joined. removeAllJobs then waits, with no timeout, for
        // the jobs under way to finish.
        pool.removeAllJobs (true, -1);
        clearSingletonInstance();
    }

    void run (std::shared_ptr<Flight> flight, const CatalogueProxy& proxy, const juce::String& path, const juce::String& query)
    {
        // The deadline is counted from now: with the 30000 ms default, the flight falls due 30 s
        // after start.
        watch (flight, Clock::now() + std::chrono::milliseconds (proxy.getDeadlineMs()));

        // The proxy, path and query are captured by value, because the caller's references need
        // not outlive the job.
        pool.addJob ([flight, proxy, path, query]
                     {
            auto result = proxy.fetch (path, query, flight->cancellation);
            juce::MessageManager::callAsync ([flight, result = std::move (result)]() mutable { flight->deliver (std::move (result)); }); });
    }

    /** Cancels a fetch from the deadline thread: a cancel may wait for the stream's own lock. */
    void cancelSoon (const std::shared_ptr<Flight>& flight)
    {
        watch (flight, Clock::time_point::min());
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (CatalogueWorkers)

private:
    struct Watched
    {
        // A weak pointer, so a delivered flight is not kept alive by its watch entry; expired
        // entries are erased on the next pass.
        std::weak_ptr<Flight> flight;
        Clock::time_point due;
    };

    void watch (const std::shared_ptr<Flight>& flight, Clock::time_point due)
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            watched.push_back ({ flight, due });
        }

        changed.notify_one();
    }

    void cancelAtDeadlines()
    {
        std::unique_lock<std::mutex> guard (lock);

        for (;;)
        {
            const auto now = Clock::now();
            std::vector<std::shared_ptr<Flight>> due;
            auto next = Clock::time_point::max();

            for (auto i = watched.begin(); i != watched.end();)
            {
                auto flight = i->flight.lock();

                if (flight != nullptr && i->due > now)
                {
                    next = std::min (next, i->due);
                    ++i;
                    continue;
                }

                if (flight != nullptr)
                    due.push_back (std::move (flight));

                i = watched.erase (i);
            }

            if (! due.empty())
            {
                // The lock is released while cancelling, because cancel may block on the stream's
                // lock and watch must not wait behind it.
                guard.unlock();

                for (auto& flight : due)
                    flight->cancellation.cancel();

                guard.lock();
                // The list is scanned again, because entries may have been added while the lock
                // was released.
                continue;
            }

            if (stopping)
                return;

            // With nothing pending, the thread sleeps until watch or the destructor notifies it.
            if (next == Clock::time_point::max())
                changed.wait (guard);
            else
                changed.wait_until (guard, next);
        }
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<Watched> watched;
    bool stopping = false;

    // Four at once: a few stalled requests cannot hold up the rest of the library.
    juce::ThreadPool pool { 4 };
    // Declared last, so the thread starts only after the lock, the list, the flag and the pool
    // exist.
    std::thread deadlines;
};

JUCE_IMPLEMENT_SINGLETON (CatalogueWorkers)
} // namespace

CatalogueRequests::~CatalogueRequests()
{
    auto* workers = CatalogueWorkers::getInstanceWithoutCreating();

    for (auto& flight : flights)
    {
        flight->owner = nullptr;
        // Clearing the answer releases whatever it captured now, rather than when the fetch ends.
        flight->answer = nullptr;

        // Workers may not exist yet, or may already be deleted at shutdown.
        if (workers != nullptr)
            workers->cancelSoon (flight);
    }
}

void CatalogueRequests::start (const CatalogueProxy& proxy, const juce::String& path, const juce::String& query, Answer answer)
{
    auto flight = std::make_shared<Flight>();
    flight->owner = this;
    flight->answer = std::move (answer);
    flights.push_back (flight);

    CatalogueWorkers::getInstance()->run (std::move (flight), proxy, path, query);
}

void CatalogueRequests::finished (const Flight* flight)
{
    flights.erase (std::remove_if (flights.begin(), flights.end(), [flight] (const auto& f)
                                   { return f.get() == flight; }),
                   flights.end());
}
