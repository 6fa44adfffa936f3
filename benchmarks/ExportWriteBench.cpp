// Time to write an export file whole (temporary file, checked writes, fsync, rename) against
// the framework's replaceWithData, which neither checks its writes nor flushes, in the same run.
// The write blocks the message thread, so this is the pause a user sees on save or drag.
//
//   ExportWriteBench [folder]     (default: the temporary folder)
#include "benchmarks/MedianTime.h"
#include "editor/AtomicFileWrite.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

int main (int argc, char** argv)
{
    const auto folder = argc > 1 ? juce::File (juce::CharPointer_UTF8 (argv[1]))
                                 : juce::File::getSpecialLocation (juce::File::tempDirectory);
    const auto target = folder.getNonexistentChildFile ("export-write-bench", ".wav", false);
    constexpr int runs = 15;
    bool allWritten = true;

    // A two-bar export at 48 kHz, 16-bit stereo (about 100 BPM), and the longest starter loop's size.
    for (const size_t size : { size_t { 921'600 }, size_t { 7'789'160 } })
    {
        std::vector<char> bytes (size);
        std::mt19937 random (7);
        std::generate (bytes.begin(), bytes.end(), [&random]
                       { return (char) random(); });

        const auto framework = medianMs (runs, [&]
                                         { allWritten &= target.replaceWithData (bytes.data(), bytes.size()); });
        const auto whole = medianMs (runs, [&]
                                     { allWritten &= ! writeFileAtomically (target, bytes.data(), bytes.size()); });

        std::printf ("%zu bytes into %s\n", size, folder.getFullPathName().toRawUTF8());
        std::printf ("  replaceWithData (unchecked, no flush)   %8.2f ms\n", framework);
        std::printf ("  written whole (checked, fsync, rename)  %8.2f ms  (%.1fx)\n", whole, whole / framework);
    }

    target.deleteFile();
    return allWritten ? 0 : 1;
}
