# The web view layer: its editor side goes into the shared code; the helper program
# that shows the page is the only binary linking GTK and WebKit, and ships beside
# every binary that opens the view, where the editor looks for it.
target_sources(Quorlin PRIVATE
    platform/webview/CoveredPlugs.cpp
    platform/webview/EarlyHelper.cpp
    platform/webview/FlatJson.cpp
    platform/webview/Frames.cpp
    platform/webview/HelperConnection.cpp
    platform/webview/HelperPeer.cpp
    platform/webview/HelperProcess.cpp
    platform/webview/PlugErrors.cpp
    platform/webview/RepeatFilter.cpp
    platform/webview/RestartLimit.cpp
    platform/webview/RetiredEmbed.cpp
    platform/webview/RevealOnPaint.cpp)

pkg_check_modules(WebKitGtk REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 gstreamer-1.0)
pkg_check_modules(WebKitExtension REQUIRED IMPORTED_TARGET webkit2gtk-web-extension-4.1)

add_executable(QuorlinWebView
    platform/webview/Frames.cpp
    platform/webview/RestartLimit.cpp
    platform/webview/SessionBus.cpp
    platform/webview/helper/BridgeScript.cpp
    platform/webview/helper/Link.cpp
    platform/webview/helper/Main.cpp
    platform/webview/helper/MessageParts.cpp
    platform/webview/helper/PageBodies.cpp
    platform/webview/helper/PageEvents.cpp
    platform/webview/helper/PageView.cpp
    platform/webview/helper/ThemeColour.cpp
    platform/webview/helper/WatchScript.cpp)
target_include_directories(QuorlinWebView PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_options(QuorlinWebView PRIVATE -Wall -Wextra)
target_link_libraries(QuorlinWebView PRIVATE PkgConfig::WebKitGtk)

# The helper's extension inside the page's web process. That process is not built with
# sanitizers and could not load a module that needs their runtime, so none go in here.
add_library(QuorlinPageEvents MODULE platform/webview/extension/PageEvents.cpp platform/webview/extension/PageBodies.cpp)
target_include_directories(QuorlinPageEvents PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(QuorlinPageEvents PRIVATE PkgConfig::WebKitExtension)
set_target_properties(QuorlinPageEvents PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    COMPILE_OPTIONS "-Wall;-Wextra"
    LINK_OPTIONS "")

# Copies the helper beside a target's binary after it links, and its extension into a
# folder of its own beside it; the target relinks whenever either changes, so the copies
# never go stale.
function(quorlin_ship_web_view_helper target)
    add_dependencies(${target} QuorlinWebView QuorlinPageEvents)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
        $<TARGET_FILE:QuorlinWebView> $<TARGET_FILE:QuorlinPageEvents>)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:QuorlinWebView> $<TARGET_FILE_DIR:${target}>/
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/QuorlinWebViewExtension
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:QuorlinPageEvents>
                $<TARGET_FILE_DIR:${target}>/QuorlinWebViewExtension/
        VERBATIM)
endfunction()

quorlin_ship_web_view_helper(Quorlin_Standalone)
quorlin_ship_web_view_helper(Quorlin_VST3)
