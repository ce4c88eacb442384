/*
 * Colours and draws the browser's controls from the shared palette. BrowserLAF copies palette
 * entries into its colour table, which the JUCE drawing code and the methods here then look up
 * through findColour. Those copies do not follow the palette, so refreshColours has to run again
 * after the palette changes. GlyphFitLAF draws a star in place of a button's text, and
 * EdgeButtonLAF draws an outlined button that is filled according to its state.
 */
#include "ui/browser/BrowserLookAndFeels.h"

#include "ui/theme/Palette.h"

#include <cmath>

namespace q85p
{
    // Picks whichever of two text colours lies further in brightness from the button. With the
    // button at 0.7, dark at 0.1 and light at 0.9 the distances are 0.6 and 0.2, so dark wins; a
    // tie gives light.
    juce::Colour okButtonTextColour()
    {
        const auto& palette = sharedPalette();
        const auto button = palette[50].getPerceivedBrightness();
        const auto light = palette[23], dark = palette[3];
        return std::abs (dark.getPerceivedBrightness() - button) > std::abs (light.getPerceivedBrightness() - button)
                   ? dark
                   : light;
    }

    juce::Colour scrollThumbColour (juce::Colour c)
    {
        // Shrinks the gap to white and cuts off the fraction: 100 has a gap of 155, which becomes
        // 134, giving 121. A channel at 255 stays there.
        const auto towardWhite = [] (juce::uint8 channel) { return (juce::uint8) (255 - (int) ((255 - channel) * 0.86956525)); };
        return juce::Colour (towardWhite (c.getRed()), towardWhite (c.getGreen()), towardWhite (c.getBlue()), c.getAlpha());
    }
}

//==============================================================================
BrowserLAF::BrowserLAF()
{
    refreshColours();
}

// Setting colours here does not repaint the components that use them; that is up to the caller.
void BrowserLAF::refreshColours()
{
    const auto& p = q85p::sharedPalette();
    const struct { int id; juce::Colour colour; } table[] = {
        { juce::TextButton::buttonColourId,              p[13] },
        { juce::TextButton::buttonOnColourId,            p[14] },
        { juce::TextButton::textColourOffId,             p[28] },
        { juce::TextButton::textColourOnId,              p[28] },
        { juce::ComboBox::outlineColourId,               p[69] },
        { juce::ToggleButton::textColourId,              p[23] },
        { juce::ToggleButton::tickColourId,              p[50] },
        { juce::ToggleButton::tickDisabledColourId,      p[69] },
        { juce::TextEditor::backgroundColourId,          p[5] },
        { juce::TextEditor::textColourId,                p[23] },
        { juce::TextEditor::outlineColourId,             p[69] },
        { juce::TextEditor::focusedOutlineColourId,      p[48] },
        { juce::TextEditor::highlightColourId,           p[48].withAlpha ((juce::uint8) 0x66) },
        { juce::TextEditor::highlightedTextColourId,     p[23] },
        { juce::CaretComponent::caretColourId,           p[50] },
        { juce::ScrollBar::thumbColourId,                q85p::scrollThumbColour (p[69]) },
        { juce::ListBox::backgroundColourId,             p[5] },
        { juce::ListBox::outlineColourId,                p[69] },
    };
    for (const auto& entry : table)
        setColour (entry.id, entry.colour);
}

juce::Font BrowserLAF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (0.6f * (float) buttonHeight);
}

void BrowserLAF::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // Sizes follow the height: at 40 the font is 30 and the tick box 33, placed 3.5 from the top.
    // The text then starts at 43, past the box that ends at 37.
    const auto fontSize = 0.75f * (float) button.getHeight();
    const auto tickSide = 1.1f * fontSize;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickSide) * 0.5f, tickSide, tickSide,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (button.findColour (juce::ToggleButton::textColourId));
    g.setFont (juce::Font (fontSize));
    // Has to come after setColour, which would replace the reduced opacity.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(),
                      button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickSide) + 10).withTrimmedRight (2),
                      juce::Justification::centredLeft, 10);
}

//==============================================================================
juce::Path GlyphFitLAF::starPath (juce::Rectangle<float> bounds)
{
    const auto centre = bounds.getCentre();
    // The shorter side sets the size, so the star fits in a wide or tall button: 100 by 80 gives
    // an outer radius of 28.8 and an inner one of about 12.1.
    const auto outer = 0.36f * juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto inner = 0.42f * outer;

    juce::Path star;
    for (int i = 0; i < 10; ++i)
    {
        // Ten corners, 36 degrees apart, alternate between the radii. The first is at -90 degrees,
        // which is straight up because y grows downward.
        const auto angle = ((float) i / 5.0f - 0.5f) * juce::MathConstants<float>::pi;
        const auto radius = (i % 2 == 0) ? outer : inner;
        const juce::Point<float> point (centre.x + radius * std::cos (angle), centre.y + radius * std::sin (angle));
        if (i == 0)
            star.startNewSubPath (point);
        else
            star.lineTo (point);
    }
    star.closeSubPath();
    return star;
}

// The button's own text is not drawn; its toggle state only chooses the colour of the star.
void GlyphFitLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId));
    g.fillPath (starPath (button.getLocalBounds().toFloat()));
}

//==============================================================================
void EdgeButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto c = backgroundColour;
    const auto t = button.findColour (juce::TextButton::textColourOffId);
    const auto full = button.getLocalBounds().toFloat();
    // The half-pixel inset makes room for the outline, which is centred on its path. The limits at
    // zero stop a tiny button from getting a negative size.
    const juce::Rectangle<float> bounds (full.getX() + 0.5f, full.getY() + 0.5f,
                                         juce::jmax (full.getWidth() - 1.0f, 0.0f), juce::jmax (full.getHeight() - 1.0f, 0.0f));
    constexpr float corner = 3.0f;

    // Multiplying before dividing matters in whole numbers, as 25 / 28 alone would be 0. For 100
    // the gap of 155 becomes 138, giving 117.
    const auto lightened = [] (juce::uint8 v) { return (juce::uint8) (255 - (255 - v) * 25 / 28); };
    const auto darkened = [] (juce::uint8 v) { return (juce::uint8) juce::roundToInt ((float) v * 0.8f); };
    if (primary)
    {
        auto fill = c;
        if (shouldDrawButtonAsDown)
            fill = juce::Colour (darkened (c.getRed()), darkened (c.getGreen()), darkened (c.getBlue()), c.getAlpha());
        else if (shouldDrawButtonAsHighlighted)
            fill = juce::Colour (lightened (c.getRed()), lightened (c.getGreen()), lightened (c.getBlue()), c.getAlpha());
        g.setColour (fill);
        g.fillRoundedRectangle (bounds, corner);
    }
    else if (shouldDrawButtonAsDown || shouldDrawButtonAsHighlighted)
    {
        // Without primary, an idle button has no fill at all; hovering gives about a quarter of
        // full opacity (64 of 255) and pressing the full colour.
        g.setColour (shouldDrawButtonAsDown ? c : c.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (bounds, corner);
    }

    // Drawn after the fill so that it stays on top, and in the unshaded colour even when the fill
    // was darkened or lightened.
    g.setColour (c);
    g.drawRoundedRectangle (bounds, corner, shouldDrawButtonAsDown ? 1.6f : 1.2f);

    if (button.hasKeyboardFocus (false))
    {
        const auto h = bounds.getHeight();
        g.setColour (t);
        // The ring scales with the height but has lower limits: a height of 32 gives an inset of 4
        // and a thickness of 2, while 12 falls back to 2 and 1.
        g.drawRoundedRectangle (bounds.reduced (juce::jmax (h * 0.125f, 2.0f)), 2.0f, juce::jmax (h * 0.0625f, 1.0f));
    }
}
