#include "editor/StandaloneWindowLimits.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

StandaloneWindowLimits::StandaloneWindowLimits (juce::AudioProcessorEditor& e) : editor (e) {}

StandaloneWindowLimits::~StandaloneWindowLimits()
{
    detach();
}

bool StandaloneWindowLimits::attach()
{
    auto* found = dynamic_cast<juce::StandaloneFilterWindow*> (editor.getTopLevelComponent());

    if (found == window.getComponent())
        return false;

    detach();

    if (found == nullptr)
        return false;

    window = found;
    found->addComponentListener (this);
    editor.addComponentListener (this);
    update();
    return true;
}

void StandaloneWindowLimits::detach()
{
    editor.removeComponentListener (this);

    if (auto* w = window.getComponent())
        w->removeComponentListener (this);

    window = nullptr;
    hints.reset();
    hintedPeer = nullptr;
}

void StandaloneWindowLimits::update()
{
    auto* w = window.getComponent();
    const auto* limits = editor.getConstrainer();
    auto* peer = w != nullptr && w->isOnDesktop() ? w->getPeer() : nullptr;

    if (peer == nullptr || limits == nullptr)
        return;

    // The window's native window changes when its title bar does.
    if (peer->getNativeHandle() != hintedPeer)
    {
        hintedPeer = peer->getNativeHandle();
        hints = std::make_unique<WindowSizeHints> (reinterpret_cast<unsigned long> (hintedPeer));
    }

    // What the window draws around the editor: its frame and title bar, and a notice that
    // may stand above the editor. Taken from the layout, not from the sizes, which differ
    // once a window has been made too small.
    const auto frame = w->getContentComponentBorder();
    const auto aroundWidth = frame.getLeftAndRight();
    const auto aroundHeight = frame.getTopAndBottom() + editor.getY();
    hints->setLimits (limits->getMinimumWidth() + aroundWidth, limits->getMinimumHeight() + aroundHeight,
                      limits->getMaximumWidth() + aroundWidth, limits->getMaximumHeight() + aroundHeight);
}
