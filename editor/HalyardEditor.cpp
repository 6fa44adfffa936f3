#include "editor/HalyardEditor.h"

HalyardEditor::HalyardEditor (HalyardProcessor& p)
    : AudioProcessorEditor (p),
      processorRef (p),
      restoreSnapshot (p.getSourceSnapshot()),
      dragBar (*this)
{
    webView = std::make_unique<WebBrowser> (WebBrowser::Options{});
    addAndMakeVisible (*webView);
    addAndMakeVisible (dragBar);
    setSize (1020, 810);
}

HalyardEditor::~HalyardEditor()
{
    stopTimer();
}

void HalyardEditor::resized()
{
    const auto bar = juce::jmin (getHeight(), 34);
    dragBar.setBounds (0, getHeight() - bar, getWidth(), bar);
    webView->setBounds (0, 0, getWidth(), getHeight() - bar);
}
