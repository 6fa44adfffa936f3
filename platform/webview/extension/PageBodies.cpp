// Runs inside the page's web process. The page asks for a resource's body by its
// address below the provider root; the helper answers with a sealed memory file, which
// is read here into an ArrayBuffer for the page. Whatever goes wrong, the page hears
// null and fetches the address as before.

#include "platform/webview/extension/PageBodies.h"
#include "platform/webview/extension/PageBodiesMessage.h"

#include <gio/gunixfdlist.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace webview::pagebodies
{
namespace
{

struct Offer
{
    WebKitWebExtension* extension = nullptr;
    std::string root;
};

Offer offer;

bool isBelowRoot (const char* uri)
{
    return uri != nullptr && ! offer.root.empty() && std::strncmp (uri, offer.root.c_str(), offer.root.size()) == 0;
}

bool readAll (int fd, guint8* into, std::size_t size)
{
    for (std::size_t done = 0; done < size;)
    {
        const auto n = pread (fd, into + done, size - done, static_cast<off_t> (done));

        if (n == 0 || (n < 0 && errno != EINTR))
            return false;

        done += n > 0 ? static_cast<std::size_t> (n) : 0;
    }

    return true;
}

/** The reply's memory file as an ArrayBuffer of the page's own, or null. The engine will not
    take memory it did not allocate for a buffer, so the bytes are read into one of its own:
    one copy, where a fetch of the same body crosses in thousands of pieces. */
JSCValue* bodyOf (JSCContext* context, WebKitUserMessage* reply)
{
    auto* fds = reply != nullptr ? webkit_user_message_get_fd_list (reply) : nullptr;

    if (fds == nullptr || g_unix_fd_list_get_length (fds) != 1)
        return nullptr;

    const int fd = g_unix_fd_list_get (fds, 0, nullptr);

    if (fd < 0)
        return nullptr;

    // Sealed, it can neither shrink nor change while it is read.
    constexpr int neededSeals = F_SEAL_SHRINK | F_SEAL_WRITE;
    struct stat info = {};
    JSCValue* body = nullptr;

    if ((fcntl (fd, F_GET_SEALS) & neededSeals) == neededSeals && fstat (fd, &info) == 0 && info.st_size > 0)
    {
        const auto size = static_cast<std::size_t> (info.st_size);
        auto* bytes = jsc_value_new_typed_array (context, JSC_TYPED_ARRAY_UINT8, size);
        gsize length = 0;
        auto* data = static_cast<guint8*> (jsc_value_typed_array_get_data (bytes, &length));

        if (data != nullptr && length == size && readAll (fd, data, size))
            body = jsc_value_typed_array_get_buffer (bytes);

        g_object_unref (bytes);
    }

    close (fd);
    return body;
}

void bodyArrived (GObject* page, GAsyncResult* result, gpointer data)
{
    auto* done = static_cast<JSCValue*> (data);
    auto* context = jsc_value_get_context (done);
    auto* reply = webkit_web_page_send_message_to_view_finish (WEBKIT_WEB_PAGE (page), result, nullptr);
    auto* body = bodyOf (context, reply);

    if (body == nullptr)
        body = jsc_value_new_null (context);

    if (auto* returned = jsc_value_function_call (done, JSC_TYPE_VALUE, body, G_TYPE_NONE))
        g_object_unref (returned);

    jsc_context_clear_exception (context);
    g_object_unref (body);

    if (reply != nullptr)
        g_object_unref (reply);

    g_object_unref (done);
}

/** The page's call: true when the request went to the helper, whose answer reaches done. */
gboolean readBody (const char* address, JSCValue* done, gpointer pageId)
{
    auto* page = webkit_web_extension_get_page (offer.extension, GPOINTER_TO_SIZE (pageId));

    if (page == nullptr || ! isBelowRoot (webkit_web_page_get_uri (page)) || address == nullptr
        || ! isServableAddress (address) || ! jsc_value_is_function (done))
        return FALSE;

    auto* message = webkit_user_message_new (messageName, g_variant_new ("(s)", address));
    webkit_web_page_send_message_to_view (page, message, nullptr, bodyArrived, g_object_ref (done));
    return TRUE;
}

void windowCleared (WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer)
{
    if (! webkit_frame_is_main_frame (frame) || ! isBelowRoot (webkit_frame_get_uri (frame)))
        return;

    auto* context = webkit_frame_get_js_context_for_script_world (frame, world);
    auto* function = jsc_value_new_function (context, functionName, G_CALLBACK (readBody),
                                             GSIZE_TO_POINTER (webkit_web_page_get_id (page)), nullptr,
                                             G_TYPE_BOOLEAN, 2, G_TYPE_STRING, JSC_TYPE_VALUE);
    jsc_context_set_value (context, functionName, function);
    g_object_unref (function);
    g_object_unref (context);
}

} // namespace

void offerToPages (WebKitWebExtension* extension, const std::string& root)
{
    offer = { extension, root };
    g_signal_connect (webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK (windowCleared), nullptr);
}

} // namespace webview::pagebodies
