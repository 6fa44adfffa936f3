// Time to answer "capture.wav" for a full 60-second stereo capture at 48 kHz, against a
// plain copy of the same number of bytes and against making it through a copy of the
// capture, in the same run.
#include "benchmarks/MedianTime.h"
#include "editor/HalyardEditor.h"
#include "editor/CaptureWav.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace
{
void fillCapture (HalyardProcessor& p)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.8f, 0.8f);
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;

    p.startCapture();

    while (p.capturing.load())
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (c, i, noise (random));

        p.processBlock (block, midi);
    }
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    const HalyardEditor::WebBrowser::ScopedPeerFactory noPage {
        [] (auto&, auto&, auto)
        { return std::unique_ptr<HalyardEditor::WebBrowser::Peer>(); }
    };

    HalyardProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    fillCapture (processor);
    HalyardEditor editor (processor);

    const auto requestCapture = [&editor]
    {
        std::optional<HalyardEditor::WebBrowser::Resource> answer;
        editor.provideResource ("/capture.wav?id=1", [&answer] (auto resource)
                                { answer = std::move (resource); });
        return answer;
    };

    const auto answer = requestCapture();
    if (! answer.has_value())
    {
        std::printf ("capture.wav: no resource\n");
        return 1;
    }

    const auto& bytes = answer->data;
    constexpr int runs = 15;
    size_t sink = 0;

    const auto plainCopy = medianMs (runs, [&]
                                     {
        const std::vector<std::byte> copy (bytes.begin(), bytes.end());
        sink += (size_t) copy[copy.size() / 2]; });

    const auto captureWav = medianMs (runs, [&]
                                      {
        const auto r = requestCapture();
        sink += r->data.size(); });

    // The answer as it was made before: a fresh copy of the capture first, then the file from it.
    const auto viaCopy = medianMs (runs, [&]
                                   {
        std::vector<std::vector<float>> channels;
        double rate = 0.0;
        processor.getCaptureCopy (channels, rate);
        sink += makeWav16 (channels, rate).size(); });

    std::printf ("capture.wav for 60 s stereo at 48 kHz: %zu bytes\n", bytes.size());
    std::printf ("  plain copy of the bytes                 %8.2f ms\n", plainCopy);
    std::printf ("  answer to capture.wav                   %8.2f ms  (%.1fx the plain copy)\n", captureWav, captureWav / plainCopy);
    std::printf ("  through a copy of the capture first     %8.2f ms  (%.1fx the answer)\n", viaCopy, viaCopy / captureWav);
    std::printf ("(checksum %zu)\n", sink);
    return 0;
}
