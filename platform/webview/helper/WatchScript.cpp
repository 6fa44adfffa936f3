/*
 * Builds the watch script's text by splicing the handler name and the two watchMessage strings
 * into a fixed script, so the script and the helper that reads its posts use one spelling.
 */
#include "platform/webview/helper/WatchScript.h"

namespace webview::helper
{

std::string watchScript (const std::string& handlerName)
{
    // With buffered: true, a first contentful paint that came before the observer was attached
    // still counts, and the observer disconnects after its single post. The last reported colour
    // is kept, so a mutation that leaves the meta content unchanged posts nothing.
    return "(() => {\n"
           "  const channel = window.webkit.messageHandlers."
           + handlerName + ";\n"
           + "  const painted = '" + watchMessage::painted + "';\n"
           + "  const themeColourPrefix = '" + watchMessage::themeColourPrefix + "';\n"
           + R"js(  new PerformanceObserver((list, observer) => {
    if (list.getEntriesByName('first-contentful-paint').length === 0) return;
    observer.disconnect();
    channel.postMessage(painted);
  }).observe({ type: 'paint', buffered: true });
  let colour = null;
  const reportColour = () => {
    const content = document.head.querySelector('meta[name="theme-color"]')?.content;
    if (!content || content === colour) return;
    colour = content;
    channel.postMessage(themeColourPrefix + content);
  };
  document.addEventListener('DOMContentLoaded', () => {
    reportColour();
    new MutationObserver(reportColour).observe(document.head, { subtree: true, childList: true, attributes: true });
  });
})();
)js";
}

} // namespace webview::helper
