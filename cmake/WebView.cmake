# The web view layer: its editor side goes into the shared code; the helper program
# that shows the page is the only binary linking GTK and WebKit, and ships beside
# every binary that opens the view, where the editor looks for it.
target_sources(Quorlin PRIVATE
    platform/webview/EarlyHelper.cpp
    platform/webview/Frames.cpp
    platform/webview/HelperConnection.cpp
    platform/webview/HelperPeer.cpp
    platform/webview/HelperProcess.cpp
    platform/webview/RetiredEmbed.cpp
    platform/webview/RevealOnPaint.cpp)

pkg_check_modules(WebKitGtk REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 gstreamer-1.0)

add_executable(QuorlinWebView
    platform/webview/Frames.cpp
    platform/webview/SessionBus.cpp
    platform/webview/helper/BridgeScript.cpp
    platform/webview/helper/Link.cpp
    platform/webview/helper/Main.cpp
    platform/webview/helper/PageView.cpp
    platform/webview/helper/ThemeColour.cpp
    platform/webview/helper/WatchScript.cpp)
target_include_directories(QuorlinWebView PRIVATE "${CMAKE_SOURCE_DIR}")
target_compile_options(QuorlinWebView PRIVATE -Wall -Wextra)
target_link_libraries(QuorlinWebView PRIVATE PkgConfig::WebKitGtk)

# Copies the helper beside a target's binary after it links; the target relinks
# whenever the helper changes, so the copy never goes stale.
function(quorlin_ship_web_view_helper target)
    add_dependencies(${target} QuorlinWebView)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:QuorlinWebView>)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:QuorlinWebView> $<TARGET_FILE_DIR:${target}>/
        VERBATIM)
endfunction()

quorlin_ship_web_view_helper(Quorlin_Standalone)
quorlin_ship_web_view_helper(Quorlin_VST3)
