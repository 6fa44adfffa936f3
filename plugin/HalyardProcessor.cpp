#include "plugin/HalyardProcessor.h"
#include "editor/HalyardEditor.h"

HalyardProcessor::HalyardProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

HalyardProcessor::~HalyardProcessor() = default;

juce::AudioProcessorEditor* HalyardProcessor::createEditor()
{
    return new HalyardEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new HalyardProcessor();
}
