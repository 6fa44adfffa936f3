#include "platform/webview/PlugErrors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <vector>

namespace
{
using Ids = std::vector<unsigned long>;

Ids handedOn;

int handleError (Display*, XErrorEvent* error)
{
    handedOn.push_back (error->resourceid);
    return 0;
}

/** The resource ids of these errors, as the current handler meets them, that reach the one
    put in before the plug-in's. */
Ids handedOnOf (const Ids& resourceIds)
{
    // Xlib tells which handler is current only by replacing it.
    const auto current = XSetErrorHandler (handleError);
    XSetErrorHandler (current);
    handedOn.clear();

    for (const auto id : resourceIds)
    {
        XErrorEvent error {};
        error.resourceid = id;
        current (nullptr, &error);
    }

    return handedOn;
}
} // namespace

// One run of the process: the plug-in's handler goes in once, after this host's.
TEST (PlugErrors, IgnoresThoseNamingAPlugHeldAndHandsEveryOtherOn)
{
    constexpr unsigned long plug = 0x1400003, otherPlug = 0x1600003, hostWindow = 0x200001;
    XSetErrorHandler (handleError);

    {
        const webview::PlugErrorCover cover (plug);
        EXPECT_EQ (handedOnOf ({ plug, otherPlug, hostWindow }), (Ids { otherPlug, hostWindow }));

        {
            const webview::PlugErrorCover takenInAgain (plug);
        }

        EXPECT_EQ (handedOnOf ({ plug }), Ids {}) << "a plug taken in again is covered until its first component goes";
    }

    EXPECT_EQ (handedOnOf ({ plug, hostWindow }), (Ids { plug, hostWindow })) << "every component of the plug has gone";
}
