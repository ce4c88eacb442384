#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The small TRIM knob inside the readout panel: sets the parameter "vt_q85_trim_s" (0 to 30 dB
    of attenuation). The editor moves it too, as one gesture, while DRIVE is Shift-dragged.
    Message thread only. */
class TrimKnob : public juce::Component,
                 public PhosphorTheme::Listener
{
public:
    TrimKnob (PhosphorTheme& theme, juce::RangedAudioParameter& trimParameter);
    /** Ends a gesture left open. */
    ~TrimKnob() override;

    /** TRIM in dB after every parameter change the knob sees. */
    std::function<void (float)> onValueChange;
    /** Hover help; an empty text when the mouse leaves. */
    std::function<void (juce::String)> onHelp;

    /** TRIM in dB: the normalised value clamped to 0..1, converted and snapped. */
    float currentValue() const;

    /** A gesture opened on behalf of another control (the Shift-drag on DRIVE): begins it on
        the parameter and sets `dragging`; values go out as part of it until it ends. */
    void beginGesture();
    void setValueInGesture (float db);
    void endGesture();

    /** A gesture is open. */
    bool dragging = false;

    void themeChanged() override { repaint(); }

private:
    PhosphorTheme& theme;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimKnob)
};

/** A label whose editor commits and moves on with Tab and Shift-Tab, and opens pre-filled with a
    text of the owner's choosing (the TRIM value typed into the readout panel). */
class EditableValueLabel : public juce::Label
{
public:
    EditableValueLabel() = default;

    std::function<void()> onTab;
    std::function<void()> onShiftTab;
    std::function<juce::String()> textForEditing;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};
