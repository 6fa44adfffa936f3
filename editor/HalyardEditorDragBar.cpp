#include "editor/HalyardEditor.h"
#include "editor/DesktopActions.h"

namespace
{
const juce::Colour background { 0xff141210 };
const juce::Colour hoverWash { 0x14e0a43b };
const juce::Colour gold { 0xffe0a43b };
const juce::Colour idleText { 0x66ede6da };
const juce::Colour failureRed { 0xffe5654b };
constexpr int minDragDistance = 5;
constexpr int failureShownMs = 6000;
} // namespace

HalyardEditor::DragBar::DragBar (ExportHandOff& e) : exports (e) {}

bool HalyardEditor::DragBar::isReady() const
{
    return exports.getExportBase64().isNotEmpty();
}

void HalyardEditor::DragBar::showFailure (const juce::String& text)
{
    failureText = text;
    startTimer (failureShownMs);
    repaint();
}

void HalyardEditor::DragBar::timerCallback()
{
    stopTimer();
    failureText.clear();
    repaint();
}

void HalyardEditor::DragBar::mouseEnter (const juce::MouseEvent&)
{
    hovering = true;
    repaint();
}

void HalyardEditor::DragBar::mouseExit (const juce::MouseEvent&)
{
    hovering = false;
    repaint();
}

void HalyardEditor::DragBar::paint (juce::Graphics& g)
{
    const auto ready = isReady();
    const auto lit = ready && hovering;
    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (background);

    if (lit)
        g.fillAll (hoverWash);

    g.setColour (gold.withAlpha (! ready ? 0.12f : lit ? 0.7f
                                                       : 0.35f));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (gold.withAlpha (! ready ? 0.18f : lit ? 0.9f
                                                       : 0.55f));
    const auto c = h / 2;

    for (const auto x : { 14, 20 })
        for (const auto y : { c - 7, c, c + 7 })
            g.fillEllipse ((float) x - 1.5f, (float) y - 1.5f, 3.0f, 3.0f);

    g.setColour (failureText.isNotEmpty() ? failureRed : ready ? gold
                                                               : idleText);
    g.setFont (juce::Font (11.0f, juce::Font::plain));

    const auto readyText = juce::String (juce::CharPointer_UTF8 ("DRAG TO YOUR DAW \xe2\x80\x94 "))
                           + exports.getExportFilename()
                           + juce::String (juce::CharPointer_UTF8 ("  \xc2\xb7  click to save"));
    const auto text = failureText.isNotEmpty() ? failureText
                      : ready                  ? readyText
                                               : juce::String ("your fill appears here once a loop is loaded");
    g.drawText (text, 34, 0, juce::jmax (0, w - 46), h, juce::Justification::centredLeft, true);

    setMouseCursor (ready ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::NormalCursor);
}

void HalyardEditor::DragBar::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || ! isReady() || e.getDistanceFromDragStart() < minDragDistance)
        return;

    const auto file = exports.writeExportToTempFile (exports.getExportFilename(), exports.getExportBase64());

    if (file == juce::File())
        return;

    dragging = true;

    const auto started = DesktopActions::current().startFileDrag (
        juce::StringArray (file.getFullPathName()),
        this,
        [safe = SafePointer<DragBar> (this), drag = ++dragSerial]
        {
            if (safe != nullptr)
                safe->dragFinished (drag);
        });

    // A drag that never started reports no end either; without this the strip would stay locked.
    if (! started)
        dragging = false;
}

void HalyardEditor::DragBar::dragFinished (int drag)
{
    // An abandoned drag may still report its end; it must not free the strip during a newer one.
    if (drag == dragSerial)
        dragging = false;
}

void HalyardEditor::DragBar::mouseDown (const juce::MouseEvent&)
{
    // The button went up since the last drag began, so that drag is over for the user even if
    // its target took the drop and never answered. Left open, the framework would carry the
    // old file into whatever window this new gesture ends over.
    if (! dragging)
        return;

    dragging = false;
    ++dragSerial;
    DesktopActions::current().abandonFileDrag (this);
}

void HalyardEditor::DragBar::mouseUp (const juce::MouseEvent& e)
{
    if (dragging || e.getDistanceFromDragStart() >= minDragDistance)
        return;

    if (isReady())
        exports.saveExportWithChooser();
}
