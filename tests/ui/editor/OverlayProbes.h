#pragma once

// Probes shared by the top strip, reference card and About window tests.

#include "support/MessagePump.h"
#include "support/UiPainting.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace q85test
{
    /** The folder under ui-snapshots that these tests save their pictures in. */
    inline const char* const overlaySnapshots = "overlays";

    /** How many pixels of the area have exactly this colour. */
    inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += argbAt (image, x, y) == argb ? 1 : 0;
        return count;
    }

    /** Whether any pixel of the area differs from the background. */
    inline bool paintedIn (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
    {
        const auto full = area.getIntersection (image.getBounds());
        return countPixels (image, full, background.getARGB()) < full.getWidth() * full.getHeight();
    }

    /** Clicks a button as a press and release on it would, through the message loop. */
    inline void click (juce::Button& button)
    {
        bool clicked = false;
        const auto previous = button.onClick;
        button.onClick = [&] { clicked = true; if (previous) previous(); };
        button.triggerClick();
        pumpMessagesWithin (5000, [&] { return clicked; });
        button.onClick = previous;
    }
}
