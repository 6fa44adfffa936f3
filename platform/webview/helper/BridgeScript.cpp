/*
 * Builds the bridge script as one JavaScript string, splicing in the handler name, the token and
 * MessageParts' part marks. The script is an arrow function that runs at once. Its queue,
 * listeners and token stay inside that closure, and the page sees only window.__JUCE__. Every
 * outgoing post passes through one ordered outbox.
 */
#include "platform/webview/helper/BridgeScript.h"
#include "platform/webview/helper/MessageParts.h"

namespace webview::helper
{

// handlerName is spliced in as a property name, and token is placed between single quotes. Neither
// may contain a quote or a line break, or the script text would end early.
std::string bridgeScript (const std::string& handlerName, const std::string& token)
{
    // post flushes only when its entry is the sole one in the outbox, so posts keep their order.
    // flush stops at an ownTask entry unless the turn message called it, and posts that message
    // only once per wait. Example: two 40000-character payload parts exceed wholeChars (65536).
    // That gives four posts: the head marked first, each part marked more, and '}' marked last.
    // The last three go out in later tasks, and the promise resolves after the last one.
    // emitByBackend copies its listener list before calling the listeners.
    return "(() => {\n"
           "  const channel = window.webkit.messageHandlers."
           + handlerName + ";\n"
                           "  const token = '"
           + token + "';\n"
                     "  const partMarks = { first: '"
           + messagePart::first + "', more: '" + messagePart::more + "', last: '" + messagePart::last + "' };\n"
           + R"js(  // Posts go out in the order they were asked for. A message in parts posts a part a
  // task, the page's turn between: posting copies the text, and a file of many megabytes
  // copied at once held the page's main thread for tens of milliseconds.
  const turnMessage = 'quorlin:bridge-turn';
  const wholeChars = 1 << 16;
  const outbox = [];
  let awaitingTurn = false;
  const flush = (turned) => {
    while (outbox.length > 0) {
      if (outbox[0].ownTask && !turned) {
        if (!awaitingTurn) window.postMessage(turnMessage, '*');
        awaitingTurn = true;
        return;
      }
      turned = false;
      const { text, posted } = outbox.shift();
      channel.postMessage(text);
      posted?.();
    }
  };
  window.addEventListener('message', (event) => {
    if (event.source !== window || event.data !== turnMessage) return;
    awaitingTurn = false;
    flush(true);
  });
  const post = (text, ownTask, posted) => {
    outbox.push({ text, ownTask, posted });
    if (outbox.length === 1) flush(false);
  };
  const listeners = new Map();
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
      post(token + JSON.stringify({ eventId, payload }), false);
    },
    // The same message from the payload's JSON text in parts. A small one goes as one post;
    // a larger one as its parts, which the helper joins. Resolves once the last is posted.
    emitEventJson(eventId, payloadJsonParts) {
      const texts = ['{"eventId":' + JSON.stringify(eventId) + ',"payload":', ...payloadJsonParts, '}'];
      return new Promise((posted) => {
        if (texts.reduce((n, text) => n + text.length, 0) <= wholeChars) return post(token + texts.join(''), false, posted);
        texts.forEach((text, i) => {
          const last = i === texts.length - 1;
          post(token + (i === 0 ? partMarks.first : last ? partMarks.last : partMarks.more) + text, i > 0, last ? posted : undefined);
        });
      });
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
