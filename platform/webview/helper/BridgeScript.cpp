#include "platform/webview/helper/BridgeScript.h"

namespace webview::helper
{

std::string bridgeScript (const std::string& handlerName, const std::string& token)
{
    return "(() => {\n"
           "  const channel = window.webkit.messageHandlers."
           + handlerName + ";\n"
                           "  const token = '"
           + token + "';\n"
                     R"js(  const listeners = new Map();
  let nextListenerId = 0;
  const backend = {
    addEventListener(eventId, fn) {
      if (!listeners.has(eventId)) listeners.set(eventId, new Map());
      const id = nextListenerId++;
      listeners.get(eventId).set(id, fn);
      return [eventId, id];
    },
    removeEventListener(handle) {
      if (Array.isArray(handle)) listeners.get(handle[0])?.delete(handle[1]);
    },
    emitEvent(eventId, payload) {
      channel.postMessage(token + JSON.stringify({ eventId, payload }));
    },
    // The same message from the payload's JSON text in parts, joined once: a file's text of
    // several megabytes is copied once here, not by a join, JSON.stringify and the token each.
    emitEventJson(eventId, payloadJsonParts) {
      channel.postMessage([token, '{"eventId":', JSON.stringify(eventId), ',"payload":', ...payloadJsonParts, '}'].join(''));
    },
    emitByBackend(eventId, json) {
      const payload = JSON.parse(json);
      // A throwing listener must not keep the later ones from hearing the event.
      for (const fn of Array.from(listeners.get(eventId)?.values() ?? [])) {
        try { fn(payload); } catch (error) { console.error(error); }
      }
    },
  };
  window.__JUCE__ = { backend };
})();
)js";
}

} // namespace webview::helper
