// The framework's X headers, for the display it talks to the server through.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "platform/webview/PlugErrors.h"
#include "platform/webview/CoveredPlugs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <dlfcn.h>

namespace webview
{

namespace
{
// Both end with no destructor run, so they serve the handler up to the process's end.
CoveredPlugs coveredPlugs;
std::atomic<XErrorHandler> previousHandler { nullptr };

int handleError (::Display* display, XErrorEvent* error)
{
    if (coveredPlugs.contains (error->resourceid))
        return 0;

    // None only while ours is being put in.
    const auto previous = previousHandler.load();
    return previous != nullptr ? previous (display, error) : 0;
}

/** A handler put in after ours may hand errors on to ours and be left in place when the
    framework shuts down here: unloading this module would then leave it calling into freed
    code. The module stays loaded for the process's life instead. */
void keepModuleLoaded()
{
    Dl_info module {};

    if (dladdr (reinterpret_cast<void*> (&handleError), &module) != 0 && module.dli_fname != nullptr)
        dlopen (module.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

bool keptInChain = false; // ours stayed below another handler at an earlier shutdown

/** Ours in Xlib's process-wide handler chain from the first plug taken in until the
    framework shuts down here. Deleted at shutdown before the window system, which it was
    created after. */
class ErrorHandlerChain : public juce::DeletedAtShutdown
{
public:
    ErrorHandlerChain()
        : installed (! keptInChain)
    {
        if (installed)
            previousHandler = XSetErrorHandler (handleError);
    }

    ~ErrorHandlerChain() override
    {
        if (installed)
            uninstall();

        clearSingletonInstance();
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (ErrorHandlerChain)

private:
    /** Xlib can only tell which handler is current by replacing it: one put in after ours
        goes back at once. */
    static void uninstall()
    {
        const auto current = XSetErrorHandler (previousHandler.load());

        if (current == handleError)
            return;

        XSetErrorHandler (current);
        keepModuleLoaded();
        keptInChain = true;
    }

    const bool installed;
};

JUCE_IMPLEMENT_SINGLETON (ErrorHandlerChain)
} // namespace

PlugErrorCover::PlugErrorCover (unsigned long id)
    : plugId (id), covered (coveredPlugs.add (id))
{
    ErrorHandlerChain::getInstance();
}

PlugErrorCover::~PlugErrorCover()
{
    // Every error the calls made so far cause arrives while the plug is still covered.
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            XSync (display, False);

    if (covered)
        coveredPlugs.remove (plugId);
}

} // namespace webview
