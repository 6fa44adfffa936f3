#include "platform/webview/SessionBus.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace webview::sessionbus
{

void sayNoneWhenAbsent()
{
    if (std::getenv ("DBUS_SESSION_BUS_ADDRESS") != nullptr)
        return;

    if (const auto* runtime = std::getenv ("XDG_RUNTIME_DIR"); runtime != nullptr && ::access ((std::string (runtime) + "/bus").c_str(), F_OK) == 0)
        return;

    // An address of a kind no client knows: asking for the bus fails at once.
    ::setenv ("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
}

} // namespace webview::sessionbus
