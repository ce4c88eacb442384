#pragma once

// The controls on a host-less processor's parameters: what each gesture sends to the host,
// hand-built wheel events, and pixels probed at points of the editor's design units.

#include "processor/PluginProcessor.h"
#include "shared/ParameterIds.h"
#include "support/GestureLog.h"
#include "support/UiTest.h"
#include "ui/theme/PhosphorTheme.h"

#include <string>

namespace q85test
{
    /** Sets the process-wide wheel switch for a scope. */
    class WheelSetting
    {
    public:
        explicit WheelSetting (bool on) : before (PluginProcessor::mouseWheelEnabled.exchange (on ? 1 : 0)) {}
        ~WheelSetting() { PluginProcessor::mouseWheelEnabled.store (before); }

    private:
        int before;
    };

    /** One X11 wheel notch. */
    inline constexpr float wheelNotch = 50.0f / 256.0f;

    inline juce::MouseWheelDetails wheelOf (float deltaY, bool reversed = false, bool inertial = false)
    {
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = deltaY;
        wheel.isReversed = reversed;
        wheel.isSmooth = false;
        wheel.isInertial = inertial;
        return wheel;
    }

    /** A mouse event at a given time: JUCE's slider ignores a wheel event with the time of the
        one before. */
    inline juce::MouseEvent eventAtTime (juce::Component& component, juce::Point<float> position, juce::int64 milliseconds,
                                         juce::ModifierKeys modifiers = {})
    {
        const juce::Time time (milliseconds);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY, &component, &component, time,
                                 position, time, 1, false);
    }

    inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
    inline const juce::ModifierKeys ctrlLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier };
    inline const juce::ModifierKeys shiftLeft { juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier };
    inline const juce::ModifierKeys shiftRight { juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier };

    /** Whether two colours differ by at most this much in every channel: for pixels that lie
        under a neighbour's glow. */
    inline bool nearlyArgb (juce::uint32 a, juce::uint32 b, int tolerance = 3)
    {
        for (int shift = 0; shift < 32; shift += 8)
            if (std::abs ((int) ((a >> shift) & 0xff) - (int) ((b >> shift) & 0xff)) > tolerance)
                return false;
        return true;
    }

    /** A control painted at a scale, probed at points of the editor's design units. */
    struct DesignPicture
    {
        juce::Image image;
        juce::Point<float> origin;   // the component's origin in design units
        float scale;

        juce::Point<int> pixelOf (juce::Point<float> design) const
        {
            return ((design - origin) * scale).roundToInt();
        }
        juce::uint32 at (juce::Point<float> design) const
        {
            const auto p = pixelOf (design);
            return argbAt (image, p.x, p.y);
        }
        /** Whether every pixel of a design-unit area has the colour. */
        bool isBlank (juce::Rectangle<float> design, juce::Colour colour) const
        {
            return countOf (design, colour) == pixelsIn (design);
        }
        /** Whether some pixel of a design-unit area has exactly the colour. */
        bool contains (juce::Rectangle<float> design, juce::Colour colour) const
        {
            return countOf (design, colour) > 0;
        }

    private:
        juce::Rectangle<int> pixelArea (juce::Rectangle<float> design) const
        {
            return juce::Rectangle<int>::leftTopRightBottom (pixelOf (design.getTopLeft()).x, pixelOf (design.getTopLeft()).y,
                                                             pixelOf (design.getBottomRight()).x, pixelOf (design.getBottomRight()).y)
                .getIntersection (image.getBounds());
        }
        int pixelsIn (juce::Rectangle<float> design) const
        {
            const auto area = pixelArea (design);
            return area.getWidth() * area.getHeight();
        }
        int countOf (juce::Rectangle<float> design, juce::Colour colour) const
        {
            const auto area = pixelArea (design);
            int count = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                    count += argbAt (image, x, y) == colour.getARGB() ? 1 : 0;
            return count;
        }
    };

    /** Base of the control tests: a processor without a host, its parameters, the theme. */
    class ControlTest : public UiTest
    {
    protected:
        juce::RangedAudioParameter& parameter (const char* id)
        {
            auto* p = processor.valueTreeState.getParameter (id);
            if (p == nullptr)
                throw std::runtime_error (std::string ("no parameter ") + id);
            return *p;
        }

        /** The plain value of a parameter. */
        float plain (const char* id) { auto& p = parameter (id); return p.convertFrom0to1 (p.getValue()); }

        /** Sets a plain value as the host would, then forgets what the log heard of it. */
        void setPlain (const char* id, float value)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
            log.events.clear();
        }

        DesignPicture paintAt (juce::Component& component, juce::Point<float> origin, float scale)
        {
            return { paintComponent (component, scale, theme.getBaseColour()), origin, scale };
        }

        PluginProcessor processor;
        PhosphorTheme theme;
        GestureLog log { processor };
    };
}
