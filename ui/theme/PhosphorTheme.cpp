/*
 * Turns levels into colours by adding the brightness and interpolating along the ramp, and turns
 * sizes into fonts. A new brightness is clamped, compared and stored before it is announced, so
 * listeners that ask for colours in their callback already get the new ones.
 */
#include "ui/theme/PhosphorTheme.h"

#include "ui/theme/ApproximatelyEqual.h"
#include "ui/theme/DisplayTypeface.h"

PhosphorTheme::PhosphorTheme()
    : typeface (q85p::makeDisplayTypeface())
{
}

void PhosphorTheme::setBrightness (float value)
{
    value = juce::jlimit (-1.0f, 1.0f, value);
    if (q85p::approximatelyEqual (brightness, value))
        return;

    brightness = value;
    // GCC 12 takes JUCE's iterator bookkeeping in ListenerList::call for a dangling pointer.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdangling-pointer")
    listeners.call ([] (Listener& l) { l.themeChanged(); });
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

juce::Colour PhosphorTheme::colourAt (float level) const noexcept
{
    if (q85p::approximatelyEqual (level, alarmLevel))
        return juce::Colour (alarmArgb);

    const auto x = level + brightness;
    if (x <= phosphorRamp.front().level)
        return juce::Colour (phosphorRamp.front().argb);
    if (x >= phosphorRamp.back().level)
        return juce::Colour (phosphorRamp.back().argb);

    for (size_t i = 1; i < phosphorRamp.size(); ++i)
    {
        const auto& below = phosphorRamp[i - 1];
        const auto& above = phosphorRamp[i];
        if (x <= above.level)
        {
            // With brightness -0.1, level 0.7 becomes x = 0.6, which lies between the stops 0.55
            // and 0.70 and gives t = 1/3.
            const auto t = juce::jlimit (0.0f, 1.0f, (x - below.level) / (above.level - below.level));
            return juce::Colour (below.argb).interpolatedWith (juce::Colour (above.argb), t);
        }
    }
    return juce::Colour (phosphorRamp.back().argb);
}

juce::Font PhosphorTheme::font (float size) const
{
    // Size 12 gives a height of about 16.28.
    return juce::Font (typeface).withHeight (size * 1.15f * 1.18f);
}
