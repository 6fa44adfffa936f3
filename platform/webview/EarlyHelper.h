#pragma once

#include "platform/webview/HelperProcess.h"

#include <cstdint>
#include <memory>

namespace webview
{

/** A helper started before any view of ours exists, already told to load its page, so
    that the web engine's processes start while the application is still opening its
    audio device. The first view that would start the same program with the same
    arguments for the same page takes it over instead of starting one; a helper nobody
    took ends with this object. Message thread only; one waits at a time. A helper that
    ended while it waited goes to nobody. */
class EarlyHelper
{
public:
    EarlyHelper (const juce::File& program, const juce::StringArray& arguments, const juce::String& url);
    ~EarlyHelper();

    EarlyHelper (const EarlyHelper&) = delete;
    EarlyHelper& operator= (const EarlyHelper&) = delete;

    /** The waiting helper when it matches; it is no longer waiting then. Null otherwise. */
    static std::unique_ptr<HelperProcess> take (const juce::File& program, const juce::StringArray& arguments, const juce::String& url);

    /** True while the helper this object started waits for a view. */
    bool isWaiting() const;

private:
    std::uint64_t serial = 0; // of the helper this object started, 0 for none
};

} // namespace webview
