#pragma once

#include "ui/theme/PhosphorTheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The large DRIVE dial: sets the parameter "vt_q85_drive_s" and shows the signal peak and the
    clip depth that the editor feeds it. Its component origin is (16, 80) of the editor's
    700-wide design units. Message thread only. */
class DriveDial : public juce::Component,
                  public PhosphorTheme::Listener
{
public:
    DriveDial (PhosphorTheme& theme, juce::RangedAudioParameter& driveParameter);
    ~DriveDial() override;

    /** A Shift-drag started, moved (DRIVE change in dB since the press), ended. */
    std::function<void()> onShiftDragStart;
    std::function<void (float)> onShiftDragDelta;
    std::function<void()> onShiftDragEnd;

    /** Hover help; an empty text when the mouse leaves. */
    std::function<void (juce::String)> onHelp;

    /** Meter values from the editor's refresh; while stale they show as -140 dB and 0 dB. */
    void setPeakDb (float db);
    void setClipDepth (float db);
    void setMetersStale (bool stale);

    float getPeakDb() const noexcept     { return peakDb; }
    float getClipDepth() const noexcept  { return clipDepth; }
    bool areMetersStale() const noexcept { return metersStale; }

    void themeChanged() override { repaint(); }

private:
    PhosphorTheme& theme;
    juce::RangedAudioParameter& parameter;
    float peakDb = -140.0f;
    float clipDepth = 0.0f;
    bool metersStale = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveDial)
};
