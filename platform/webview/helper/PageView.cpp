/*
 * Hosts the web view in a GtkPlug and joins it to the editor through the Link. Scheme loads and
 * body requests from the page's process each get an id and go out as resourceRequest frames;
 * handle() finishes them when a resourceAnswer or resourceFailure frame comes back with that id.
 * Bridge posts must carry the token, are joined by MessageParts and go on as pageMessage frames.
 * Watch messages report the first paint and save the theme colour. A committed load or an ended
 * page process drops pending parts and reports the page replaced; a process that ends unasked is
 * restarted until the restart limit refuses.
 */
#include "platform/webview/helper/PageView.h"
#include "platform/webview/helper/BridgeScript.h"
#include "platform/webview/helper/PageBodies.h"
#include "platform/webview/helper/PageEvents.h"
#include "platform/webview/helper/ThemeColour.h"
#include "platform/webview/helper/WatchScript.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

namespace webview::helper
{

// The names by which the injected scripts reach their message handlers; each is also the detail of
// the signal that addScript connects.
static constexpr const char* handlerName = "quorlinBridge";
static constexpr const char* watchHandlerName = "quorlinWatch";

// A fresh random UUID for each view. It is handed to the bridge script and checked at the start of
// every bridge post.
static std::string randomToken()
{
    auto* uuid = g_uuid_string_random();
    std::string token (uuid);
    g_free (uuid);
    return token;
}

static std::string schemeOf (const std::string& root)
{
    return root.substr (0, root.find (':'));
}

PageView::PageView (Link& l, PageConfig c)
    : link (l), config (std::move (c)), token (randomToken())
{
    // The view is made with the context, so the context comes first. config and token are declared
    // before the members these calls fill, so both are already set.
    createContext();
    createView();

    // The plug is shown only once embedded, so it never appears as a window of its own.
    plug = gtk_plug_new (0);
    gtk_container_add (GTK_CONTAINER (plug), GTK_WIDGET (view));
    gtk_widget_show (GTK_WIDGET (view));
    // Realized now so the plug has a window, and getPlugId an id, before anything embeds it.
    gtk_widget_realize (plug);
    g_signal_connect (plug, "embedded", G_CALLBACK (gtk_widget_show), nullptr);
    // Taking the plug out of the editor's window must not destroy it: it is embedded again when the view shows.
    g_signal_connect (plug, "delete-event", G_CALLBACK (gtk_true), nullptr);
    // The destructor disconnects this handler before destroying the plug itself.
    g_signal_connect (plug, "destroy", G_CALLBACK (plugDestroyed), this);
    // Comes after the plug exists, since the CSS rule is added to the plug's style context.
    useKeptThemeColour();
}

void PageView::useKeptThemeColour()
{
    const auto colour = themeColour::load (config.dataFolder);

    if (! colour.has_value())
        return;

    // The view draws it until the page paints; the plug, until the view first draws.
    webkit_web_view_set_background_color (view, &*colour);

    auto* text = gdk_rgba_to_string (&*colour);
    // For a kept rgb(30,30,30) this builds "window { background-color: rgb(30,30,30); }". At
    // application priority it outranks the theme's window background.
    const auto rule = std::string ("window { background-color: ") + text + "; }";
    g_free (text);

    auto* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data (css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider (gtk_widget_get_style_context (plug), GTK_STYLE_PROVIDER (css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref (css);
}

PageView::~PageView()
{
    // Each scheme load still waiting on the editor is finished with an error and released, so no
    // load is left open on an id nothing can answer any more.
    for (auto& [id, request] : requests)
    {
        auto* error = g_error_new_literal (G_IO_ERROR, G_IO_ERROR_CLOSED, "Closing");
        webkit_uri_scheme_request_finish_error (request, error);
        g_error_free (error);
        g_object_unref (request);
    }

    // Each waiting body request gets an empty reply and its reference is released.
    for (auto& [id, message] : bodyRequests)
    {
        replyWithoutBody (message);
        g_object_unref (message);
    }

    if (plug != nullptr)
    {
        // Disconnected first so plugDestroyed does not run during destruction, null members of an
        // object that is going away, and quit the main loop.
        g_signal_handlers_disconnect_by_data (plug, this);
        gtk_widget_destroy (plug);
    }

    // The view went with the plug it was added to. The manager and context are references taken in
    // createContext and createView.
    g_object_unref (userContent);
    g_object_unref (context);
}

unsigned long PageView::getPlugId() const
{
    return gtk_plug_get_id (GTK_PLUG (plug));
}

// Earlier versions kept the disk cache inside the profile; now that it has a folder of its
// own, the old one is only taking space. remove_all takes a link away without following it.
static void removeCacheFromProfile (const PageConfig& config)
{
    // Example: with dataFolder "/p" and cacheFolder "/c", "/p/cache" is removed. With cacheFolder
    // "/p/cache", or an empty one, it is kept.
    const auto old = std::filesystem::path (config.dataFolder) / "cache";

    if (config.dataFolder.empty() || config.cacheFolder.empty() || old == std::filesystem::path (config.cacheFolder))
        return;

    std::error_code ignored;
    std::filesystem::remove_all (old, ignored);
}

void PageView::createContext()
{
    removeCacheFromProfile (config);

    // The fallback is used only when dataFolder is set; an empty dataFolder takes the ephemeral
    // branch below.
    const auto cacheFolder = config.cacheFolder.empty() ? config.dataFolder + "/cache" : config.cacheFolder;
    // With no profile folder, the website data manager is ephemeral, so nothing persists on disk.
    auto* manager = config.dataFolder.empty()
                        ? webkit_website_data_manager_new_ephemeral()
                        : webkit_website_data_manager_new ("base-data-directory", config.dataFolder.c_str(),
                                                           "base-cache-directory", cacheFolder.c_str(),
                                                           nullptr);
    context = webkit_web_context_new_with_website_data_manager (manager);
    g_object_unref (manager);

    // One page that never navigates away: no back-forward or page cache to keep.
    webkit_web_context_set_cache_model (context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    const auto scheme = schemeOf (config.root);
    // The handler gets this with no destroy notify; the destructor unrefs the context last.
    webkit_web_context_register_uri_scheme (context, scheme.c_str(), schemeRequest, this, nullptr);

    auto* security = webkit_web_context_get_security_manager (context);
    // The scheme counts as secure and as allowed in CORS requests, as an https origin would.
    webkit_security_manager_register_uri_scheme_as_secure (security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled (security, scheme.c_str());

    // The extension directory is set here, before createView runs, since the extension must be
    // known before the first view loads.
    if (config.nativeIntegration)
        loadPageEventsExtension (context, config.root);
}

void PageView::addScript (const char* name, GCallback onMessage, const std::string& source)
{
    // The handler name is the signal's detail, so each script's posts reach only the callback
    // given with it.
    const auto signal = std::string ("script-message-received::") + name;
    g_signal_connect (userContent, signal.c_str(), onMessage, this);
    webkit_user_content_manager_register_script_message_handler (userContent, name);

    const auto pattern = config.root + "*";
    const gchar* const allowList[] = { pattern.c_str(), nullptr };
    auto* script = webkit_user_script_new (source.c_str(),
                                           WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                           WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                           allowList, nullptr);
    webkit_user_content_manager_add_script (userContent, script);
    webkit_user_script_unref (script);
}

void PageView::createView()
{
    userContent = webkit_user_content_manager_new();
    // The watch script is always added. The bridge script and its handler exist only with native
    // integration, so without it scriptMessage never runs.
    addScript (watchHandlerName, G_CALLBACK (pageWatched), watchScript (watchHandlerName));

    if (config.nativeIntegration)
        addScript (handlerName, G_CALLBACK (scriptMessage), bridgeScript (handlerName, token));

    auto* settings = webkit_settings_new();
    // Hardware acceleration is never used, media may play without a user gesture, and scripts
    // cannot open windows by themselves.
    webkit_settings_set_hardware_acceleration_policy (settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_media_playback_requires_user_gesture (settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically (settings, FALSE);

    // Autoplay is allowed through the website policies, matching the gesture setting above.
    auto* policies = webkit_website_policies_new_with_policies ("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);

    // The context and the user content manager are given as construction properties of the view.
    view = WEBKIT_WEB_VIEW (g_object_new (WEBKIT_TYPE_WEB_VIEW,
                                          "web-context", context,
                                          "user-content-manager", userContent,
                                          "settings", settings,
                                          "website-policies", policies,
                                          nullptr));
    g_object_unref (settings);
    g_object_unref (policies);

    g_signal_connect (view, "decide-policy", G_CALLBACK (decidePolicy), this);
    // Returning TRUE from the context-menu signal keeps any context menu from showing.
    g_signal_connect (view, "context-menu", G_CALLBACK (gtk_true), nullptr);
    // userMessage returns FALSE for anything that is not a body request, leaving those messages
    // unhandled.
    g_signal_connect (view, "user-message-received", G_CALLBACK (userMessage), this);
    g_signal_connect (view, "load-changed", G_CALLBACK (loadChanged), this);
    g_signal_connect (view, "web-process-terminated", G_CALLBACK (pageProcessEnded), this);
}

void PageView::plugDestroyed (GtkWidget*, gpointer self)
{
    // The embedder's window took the plug with it: there is nothing left to show.
    auto& page = *static_cast<PageView*> (self);
    // Nulled so handle() ignores every later frame and the destructor does not destroy the plug
    // again.
    page.plug = nullptr;
    page.view = nullptr;
    gtk_main_quit();
}

void PageView::handle (frames::Frame frame)
{
    // Once the plug and view are gone, frames from the editor are dropped.
    if (view == nullptr)
        return;

    switch (frame.type)
    {
        case frames::resourceAnswer:
            // The body is moved, not copied; answer moves it on into the response's bytes.
            answer (frame.id, frame.a, std::move (frame.b));
            break;
        case frames::resourceFailure:
            fail (frame.id);
            break;
        case frames::event:
            emit (frame.a, frame.b);
            break;
        case frames::navigate:
            // The editor asked for this load, so the restart count and gaveUp are reset before it
            // starts.
            askedAgain();
            webkit_web_view_load_uri (view, frame.a.c_str());
            break;
        case frames::quit:
            gtk_main_quit();
            break;
        default:
            break;
    }
}

// Null counts as foreign, which also covers a view that has loaded nothing yet.
bool PageView::isOwnAddress (const char* uri) const
{
    if (uri == nullptr)
        return false;

    const auto& root = config.root;
    return std::strncmp (uri, root.c_str(), root.size()) == 0
           || std::string (uri) == root.substr (0, root.size() - 1);
}

bool PageView::mayNavigateTo (const char* uri) const
{
    // about:blank is allowed besides the root, as the blank page a hidden view shows.
    return isOwnAddress (uri) || (uri != nullptr && std::strcmp (uri, "about:blank") == 0);
}

void PageView::schemeRequest (WebKitURISchemeRequest* request, gpointer self)
{
    auto& page = *static_cast<PageView*> (self);
    const auto* uri = webkit_uri_scheme_request_get_uri (request);

    if (! page.isOwnAddress (uri))
    {
        auto* error = g_error_new_literal (G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not below the provider root");
        webkit_uri_scheme_request_finish_error (request, error);
        g_error_free (error);
        return;
    }

    // The provider sees the address from the root's final slash on, query included.
    const std::string address (uri);
    const auto path = address.size() >= page.config.root.size() ? address.substr (page.config.root.size() - 1) : "/";

    // One counter serves both maps, so any id belongs to at most one of them; answer and fail tell
    // the two kinds apart by which map holds it.
    const auto id = page.nextRequestId++;
    // The extra reference keeps the request alive until answer, fail or the destructor finishes
    // and releases it.
    page.requests[id] = WEBKIT_URI_SCHEME_REQUEST (g_object_ref (request));
    page.link.send ({ frames::resourceRequest, id, path, {} });
}

gboolean PageView::userMessage (WebKitWebView*, WebKitUserMessage* message, gpointer self)
{
    auto& page = *static_cast<PageView*> (self);
    const auto address = bodyRequestAddress (message);

    // FALSE leaves the message unhandled here, so other handlers may take it.
    if (! address.has_value())
        return FALSE;

    // A request from a page that is not the provider's gets no body; the page is left to fetch
    // instead.
    if (! page.isOwnAddress (webkit_web_view_get_uri (page.view)))
    {
        replyWithoutBody (message);
        return TRUE;
    }

    const auto id = page.nextRequestId++;
    page.bodyRequests[id] = WEBKIT_USER_MESSAGE (g_object_ref (message));
    // The address comes without a leading slash, so "img/a.png" goes out as "/img/a.png", the same
    // form schemeRequest sends.
    page.link.send ({ frames::resourceRequest, id, "/" + *address, {} });
    return TRUE;
}

/** A body the page's process asked for, if that is what the id belongs to. */
static WebKitUserMessage* takeBodyRequest (std::map<std::uint32_t, WebKitUserMessage*>& bodyRequests, std::uint32_t requestId)
{
    // Removes the entry and passes its reference to the caller, which must release it after
    // replying.
    const auto it = bodyRequests.find (requestId);

    if (it == bodyRequests.end())
        return nullptr;

    auto* message = it->second;
    bodyRequests.erase (it);
    return message;
}

void PageView::answer (std::uint32_t requestId, const std::string& mimeType, std::string body)
{
    // Body requests are looked up first. An id in neither map, e.g. one already answered or
    // failed, is ignored.
    if (auto* message = takeBodyRequest (bodyRequests, requestId))
    {
        replyWithBody (message, body);
        g_object_unref (message);
        return;
    }

    const auto it = requests.find (requestId);

    if (it == requests.end())
        return;

    auto* request = it->second;
    requests.erase (it);

    // The body moves onto the heap and the GBytes owns it, freeing it when the last reference
    // goes, which may be after this returns while the stream is still read. The body is not
    // copied.
    auto* owned = new std::string (std::move (body));
    auto* bytes = g_bytes_new_with_free_func (
        owned->data(), owned->size(),
        [] (gpointer p)
        { delete static_cast<std::string*> (p); },
        owned);
    auto* stream = g_memory_input_stream_new_from_bytes (bytes);
    auto* response = webkit_uri_scheme_response_new (stream, static_cast<gint64> (g_bytes_get_size (bytes)));
    webkit_uri_scheme_response_set_status (response, 200, nullptr);

    // A type with line breaks would forge headers: send none rather than that.
    const auto printable = std::none_of (mimeType.begin(), mimeType.end(),
                                         [] (char ch)
                                         { return static_cast<unsigned char> (ch) < 0x20 || ch == 0x7f; });

    if (! mimeType.empty() && printable)
    {
        webkit_uri_scheme_response_set_content_type (response, mimeType.c_str());
        auto* headers = soup_message_headers_new (SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append (headers, "Content-Type", mimeType.c_str());
        webkit_uri_scheme_response_set_http_headers (response, headers);
    }

    // The response is handed over here; this method's references are released after.
    webkit_uri_scheme_request_finish_with_response (request, response);

    g_object_unref (response);
    g_object_unref (stream);
    g_bytes_unref (bytes);
    g_object_unref (request);
}

void PageView::fail (std::uint32_t requestId)
{
    // A failed body request gets an empty reply, so the page falls back to fetching.
    if (auto* message = takeBodyRequest (bodyRequests, requestId))
    {
        replyWithoutBody (message);
        g_object_unref (message);
        return;
    }

    const auto it = requests.find (requestId);

    if (it == requests.end())
        return;

    auto* error = g_error_new_literal (G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "No resource");
    webkit_uri_scheme_request_finish_error (it->second, error);
    g_error_free (error);
    g_object_unref (it->second);
    requests.erase (it);
}

void PageView::emit (const std::string& eventId, const std::string& json)
{
    // An event goes only to the provider's own page, and only when both strings are valid UTF-8 as
    // sendPageEvent requires; anything else is dropped without notice.
    if (! isOwnAddress (webkit_web_view_get_uri (view))
        || ! g_utf8_validate (eventId.data(), static_cast<gssize> (eventId.size()), nullptr)
        || ! g_utf8_validate (json.data(), static_cast<gssize> (json.size()), nullptr))
        return;

    sendPageEvent (view, eventId, json);
}

std::optional<std::string> PageView::ownPageText (WebKitJavascriptResult* result) const
{
    auto* value = webkit_javascript_result_get_js_value (result);

    // A message that arrives once the view has gone on to another page is stale.
    if (! jsc_value_is_string (value) || ! isOwnAddress (webkit_web_view_get_uri (view)))
        return std::nullopt;

    auto* text = jsc_value_to_string (value);
    std::string message (text);
    g_free (text);
    return message;
}

void PageView::scriptMessage (WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self)
{
    auto& page = *static_cast<PageView*> (self);

    // A part of a message from the page before belongs to nothing the view shows now.
    if (! page.isOwnAddress (webkit_web_view_get_uri (page.view)))
    {
        page.parts.drop();
        return;
    }

    const auto text = page.ownPageText (result);

    if (! text.has_value())
        return;

    const std::string_view message (*text);

    // Only the bridge script knows the token: frames it was not injected into cannot post.
    if (message.compare (0, page.token.size(), page.token) != 0)
        return;

    // take yields text only when a message is whole: an ordinary post at once, a parted one at its
    // last part. The frame's id is 0.
    if (auto whole = page.parts.take (message.substr (page.token.size())))
        page.link.send ({ frames::pageMessage, 0, std::move (*whole), {} });
}

void PageView::loadChanged (WebKitWebView*, WebKitLoadEvent event, gpointer self)
{
    // From the commit on, the view shows a new document: the old one's parts are worthless,
    // and the editor must not take the events the old one heard as heard.
    if (event == WEBKIT_LOAD_COMMITTED)
        static_cast<PageView*> (self)->pageReplaced();
}

void PageView::pageProcessEnded (WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self)
{
    auto& page = *static_cast<PageView*> (self);
    page.pageReplaced();

    // An end asked for through the API is not restarted; any other end, such as a crash, is.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API)
        page.restartPage();
}

void PageView::restartPage()
{
    // uri may be null; isOwnAddress treats null as foreign, so the restart is skipped.
    const auto* uri = webkit_web_view_get_uri (view);

    // Once given up, the page that says so ended too: rather than start it over and over,
    // the editor says it in the view's place.
    if (gaveUp)
        return link.send ({ frames::pageStopped, 0, {}, {} });

    // A hidden view shows a blank page: the editor loads the page again when it shows.
    if (! isOwnAddress (uri))
        return;

    const std::string address (uri);

    // Reloads while RestartLimit allows a restart at this moment; otherwise the stopped page is
    // shown.
    if (restarts.mayRestart (RestartLimit::Clock::now()))
        webkit_web_view_load_uri (view, address.c_str());
    else
        showStopped (address);
}

static std::string escapedForHtml (const std::string& text)
{
    // Turns &, <, >, ' and " into entities, so the address cannot end the href attribute or add
    // markup.
    auto* escaped = g_markup_escape_text (text.c_str(), -1);
    std::string result (escaped);
    g_free (escaped);
    return result;
}

/** The page's colours, from its kept theme colour; none when there is none. */
static std::string stoppedPageStyle (const std::string& dataFolder)
{
    const auto colour = themeColour::load (dataFolder);

    if (! colour.has_value())
        return {};

    auto* background = gdk_rgba_to_string (&*colour);
    // Relative luminance from the colour's channels: white gives 1.0 and dark #1c1c1c text, while
    // rgb(20,20,20) gives about 0.08 and light #e6e6e6 text.
    const auto light = 0.2126 * colour->red + 0.7152 * colour->green + 0.0722 * colour->blue > 0.5;
    const auto style = std::string ("body { background: ") + background + "; color: " + (light ? "#1c1c1c" : "#e6e6e6") + "; }";
    g_free (background);
    return style;
}

void PageView::showStopped (const std::string& address)
{
    // Set before the load, so decidePolicy can tell a click on Try again from other navigations,
    // and restartPage does not reload this page.
    gaveUp = true;

    // A blank document, without the bridge; the view still names the page's address as the
    // one it failed to show, and "Try again" goes there.
    const auto html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
                      "html, body { height: 100%; margin: 0; }"
                      "body { display: flex; flex-direction: column; align-items: center; justify-content: center;"
                      " font: 15px sans-serif; }"
                      "a { color: inherit; margin-top: 0.5em; }"
                      + stoppedPageStyle (config.dataFolder)
                      + "</style></head><body><p>The page stopped working.</p><a href=\""
                      + escapedForHtml (address) + "\">Try again</a></body></html>";

    // The address is given as this content's URI, so the view still reports the page's own address
    // and Try again's relative link resolves to it.
    webkit_web_view_load_alternate_html (view, html.c_str(), address.c_str(), nullptr);
}

void PageView::askedAgain()
{
    // Clears the given-up state and lets RestartLimit count restarts from zero.
    gaveUp = false;
    restarts.reset();
}

void PageView::pageReplaced()
{
    // Pending parts belong to the old document; the editor is told it was replaced.
    parts.drop();
    link.send ({ frames::pageReplaced, 0, {}, {} });
}

void PageView::pageWatched (WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self)
{
    auto& page = *static_cast<PageView*> (self);
    const auto text = page.ownPageText (result);

    if (! text.has_value())
        return;

    const auto& message = *text;

    // Watch messages are either the painted marker or this prefix followed by a CSS colour.
    const std::string themeColourPrefix (watchMessage::themeColourPrefix);
    GdkRGBA colour {};

    // A prefixed colour that gdk_rgba_parse accepts is saved for useKeptThemeColour to use next
    // time; any other message is ignored.
    if (message == watchMessage::painted)
        page.link.send ({ frames::pagePainted, 0, {}, {} });
    else if (message.compare (0, themeColourPrefix.size(), themeColourPrefix) == 0
             && gdk_rgba_parse (&colour, message.c_str() + themeColourPrefix.size()))
        themeColour::save (page.config.dataFolder, colour);
}

gboolean PageView::decidePolicy (WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer self)
{
    // Response decisions are left to the default handling.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;

    // Navigations stay on the provider's origin (or about:blank); new windows never open.
    auto* action = webkit_navigation_policy_decision_get_navigation_action (WEBKIT_NAVIGATION_POLICY_DECISION (decision));
    const auto* uri = webkit_uri_request_get_uri (webkit_navigation_action_get_request (action));

    auto& page = *static_cast<PageView*> (self);

    // New-window actions and navigations outside the root fall through to ignore.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && page.mayNavigateTo (uri))
    {
        // "Try again", on the page that says the page stopped.
        if (page.gaveUp && webkit_navigation_action_get_navigation_type (action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED)
            page.askedAgain();

        webkit_policy_decision_use (decision);
    }
    else
    {
        webkit_policy_decision_ignore (decision);
    }

    // TRUE: the decision has been made here, for both outcomes.
    return TRUE;
}

} // namespace webview::helper
