/*
 * Turns mouse input into value changes and dial angles into points and paths for the controls. A
 * wheel event passes wheelStep first, whose signed result can serve as the direction for
 * wheelTarget. The functions keep no state; the one shared input is the processor's wheel setting.
 */
#include "ui/theme/ControlGestures.h"

#include "processor/PluginProcessor.h"
#include "ui/theme/ApproximatelyEqual.h"

namespace q85p
{
    bool wheelAllowed (const juce::MouseWheelDetails& wheel)
    {
        return ! wheel.isInertial && PluginProcessor::mouseWheelEnabled.load() != 0;
    }

    std::optional<float> wheelStep (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
    {
        if (! wheelAllowed (wheel) || event.mods.isAnyMouseButtonDown())
            return std::nullopt;

        const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
        if (delta == 0.0f)
            return std::nullopt;
        return delta;
    }

    float shownValueOf (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        // On a linear 0..10 range with interval 1, a normalised 0.34 converts to 3.4 and shows as
        // 3.
        return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue())));
    }

    float wheelTarget (const juce::NormalisableRange<float>& range, float candidate, float current, float direction)
    {
        // With interval 1 and current 5, a candidate snapped back to 5 becomes 6 for an upward
        // step. A range without an interval takes the candidate as it is.
        if (approximatelyEqual (candidate, current) && range.interval > 0.0f)
            return range.snapToLegalValue (current + (direction > 0.0f ? range.interval : -range.interval));
        return candidate;
    }

    float dragScale (const juce::ModifierKeys& modifiers) noexcept
    {
        return modifiers.isCtrlDown() || modifiers.isRightButtonDown() ? 0.1f : 1.0f;
    }

    juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float degrees) noexcept
    {
        // With radius 10, 90 degrees gives the point 10 to the right of the centre.
        return centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees));
    }

    juce::Path arcPath (juce::Point<float> centre, float radius, float fromDegrees, float toDegrees)
    {
        juce::Path arc;
        // The last argument starts a new sub-path, so no line leads into the arc.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f,
                           juce::degreesToRadians (fromDegrees), juce::degreesToRadians (toDegrees), true);
        return arc;
    }

    juce::Path radialLine (juce::Point<float> centre, float innerRadius, float outerRadius, float degrees)
    {
        juce::Path line;
        line.startNewSubPath (pointOnCircle (centre, innerRadius, degrees));
        line.lineTo (pointOnCircle (centre, outerRadius, degrees));
        return line;
    }
}
