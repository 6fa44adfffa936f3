#include "editor/HalyardEditor.h"

HalyardEditor::HalyardEditor (HalyardProcessor& p)
    : AudioProcessorEditor (p), processorRef (p)
{
    setSize (1020, 810);
}
