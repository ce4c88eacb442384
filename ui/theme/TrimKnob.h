#pragma once

#include "ui/theme/Glow.h"
#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The small TRIM knob inside the readout panel: sets the parameter "vt_q85_trim_s" (0 to 30 dB
    of attenuation) by drag, wheel and double-click, each one host gesture. The editor moves it
    too, as one gesture, while DRIVE is Shift-dragged. Message thread only. */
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

    /** TRIM in dB as one complete host gesture (nothing is sent when it is unchanged). */
    void setValueAsCompleteGesture (float db);

    /** A gesture is open. */
    bool dragging = false;

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void themeChanged() override { repaint(); }

private:
    PhosphorTheme& theme;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;

    float startValue = 0.0f;
    int startX = 0, startY = 0;
    GlowCache pointerGlow, centreGlow, fullScaleGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrimKnob)
};

/** A label whose editor commits and moves on with Tab and Shift-Tab, and opens pre-filled with a
    text of the owner's choosing (the TRIM value typed into the readout panel). */
class EditableValueLabel : public juce::Label
{
public:
    /** A look-and-feel for the label's editors that draws no outline. */
    class NoOutlineEditorLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    };

    /** The label's editor: Tab and Shift-Tab commit the edit by a posted message, which does
        nothing once the label is gone. */
    class TabAwareEditor : public juce::TextEditor
    {
    public:
        explicit TabAwareEditor (EditableValueLabel& owner);
        bool keyPressed (const juce::KeyPress&) override;

    private:
        juce::Component::SafePointer<EditableValueLabel> label;
    };

    EditableValueLabel() = default;
    /** Closes an open editor first: it uses this label's look-and-feel, which goes before the
        juce::Label base would delete the editor. */
    ~EditableValueLabel() override;

    std::function<void()> onTab;
    std::function<void()> onShiftTab;
    std::function<juce::String()> textForEditing;

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor*) override;

private:
    void tabArrived (bool shift);

    NoOutlineEditorLookAndFeel editorLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableValueLabel)
};
