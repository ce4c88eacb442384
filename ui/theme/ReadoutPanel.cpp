/*
 * Turns one stored set of readouts into painted rows, repaint areas and hover help. A table of row
 * specs gives the positions, a text function and an optional alarm test; painting and change
 * detection both go through it, so what is compared is also what is shown. New readouts enter
 * through update, which builds the row texts before and after and invalidates the areas that
 * differ; paint then reads the stored values. The trim knob writes its value into the same store,
 * while typed trim text is sent to the knob. Positions are in design units, converted by originX
 * and originY.
 */
#include "ui/theme/ReadoutPanel.h"

#include "platform/Clock.h"
#include "shared/NumberText.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"
#include "ui/theme/TrackedText.h"

#include <cmath>

using Values = ReadoutPanel::Values;

/** Where a readout row paints, and what it shows. */
struct ReadoutPanel::RowSpec
{
    const char* label;
    float labelX, labelY, valueY, size;
    bool bold;
    // Called with the old and the new values when looking for changes and with the stored ones
    // when painting, so it must depend on its argument alone.
    juce::String (*text) (const Values&);
    bool (*alarm) (const Values&);   // null for rows without an alarm
};

namespace
{
    const juce::String headerText = "READOUT";
    const juce::String resetText = "reset";
    const juce::String clipBalanceLabel = "CLIP BAL";
    const juce::String percentSign = "%";
    const juce::String frontLetter = "F", surroundLetter = "S", heightLetter = "H";
    const juce::String driftLabel = juce::String::fromUTF8 ("DRIFT \xe2\x96\xb3");
    const juce::String matchLabel = juce::String::fromUTF8 ("MATCH \xe2\x96\xb3");
    const juce::String lampOn = "on", lampOff = "off";
    const juce::String engagedMark = "D", idleMark = "M", invalidMark = "-";
    const juce::String balanceSeparator = "|";

    constexpr float left = 450.0f, right = 684.0f, valueRight = 645.0f;
    constexpr juce::Point<float> lampCentre { 520.0f, 97.0f };
    // The 8 by 8 lamp centred on lampCentre, grown by 14 on each side for its glow: (502, 79, 36,
    // 36).
    const juce::Rectangle<int> lampArea = juce::Rectangle<int> (516, 93, 8, 8).expanded (14);
    constexpr int glowMargin = 14;              // ceil (11.25) + 2
    constexpr double flashMilliseconds = 2000.0;
    constexpr double flashRadiansPerMillisecond = 0.001 * 12.566370614359172;   // twice a second
    constexpr float maximumTrimDb = 30.0f;

    // Shows a sign for negative numbers only, unlike signedDb; LUFS-I passes an empty unit and
    // prints the bare number.
    juce::String withUnit (float x, const char* unit)
    {
        return juce::String (x, 1) + unit;
    }

    // The number brings its own minus, so only the plus is added, also for zero: 1.5 gives "+1.5
    // dB", 0 gives "+0.0 dB" with one decimal.
    juce::String signedDb (float db, int decimals)
    {
        if (db <= -120.0f)
            return "-- dB";
        return (db >= 0.0f ? "+" : "") + juce::String (db, decimals) + " dB";
    }

    // The flash's start, its end test and its brightness all read this one clock; mixing in
    // another would make the deadline meaningless.
    double now()
    {
        return platform::highResolutionMilliseconds();
    }
}

using RowSpec = ReadoutPanel::RowSpec;

namespace
{
    // The numbers are label x, label baseline, value baseline and font size. Values have no x of
    // their own because they all end at valueRight.
    const RowSpec pkInRow        { "PK IN",      455, 135, 135, 13, false, [] (const Values& v) { return ReadoutPanel::formatDb1 (v.pkIn); }, nullptr };
    const RowSpec clipDepthRow   { "CLIP DEPTH", 455, 156, 156, 13, false, [] (const Values& v) { return withUnit (v.clipDepth, " dB"); }, &ReadoutPanel::clipDepthAlarm };
    const RowSpec clipPercentRow { "CLIP %",     455, 177, 177, 13, false, [] (const Values& v) { return withUnit (v.clipPct, " %"); }, nullptr };
    // TRIM and TP start at 504 instead of 455 because the knob lies left of them, covering x 446
    // to 502 and y 193 to 249.
    const RowSpec trimRow        { "TRIM",       504, 216, 216, 13, false, [] (const Values& v) { return withUnit (v.trimDb, " dB"); }, nullptr };
    const RowSpec truePeakRow    { "TP",         504, 238, 238, 13, false, [] (const Values& v) { return ReadoutPanel::formatDb3 (v.tp); }, nullptr };
    const RowSpec truePeakMaxRow { "TP MAX",     455, 263, 263, 13, false, [] (const Values& v) { return ReadoutPanel::formatDb3 (v.tpMax); }, &ReadoutPanel::truePeakAlarm };
    // The only row with separate baselines: the larger bold number sits 8 units below its label.
    const RowSpec lufsIRow       { "LUFS-I",     455, 301, 309, 18, true,  [] (const Values& v) { return withUnit (v.lufsI, ""); }, &ReadoutPanel::loudnessAlarm };
    const RowSpec loudnessRow    { "LRA",        455, 343, 343, 13, false, [] (const Values& v) { return withUnit (v.lra, " LU"); }, nullptr };
    const RowSpec lfePeakRow     { "LFE PEAK",   455, 377, 377, 13, false, [] (const Values& v) { return withUnit (v.lfePeak, " dB"); }, nullptr };
    // These two rows are not in the table: one changes its label and can flash, the other shows
    // several numbers. Painting, repaint areas and clip tests share these baselines.
    constexpr float driftY = 326.0f, balanceY = 399.0f;

    juce::String driftValueText (const Values& v)
    {
        return (v.matchDelta >= 0.0f ? "+" : "") + juce::String (v.matchDelta, 1);
    }
}

//==============================================================================
ReadoutPanel::ReadoutPanel (PhosphorTheme& themeToUse, juce::RangedAudioParameter& trimParameter,
                            bool layoutHasLfe, bool layoutHasMoreThanFourChannels, bool layoutHasHeight)
    : theme (themeToUse),
      hasLfe (layoutHasLfe),
      moreThanFourChannels (layoutHasMoreThanFourChannels),
      hasHeight (layoutHasHeight),
      trimKnob (themeToUse, trimParameter),
      resetPill (resetText, themeToUse)
{
    trimKnob.onHelp = [this] (juce::String text) { q85p::reportHelp (onHelp, text); };
    // Stores the knob's value at once, so the TRIM row follows a drag without waiting for the next
    // update. A knob value of 6 is shown as "-6.0 dB".
    trimKnob.onValueChange = [this] (float db)
    {
        // 0 - db, not -db: TRIM 0 must read "0.0", and -0.0 would compare equal to a new 0.
        values.trimDb = 0.0f - db;
        repaint();
    };
    addAndMakeVisible (trimKnob);

    resetPill.helpText = q85p::help::resetPill;
    resetPill.onClick = [this] { if (onReset) onReset(); };
    resetPill.onHover = [this] (juce::String text) { q85p::reportHelp (onHelp, text); };
    addAndMakeVisible (resetPill);

    trimLabel.setJustificationType (juce::Justification::centredRight);
    // A single click opens the editor, a double click is not needed, and losing the focus keeps
    // the typed text instead of discarding it.
    trimLabel.setEditable (true, false, false);
    // Its editor takes the keys while it is open; otherwise a click on the panel must leave
    // them to the editor window, as the buttons do.
    trimLabel.setWantsKeyboardFocus (false);
    trimLabel.setBorderSize ({});
    applyLabelColours();
    // Gives the number without its unit, such as "-6.0". The label's own text is cleared after
    // each commit, so it could not supply the value.
    trimLabel.textForEditing = [this] { return juce::String (values.trimDb, 1); };
    trimLabel.onTextChange = [this] { commitTrimText(); };
    // The label lies over the TRIM row: hovering it explains the row.
    trimLabel.addMouseListener (this, false);
    addAndMakeVisible (trimLabel);

    theme.addListener (this);
}

// The theme is held by reference and must outlive the panel; leaving the listener registered would
// let it call a destroyed object.
ReadoutPanel::~ReadoutPanel()
{
    theme.removeListener (this);
    trimLabel.removeMouseListener (this);
}

//==============================================================================
juce::String ReadoutPanel::alarmPrefix (bool lit)
{
    return lit ? "|H" : "|N";
}

juce::String ReadoutPanel::formatDb1 (float db) { return signedDb (db, 1); }
juce::String ReadoutPanel::formatDb3 (float db) { return signedDb (db, 3); }

// The three limits are strict: a clip depth of exactly 3.0, a maximum true peak of 0.0 and a
// loudness of -8.0 stay unlit. A NaN compares false and lights nothing.
bool ReadoutPanel::clipDepthAlarm (const Values& v) noexcept { return v.alarmsArmed && v.clipDepth > 3.0f; }
bool ReadoutPanel::truePeakAlarm (const Values& v) noexcept  { return v.alarmsArmed && v.tpMax > 0.0f; }
bool ReadoutPanel::loudnessAlarm (const Values& v) noexcept  { return v.alarmsArmed && v.lufsI > -8.0f; }

bool ReadoutPanel::anyAlarmLit (const Values& v) noexcept
{
    return clipDepthAlarm (v) || truePeakAlarm (v) || loudnessAlarm (v);
}

// Covers the text with room for its glow, from h + 14 above the baseline to 0.35 h + 14 below it.
// With a font height of 13 and a baseline of 135 that is 108 to 153.55, rounded outwards to 154.
// Update invalidates this area and the paint methods test the clip against it, so both must keep
// using the same size and weight as the painted text.
juce::Rectangle<int> ReadoutPanel::rowArea (float valueY, float size, bool bold) const
{
    const auto font = bold ? theme.font (size).boldened() : theme.font (size);
    const auto h = font.getHeight();
    return juce::Rectangle<float> (left, valueY - h - (float) glowMargin, (float) getWidth(), 2.0f * (float) glowMargin + 1.35f * h)
        .getSmallestIntegerContainer();
}

// Which rows are present depends only on the layout flags, not on the values. Two lists from the
// same panel therefore match index by index, which update relies on.
std::vector<ReadoutPanel::Row> ReadoutPanel::rowsFor (const Values& v) const
{
    std::vector<Row> rows;
    const auto add = [&] (const RowSpec& spec) {
        // The prefix serves the comparison only and is never painted: a clip depth staying at 4.0
        // changes from "|N4.0 dB" to "|H4.0 dB" when alarms are armed.
        const auto prefix = spec.alarm != nullptr ? alarmPrefix (spec.alarm (v)) : juce::String();
        rows.push_back ({ prefix + spec.text (v), rowArea (spec.valueY, spec.size, spec.bold), false });
    };

    for (const auto* spec : { &pkInRow, &clipDepthRow, &clipPercentRow, &trimRow, &truePeakRow, &truePeakMaxRow, &lufsIRow })
        add (*spec);
    // The leading mark stands for the label, so switching between MATCH and DRIFT repaints the row
    // even at the same number. Engaged with a valid 1.5 gives "D1.5", without a valid number "D-".
    // The final true marks the row as the one that flashes.
    rows.push_back ({ (v.matchEngaged ? engagedMark : idleMark) + (v.matchValid ? juce::String (v.matchDelta, 1) : invalidMark),
                      rowArea (driftY, 13.0f), true });
    add (loudnessRow);

    if (showsLfeBlock() && hasLfe)
        add (lfePeakRow);
    // The three numbers share one text because they share one area; the separator keeps their
    // digits apart.
    if (showsLfeBlock() && moreThanFourChannels)
        rows.push_back ({ juce::String (v.balFront, 1) + balanceSeparator + juce::String (v.balSurround, 1)
                              + balanceSeparator + juce::String (v.balHeight, 1),
                          rowArea (balanceY, 13.0f), false });

    // The lamp is compared like a row although it is painted by paintHeader; "on" and "off" never
    // appear on screen.
    rows.push_back ({ anyAlarmLit (v) ? lampOn : lampOff, lampArea, false });
    return rows;
}

bool ReadoutPanel::isFlashing() const
{
    return flashDeadline > now();
}

void ReadoutPanel::update (const Values& newValues)
{
    // Read once, so that the early return, the loop and wasFlashing agree even if the deadline
    // passes during this call.
    const auto flashing = isFlashing();
    const auto& a = values;
    const auto& b = newValues;
    // Plain comparisons: a NaN never equals, so it always takes the long way.
    const auto unchanged = a.pkIn == b.pkIn && a.clipDepth == b.clipDepth && a.clipPct == b.clipPct
                           && a.trimDb == b.trimDb && a.tp == b.tp && a.tpMax == b.tpMax && a.lufsI == b.lufsI
                           && a.lra == b.lra && a.lfePeak == b.lfePeak && a.balFront == b.balFront
                           && a.balSurround == b.balSurround && a.balHeight == b.balHeight
                           && a.matchDelta == b.matchDelta && a.matchEngaged == b.matchEngaged
                           && a.matchValid == b.matchValid && a.alarmsArmed == b.alarmsArmed;
    // Skips building two lists of strings when nothing moved. wasFlashing holds this back for one
    // more call after a flash, which restores the row's normal colours.
    if (! flashing && ! wasFlashing && unchanged)
        return;

    // Must be taken before values is overwritten, or both lists would be equal and no row would
    // repaint.
    const auto before = rowsFor (values);
    values = newValues;
    const auto after = rowsFor (values);

    for (size_t i = 0; i < after.size(); ++i)
    {
        const auto& row = after[i];
        // Areas are in design units while repaint wants the component's own: x 450 becomes 0 and y
        // 108 becomes 28.
        if (i >= before.size() || before[i].text != row.text || (row.flashes && (flashing || wasFlashing)))
            repaint (row.area.translated (-(int) originX, -(int) originY));
    }
    wasFlashing = flashing;
}

void ReadoutPanel::startMatchFlash()
{
    // Calling this again during a flash moves the end to two seconds from now rather than adding
    // to the time left.
    flashDeadline = now() + flashMilliseconds;
    repaint();
}

//==============================================================================
void ReadoutPanel::commitTrimText()
{
    // The sign is dropped before the limit applies, so "-45" and "45" both end at 30. The label is
    // cleared without a notification, since onTextChange would otherwise run this method again
    // with an empty text.
    const auto text = trimLabel.getText();
    const auto number = q85p::parseLeadingNumber (text);
    // A text without a finite number changes nothing; -6, 6 and "6 dB" all mean 6 dB of
    // attenuation.
    if (text.isNotEmpty() && number.has_value() && std::isfinite (*number))
        trimKnob.setValueAsCompleteGesture (juce::jlimit (0.0f, maximumTrimDb, (float) std::abs (*number)));

    // The row paints the value; the label shows only what is being typed.
    trimLabel.setText ({}, juce::dontSendNotification);
}

void ReadoutPanel::applyLabelColours()
{
    // Outside editing the label is wholly transparent, letting the painted TRIM row show through;
    // only the editing colours are ever seen.
    trimLabel.setFont (theme.font (13.0f));
    trimLabel.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    trimLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    trimLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    trimLabel.setColour (juce::Label::backgroundWhenEditingColourId, theme.getBaseColour().brighter (0.06f));
    trimLabel.setColour (juce::Label::outlineWhenEditingColourId, theme.colourAt (0.3f));
    trimLabel.setColour (juce::Label::textWhenEditingColourId, theme.colourAt (0.85f));
}

// The label keeps copies of the font and colours, so they must be set again; the paint methods ask
// the theme each time and need only a repaint.
void ReadoutPanel::themeChanged()
{
    applyLabelColours();
    repaint();
}

void ReadoutPanel::resized()
{
    // These bounds are relative to the panel, not design units: the label's (125, 124) is (575,
    // 204) there, over the TRIM value.
    trimKnob.setBounds (-4, 113, 56, 56);
    trimLabel.setBounds (125, 124, 52, 15);
    // The pill moves down when the LFE block is shown, from design y 362 to 410, below the balance
    // row's baseline at 399.
    resetPill.setBounds (146, showsLfeBlock() ? 330 : 282, 52, 20);
}

//==============================================================================
ReadoutPanel::RowStyle ReadoutPanel::rowStyle (bool alarm) const
{
    return { theme.colourAt (0.4f), theme.colourAt (alarm ? 0.95f : 0.7f) };
}

void ReadoutPanel::paintRow (juce::Graphics& g, const RowSpec& spec, GlowCache& cache)
{
    paintRow (g, juce::String (spec.label), spec.labelX, spec.labelY, spec.text (values), spec.valueY, spec.size,
              spec.bold, rowStyle (spec.alarm != nullptr && spec.alarm (values)), cache);
}

void ReadoutPanel::paintRow (juce::Graphics& g, const juce::String& label, float labelX, float labelY,
                             const juce::String& valueText, float valueY, float size, bool bold,
                             RowStyle style, GlowCache& cache)
{
    // The clip is compared in design units, which holds only because paint has already added its
    // transform.
    if (! g.getClipBounds().intersects (rowArea (valueY, size, bold)))
        return;

    g.setFont (theme.font (11.0f));
    g.setColour (style.label);
    q85p::drawTrackedText (g, label, labelX, labelY, 1.0f, juce::Justification::left);

    // The weight must match the one rowArea measured, or the area could be too small for the text.
    g.setFont (bold ? theme.font (size).boldened() : theme.font (size));
    q85p::drawGlowText (g, cache, valueText, valueRight, valueY, 0.0f, style.value, juce::Justification::right);
}

void ReadoutPanel::paint (juce::Graphics& g)
{
    // Maps design point (450, 80) to the component's top left. It comes first because everything
    // painted below, and each clip test, uses design units.
    g.addTransform (juce::AffineTransform::translation (-originX, -originY));
    const auto rule = theme.colourAt (0.18f);

    paintHeader (g);

    paintRow (g, pkInRow, pkInGlow);
    paintRow (g, clipDepthRow, clipDepthGlow);
    paintRow (g, clipPercentRow, clipPercentGlow);
    q85p::drawDashedRule (g, rule, left, right, 187.0f, 3.0f, 3.0f, 0.8f);

    paintRow (g, trimRow, trimGlow);
    paintRow (g, truePeakRow, truePeakGlow);
    paintRow (g, truePeakMaxRow, truePeakMaxGlow);
    q85p::drawDashedRule (g, rule, left, right, 277.0f, 3.0f, 3.0f, 0.8f);

    paintRow (g, lufsIRow, lufsIGlow);
    paintDriftRow (g);
    paintRow (g, loudnessRow, loudnessRangeGlow);

    if (showsLfeBlock())
        paintLfeBlock (g);
}

void ReadoutPanel::paintHeader (juce::Graphics& g)
{
    g.setFont (theme.font (10.0f));
    g.setColour (theme.colourAt (0.4f));
    q85p::drawTrackedText (g, headerText, 560.0f, 100.0f, 3.0f, juce::Justification::horizontallyCentred);

    // The same test produces the lamp's "on" or "off" in rowsFor, so a change of this branch also
    // invalidates lampArea.
    if (anyAlarmLit (values))
    {
        q85p::drawGlowDot (g, alarmLampGlow, lampCentre, 4.0f, theme.colourAt (0.7f), 1);
    }
    else
    {
        g.setColour (theme.colourAt (0.3f));
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (lampCentre));
    }
}

void ReadoutPanel::paintDriftRow (juce::Graphics& g)
{
    if (! g.getClipBounds().intersects (rowArea (driftY, 13.0f)))
        return;

    auto style = rowStyle (false);
    if (isFlashing())
    {
        // Brightens and dims twice a second.
        const auto a = 0.7 + 0.3 * std::sin (now() * flashRadiansPerMillisecond);
        const auto lit = theme.colourAt (0.85f);
        const auto alpha = (juce::uint8) std::min (255, juce::roundToInt (lit.getAlpha() * a));
        style = { lit.withAlpha (alpha), lit.withAlpha (alpha) };
    }

    g.setFont (theme.font (11.0f));
    g.setColour (style.label);
    q85p::drawTrackedText (g, values.matchEngaged ? driftLabel : matchLabel, 455.0f, driftY, 1.0f, juce::Justification::left);

    // Without a valid number only the label is painted.
    if (values.matchValid)
    {
        g.setFont (theme.font (13.0f));
        q85p::drawGlowText (g, driftGlow, driftValueText (values), valueRight, driftY, 0.0f, style.value,
                            juce::Justification::right);
    }
}

void ReadoutPanel::paintLfeBlock (juce::Graphics& g)
{
    g.setColour (theme.colourAt (0.18f));
    g.drawLine (left, 359.0f, right, 359.0f, 0.5f);

    if (hasLfe)
    {
        paintRow (g, lfePeakRow, lfePeakGlow);
        q85p::drawGlowDot (g, lfeDotGlow, { 534.0f, 373.0f }, 3.0f, theme.colourAt (0.95f), 1);
    }

    // Everything below belongs to the balance row, so one clip test covers it.
    if (! moreThanFourChannels || ! g.getClipBounds().intersects (rowArea (balanceY, 13.0f)))
        return;

    g.setFont (theme.font (11.0f));
    g.setColour (theme.colourAt (0.4f));
    q85p::drawTrackedText (g, clipBalanceLabel, 455.0f, balanceY, 1.0f, juce::Justification::left);
    drawBalanceBar (g, frontLetter, 528.0f, 538.0f, values.balFront, balanceFrontGlow);
    drawBalanceBar (g, surroundLetter, 567.0f, 577.0f, values.balSurround, balanceSurroundGlow);
    if (hasHeight)
        drawBalanceBar (g, heightLetter, 606.0f, 616.0f, values.balHeight, balanceHeightGlow);
    // Starts where the other rows' values end, so the sign stands just right of the value column.
    // It is drawn in the font left set by drawBalanceBar.
    q85p::drawGlowText (g, percentGlow, percentSign, valueRight, balanceY, 0.0f, theme.colourAt (0.7f),
                        juce::Justification::left);
}

// Draws a letter and its number with one decimal, both as text in the 11-unit font.
void ReadoutPanel::drawBalanceBar (juce::Graphics& g, const juce::String& letter, float letterX, float valueX,
                                   float value, GlowCache& cache)
{
    g.setFont (theme.font (11.0f));
    g.setColour (theme.colourAt (0.3f));
    q85p::drawTrackedText (g, letter, letterX, balanceY, 1.0f, juce::Justification::left);
    q85p::drawGlowText (g, cache, juce::String (value, 1), valueX, balanceY, 0.0f, theme.colourAt (0.7f),
                        juce::Justification::left);
}

//==============================================================================
ReadoutPanel::Zone ReadoutPanel::zoneAt (juce::Point<float> p) const noexcept
{
    // Tested first because the lamp's circle lies inside the header band, which would otherwise
    // claim it.
    if (p.getDistanceFrom (lampCentre) < 8.0f)
        return Zone::alarmLamp;

    const auto y = p.y;
    // Both limits are excluded, and x plays no part: a row answers across the panel's full width.
    const auto within = [y] (float above, float below) { return y > above && y < below; };
    if (within (88, 108))  return Zone::header;
    // The bands of the 13-unit rows run from 14 above the baseline to 5 below it, here 121 to 140
    // around 135. Moving a row in the table means moving its band too.
    if (within (121, 140)) return Zone::pkIn;
    if (within (142, 161)) return Zone::clipDepth;
    if (within (163, 182)) return Zone::clipPercent;
    if (within (202, 221)) return Zone::trim;
    if (within (224, 243)) return Zone::truePeak;
    if (within (249, 268)) return Zone::truePeakMax;
    if (within (285, 315)) return Zone::lufsI;
    // Neighbouring bands overlap and the earlier test wins: y 313 is still LUFS-I, and y 330 is
    // this row rather than LRA.
    if (within (312, 331)) return Zone::driftOrMatch;
    if (within (329, 348)) return Zone::loudnessRange;
    if (showsLfeBlock() && hasLfe && within (363, 382))               return Zone::lfePeak;
    if (showsLfeBlock() && moreThanFourChannels && within (385, 404)) return Zone::clipBalance;
    return Zone::none;
}

juce::String ReadoutPanel::helpTextFor (Zone zone) const
{
    namespace help = q85p::help;
    switch (zone)
    {
        case Zone::alarmLamp:     return anyAlarmLit (values) ? help::alarmLampLit : help::alarmLampIdle;
        case Zone::header:        return help::readoutHeading;
        case Zone::pkIn:          return help::pkIn;
        case Zone::clipDepth:     return clipDepthAlarm (values) ? help::clipDepthAlarm : help::clipDepth;
        case Zone::clipPercent:   return help::clipPercent;
        case Zone::trim:          return help::trimRow;
        case Zone::truePeak:      return help::truePeak;
        case Zone::truePeakMax:   return truePeakAlarm (values) ? help::tpMaxAlarm : help::truePeakMax;
        case Zone::lufsI:         return loudnessAlarm (values) ? help::lufsIAlarm : help::lufsI;
        case Zone::driftOrMatch:  return values.matchEngaged ? help::drift : help::matchRow;
        case Zone::loudnessRange: return help::loudnessRange;
        case Zone::lfePeak:       return help::lfePeak;
        case Zone::clipBalance:   return help::clipBalance;
        case Zone::none:          break;
    }
    return {};
}

void ReadoutPanel::mouseMove (const juce::MouseEvent& e)
{
    // Events forwarded from the trim label carry its coordinates, hence the conversion. A point
    // (10, 5) in the label is (135, 129) in the panel and (585, 209) in design units, which is the
    // TRIM row.
    if (onHelp)
        onHelp (helpTextFor (zoneAt (e.getEventRelativeTo (this).position + juce::Point<float> (originX, originY))));
}

void ReadoutPanel::mouseExit (const juce::MouseEvent&)
{
    q85p::reportHelp (onHelp, {});
}

void ReadoutPanel::mouseDown (const juce::MouseEvent&)
{
}
