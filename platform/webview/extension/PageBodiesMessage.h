#pragma once

// Plain C++, shared by the helper and the page's web process extension.

#include <string_view>

namespace webview::pagebodies
{

/** The extension asks the helper for a resource's body with this message, its one
    parameter "(s)" the address below the provider root; the reply carries the body in a
    sealed memory file as its only fd, or no fd when there is none. */
inline constexpr const char* messageName = "quorlin.body";

/** What the extension gives pages below the provider root: a function of the address
    and a callback, which hears an ArrayBuffer, or null when the page should fetch instead. */
inline constexpr const char* functionName = "__quorlinBody";

/** A plain relative address: no scheme, no climbing out of the root, nothing escaped,
    so it names no more than the same address fetched by the page would. */
inline bool isServableAddress (std::string_view address)
{
    if (address.empty() || address.front() == '/' || address.find ("..") != std::string_view::npos)
        return false;

    for (const auto ch : address)
    {
        const auto plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')
                           || std::string_view ("._-/?=&").find (ch) != std::string_view::npos;

        if (! plain)
            return false;
    }

    return true;
}

} // namespace webview::pagebodies
