#pragma once

#include "ui/theme/PhosphorTheme.h"
#include "ui/theme/TrimKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The column of meter readouts at the right of the editor, with the TRIM knob. The editor
    places it at (450, 80, 234, 370) of its design units and hands it the readouts every 32 ms.
    Message thread only. */
class ReadoutPanel : public juce::Component,
                     public PhosphorTheme::Listener
{
public:
    /** The editor-side copy of the published readouts. */
    struct Values
    {
        float pkIn = -140.0f;
        float clipDepth = 0.0f;
        float clipPct = 0.0f;
        float trimDb = 0.0f;            // the TRIM parameter negated
        float tp = -140.0f;
        float tpMax = -140.0f;
        float lufsI = -100.0f;
        float lra = 0.0f;
        float lfePeak = -140.0f;
        float balFront = 0.0f;
        float balSurround = 0.0f;
        float balHeight = 0.0f;
        float matchDelta = 0.0f;
        bool matchEngaged = false;      // the row shows DRIFT
        bool matchValid = false;        // matchDelta is to be shown
        bool alarmsArmed = false;
    };

    /** The layout flags are fixed for the panel's life: the editor builds another for another
        layout. */
    ReadoutPanel (PhosphorTheme& theme, juce::RangedAudioParameter& trimParameter,
                  bool hasLfe, bool moreThanFourChannels, bool hasHeight);
    ~ReadoutPanel() override;

    /** Hover help of the rows, the knob and the reset pill; an empty text on leaving. */
    std::function<void (const juce::String&)> onHelp;
    /** The reset pill was clicked. */
    std::function<void()> onReset;

    /** Takes new readouts; repaints the rows whose text changed. */
    void update (const Values& values);
    const Values& getValues() const noexcept { return values; }

    /** Starts the 2-second flash of the DRIFT/MATCH row. */
    void startMatchFlash();

    TrimKnob& getTrimKnob() noexcept { return trimKnob; }

    void themeChanged() override { repaint(); }

private:
    PhosphorTheme& theme;
    Values values;
    bool hasLfe, moreThanFourChannels, hasHeight;
    TrimKnob trimKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadoutPanel)
};
