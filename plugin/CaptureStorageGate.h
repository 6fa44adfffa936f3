#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

/** Keeps the replacement of the capture storage apart from everything that uses it.

    Users (the audio thread, message-thread readers) enter with one atomic add and back
    off at once while a replacement runs, so the audio thread never waits. The replacer
    marks the storage busy, then waits for the users already inside to leave; they are
    inside for at most one block or one copy.

    A thread that is inside must not start a replacement itself.
*/
class CaptureStorageGate
{
public:
    bool tryEnter() const noexcept
    {
        if ((state.fetch_add (1, std::memory_order_acquire) & replacingFlag) == 0)
            return true;

        state.fetch_sub (1, std::memory_order_release);
        return false;
    }

    void leave() const noexcept
    {
        state.fetch_sub (1, std::memory_order_release);
    }

    void beginReplacing() noexcept
    {
        for (auto s = state.load (std::memory_order_relaxed);;)
        {
            if ((s & replacingFlag) == 0
                && state.compare_exchange_weak (s, s | replacingFlag, std::memory_order_acquire))
                break;

            std::this_thread::yield();
            s = state.load (std::memory_order_relaxed);
        }

        while ((state.load (std::memory_order_acquire) & ~replacingFlag) != 0)
            std::this_thread::yield();
    }

    void endReplacing() noexcept
    {
        state.fetch_and (~replacingFlag, std::memory_order_release);
    }

    /** Holds the gate open for one use, or not at all when a replacement runs. */
    class ScopedUse
    {
    public:
        explicit ScopedUse (const CaptureStorageGate& g) noexcept : gate (g), entered (g.tryEnter()) {}
        ~ScopedUse()
        {
            if (entered)
                gate.leave();
        }

        ScopedUse (const ScopedUse&) = delete;
        ScopedUse& operator= (const ScopedUse&) = delete;

        explicit operator bool() const noexcept { return entered; }

    private:
        const CaptureStorageGate& gate;
        const bool entered;
    };

    class ScopedReplacement
    {
    public:
        explicit ScopedReplacement (CaptureStorageGate& g) noexcept : gate (g) { gate.beginReplacing(); }
        ~ScopedReplacement() { gate.endReplacing(); }

        ScopedReplacement (const ScopedReplacement&) = delete;
        ScopedReplacement& operator= (const ScopedReplacement&) = delete;

    private:
        CaptureStorageGate& gate;
    };

private:
    static constexpr std::uint32_t replacingFlag = 1u << 31;
    mutable std::atomic<std::uint32_t> state { 0 };
};
