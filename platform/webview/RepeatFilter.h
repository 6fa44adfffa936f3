#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace webview
{

/** Decides which events go to the page. The editor sends its state ten times a second
    whether or not it changed; carrying each unchanged copy through the helper and the
    page's process cost more than the rest of the idle window together. An event whose
    id and payload equal the last one sent is held back, unless a second has passed
    since: a listener the page registered late still hears the current state. Anything
    else goes at once, so changes keep their order with the other events. */
class RepeatFilter
{
public:
    using Clock = std::chrono::steady_clock;

    static constexpr auto resendAfter = std::chrono::seconds (1);

    /** True when the event adds nothing to what the page was last sent. */
    bool isRepeat (const std::string& eventId, const std::string& json, Clock::time_point now) const;

    /** The event went to the page. */
    void sent (const std::string& eventId, const std::string& json, Clock::time_point now);

    /** The page may not have what it was sent: a new document, a process that ended, or a
        page that spoke (it registers its listeners before it says "ready"). */
    void forget();

private:
    struct Sent
    {
        std::string eventId, json;
        Clock::time_point at;
    };

    std::optional<Sent> last;
};

} // namespace webview
