/*
 * Holds only the last event sent; a later event counts as a repeat only if it matches that one and
 * arrives within a second of it.
 */
#include "platform/webview/RepeatFilter.h"

namespace webview
{

bool RepeatFilter::isRepeat (const std::string& eventId, const std::string& json, Clock::time_point now) const
{
    return last.has_value() && now - last->at < resendAfter && last->eventId == eventId && last->json == json;
}

void RepeatFilter::sent (const std::string& eventId, const std::string& json, Clock::time_point now)
{
    last = Sent { eventId, json, now };
}

void RepeatFilter::forget()
{
    last.reset();
}

} // namespace webview
