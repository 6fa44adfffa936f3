// Runs inside the page's web process. Hands each event from the helper straight to the
// page's window.__JUCE__.backend.emitByBackend with the id and JSON text as arguments:
// nothing is compiled and no reply goes back, which is what keeps a steady stream of
// events cheap. It adds nothing the page can call.

#include "platform/webview/extension/PageBodies.h"
#include "platform/webview/extension/PageEventsMessage.h"

#include <webkit2/webkit-web-extension.h>

#include <cstring>
#include <string>

namespace
{

// The provider's root address, from the helper; events reach only pages below it.
std::string root;

bool isOwnPage (WebKitWebPage* page)
{
    const auto* uri = webkit_web_page_get_uri (page);
    return uri != nullptr && ! root.empty() && std::strncmp (uri, root.c_str(), root.size()) == 0;
}

JSCContext* mainFrameContext (WebKitWebPage* page)
{
    // Deprecated for engines whose frames may live in other processes; this one keeps the
    // whole page, and the bridge lives only in its top frame.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    auto* frame = webkit_web_page_get_main_frame (page);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return webkit_frame_get_js_context (frame);
}

void emitByBackend (WebKitWebPage* page, const char* eventId, const char* json)
{
    auto* context = mainFrameContext (page);
    auto* juce = jsc_context_get_value (context, "__JUCE__");
    auto* backend = jsc_value_is_object (juce) ? jsc_value_object_get_property (juce, "backend") : nullptr;

    // A page without the bridge or its listener just misses the event.
    if (backend != nullptr && jsc_value_is_object (backend))
    {
        if (auto* result = jsc_value_object_invoke_method (backend, "emitByBackend",
                                                           G_TYPE_STRING, eventId,
                                                           G_TYPE_STRING, json,
                                                           G_TYPE_NONE))
            g_object_unref (result);
    }

    jsc_context_clear_exception (context);

    if (backend != nullptr)
        g_object_unref (backend);

    g_object_unref (juce);
    g_object_unref (context);
}

gboolean messageReceived (WebKitWebPage* page, WebKitUserMessage* message, gpointer)
{
    if (std::strcmp (webkit_user_message_get_name (message), webview::pageevents::messageName) != 0)
        return FALSE;

    auto* parameters = webkit_user_message_get_parameters (message);

    if (parameters != nullptr && g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(ss)")) && isOwnPage (page))
    {
        const char* eventId = nullptr;
        const char* json = nullptr;
        g_variant_get (parameters, "(&s&s)", &eventId, &json);
        emitByBackend (page, eventId, json);
    }

    return TRUE;
}

void pageCreated (WebKitWebExtension*, WebKitWebPage* page, gpointer)
{
    g_signal_connect (page, "user-message-received", G_CALLBACK (messageReceived), nullptr);
}

} // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data (WebKitWebExtension* extension, const GVariant* data)
{
    auto* value = const_cast<GVariant*> (data);

    if (value != nullptr && g_variant_is_of_type (value, G_VARIANT_TYPE_STRING))
        root = g_variant_get_string (value, nullptr);

    g_signal_connect (extension, "page-created", G_CALLBACK (pageCreated), nullptr);
    webview::pagebodies::offerToPages (extension, root);
}
