#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the browser and of every child without a look of its own: fonts sized by the
    button, toggles without a font cap, and the colours of the shared palette. Message thread. */
class BrowserLAF : public juce::LookAndFeel_V4
{
public:
    BrowserLAF();

    /** Sets the JUCE colour ids the children paint with from the shared palette. */
    void refreshColours();

    /** A plain font of 0.6 x the button's height. */
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    /** As LookAndFeel_V4 draws it, with the font at 0.75 x the height however tall. */
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The star filter button's look: a five-pointed star in place of its text, so it needs no
    font that has the glyph. Message thread. */
class GlyphFitLAF : public juce::LookAndFeel_V4
{
public:
    /** The star's outline: ten points around the centre, the first at the top. */
    static juce::Path starPath (juce::Rectangle<float> bounds);

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};

/** The inline panels' buttons: a primary (filled) or plain look fixed at construction.
    Message thread. */
class EdgeButtonLAF : public juce::LookAndFeel_V4
{
public:
    explicit EdgeButtonLAF (bool isPrimary) : primary (isPrimary) {}

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const bool primary;
};

namespace q85p
{
    /** The OK buttons' text: entry 23 or entry 3 of the palette, whichever differs more in
        perceived brightness from the button's entry 50 (23 when both differ equally). */
    juce::Colour okButtonTextColour();

    /** The scroll bar thumb: entry 69 moved toward white. */
    juce::Colour scrollThumbColour (juce::Colour entry69);
}
