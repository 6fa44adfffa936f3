// Feeds any bytes to the processor as a host's saved state. A block the reader turns down
// must leave the record as it was and cost no memory beyond its own size; a block it takes
// must read as the framework reads it, and saving and reloading must give the same record.
// (What a block it takes costs also depends on the framework's pool of names, so it is not
// bounded here.)
#include "plugin/HalyardProcessor.h"
#include "plugin/StateStreamReader.h"
#include "tests/support/SameValue.h"

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace
{
std::atomic<bool> watching { false };
std::atomic<std::size_t> largestAllocation { 0 };

void noteAllocation (const volatile void*, std::size_t size)
{
    if (! watching.load (std::memory_order_relaxed))
        return;

    auto largest = largestAllocation.load (std::memory_order_relaxed);
    while (size > largest && ! largestAllocation.compare_exchange_weak (largest, size))
    {
    }
}

void noteRelease (const volatile void*) {}

void require (bool condition, const char* what)
{
    if (condition)
        return;

    std::cerr << "StateFuzzer: " << what << std::endl;
    std::abort();
}

// The framework's own comparison hands null to memcmp for empty blocks.
bool isSameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    return a.getSize() == b.getSize() && (a.isEmpty() || std::memcmp (a.getData(), b.getData(), a.getSize()) == 0);
}

bool isSameRecord (const SourceSnapshot& a, const SourceSnapshot& b)
{
    return a.uiState == b.uiState && a.name == b.name && std::memcmp (&a.bpm, &b.bpm, sizeof a.bpm) == 0
           && a.demo == b.demo && isSameBytes (a.wav, b.wav);
}

const SourceSnapshot earlier { "{\"bar\":1}", "Earlier loop", 97.0, false, juce::MemoryBlock ("RIFF", 4) };

void setRecord (HalyardProcessor& p, const SourceSnapshot& s)
{
    p.setUiState (s.uiState);
    p.setSourceAudio (s.name, s.bpm, s.demo, s.wav);
}

/** Loads a block into a processor holding the earlier record, noting the largest allocation. */
SourceSnapshot load (HalyardProcessor& p, const void* data, std::size_t size)
{
    setRecord (p, earlier);
    largestAllocation = 0;
    watching = true;
    p.setStateInformation (data, static_cast<int> (size));
    watching = false;
    return p.getSourceSnapshot();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    __sanitizer_install_malloc_and_free_hooks (noteAllocation, noteRelease);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static HalyardProcessor processor, reloaded;

    if (size > 1u << 30)
        return -1;

    const auto record = load (processor, data, size);
    const auto tree = readStateTree (data, size);

    if (! tree.isValid())
    {
        require (isSameRecord (record, earlier), "a block it turned down changed the record");
        require (largestAllocation <= size, "a block it turned down allocated more than its size");
        return 0;
    }

    const auto theirs = juce::ValueTree::readFromData (data, size);
    require (quorlin::test::hasSameRoot (tree, theirs), "it read a block otherwise than the framework");

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    auto expected = record;

    // The loop bytes of a starter loop are not saved.
    if (expected.demo)
        expected.wav.reset();

    require (isSameRecord (load (reloaded, saved.getData(), saved.getSize()), expected), "saving and reloading changed the record");
    return 0;
}
