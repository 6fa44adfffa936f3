#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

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
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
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
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    SourceSnapshot getSourceSnapshot() const { return {}; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalyardProcessor)
};
