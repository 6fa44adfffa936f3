/*
 * Serves bodies that the page's process asks for by user message. bodyRequestAddress accepts only
 * a message with the shared name and a single string parameter that passes isServableAddress.
 * replyWithBody answers with the body written into a sealed memory file sent as the reply's fd
 * list. If there is no body, or the file cannot be made, replyWithoutBody sends a reply with
 * nothing attached, and the page fetches the address itself.
 */
#include "platform/webview/helper/PageBodies.h"
#include "platform/webview/extension/PageBodiesMessage.h"

#include <gio/gunixfdlist.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace webview::helper
{

std::optional<std::string> bodyRequestAddress (WebKitUserMessage* message)
{
    if (std::strcmp (webkit_user_message_get_name (message), pagebodies::messageName) != 0)
        return std::nullopt;

    auto* parameters = webkit_user_message_get_parameters (message);

    if (parameters == nullptr || ! g_variant_is_of_type (parameters, G_VARIANT_TYPE ("(s)")))
        return std::nullopt;

    const char* address = nullptr;
    // "&s" borrows the string from the variant, so address lives only as long as parameters; it is
    // copied into the result before returning.
    g_variant_get (parameters, "(&s)", &address);

    if (! pagebodies::isServableAddress (address))
        return std::nullopt;

    return std::string (address);
}

static bool writeAll (int fd, const std::string& body)
{
    // Writes until every byte is in, since write may take only part of the buffer. An interrupted
    // call adds nothing and is tried again; any other error gives up.
    for (std::size_t written = 0; written < body.size();)
    {
        const auto n = ::write (fd, body.data() + written, body.size() - written);

        if (n < 0 && errno != EINTR)
            return false;

        written += n > 0 ? static_cast<std::size_t> (n) : 0;
    }

    return true;
}

// Sealed, the page's process can read the file knowing it will neither shrink under it
// nor change.
static int sealedFileWith (const std::string& body)
{
    // Close-on-exec keeps the fd out of child processes; allowing sealing is needed for the seals
    // added once the body is in.
    const int fd = memfd_create ("quorlin-body", MFD_CLOEXEC | MFD_ALLOW_SEALING);

    if (fd < 0)
        return -1;

    // The seals go on only after the whole body is written, since a write seal forbids further
    // writes. The seal on seals stops any seal being added or removed later. On either failure the
    // fd is closed and the page fetches instead.
    if (! writeAll (fd, body) || fcntl (fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0)
    {
        ::close (fd);
        return -1;
    }

    return fd;
}

void replyWithBody (WebKitUserMessage* message, const std::string& body)
{
    // An empty body gets no file and is answered like a failure, so the page fetches it.
    const int fd = body.empty() ? -1 : sealedFileWith (body);

    if (fd < 0)
        return replyWithoutBody (message);

    // The list owns the fd from here and closes it once the reply has gone.
    auto* fds = g_unix_fd_list_new_from_array (&fd, 1);
    webkit_user_message_send_reply (message, webkit_user_message_new_with_fd_list (pagebodies::messageName, nullptr, fds));
    g_object_unref (fds);
}

void replyWithoutBody (WebKitUserMessage* message)
{
    webkit_user_message_send_reply (message, webkit_user_message_new (pagebodies::messageName, nullptr));
}

} // namespace webview::helper
