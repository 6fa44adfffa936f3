#pragma once

#include <string>

namespace webview::helper
{

/** The script injected at document start into the provider's top frame. It gives
    the page window.__JUCE__.backend: emitEvent posts {"eventId", "payload"} as
    JSON to the message handler, prefixed with the token that only this script
    knows; emitEventJson posts the same from the payload's JSON text, a large one
    in marked parts (MessageParts) a task apart; addEventListener returns a handle for removeEventListener; the helper's
    extension in the page's process (PageEvents) calls emitByBackend with an event
    id and the payload's JSON text. */
std::string bridgeScript (const std::string& handlerName, const std::string& token);

} // namespace webview::helper
