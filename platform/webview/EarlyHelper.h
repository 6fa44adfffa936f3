#pragma once

#include "platform/webview/HelperConnection.h"
#include "platform/webview/HelperProcess.h"
#include "platform/webview/WebBrowserComponent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace webview
{

/** A helper started before any view of ours exists, already told to load its page, so
    that the web engine's processes start while the application is still opening its
    audio device. The first view that would start the same program with the same
    arguments for the same page takes it over instead of starting one; a helper nobody
    took ends with this object. Message thread only; one waits at a time. A helper that
    ended while it waited goes to nobody.

    Meanwhile the page's requests for the files every view of it shares (its document,
    script, style sheet) are answered from the message thread, so the page is loaded
    when a view takes it; everything else the page asks or says waits for that view. */
class EarlyHelper
{
public:
    /** May run on another thread while the message thread waits for it (SparePage): the
        page is answered from the message thread once it runs again. */
    EarlyHelper (const juce::File& program, const juce::StringArray& arguments, const juce::String& url,
                 WebBrowserComponent::ResourceProvider sharedFiles = {});
    ~EarlyHelper();

    EarlyHelper (const EarlyHelper&) = delete;
    EarlyHelper& operator= (const EarlyHelper&) = delete;

    /** A waiting helper handed to a view. */
    struct Taken
    {
        std::unique_ptr<HelperProcess> process; // null when none matched
        std::unique_ptr<HelperConnection> connection; // null when nothing of the page was read yet
        std::vector<frames::Frame> held; // what the page sent that is the view's, in order
    };

    /** The waiting helper when it matches; it is no longer waiting then. */
    static Taken take (const juce::File& program, const juce::StringArray& arguments, const juce::String& url);

    /** True while the helper this object started waits for a view. */
    bool isWaiting() const;

private:
    std::uint64_t serial = 0; // of the helper this object started, 0 for none
};

} // namespace webview
