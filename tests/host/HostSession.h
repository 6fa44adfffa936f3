#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** What the host program's checks share: instances of the built bundle, and (for the
    checks on a display) where their output and helpers are. */
namespace hostsession
{
/** A new instance of the plug-in, or none (a failure is added to the running test). */
std::unique_ptr<juce::AudioPluginInstance> createInstance (double rate = 48000.0, int blockSize = 512);

/** Set only when the program was given an output folder and a pointer script. */
juce::File outputFolder();
juce::File pointerScript();
} // namespace hostsession
