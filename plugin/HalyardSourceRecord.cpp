#include "plugin/HalyardProcessor.h"
#include "plugin/StateStreamReader.h"

#include <cmath>

namespace
{
const juce::Identifier rootType { "Halyard" };
const juce::Identifier versionId { "version" };
const juce::Identifier uiStateId { "uiState" };
const juce::Identifier nameId { "srcName" };
const juce::Identifier bpmId { "srcBpm" };
const juce::Identifier demoId { "srcDemo" };
const juce::Identifier wavId { "srcWav" };
constexpr int stateVersion = 2;

/** A property as text by the framework's rules, except a double that is not a number: the
        framework's conversion turns it into an int on the way, which is undefined. */
juce::String textOf (const juce::var& value)
{
    if (value.isDouble() && std::isnan (static_cast<double> (value)))
        return juce::String (static_cast<double> (value));

    return value.toString();
}
} // namespace

SourceSnapshot HalyardProcessor::getSourceSnapshot() const
{
    const juce::ScopedLock lock (stateLock);
    return { uiState, sourceName, sourceBpm, sourceIsDemo, sourceWav };
}

void HalyardProcessor::setUiState (juce::String newUiState)
{
    {
        const juce::ScopedLock lock (stateLock);
        uiState.swapWith (newUiState);
    }
    // The previous text is released here, outside the lock.
}

void HalyardProcessor::setSourceAudio (juce::String name, double bpm, bool demo, juce::MemoryBlock wav)
{
    {
        const juce::ScopedLock lock (stateLock);
        sourceName.swapWith (name);
        sourceBpm = bpm;
        sourceIsDemo = demo;
        sourceWav.swapWith (wav);
    }
    // The previous name and bytes are released here, outside the lock.
}

void HalyardProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto snapshot = getSourceSnapshot();

    juce::ValueTree tree (rootType);
    tree.setProperty (versionId, stateVersion, nullptr);
    tree.setProperty (uiStateId, snapshot.uiState, nullptr);
    tree.setProperty (nameId, snapshot.name, nullptr);
    tree.setProperty (bpmId, snapshot.bpm, nullptr);
    tree.setProperty (demoId, snapshot.demo, nullptr);

    if (! snapshot.demo && ! snapshot.wav.isEmpty())
        tree.setProperty (wavId, snapshot.wav, nullptr);

    juce::MemoryOutputStream stream (destData, false);
    tree.writeToStream (stream);
}

void HalyardProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    // The framework's reader trusts the counts and sizes in the stream; a damaged or hostile
    // block could make it recurse, allocate or read without end, so our own reader reads it.
    const auto tree = readStateTree (data, static_cast<size_t> (sizeInBytes));

    if (! tree.isValid())
        return;

    auto newUiState = textOf (tree.getProperty (uiStateId));
    auto newName = textOf (tree.getProperty (nameId));
    const auto newBpm = static_cast<double> (tree.getProperty (bpmId, 0.0));
    const auto newDemo = static_cast<bool> (tree.getProperty (demoId, false));
    juce::MemoryBlock newWav;

    if (const auto* bytes = tree.getProperty (wavId).getBinaryData())
        newWav = *bytes;

    {
        const juce::ScopedLock lock (stateLock);
        uiState.swapWith (newUiState);
        sourceName.swapWith (newName);
        sourceBpm = newBpm;
        sourceIsDemo = newDemo;
        sourceWav.swapWith (newWav);
    }
    // The previous strings and bytes are released here, outside the lock.
}
