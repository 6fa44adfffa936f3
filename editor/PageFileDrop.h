#pragma once

#include "editor/BridgeContract.h"
#include "platform/webview/WebBrowserComponent.h"

#include <map>
#include <optional>

/** Files dragged in from the desktop, handed on to the page. The page is embedded in the
    editor's own window, and that window is the drop target the desktop sees, so the page's
    own drop handling never hears of such a drag. The page is told instead:
    - bridge::event::fileDrag {over} when a file drag enters (true) or leaves or drops (false);
    - bridge::event::fileDrop {files: [{name, path, type}]} on a drop, each file's bytes to be fetched
      from its path below the provider root until the next drop. */
class PageFileDrop
{
public:
    using WebBrowser = webview::WebBrowserComponent;

    explicit PageFileDrop (WebBrowser& view);

    void dragEntered();
    void dragExited();
    void dropped (const juce::StringArray& paths);

    /** The bytes of a dropped file when the path (without its leading slash) is one that
        the last drop handed out. */
    std::optional<WebBrowser::Resource> provide (const juce::String& path) const;

    static constexpr const char* folder = bridge::resource::droppedFolder;

private:
    void tellOver (bool over);

    WebBrowser& view;
    std::map<juce::String, juce::File> served;
};
