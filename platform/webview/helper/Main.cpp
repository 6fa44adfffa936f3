// The web view helper: shows one page in a GtkPlug for the editor to embed, and
// talks to the editor over the socket it was given. Started only by the editor.
//
//   QuorlinWebView --fd N --parent PID --root ADDRESS [--data FOLDER [--cache FOLDER]] [--bridge]

#include "platform/webview/helper/Link.h"
#include "platform/webview/helper/PageView.h"
#include "platform/webview/SessionBus.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <gst/gst.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace
{

struct Arguments
{
    int fd = -1;
    pid_t parent = 0;
    webview::helper::PageConfig page;
};

std::optional<Arguments> parseArguments (int argc, char** argv)
{
    Arguments args;

    for (int i = 1; i < argc; ++i)
    {
        const std::string name (argv[i]);
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;

        if (name == "--bridge")
            args.page.nativeIntegration = true;
        else if (value == nullptr)
            return std::nullopt;
        else if (name == "--fd")
            args.fd = std::atoi (argv[++i]);
        else if (name == "--parent")
            args.parent = static_cast<pid_t> (std::atol (argv[++i]));
        else if (name == "--root")
            args.page.root = argv[++i];
        else if (name == "--data")
            args.page.dataFolder = argv[++i];
        else if (name == "--cache")
            args.page.cacheFolder = argv[++i];
        else
            return std::nullopt;
    }

    if (args.fd < 0 || args.parent <= 0 || args.page.root.find ("://") == std::string::npos || args.page.root.back() != '/')
        return std::nullopt;

    return args;
}

} // namespace

int main (int argc, char** argv)
{
    const auto args = parseArguments (argc, argv);

    if (! args)
        return 2;

    // Backstop for a host that dies without closing the socket cleanly.
    prctl (PR_SET_PDEATHSIG, SIGKILL);

    if (getppid() != args->parent)
        return 0;

    signal (SIGPIPE, SIG_IGN);
    fcntl (args->fd, F_SETFD, FD_CLOEXEC);

    webview::sessionbus::sayNoneWhenAbsent();

    // GtkPlug is X11 only; the editor's window is always an X window.
    gdk_set_allowed_backends ("x11");

    // The view never draws on the GPU, yet the engine's DMA-BUF renderer opens the display's
    // EGL (loading the GL driver) as the view is made: a fifth of a second before the page's
    // process can start. Without it the view draws the same way. A choice of the user's own wins.
    setenv ("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 0);

    if (! gtk_init_check (nullptr, nullptr))
        return 1;

    // Where a JACK server runs, the page's sound goes straight into it. Through ALSA's JACK
    // plug-in instead, which cannot pause, GStreamer's ALSA sink stops the stream on a pause
    // and the plug-in's client repeats its last period for as long as the pause lasts. Ranked
    // one above the sound servers' sinks (PulseAudio's is primary + 10), the JACK sink is
    // tried first and, with no server to join, fails at once and gives way to them. The web
    // process inherits this; a ranking of the user's own wins.
    setenv ("GST_PLUGIN_FEATURE_RANK", "jackaudiosink:267", 0);

    // The first audio decode on a machine makes GStreamer build its plug-in registry, which
    // takes most of a second; building it here, while the web process starts, keeps that
    // wait off the user's first loop. The page's process reads the registry this leaves.
    std::thread registryWarmUp ([]
                                { gst_init_check (nullptr, nullptr, nullptr); });

    std::unique_ptr<webview::helper::PageView> page;
    bool linkClosed = false;

    webview::helper::Link link (
        args->fd,
        [&page] (webview::frames::Frame frame)
        {
            if (page != nullptr)
                page->handle (std::move (frame));
        },
        [&linkClosed]
        {
            linkClosed = true;

            if (gtk_main_level() > 0)
                gtk_main_quit();
        });

    page = std::make_unique<webview::helper::PageView> (link, args->page);
    link.send ({ webview::frames::hello, static_cast<std::uint32_t> (page->getPlugId()), {}, {} });

    if (! linkClosed)
        gtk_main();

    page.reset();
    registryWarmUp.join();
    return 0;
}
