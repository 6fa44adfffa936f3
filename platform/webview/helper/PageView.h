#pragma once

#include "platform/webview/RestartLimit.h"
#include "platform/webview/helper/Link.h"
#include "platform/webview/helper/MessageParts.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace webview::helper
{

struct PageConfig
{
    std::string root; // the provider's root address, e.g. "quorlin://app/"
    std::string dataFolder; // profile folder; empty for a profile that is not kept
    std::string cacheFolder; // the engine's disk cache of a kept profile; empty for one inside the profile
    bool nativeIntegration = false;
};

/** The web view inside a GtkPlug, with the provider's URI scheme, the bridge, the
    navigation rules and the page's kept theme colour. Everything the editor asks for arrives through handle(). */
class PageView
{
public:
    PageView (Link&, PageConfig);
    ~PageView();

    PageView (const PageView&) = delete;
    PageView& operator= (const PageView&) = delete;

    unsigned long getPlugId() const;

    /** Takes the frame: a body is handed on, not copied. */
    void handle (frames::Frame);

private:
    static void plugDestroyed (GtkWidget*, gpointer);
    static void schemeRequest (WebKitURISchemeRequest*, gpointer);
    static gboolean decidePolicy (WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static void scriptMessage (WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
    static void pageWatched (WebKitUserContentManager*, WebKitJavascriptResult*, gpointer);
    static gboolean userMessage (WebKitWebView*, WebKitUserMessage*, gpointer);
    static void loadChanged (WebKitWebView*, WebKitLoadEvent, gpointer);
    static void pageProcessEnded (WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

    void createContext();
    void createView();
    void useKeptThemeColour();
    /** Injects a script into the provider's top frame, with a message handler of its own. */
    void addScript (const char* handlerName, GCallback onMessage, const std::string& source);
    void answer (std::uint32_t requestId, const std::string& mimeType, std::string body);
    void fail (std::uint32_t requestId);
    void emit (const std::string& eventId, const std::string& json);
    void pageReplaced();
    /** The page's process ended without our asking: the page boots afresh, or, when that keeps
        failing, a short page of our own says so and offers to try again. */
    void restartPage();
    void showStopped (const std::string& address);
    /** A navigation the user or the editor asked for: the page may be started again. */
    void askedAgain();

    bool isOwnAddress (const char* uri) const;
    /** A script message's text, when it is a string from our own page. */
    std::optional<std::string> ownPageText (WebKitJavascriptResult*) const;
    bool mayNavigateTo (const char* uri) const;

    Link& link;
    const PageConfig config;
    const std::string token;
    WebKitWebContext* context = nullptr;
    WebKitUserContentManager* userContent = nullptr;
    WebKitWebView* view = nullptr;
    GtkWidget* plug = nullptr;
    std::map<std::uint32_t, WebKitURISchemeRequest*> requests;
    // Asked for by the page's process (PageBodies); answered from the same provider, with the same ids.
    std::map<std::uint32_t, WebKitUserMessage*> bodyRequests;
    std::uint32_t nextRequestId = 1;
    // The bridge message the page is posting in parts, until its last part arrives.
    MessageParts parts;
    RestartLimit restarts;
    bool gaveUp = false;
};

} // namespace webview::helper
