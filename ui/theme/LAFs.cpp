/*
 * Paints the editor's text buttons and its fine-tune slider with colours and fonts asked from a
 * PhosphorTheme at each paint, so a repaint is enough to show a new brightness. JUCE paints a text
 * button's background first and its text second; both calls work out the lit state for themselves
 * and have to agree. Slider drawing ends in a function shared with PhosphorLookAndFeel. Two small
 * helpers set a button's bounds and attach a look-and-feel to a child.
 */
#include "ui/theme/LAFs.h"

#include "ui/theme/PhosphorLookAndFeel.h"

namespace LAFs
{
    ButtonLAF::ButtonLAF (int styleNumber, PhosphorTheme* themeToUse)
        : style (styleNumber), theme (themeToUse)
    {
        jassert (theme != nullptr);
    }

    void ButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                          bool highlighted, bool down)
    {
        const auto w = (float) button.getWidth();
        const auto h = (float) button.getHeight();

        if (isOutlinedBox())
        {
            // Pressing flips the look while the mouse is down: a toggled-on button shows unfilled.
            const juce::Rectangle<float> box (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f));
            // The box is unfilled when both flags are equal: off and up, or on and down.
            // drawButtonText repeats this test for its text colour, so the two must change
            // together, or base-coloured text would land on an unfilled box.
            if (down == button.getToggleState())
            {
                g.setColour (theme->colourAt (highlighted ? 0.7f : 0.18f));
            }
            else
            {
                g.setColour (theme->colourAt (0.85f));
                g.fillRect (box);
            }
            g.drawRect (box, 1.0f);
        }
        else if (style == abSplit)
        {
            drawSplitBox (g, button, highlighted);
        }
        else if (style == menu)
        {
            drawMenuBox (g, button, highlighted || down);
        }
        else
        {
            LookAndFeel_V4::drawButtonBackground (g, button, backgroundColour, highlighted, down);
        }
    }

    // The inner box starts 1 px in from each side and e is its middle. A button 42 wide gives d =
    // 40 and e = 21, so A covers x 1 to 21 and B covers 21 to 41.
    void ButtonLAF::drawSplitBox (juce::Graphics& g, juce::Button& button, bool highlighted)
    {
        const auto d = std::max ((float) button.getWidth() - 2.0f, 0.0f);
        const auto f = std::max ((float) button.getHeight() - 2.0f, 0.0f);
        const auto e = d * 0.5f + 1.0f;
        const juce::Rectangle<float> halfA (std::min (e, 1.0f), 1.0f, std::max (e - 1.0f, 0.0f), f);
        const juce::Rectangle<float> halfB (e, 1.0f, std::max (d + 1.0f - e, 0.0f), f);
        const auto unlitLetter = theme->colourAt (highlighted ? 0.7f : 0.3f);

        g.setFont (theme->font (11.0f));
        const auto drawHalf = [&] (juce::Rectangle<float> half, const char* letter, bool lit) {
            if (lit)
            {
                g.setColour (theme->colourAt (0.85f));
                g.fillRect (half);
            }
            g.setColour (lit ? theme->getBaseColour() : unlitLetter);
            g.drawText (letter, half, juce::Justification::centred, false);
        };
        // One half is lit at a time: A while toggled on, B while off; pressing changes nothing
        // here.
        const bool aIsOn = button.getToggleState();
        drawHalf (halfA, "A", aIsOn);
        drawHalf (halfB, "B", ! aIsOn);

        g.setColour (theme->colourAt (highlighted ? 0.7f : 0.18f));
        g.drawRect (juce::Rectangle<float> (1.0f, 1.0f, d, f), 1.0f);
        g.drawLine (e, 1.0f, e, f + 1.0f, 1.0f);
    }

    void ButtonLAF::drawMenuBox (juce::Graphics& g, juce::Button& button, bool lit)
    {
        const auto w = (float) button.getWidth();
        const auto h = (float) button.getHeight();

        g.setColour (theme->colourAt (lit ? 0.7f : 0.18f));
        // The half-pixel inset makes the 1 px stroke cover whole pixels just inside the bounds.
        g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 3.0f, 1.0f);

        g.setColour (theme->colourAt (lit ? 0.7f : 0.3f));
        // The bars lie 18 % of the height apart, at y 6.4, 10 and 13.6 for height 20, and span the
        // middle half of the width.
        for (const auto offset : { -0.18f * h, 0.0f, 0.18f * h })
            g.drawLine (0.25f * w, h / 2.0f + offset, 0.75f * w, h / 2.0f + offset, 1.5f);
    }

    void ButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
    {
        if (style == plain)
        {
            LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
            return;
        }
        if (! isOutlinedBox())
            return;   // the split box draws its letters with its background; the menu box has none

        const bool filled = down != button.getToggleState();
        // Text on a filled box takes the dark base colour, even when disabled. On an unfilled box
        // disabled is tested before highlighted, so hovering cannot brighten a disabled button's
        // text.
        if (filled)
            g.setColour (theme->getBaseColour());
        else
            g.setColour (theme->colourAt (! button.isEnabled() ? 0.18f : highlighted ? 0.7f : 0.3f));

        const juce::Rectangle<float> box (1.0f, 1.0f, std::max ((float) button.getWidth() - 2.0f, 0.0f),
                                          std::max ((float) button.getHeight() - 2.0f, 0.0f));
        g.setFont (theme->font (11.0f));
        g.drawText (button.getButtonText(), box, juce::Justification::centred, false);
    }

    SliderLAF::SliderLAF (PhosphorTheme* themeToUse)
        : theme (themeToUse)
    {
        jassert (theme != nullptr);
    }

    void SliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPos, float minSliderPos, float maxSliderPos,
                                      juce::Slider::SliderStyle sliderStyle, juce::Slider& slider)
    {
        if (style != 1)
        {
            LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, sliderStyle, slider);
            return;
        }
        // The reference is a proportion of the drawn area, not of the slider's value range: x = 10
        // and width = 200 put it at 120.
        q85p::drawFineTuneSlider (g, *theme, x, y, width, height, sliderPos,
                                  (float) x + referenceProportion * (float) width);
    }
}

namespace q85p
{
    void placeButton (int x, int y, int width, int height, juce::Button& button, LAFs::ButtonLAF&)
    {
        button.setBounds (x, y, width, height);
    }

    void addWithLookAndFeel (juce::Component& parent, juce::Component& child, juce::LookAndFeel& lookAndFeel)
    {
        // getLookAndFeel returns the inherited or default object when the child has none of its
        // own, so a child that already resolves to this one gets no explicit setting.
        if (&child.getLookAndFeel() != &lookAndFeel)
            child.setLookAndFeel (&lookAndFeel);
        child.setWantsKeyboardFocus (false);
        child.setVisible (true);
        parent.addAndMakeVisible (child);
    }
}
