/*
 * Builds a script that watches paint timings, buffered ones included, and at the first contentful
 * paint stops watching and posts an empty string once to the named handler.
 */
#include "platform/webview/helper/PaintScript.h"

namespace webview::helper
{

std::string paintScript (const std::string& handlerName)
{
    return "(() => {\n"
           "  const channel = window.webkit.messageHandlers."
           + handlerName + ";\n"
                           R"js(  new PerformanceObserver((list, observer) => {
    if (list.getEntriesByName('first-contentful-paint').length === 0) return;
    observer.disconnect();
    channel.postMessage('');
  }).observe({ type: 'paint', buffered: true });
})();
)js";
}

} // namespace webview::helper
