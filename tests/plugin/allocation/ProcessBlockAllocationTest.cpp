// The audio thread must never touch the heap: every allocation made on a thread that
// has counting switched on is counted by the replaced global operators below.
#include "../ProcessorTestSupport.h"

#include <cstdlib>
#include <new>

namespace
{
// Shared by all threads so any counted thread adds to it, while counting is per thread so other
// threads' allocations are ignored.
std::atomic<int> allocations { 0 };
thread_local bool counting = false;

void* allocate (std::size_t size)
{
    if (counting)
        ++allocations;

    // Asking malloc for at least 1 byte keeps a size-0 request from being mistaken for a failure,
    // which must throw bad_alloc as operator new requires.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (counting)
        ++allocations;

    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc is given a size rounded up to a multiple of the alignment. For example, 10
    // bytes at alignment 16 becomes (10 + 15) / 16 * 16 = 16.
    if (auto* p = std::aligned_alloc (a, (size + a - 1) / a * a))
        return p;

    throw std::bad_alloc();
}

/** Counts the allocations made on this thread while it lives. */
struct CountedScope
{
    // Resets the shared count, so count() reports allocations made on counting threads since this
    // scope began.
    CountedScope()
    {
        allocations = 0;
        counting = true;
    }
    ~CountedScope() { counting = false; }
    int count() const { return allocations.load(); }
};
} // namespace

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn the bad_alloc from allocate into a null return.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// Both malloc and aligned_alloc memory are released with free, so every delete form can share it.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

using namespace quorlin::test;

TEST (AllocationCounter, SeesAnAllocationOnTheCountedThread)
{
    CountedScope scope;
    auto vector = std::make_unique<std::vector<float>> (10);
    // make_unique allocates the vector object and the vector allocates its 10 floats, so at least
    // 2 allocations are counted.
    EXPECT_GE (scope.count(), 2);
}

struct AudioCase
{
    const char* name;
    bool capturing;
    bool playHead;
    double rate;

    friend void PrintTo (const AudioCase& c, std::ostream* os) { *os << c.name; }
};

class AudioThreadAllocations : public testing::TestWithParam<AudioCase>
{
};

TEST_P (AudioThreadAllocations, AreNone)
{
    const auto& c = GetParam();
    PreparedProcessor prepared (c.rate);
    auto& p = prepared.processor;

    FakePlayHead head;
    // The position must exist before setBpm. It is set even when the head is not installed, so a
    // missing 140 proves the processor never read it.
    head.position = juce::AudioPlayHead::PositionInfo {};
    head.position->setBpm (140.0);
    if (c.playHead)
        p.setPlayHead (&head);

    if (c.capturing)
        p.startCapture();

    // Two channels of 4096 samples, each a ramp that repeats every 100 samples.
    auto block = makeBlock (2, 4096, [] (int, int i)
                            { return (float) (i % 100) / 100.0f; });
    juce::MidiBuffer midi;

    int counted = 0;
    {
        CountedScope scope;
        for (int i = 0; i < 50; ++i) // at 100 Hz the capture fills and stops in here
            p.processBlock (block, midi);
        // Read inside the scope, so the test framework's own allocations in the checks below are
        // not counted.
        counted = scope.count();
    }

    EXPECT_EQ (counted, 0);
    // The capture has samples only in the capturing cases.
    EXPECT_EQ (p.capturedSamples.load() > 0, c.capturing);
    // Without a play head, the tempo stays at 0.
    EXPECT_EQ (p.hostBpm.load(), c.playHead ? 140.0 : 0.0);
}

// CapturingToTheEnd runs at 100 Hz, so its 50 blocks of 4096 samples take the capture past its
// end.
INSTANTIATE_TEST_SUITE_P (Blocks, AudioThreadAllocations, testing::Values (AudioCase { "Idle", false, false, 48000.0 }, AudioCase { "IdleWithTempo", false, true, 48000.0 }, AudioCase { "Capturing", true, true, 48000.0 }, AudioCase { "CapturingToTheEnd", true, false, 100.0 }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
