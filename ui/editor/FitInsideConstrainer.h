#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a fixed aspect within the size limits. A size asked for while no mouse button is down
    here (a host's window resized around the editor) gets the largest size of the aspect that
    fits inside it, where JUCE's own rule grows the other side past the host's window. A drag
    of the editor's own corner keeps JUCE's rule, so that dragging one way alone still grows it. */
class FitInsideConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds, const juce::Rectangle<int>& limits,
                      bool stretchingTop, bool stretchingLeft, bool stretchingBottom, bool stretchingRight) override
    {
        const double ratio = getFixedAspectRatio();
        if (ratio > 0.0 && ! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && bounds.getHeight() > 0)
        {
            if (bounds.getWidth() > bounds.getHeight() * ratio)
                bounds.setWidth ((int) (bounds.getHeight() * ratio));
            else
                bounds.setHeight ((int) (bounds.getWidth() / ratio));
        }
        juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits,
                                                       stretchingTop, stretchingLeft, stretchingBottom, stretchingRight);
    }
};
