#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

// The rules the custom controls share for their mouse gestures and dial drawing. Message
// thread only.
namespace q85p
{
    /** The vertical wheel delta a control acts on (negated when the wheel runs reversed), or
        nothing when the event is to be ignored: inertial movement, the process-wide wheel
        setting off, a mouse button held, or no vertical movement. */
    std::optional<float> wheelStep (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel);

    /** True when the wheel setting is on and the movement is not inertial. */
    bool wheelAllowed (const juce::MouseWheelDetails& wheel);

    /** A parameter's plain value as the controls show it: the normalised value held to 0..1,
        converted by the range and snapped to its interval. */
    float shownValueOf (const juce::RangedAudioParameter& parameter);

    /** Where a wheel step lands: the candidate, or, when that rounds back to the current value
        and the range has an interval, one interval from it upwards (direction > 0) or downwards,
        snapped. So every wheel event moves a value by at least one interval. */
    float wheelTarget (const juce::NormalisableRange<float>& range, float candidate, float current, float direction);

    /** The drag scale: 0.1 with Ctrl or the right button (fine mode), else 1. */
    float dragScale (const juce::ModifierKeys& modifiers) noexcept;

    /** Calls the hover callback when it is set. */
    template <typename Text>
    void reportHelp (const std::function<void (Text)>& onHelp, const juce::String& text)
    {
        if (onHelp)
            onHelp (text);
    }

    /** The point at a radius and an angle (degrees clockwise from straight up) around a centre. */
    juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float degrees) noexcept;

    /** An open arc of a radius from one angle to another (degrees clockwise from straight up). */
    juce::Path arcPath (juce::Point<float> centre, float radius, float fromDegrees, float toDegrees);

    /** A line along an angle from one radius to another. */
    juce::Path radialLine (juce::Point<float> centre, float innerRadius, float outerRadius, float degrees);
}
