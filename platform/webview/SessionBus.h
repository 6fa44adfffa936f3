#pragma once

// Plain C++, shared by the helper and the standalone app.

namespace webview::sessionbus
{

/** Where the environment names no session bus and none sits at its usual place, says in
    this process's environment that there is none. Otherwise GLib runs dbus-launch to
    start one, in this process and in every process started from it that looks for a
    bus (the web engine's, the desktop settings reader), each time holding up the start. */
void sayNoneWhenAbsent();

} // namespace webview::sessionbus
