#pragma once

namespace quorlin::test
{

/** Puts in a host's own X error handler, as some hosts have: it notes the probe's error and
    hands every other one on to the handler before it (Xlib's default, which ends the
    process). */
void installHostXErrorHandler();

/** Makes an X error naming a window that has just gone, on a connection of the host's own:
    true when the host's handler saw it. */
bool hostHandlerSeesAnError();

} // namespace quorlin::test
