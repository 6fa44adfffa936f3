#include "platform/webview/helper/PageEvents.h"
#include "platform/webview/extension/PageEventsMessage.h"

#include <filesystem>

namespace webview::helper
{

void loadPageEventsExtension (WebKitWebContext* context, const std::string& root)
{
    // Found beside this program, never through the environment or the arguments.
    std::error_code error;
    const auto program = std::filesystem::read_symlink ("/proc/self/exe", error);

    if (error)
        return;

    const auto folder = program.parent_path() / pageevents::folderName;
    webkit_web_context_set_web_extensions_directory (context, folder.c_str());
    webkit_web_context_set_web_extensions_initialization_user_data (context, g_variant_new_string (root.c_str()));
}

void sendPageEvent (WebKitWebView* view, const std::string& eventId, const std::string& json)
{
    // No callback: the page's process sends nothing back.
    auto* message = webkit_user_message_new (pageevents::messageName, g_variant_new ("(ss)", eventId.c_str(), json.c_str()));
    webkit_web_view_send_message_to_page (view, message, nullptr, nullptr, nullptr);
}

} // namespace webview::helper
