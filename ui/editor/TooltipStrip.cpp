/*
 * Cross-fades one help line by timer: the old text fades out, is swapped at zero alpha, and the
 * new one fades in. Three strings carry this: the last request, the text on screen and the text
 * the fade leads to. A changed request either takes the immediate path, which also stops the
 * timer, or sets a direction that timerCallback plays out.
 */
#include "ui/editor/TooltipStrip.h"

#include "ui/theme/TrackedText.h"

#include <cmath>

namespace
{
    constexpr int fadeIntervalMs = 10;
    constexpr float fadeOutStep = 0.1f;            // 10 ticks
    constexpr float fadeInStep = 1.0f / 18.0f;     // 18 ticks

    constexpr float ruleLevel = 0.18f, textLevel = 0.3f;
    constexpr juce::uint8 solidRuleAlpha = 0x99;
}

TooltipStrip::TooltipStrip (PhosphorTheme& themeToUse)
    : theme (themeToUse)
{
    theme.addListener (this);
}

TooltipStrip::~TooltipStrip()
{
    theme.removeListener (this);
}

void TooltipStrip::setText (const juce::String& text)
{
    if (text == requested)
        return;
    requested = text;

    if (text.isEmpty() || ! hasText)
    {
        showAtOnce (text);
        return;
    }

    if (text == target)
        return;
    target = text;

    // During a fade-out a third line only replaces the target: with A fading and B due, a request
    // for C brings in C at the bottom and B is skipped.
    if (! fadingOut)
    {
        // From a steady line, or from a fade-in of the old one: fade out toward the new line.
        fadingOut = true;
        startTimer (fadeIntervalMs);
    }
    else if (shown == text)
    {
        // The timer is still running and alpha keeps its level, so from 0.4 the line climbs
        // straight back without a jump.
        fadingOut = false;   // back to the line that is fading out: it fades in again
    }
}

void TooltipStrip::resetTo (const juce::String& text)
{
    requested = text;
    showAtOnce (text);
}

void TooltipStrip::showAtOnce (const juce::String& text)
{
    shown = target = text;
    alpha = 1.0f;
    fadingOut = false;
    hasText = text.isNotEmpty();
    stopTimer();
    repaint();
}

void TooltipStrip::timerCallback()
{
    if (fadingOut)
    {
        alpha -= fadeOutStep;
        if (alpha <= 0.0f)
        {
            alpha = 0.0f;
            shown = target;
            fadingOut = false;
        }
    }
    else
    {
        alpha += fadeInStep;
        if (alpha >= 1.0f)
        {
            alpha = 1.0f;
            stopTimer();
        }
    }
    repaint();
}

void TooltipStrip::paint (juce::Graphics& g)
{
    const auto rule = theme.colourAt (ruleLevel);
    q85p::drawDashedRule (g, rule, 16.0f, 684.0f, 4.0f, 2.0f, 4.0f, 0.5f);
    g.setColour (rule.withAlpha (solidRuleAlpha));
    g.drawLine (16.0f, 8.0f, 684.0f, 8.0f, 0.5f);

    if (shown.isEmpty())
        return;

    // A smoothstep of the fade level scales the colour's own alpha.
    const auto colour = theme.colourAt (textLevel);
    // At f = 0.5 the factor is (3 - 1) * 0.25 = 0.5, so an alpha of 200 becomes 100.
    const float f = alpha;
    const auto a = (float) colour.getAlpha();
    const auto faded = juce::jmin (255, juce::roundToInt ((3.0f - 2.0f * f) * f * f * a));
    g.setColour (colour.withAlpha ((juce::uint8) faded));
    g.setFont (textFont());
    q85p::drawTrackedText (g, shown, textX, textBaseline, textTracking, juce::Justification::left);
}
