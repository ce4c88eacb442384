#pragma once

#include "ui/theme/Glow.h"
#include "ui/theme/PhosphorTheme.h"
#include "ui/theme/TrimKnob.h"
#include "ui/theme/UtilityRow.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The column of meter readouts at the right of the editor, with the TRIM knob. The editor
    places it at (450, 80, 234, 370) of its design units and hands it the readouts every 32 ms;
    it paints and hit-tests in the editor's design units and repaints only the rows whose text
    changed. Message thread only. */
class ReadoutPanel : public juce::Component,
                     public PhosphorTheme::Listener
{
public:
    static constexpr float originX = 450.0f, originY = 80.0f;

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

    /** One readout row as update compares it: the text whose change repaints it, and its area
        in design units. */
    struct Row
    {
        juce::String text;
        juce::Rectangle<int> area;
        bool flashes = false;
    };

    /** Where a readout row paints and what it shows; defined with the table of rows. */
    struct RowSpec;

    /** The hover zones, in the order they are tested. */
    enum class Zone
    {
        alarmLamp, header, pkIn, clipDepth, clipPercent, trim, truePeak, truePeakMax,
        lufsI, driftOrMatch, loudnessRange, lfePeak, clipBalance, none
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

    /** Takes new readouts; repaints the rows whose text changed (every flashing row while the
        DRIFT/MATCH flash runs, and once after it ends). */
    void update (const Values& values);
    const Values& getValues() const noexcept { return values; }

    /** Starts the 2-second flash of the DRIFT/MATCH row. */
    void startMatchFlash();

    /** The rows in paint order with their change texts and areas (design units). */
    std::vector<Row> rowsFor (const Values& values) const;

    /** "|H" when the row's alarm is lit, else "|N": an alarm change repaints a row even when its
        number stands still. */
    static juce::String alarmPrefix (bool lit);
    /** "-- dB" at or below -120, else signed with one (three) decimals and " dB". */
    static juce::String formatDb1 (float db);
    static juce::String formatDb3 (float db);

    /** Whether alarms are armed and clip depth, true peak or loudness is over its limit. */
    static bool clipDepthAlarm (const Values&) noexcept;
    static bool truePeakAlarm (const Values&) noexcept;
    static bool loudnessAlarm (const Values&) noexcept;
    static bool anyAlarmLit (const Values&) noexcept;

    Zone zoneAt (juce::Point<float> designPoint) const noexcept;
    juce::String helpTextFor (Zone zone) const;

    bool showsLfeBlock() const noexcept { return hasLfe || moreThanFourChannels; }

    TrimKnob& getTrimKnob() noexcept { return trimKnob; }
    EditableValueLabel& getTrimLabel() noexcept { return trimLabel; }
    PhosphorPillButton& getResetPill() noexcept { return resetPill; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void themeChanged() override;

private:
    struct RowStyle
    {
        juce::Colour label, value;
    };

    void paintRow (juce::Graphics&, const RowSpec&, GlowCache& cache);
    void paintRow (juce::Graphics&, const juce::String& label, float labelX, float labelY,
                   const juce::String& valueText, float valueY, float size, bool bold,
                   RowStyle style, GlowCache& cache);
    void paintHeader (juce::Graphics&);
    void paintDriftRow (juce::Graphics&);
    void paintLfeBlock (juce::Graphics&);
    void drawBalanceBar (juce::Graphics&, const juce::String& letter, float letterX, float valueX, float value,
                         GlowCache& cache);
    RowStyle rowStyle (bool alarm) const;
    juce::Rectangle<int> rowArea (float valueY, float size, bool bold = false) const;
    bool isFlashing() const;
    void commitTrimText();
    void applyLabelColours();

    Values values;
    PhosphorTheme& theme;
    bool hasLfe, moreThanFourChannels, hasHeight;
    double flashDeadline = 0.0;
    bool wasFlashing = false;

    GlowCache pkInGlow, clipDepthGlow, clipPercentGlow, trimGlow, truePeakGlow, truePeakMaxGlow,
              lufsIGlow, driftGlow, loudnessRangeGlow, lfePeakGlow,
              balanceFrontGlow, balanceSurroundGlow, balanceHeightGlow, percentGlow,
              alarmLampGlow, lfeDotGlow;

    TrimKnob trimKnob;
    PhosphorPillButton resetPill;
    EditableValueLabel trimLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReadoutPanel)
};
