#pragma once

#include "tests/support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** The virtual display as a user sees and touches it: screenshots, and the pointer moved and
    pressed through the X server's test extension (pointer.py). The message loop keeps running
    meanwhile, so the plug-in's windows answer as they would under a real hand. */
class Screen
{
public:
    Screen (juce::File folder, juce::File pointer) : shots (std::move (folder)), pointerScript (std::move (pointer))
    {
        shots.createDirectory();
    }

    /** Saves the whole screen as <name>.png in the output folder and returns it. */
    juce::Image shot (const juce::String& name) const
    {
        const auto file = shots.getChildFile (name + ".png");
        run ({ "import", "-window", "root", file.getFullPathName() });
        return juce::ImageFileFormat::loadFrom (file);
    }

    /** Clicks there, at once or at that moment (the pointer gets there before it). */
    bool click (juce::Point<int> at, std::optional<juce::Time> when = {}) const
    {
        juce::StringArray command { "/usr/bin/python3", pointerScript.getFullPathName(), "click", juce::String (at.x), juce::String (at.y) };

        if (when)
            command.add (juce::String ((double) when->toMilliseconds() / 1000.0, 3));

        return run (command);
    }

    bool drag (juce::Point<int> from, juce::Point<int> to) const
    {
        return run ({ "/usr/bin/python3", pointerScript.getFullPathName(), "drag",
                      juce::String (from.x), juce::String (from.y), juce::String (to.x), juce::String (to.y) });
    }

    /** The capture button: the topmost box outlined in the accent gold in the page's header. */
    static std::optional<juce::Point<int>> findCaptureButton (const juce::Image& image, juce::Rectangle<int> page)
    {
        struct Run
        {
            int y, x0, x1;
        };
        std::vector<Run> runs;
        const auto area = page.withHeight (220).getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight();)
            {
                if (! isGold (image.getPixelAt (x, y)))
                {
                    ++x;
                    continue;
                }

                const auto start = x;

                while (x < area.getRight() && isGold (image.getPixelAt (x, y)))
                    ++x;

                if (x - start >= 40)
                    runs.push_back ({ y, start, x - 1 });
            }

        for (const auto& top : runs)
            for (const auto& bottom : runs)
                if (bottom.y - top.y >= 12 && bottom.y - top.y <= 60
                    && std::abs (bottom.x0 - top.x0) <= 2 && std::abs (bottom.x1 - top.x1) <= 2)
                    return juce::Point<int> ((top.x0 + top.x1) / 2, (top.y + bottom.y) / 2);

        return std::nullopt;
    }

    /** Share of the pixels of an area that differ between two screenshots. */
    static double changed (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int differing = 0, total = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x, ++total)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++differing;

        return total > 0 ? (double) differing / total : 0.0;
    }

    /** Pixels of an area in the gold of a ready drag strip's text (0xE0A43B, anti-aliasing allowed). */
    static int goldTextPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);

                if (p.getRed() > 150 && p.getRed() - p.getBlue() > 90 && p.getGreen() > 90 && p.getGreen() < p.getRed())
                    ++count;
            }

        return count;
    }

private:
    static bool isGold (juce::Colour c)
    {
        return std::abs (c.getRed() - 224) <= 16 && std::abs (c.getGreen() - 164) <= 16 && std::abs (c.getBlue() - 59) <= 20;
    }

    /** Runs a program to its end while the message loop runs. */
    static bool run (const juce::StringArray& command)
    {
        juce::ChildProcess child;

        if (! child.start (command, 0))
            return false;

        quorlin::test::pumpUntil ([&]
                                  { return ! child.isRunning(); },
                                  30000);
        return ! child.isRunning() && child.getExitCode() == 0;
    }

    juce::File shots;
    juce::File pointerScript;
};
