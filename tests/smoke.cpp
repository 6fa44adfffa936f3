/*
 * Checks that a processor, once the GUI is initialised, names itself Halyard.
 */
#include <gtest/gtest.h>
#include "plugin/HalyardProcessor.h"

TEST (Processor, IsNamedHalyard)
{
    juce::ScopedJuceInitialiser_GUI gui;
    HalyardProcessor p;
    EXPECT_EQ (p.getName(), "Halyard");
}
