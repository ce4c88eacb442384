/*
 * Draws a round meter dial in the editor's design units and turns vertical drags, wheel steps and
 * double-clicks into changes of one parameter. The meter setters store a level and ask for a
 * repaint; paint then lays track, signal arc, marker, ticks, clip ring and centre text over each
 * other in that order. The dial keeps no copy of DRIVE to show: text and help read the parameter
 * afresh. A drag opens its gesture in mouseDown, sets values in mouseDrag and closes in mouseUp,
 * or in the destructor if the dial goes first.
 */
#include "ui/theme/DriveDial.h"

#include "ui/editor/HelpTexts.h"
#include "ui/theme/ControlGestures.h"
#include "ui/theme/TrackedText.h"

#include <array>
#include <cmath>

namespace
{
    const juce::String driveLabel = "DRIVE";
    const juce::String unitLabel = "dB";
    const juce::String zeroDbfsLabel = "0 dBFS";

    constexpr juce::Point<float> centre { DriveDial::centreX, DriveDial::centreY };

    // The signal arc: 40 segments over 285 degrees, -30 dBFS at its start, 0 dBFS at +135.
    constexpr int arcSegments = 40;
    constexpr float arcStart = -150.0f, arcSweep = 285.0f;
    constexpr float segmentSpan = arcSweep / (float) arcSegments;
    constexpr float arcRadius = 122.0f, arcStroke = 15.0f;
    constexpr float arcFloorDb = -30.0f;
    // A square around the centre with half side 137, arcRadius plus one full arcStroke: 236 - 137
    // = 99 and 250 - 137 = 113. It has to follow when any of these change.
    const juce::Rectangle<float> arcGlowArea { 99.0f, 113.0f, 274.0f, 274.0f };

    constexpr float markerAngle = 135.0f;
    constexpr float ringRadius = 84.0f, ringStroke = 8.0f, ringStart = -135.0f, ringSweep = 270.0f;
    constexpr float fullRingDepthDb = 6.0f;

    constexpr juce::uint32 trackArgb = 0x2e806600;       // 0xff806600 at alpha 0.18
    constexpr juce::uint32 ringTrackArgb = 0x4c665000;   // 0xff665000 at alpha 0.3
    constexpr juce::uint32 discArgb = 0xff0a0800;

    struct RampStop
    {
        float position;
        juce::uint32 argb;
    };

    // Positions are fractions of the arc's 30 dB, so 0.67 is -9.9 dBFS and 0.93 is -2.1 dBFS. They
    // must ascend, because driveArcColourAt stops at the first one not below its argument. Equal
    // neighbouring colours make a flat stretch.
    constexpr std::array<RampStop, 6> driveArcRamp { {
        { 0.0f, 0xff806600 }, { 0.33f, 0xff806600 }, { 0.67f, 0xffffd700 },
        { 0.85f, 0xffffe14d }, { 0.93f, 0xffffe99b }, { 1.0f, 0xffffe99b },
    } };

    // Plain strokes of the dial: mitered joints, butt ends.
    void strokeArc (juce::Graphics& g, float radius, float fromDegrees, float toDegrees, float thickness)
    {
        g.strokePath (q85p::arcPath (centre, radius, fromDegrees, toDegrees),
                      juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // The angle of a point around the centre, clockwise from straight up, in -180..180.
    float angleOf (float dx, float dy)
    {
        // y grows downwards, hence the minus: a point to the right gives 90, one straight below
        // 180.
        return juce::radiansToDegrees (std::atan2 (dx, -dy));
    }
}

DriveDial::DriveDial (PhosphorTheme& themeToUse, juce::RangedAudioParameter& driveParameter)
    : theme (themeToUse),
      parameter (driveParameter),
      attachment (driveParameter, [this] (float) { repaint(); })
{
    theme.addListener (this);
    attachment.sendInitialUpdate();
}

DriveDial::~DriveDial()
{
    theme.removeListener (this);
    if (dragging)
        attachment.endGesture();
}

void DriveDial::setPeakDb (float db)
{
    if (metersStale)
        db = -140.0f;
    // Compared with the stored level, not the last one passed in, so a slow drift still shows once
    // it adds up to 0.02 dB.
    if (std::abs (db - peakDb) < 0.02f)
        return;
    peakDb = db;
    repaint();
}

void DriveDial::setClipDepth (float db)
{
    if (metersStale)
        db = 0.0f;
    if (std::abs (db - clipDepth) < 0.01f)
        return;
    clipDepth = db;
    repaint();
}

void DriveDial::setMetersStale (bool stale)
{
    // Sets the flag alone: the resting levels arrive with the next setPeakDb and setClipDepth
    // calls.
    metersStale = stale;
}

float DriveDial::currentDriveDb() const
{
    return q85p::shownValueOf (parameter);
}

juce::String DriveDial::driveText() const
{
    const auto db = currentDriveDb();
    return (db >= 0.0f ? "+" : "") + juce::String (db, 1);
}

juce::Colour DriveDial::driveArcColourAt (float position)
{
    for (size_t j = 1; j < driveArcRamp.size(); ++j)
    {
        const auto& below = driveArcRamp[j - 1];
        const auto& above = driveArcRamp[j];
        if (position <= above.position)
        {
            const auto span = above.position - below.position;
            // For 0.5, between the stops 0.33 and 0.67, t is 0.17 / 0.34 = 0.5. The span test
            // keeps two stops at one position from dividing by zero.
            const auto t = span > 0.0f ? (position - below.position) / span : 1.0f;
            return juce::Colour (below.argb).interpolatedWith (juce::Colour (above.argb), t);
        }
    }
    return juce::Colour (driveArcRamp.back().argb);
}

//==============================================================================
void DriveDial::paint (juce::Graphics& g)
{
    // From here on design units apply: the centre (236, 250) lands at (220, 170) in the component.
    g.addTransform (juce::AffineTransform::translation (-originX, -originY));

    g.setColour (juce::Colour (trackArgb));
    strokeArc (g, arcRadius, arcStart, -arcStart, arcStroke);

    paintSignalArc (g);

    // A fixed key will do because the line's shape is fixed; drawGlowPath mixes in the colour and
    // pixel scale itself.
    q85p::drawGlowPath (g, markerGlow, 1, q85p::radialLine (centre, 104.0f, 141.0f, markerAngle),
                        theme.colourAt (0.95f), 3.0f, 2);

    paintTicks (g);
    paintClipRing (g);
    paintCentre (g);
}

void DriveDial::paintSignalArc (juce::Graphics& g)
{
    auto n = (peakDb - arcFloorDb) / -arcFloorDb;
    // Negated so that a NaN level is dropped along with those under -30 dBFS.
    if (! (n >= 0.0f))
        return;
    n = std::min (n, 1.0f);
    if (n <= 0.001f)
        return;

    // -15 dBFS gives n = 0.5 and ends the arc at 0.5 * 285 - 150 = -7.5 degrees.
    const auto endAngle = n * arcSweep + arcStart;
    // Rounding to thousandths of the arc (0.03 dB) lets tiny moves reuse the glow, while the sharp
    // arc still ends at the exact angle. The theme is left out of the key because the ramp colours
    // are fixed.
    const auto key = (std::uint64_t) juce::roundToInt (n * 1000.0f);
    q85p::drawWithGlow (g, arcGlow, key, arcGlowArea, 3, [endAngle] (juce::Graphics& pg) {
        for (int i = 0; i < arcSegments; ++i)
        {
            const auto segmentStart = segmentSpan * (float) i + arcStart;
            if (endAngle <= segmentStart)
                break;
            pg.setColour (driveArcColourAt (((float) i + 0.5f) / (float) arcSegments));
            strokeArc (pg, arcRadius, segmentStart, std::min (endAngle, segmentStart + segmentSpan), arcStroke);
        }
    });
}

void DriveDial::paintTicks (juce::Graphics& g) const
{
    g.setColour (theme.colourAt (0.4f));
    for (const auto angle : { -135.0f, -90.0f, -45.0f, 0.0f, 45.0f, 90.0f, 135.0f })
    {
        const auto inner = std::abs (angle) == 135.0f || angle == 0.0f ? 95.0f : 97.0f;
        g.drawLine ({ q85p::pointOnCircle (centre, inner, angle), q85p::pointOnCircle (centre, 105.0f, angle) }, 1.4f);
    }

    g.setColour (theme.colourAt (0.18f));
    for (const auto angle : { -112.5f, -67.5f, -22.5f, 22.5f, 67.5f, 112.5f })
        g.drawLine ({ q85p::pointOnCircle (centre, 100.0f, angle), q85p::pointOnCircle (centre, 105.0f, angle) }, 0.8f);
}

void DriveDial::paintClipRing (juce::Graphics& g)
{
    g.setColour (juce::Colour (ringTrackArgb));
    strokeArc (g, ringRadius, ringStart, -ringStart, ringStroke);

    if (! (clipDepth > 0.001f))
        return;

    // A depth of 3 dB gives 0.5 and fills the ring from -135 to 0 degrees, straight up; 6 dB or
    // more fills it whole.
    const auto c = juce::jlimit (0.0f, 1.0f, clipDepth / fullRingDepthDb);
    q85p::drawGlowPath (g, ringGlow, (std::uint64_t) juce::roundToInt (c * 1000.0f),
                        q85p::arcPath (centre, ringRadius, ringStart, c * ringSweep + ringStart),
                        theme.colourAt (0.95f), ringStroke, 1);
}

void DriveDial::paintCentre (juce::Graphics& g)
{
    const juce::Rectangle<float> disc (166.0f, 180.0f, 140.0f, 140.0f);
    g.setColour (juce::Colour (discArgb));
    g.fillEllipse (disc);
    g.setColour (theme.colourAt (0.3f));
    g.drawEllipse (disc, 1.2f);
    g.setColour (theme.colourAt (0.55f).withAlpha (0.3f));
    g.drawEllipse (disc, 0.5f);
    g.setColour (theme.colourAt (0.18f));
    g.drawEllipse ({ 178.0f, 192.0f, 116.0f, 116.0f }, 0.5f);

    g.setColour (theme.colourAt (0.4f));
    g.setFont (theme.font (11.0f));
    q85p::drawTrackedText (g, driveLabel, centre.x, 226.0f, 4.0f, juce::Justification::horizontallyCentred);
    g.setFont (theme.font (9.0f));
    q85p::drawTrackedText (g, unitLabel, centre.x, 282.0f, 2.0f, juce::Justification::horizontallyCentred);

    // The font is set first because drawGlowText measures and draws with the context's current
    // font.
    g.setFont (theme.font (30.0f).boldened());
    q85p::drawGlowText (g, valueGlow, driveText(), centre.x, 263.0f, 0.0f, theme.colourAt (0.7f),
                        juce::Justification::horizontallyCentred);

    g.setFont (theme.font (9.0f));
    q85p::drawGlowText (g, markerLabelGlow, zeroDbfsLabel, 348.0f, 361.0f, 1.0f, theme.colourAt (0.7f),
                        juce::Justification::left);
}

//==============================================================================
juce::String DriveDial::helpTextAt (juce::Point<float> designPoint) const
{
    const auto dx = designPoint.x - centre.x;
    const auto dy = designPoint.y - centre.y;
    const auto d = std::hypot (dx, dy);

    // The bands are wider than the strokes they stand for, which cover 114.5 to 129.5 here and 80
    // to 88 for the ring. The 0 dBFS mark takes 127 to 143 degrees of this band; the gaps between
    // bands give no text.
    if (d > 107.0f && d < 145.0f)
        return std::abs (angleOf (dx, dy) - markerAngle) <= 8.0f ? q85p::help::zeroDbfsMark : q85p::help::signalArc;
    if (d > 76.0f && d < 92.0f)
        return clipDepth > 0.001f ? q85p::help::clipRingActive : q85p::help::clipRingDark;
    if (d <= 70.0f)
        return currentDriveDb() <= 0.005f ? q85p::help::driveIdle : q85p::help::driveActive;
    return {};
}

void DriveDial::mouseMove (const juce::MouseEvent& e)
{
    if (onHelp)
        onHelp (helpTextAt (e.position + juce::Point<float> (originX, originY)));
}

void DriveDial::mouseExit (const juce::MouseEvent&)
{
    q85p::reportHelp (onHelp, {});
}

void DriveDial::mouseDown (const juce::MouseEvent& e)
{
    attachment.beginGesture();
    dragging = true;
    // Two starting points: the normalised one is what mouseDrag adds travel to, the one in dB is
    // what the Shift delta is measured from.
    startValue = parameter.getValue();
    startDb = currentDriveDb();
    startY = e.getPosition().y;

    // Decided once at the press, so pressing or releasing Shift later in the drag neither starts
    // nor ends the link.
    shiftLinkActive = e.mods.isShiftDown() && e.mods.isLeftButtonDown();
    if (shiftLinkActive && onShiftDragStart)
        onShiftDragStart();
}

void DriveDial::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    // 200 units of vertical travel cover the range, 2000 in fine mode.
    const auto n = juce::jlimit (0.0f, 1.0f, startValue + (float) (startY - e.getPosition().y) * 0.005f * q85p::dragScale (e.mods));
    // n is counted from the press and not from the previous event, so snapping errors do not pile
    // up.
    attachment.setValueAsPartOfGesture (parameter.convertFrom0to1 (n));

    // DRIVE is read back after the set, so the delta is the change it really made and stands still
    // once the range ends.
    if (shiftLinkActive && onShiftDragDelta)
        onShiftDragDelta (currentDriveDb() - startDb);
}

void DriveDial::mouseUp (const juce::MouseEvent&)
{
    // The linked drag is ended while DRIVE's own gesture is still open.
    if (shiftLinkActive)
    {
        shiftLinkActive = false;
        if (onShiftDragEnd)
            onShiftDragEnd();
    }
    if (dragging)
        attachment.endGesture();
    dragging = false;
}

void DriveDial::mouseDoubleClick (const juce::MouseEvent&)
{
    // JUCE sends the double-click after the second mouseUp, so the drag's gesture is closed by now
    // and this one stands alone.
    attachment.setValueAsCompleteGesture (0.0f);
}

void DriveDial::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto step = q85p::wheelStep (e, wheel);
    if (! step.has_value())
        return;

    // One step is 4% of the normalised travel, so 0.5 becomes 0.54. wheelTarget then settles the
    // value from this candidate, the present DRIVE and the step.
    const auto candidate = parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue() + 0.04f * *step));
    const auto v = q85p::wheelTarget (parameter.getNormalisableRange(), candidate, currentDriveDb(), *step);
    attachment.setValueAsCompleteGesture (v);
}
