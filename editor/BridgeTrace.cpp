/*
 * Appends tab-separated trace lines to the file an environment variable names, summarising page
 * messages and served captures. When no absolute path is set, every call returns at once.
 */
#include "editor/BridgeTrace.h"
#include "editor/BridgeContract.h"

namespace
{
juce::File traceFileFromEnvironment()
{
    // A relative or empty value gives the default File, which append treats as tracing switched
    // off.
    const auto path = juce::SystemStats::getEnvironmentVariable ("QUORLIN_BRIDGE_TRACE", {});
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

BridgeTrace::BridgeTrace() : file (traceFileFromEnvironment()) {}

void BridgeTrace::append (const void* instance, const juce::StringArray& fields) const
{
    if (file == juce::File())
        return;

    // High-resolution milliseconds to three decimals, then the instance pointer in hex, so lines
    // from several windows can be told apart.
    const auto line = juce::String (juce::Time::getMillisecondCounterHiRes(), 3) + " "
                      + juce::String::toHexString ((juce::pointer_sized_int) instance) + " "
                      + fields.joinIntoString ("\t") + "\n";
    file.appendText (line, false, false, "\n");
}

void BridgeTrace::pageMessage (const void* instance, const juce::var& message) const
{
    const auto type = message.getProperty ("type", {}).toString();

    // The export itself is too big for a line: its name and its size stand for it.
    if (type == bridge::message::exportState)
        append (instance, { type, message.getProperty ("filename", {}).toString(),
                            juce::String (message.getProperty ("base64", {}).toString().length()) });
    else
        append (instance, { type });
}

void BridgeTrace::captureServed (const void* instance, const std::vector<std::byte>& wav, double milliseconds) const
{
    // A buffer shorter than the 44-byte header that makeWav16 writes has no fields to read.
    if (wav.size() < 44)
        return;

    const auto u32At = [&wav] (size_t at)
    { return (juce::uint32) wav[at] | (juce::uint32) wav[at + 1] << 8 | (juce::uint32) wav[at + 2] << 16 | (juce::uint32) wav[at + 3] << 24; };

    // These are the offsets of the rate, byte rate and data size in that header. For 60 s of
    // stereo at 48 kHz, 11520000 / 192000 gives 60 seconds.
    const auto rate = u32At (24), byteRate = u32At (28), dataSize = u32At (40);
    append (instance, { bridge::resource::capture, juce::String (byteRate > 0 ? (double) dataSize / byteRate : 0.0, 4),
                        juce::String (rate), juce::String (milliseconds, 3) });
}
