#pragma once

#include "plugin/CaptureStorageGate.h"
#include "editor/SparePage.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

/** A copy of the source record, taken in one piece under the state lock. */
struct SourceSnapshot
{
    juce::String uiState;
    juce::String name;
    double bpm = 0.0;
    bool demo = false;
    juce::MemoryBlock wav;
};

class HalyardProcessor : public juce::AudioProcessor
{
public:
    HalyardProcessor();
    ~HalyardProcessor() override;

    const juce::String getName() const override { return "Halyard"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    void startCapture();
    void stopCapture();
    double getCapturedSeconds() const;

    /** Copies the published frames of every capture channel; false when nothing is captured. */
    bool getCaptureCopy (std::vector<std::vector<float>>& channels, double& rate) const;

    /** In a host, a window of this plug-in has its page loading, or has painted it or
        closed: the next window's page waits for it after that. Nothing in the standalone. */
    void windowPageLoading();
    void windowPageSettled();

    SourceSnapshot getSourceSnapshot() const;
    void setUiState (juce::String newUiState);
    void setSourceAudio (juce::String name, double bpm, bool demo, juce::MemoryBlock wav);

    /** Frames per capture channel at a rate: 60 seconds, truncated. */
    static std::uint64_t captureCapacityFor (double rate) noexcept;

    /** Hold one of these while reading the capture storage directly from another thread
        than the audio thread; when it converts to false the storage is being replaced
        and must not be touched. */
    using CaptureStorageUse = CaptureStorageGate::ScopedUse;
    CaptureStorageUse useCaptureStorage() const noexcept { return CaptureStorageUse (storageGate); }

    // Written by the audio thread (and by prepareToPlay); the window reads capturePeaks,
    // capturedSamples, capturing, sampleRate and hostBpm directly, below the published count.
    std::vector<std::vector<float>> captureBuffers;
    std::vector<float> capturePeaks;
    std::atomic<size_t> capturedSamples { 0 };
    std::atomic<bool> capturing { false };
    double sampleRate = 44100.0;
    int numChannels = 2;
    std::atomic<double> hostBpm { 0.0 };

private:
    void readHostTempo();
    void captureBlock (const juce::AudioBuffer<float>&) noexcept;

    juce::String uiState;
    juce::String sourceName;
    double sourceBpm = 0.0;
    bool sourceIsDemo = false;
    juce::MemoryBlock sourceWav;
    juce::CriticalSection stateLock;

    CaptureStorageGate storageGate;

    // In a host, the next window's page, shared by every instance.
    std::optional<juce::SharedResourcePointer<SparePage>> sparePage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalyardProcessor)
};
