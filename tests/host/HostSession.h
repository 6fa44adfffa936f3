#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the host program's checks share: the format that loads the built bundle, the
    plug-in's description, and (for the checks on a display) where output and helpers are. */
namespace hostsession
{
    juce::AudioPluginFormat& format();
    const juce::PluginDescription& description();

    /** A new instance of the plug-in, or none (a failure is added to the running test). */
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double rate = 48000.0, int blockSize = 512);

    /** Set only when the program was given an output folder and a pointer script. */
    juce::File outputFolder();
    juce::File pointerScript();
}
