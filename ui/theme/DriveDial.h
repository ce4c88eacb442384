#pragma once

#include "ui/theme/Glow.h"
#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The large DRIVE dial: sets the parameter "vt_q85_drive_s" and shows the signal peak and the
    clip depth that the editor feeds it. Its component origin is (16, 80) of the editor's
    700-wide design units; it paints and hit-tests in those units. Every mouse gesture reaches
    the host as one automation gesture. Message thread only. */
class DriveDial : public juce::Component,
                  public PhosphorTheme::Listener
{
public:
    /** The component's origin in the editor's design units, and the dial's centre there. */
    static constexpr float originX = 16.0f, originY = 80.0f;
    static constexpr float centreX = 236.0f, centreY = 250.0f;

    DriveDial (PhosphorTheme& theme, juce::RangedAudioParameter& driveParameter);
    /** Ends a gesture left open. */
    ~DriveDial() override;

    /** A Shift-drag started, moved (DRIVE change in dB since the press), ended. */
    std::function<void()> onShiftDragStart;
    std::function<void (float)> onShiftDragDelta;
    std::function<void()> onShiftDragEnd;

    /** Hover help; an empty text when the mouse leaves. */
    std::function<void (juce::String)> onHelp;

    /** Meter values from the editor's refresh; while stale they show as -140 dB and 0 dB.
        Each repaints only when it moves by 0.02 dB (peak) or 0.01 dB (depth) or more. */
    void setPeakDb (float db);
    void setClipDepth (float db);
    void setMetersStale (bool stale);

    float getPeakDb() const noexcept     { return peakDb; }
    float getClipDepth() const noexcept  { return clipDepth; }
    bool areMetersStale() const noexcept { return metersStale; }

    /** DRIVE in dB: the normalised value clamped to 0..1, converted and snapped. */
    float currentDriveDb() const;
    /** The centre text: "+" when not negative, then one decimal ("+2.5"). */
    juce::String driveText() const;
    /** The hover help at a point in the editor's design units. */
    juce::String helpTextAt (juce::Point<float> designPoint) const;

    /** The colour of the signal arc at a position 0..1 along it (fixed: not the theme's). */
    static juce::Colour driveArcColourAt (float position);

    void paint (juce::Graphics&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void themeChanged() override { repaint(); }

private:
    void paintSignalArc (juce::Graphics&);
    void paintTicks (juce::Graphics&) const;
    void paintClipRing (juce::Graphics&);
    void paintCentre (juce::Graphics&);

    PhosphorTheme& theme;
    juce::RangedAudioParameter& parameter;
    juce::ParameterAttachment attachment;

    float peakDb = -140.0f;
    float clipDepth = 0.0f;
    bool metersStale = false;

    float startValue = 0.0f, startDb = 0.0f;
    int startY = 0;
    bool shiftLinkActive = false;
    bool dragging = false;

    GlowCache arcGlow, ringGlow, valueGlow, markerGlow, markerLabelGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveDial)
};
