#pragma once

#include "plugin/HalyardProcessor.h"

class HalyardEditor : public juce::AudioProcessorEditor
{
public:
    explicit HalyardEditor (HalyardProcessor&);

private:
    HalyardProcessor& processorRef;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HalyardEditor)
};
