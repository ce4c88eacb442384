/*
 * Copies theme colours into JUCE's colour table for standard widgets, and draws sliders directly
 * from the theme. The two paths differ after a brightness change: slider drawing asks the theme at
 * each paint, while the table holds copies that stay old until applyTheme runs again. The
 * horizontal slider is drawn by a free function shared with LAFs::SliderLAF, and each caller
 * passes its own reference position.
 */
#include "ui/theme/PhosphorLookAndFeel.h"

#include <cmath>

PhosphorLookAndFeel::PhosphorLookAndFeel (PhosphorTheme* themeToUse)
    : theme (themeToUse)
{
    jassert (theme != nullptr);
    applyTheme();
}

void PhosphorLookAndFeel::applyTheme()
{
    const auto base = theme->getBaseColour();
    const auto text = theme->colourAt (0.7f);
    setColour (juce::ResizableWindow::backgroundColourId, base);
    setColour (juce::DocumentWindow::textColourId, text);
    setColour (juce::Label::textColourId, text);
    setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextButton::buttonColourId, base);
    setColour (juce::TextButton::textColourOffId, text);
    setColour (juce::TextButton::textColourOnId, theme->colourAt (0.85f));
    setColour (juce::Slider::textBoxTextColourId, text);
    setColour (juce::Slider::textBoxBackgroundColourId, base);
    setColour (juce::Slider::textBoxOutlineColourId, theme->colourAt (0.3f));
    setDefaultSansSerifTypeface (theme->getTypeface());
}

juce::Font PhosphorLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return theme->font (12.0f);
}

void PhosphorLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float sliderPos, float minSliderPos, float maxSliderPos,
                                            juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style != juce::Slider::LinearHorizontal)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }
    q85p::drawFineTuneSlider (g, *theme, x, y, width, height, sliderPos, (float) x + (float) width / 2.0f);
}

// Angles are radians clockwise from twelve o'clock, as JUCE's arcs take them: from -2.4 to 2.4, a
// proportion of 0.5 gives angle 0 and the pointer stands straight up. The order of ring, full
// track, value arc and pointer matters, since each covers part of what came before.
void PhosphorLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                            float proportion, float startAngle, float endAngle, juce::Slider&)
{
    const auto angle = startAngle + proportion * (endAngle - startAngle);
    // The 4 px margin leaves room for the outer half of the 3 px stroke; a 40 px square gives
    // radius 16.
    const auto radius = (float) std::min (width, height) / 2.0f - 4.0f;
    const auto cx = (float) x + (float) width / 2.0f;
    const auto cy = (float) y + (float) height / 2.0f;
    const juce::PathStrokeType arcStroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    g.setColour (theme->colourAt (0.18f));
    g.drawEllipse (cx - radius, cy - radius, 2.0f * radius, 2.0f * radius, 2.0f);

    juce::Path track;
    track.addCentredArc (cx, cy, radius, radius, 0.0f, startAngle, endAngle, true);
    g.setColour (theme->colourAt (0.3f));
    g.strokePath (track, arcStroke);

    juce::Path value;
    value.addCentredArc (cx, cy, radius, radius, 0.0f, startAngle, angle, true);
    g.setColour (theme->colourAt (0.7f));
    g.strokePath (value, arcStroke);

    g.setColour (theme->colourAt (0.85f));
    g.drawLine (cx, cy, cx + std::sin (angle) * radius, cy - std::cos (angle) * radius, 2.0f);
    // Adding the 4 back gives half the smaller side; the hub's radius is 12 % of that, at most 4
    // px, so 2.4 for a 40 px square.
    const auto dot = std::min (0.12f * (radius + 4.0f), 4.0f);
    g.fillEllipse (cx - dot, cy - dot, 2.0f * dot, 2.0f * dot);
}

void q85p::drawFineTuneSlider (juce::Graphics& g, const PhosphorTheme& theme, int x, int y, int width, int height,
                               float thumbX, float referenceX)
{
    const auto left = (float) x;
    const auto centreY = (float) y + (float) height / 2.0f;

    g.setColour (theme.colourAt (0.3f));
    g.drawLine (left, centreY, left + (float) width, centreY, 1.0f);

    // Within half a pixel of the reference the span is left out; min and max let the thumb lie on
    // either side.
    if (std::abs (thumbX - referenceX) > 0.5f)
    {
        g.setColour (theme.colourAt (0.7f));
        g.drawLine (std::min (thumbX, referenceX), centreY, std::max (thumbX, referenceX), centreY, 1.5f);
    }

    g.setColour (theme.colourAt (0.4f));
    g.drawLine (referenceX, centreY - 2.5f, referenceX, centreY + 2.5f, 1.0f);

    // The thumb is a thin bar with a wider block over its middle. At height 20 the bar is 18 high
    // and the block 8; at height 8 both are 6.
    const auto barHeight = (float) height - 2.0f;
    const auto blockHeight = std::min (barHeight, 8.0f);
    g.setColour (theme.colourAt (0.85f));
    g.fillRect (thumbX - 0.75f, centreY - barHeight / 2.0f, 1.5f, barHeight);
    g.fillRect (thumbX - 2.5f, centreY - blockHeight / 2.0f, 5.0f, blockHeight);
}
