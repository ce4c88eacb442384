/*
 * Ties the shared font look-and-feel to a scope and builds mouse events that tests hand straight
 * to a component's handlers. Both event functions go through one helper that takes the press
 * position apart from the current one. A plain event passes the same point for both, so its drag
 * offset is zero; a drag passes two points.
 */
#include "UiTest.h"

namespace q85test
{
    FontLookAndFeelScope::FontLookAndFeelScope()
        : fonts (q85p::sharedFontLookAndFeel())
    {
        fonts->makeDesktopDefault();
    }

    FontLookAndFeelScope::~FontLookAndFeelScope()
    {
        fonts.reset();
    }

    namespace
    {
        juce::MouseEvent makeEvent (juce::Component& component, juce::Point<float> downPosition, juce::Point<float> position,
                                    juce::ModifierKeys modifiers, int numberOfClicks, bool wasDragged)
        {
            // A default-constructed juce::Time is the epoch, not the present. It serves as event
            // time and press time alike, so the button counts as held for zero milliseconds.
            const juce::Time now;
            return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                     juce::MouseInputSource::defaultTiltY, &component, &component, now,
                                     downPosition, now, numberOfClicks, wasDragged);
        }
    }

    juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                   juce::ModifierKeys modifiers, int numberOfClicks, bool wasDragged)
    {
        return makeEvent (component, position, position, modifiers, numberOfClicks, wasDragged);
    }

    juce::MouseEvent dragEventAt (juce::Component& component, juce::Point<float> downPosition,
                                  juce::Point<float> position, juce::ModifierKeys modifiers)
    {
        return makeEvent (component, downPosition, position, modifiers, 1, true);
    }
}
