#pragma once

#include <string>

namespace webview::helper
{

/** The script injected at document start into the provider's top frame that posts one
    empty message to the handler once the page has painted its first content (text, an
    image or a canvas), so that a window held back for its page can show. */
std::string paintScript (const std::string& handlerName);

} // namespace webview::helper
