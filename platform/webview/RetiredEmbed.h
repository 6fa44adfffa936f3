#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

namespace webview
{

/** Takes the helper's plug into a new component filling owner; a plug that has just gone
    with its helper is no error (the helper's end retires the component). */
std::unique_ptr<juce::XEmbedComponent> embedPlug (unsigned long plugId, juce::Component& owner);

/** Lets go of an embedding component safely. The framework's embedding answers each resize
    of the plug by posting a message that holds a raw pointer to the component, so deleting
    it at once can leave such a message pointing at freed memory (it then runs, for a
    plug-in, on the framework's own thread once the host window has gone). The plug is handed
    back at once, so no further messages are posted, and the component is deleted after the
    messages already queued. */
void retireEmbed (std::unique_ptr<juce::XEmbedComponent>);

} // namespace webview
