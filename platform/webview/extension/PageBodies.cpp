// Runs inside the page's web process. The page asks for a resource's body by its
// address below the provider root; the helper answers with a sealed memory file, which
// is mapped here and handed to the page as an ArrayBuffer that unmaps it when collected.
// Whatever goes wrong, the page hears null and fetches the address as before.

#include "platform/webview/extension/PageBodies.h"
#include "platform/webview/extension/PageBodiesMessage.h"

#include <gio/gunixfdlist.h>

#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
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

struct Mapping
{
    void* data;
    std::size_t size;
};

void unmap (gpointer p)
{
    auto* mapping = static_cast<Mapping*> (p);
    munmap (mapping->data, mapping->size);
    delete mapping;
}

/** The reply's memory file as an ArrayBuffer, or null. The mapping is private, so the page
    may write into its buffer without touching the file. */
JSCValue* mappedBody (JSCContext* context, WebKitUserMessage* reply)
{
    auto* fds = reply != nullptr ? webkit_user_message_get_fd_list (reply) : nullptr;

    if (fds == nullptr || g_unix_fd_list_get_length (fds) != 1)
        return nullptr;

    const int fd = g_unix_fd_list_get (fds, 0, nullptr);

    if (fd < 0)
        return nullptr;

    constexpr int neededSeals = F_SEAL_SHRINK | F_SEAL_WRITE;
    struct stat info = {};
    void* data = MAP_FAILED;

    if ((fcntl (fd, F_GET_SEALS) & neededSeals) == neededSeals && fstat (fd, &info) == 0 && info.st_size > 0)
        data = mmap (nullptr, static_cast<std::size_t> (info.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);

    close (fd);

    if (data == MAP_FAILED)
        return nullptr;

    auto* mapping = new Mapping { data, static_cast<std::size_t> (info.st_size) };
    return jsc_value_new_array_buffer (context, data, mapping->size, unmap, mapping);
}

void bodyArrived (GObject* page, GAsyncResult* result, gpointer data)
{
    auto* done = static_cast<JSCValue*> (data);
    auto* context = jsc_value_get_context (done);
    auto* reply = webkit_web_page_send_message_to_view_finish (WEBKIT_WEB_PAGE (page), result, nullptr);
    auto* body = mappedBody (context, reply);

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
