// The editor's look-and-feels: button styles and sliders by their pixels.

#include "support/UiTest.h"
#include "ui/theme/LAFs.h"
#include "ui/theme/PhosphorLookAndFeel.h"

namespace
{
    // The expected colours come from the same theme object that the look-and-feels are given. The
    // tests therefore check which brightness level a part uses and stay valid if the theme's
    // actual colours change.
    class LookAndFeels : public q85test::UiTest
    {
    protected:
        juce::uint32 level (float l) const { return theme.colourAt (l).getARGB(); }
        juce::uint32 base() const { return theme.getBaseColour().getARGB(); }

        // The button's background and text as its look-and-feel draws them for one state.
        juce::Image paintButton (LAFs::ButtonLAF& laf, juce::TextButton& button, bool highlighted, bool down)
        {
            // The look-and-feel is called directly and never set on the button, so hover and press
            // are plain arguments and no mouse has to be simulated. The picture is exactly the
            // button's size, which hides anything drawn outside it.
            return q85test::paintPicture (button.getWidth(), button.getHeight(), 1.0f, background, [&] (juce::Graphics& g) {
                laf.drawButtonBackground (g, button, background, highlighted, down);
                laf.drawButtonText (g, button, highlighted, down);
            });
        }

        // The match is exact. Antialiased edges are blends, so a colour is found only if at least
        // one pixel is fully covered by it.
        static bool holdsColour (const juce::Image& image, juce::uint32 argb)
        {
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (q85test::argbAt (image, x, y) == argb)
                        return true;
            return false;
        }

        const juce::Colour background { 0xff000000 };
        PhosphorTheme theme;
    };
}

TEST_F (LookAndFeels, OutlinedButtonsFillWhileTheirLookIsOnAndFlipWhilePressed)
{
    struct Case { const char* what; bool toggled, highlighted, down, filled; float outline; };
    // A box is filled when exactly one of toggled and down is true, which is why pressing an "on"
    // button empties it. A filled box has its outline at 0.85 whether hovered or not; an empty one
    // has 0.18, or 0.7 while hovered.
    const Case cases[] = {
        { "off", false, false, false, false, 0.18f },
        { "off, hovered", false, true, false, false, 0.7f },
        { "off, pressed", false, false, true, true, 0.85f },
        { "on", true, false, false, true, 0.85f },
        { "on, hovered", true, true, false, true, 0.85f },
        { "on, pressed", true, false, true, false, 0.18f },
        { "on, pressed, hovered", true, true, true, false, 0.7f },
    };
    for (const int style : { LAFs::ButtonLAF::bypass, LAFs::ButtonLAF::match, LAFs::ButtonLAF::copy })
        for (const auto& c : cases)
        {
            LAFs::ButtonLAF laf (style, &theme);
            // Without text nothing covers the centre pixel, so the check at (20, 10) reads the
            // fill itself.
            juce::TextButton button;
            button.setSize (40, 20);
            button.setToggleState (c.toggled, juce::dontSendNotification);
            const auto image = paintButton (laf, button, c.highlighted, c.down);
            const auto what = juce::String (c.what) + ", style " + juce::String (style);

            // The box lies one pixel inside the button: its left edge is column 1, its bottom edge
            // row 20 - 2 = 18, and the corner pixel (0, 0) stays background.
            EXPECT_TRUE (q85test::pixelIs (image, 1, 10, level (c.outline))) << what;       // left edge of the box
            EXPECT_TRUE (q85test::pixelIs (image, 20, 18, level (c.outline))) << what;      // bottom edge
            EXPECT_TRUE (q85test::pixelIs (image, 20, 10, c.filled ? level (0.85f) : background.getARGB())) << what;
            EXPECT_TRUE (q85test::pixelIs (image, 0, 0, background.getARGB())) << what;     // outside the box
        }
}

TEST_F (LookAndFeels, OutlinedButtonTextTakesTheLevelOfItsState)
{
    struct Case { const char* what; bool toggled, enabled, highlighted; juce::uint32 (*expected) (const LookAndFeels&); };
    LAFs::ButtonLAF laf (LAFs::ButtonLAF::bypass, &theme);
    juce::TextButton button ("BYPASS");
    button.setSize (80, 24);

    // One button is reused for all the states, so every call sets both the toggle and the enabled
    // flag and nothing carries over from the call before.
    const auto textColour = [&] (bool toggled, bool enabled, bool highlighted) {
        button.setToggleState (toggled, juce::dontSendNotification);
        button.setEnabled (enabled);
        return paintButton (laf, button, highlighted, false);
    };
    const auto idle = textColour (false, true, false);
    q85test::saveSnapshot (idle, "idle");
    // An idle outline is at level 0.18, so level 0.3 can only come from the text.
    EXPECT_TRUE (holdsColour (idle, level (0.3f)));
    EXPECT_TRUE (holdsColour (textColour (false, true, true), level (0.7f)));
    // The button is drawn as hovered and disabled at once, and the disabled level is the one
    // expected.
    EXPECT_TRUE (holdsColour (textColour (false, false, true), level (0.18f)));
    const auto on = textColour (true, true, false);
    // The fill of an "on" button is at level 0.85, and the text stands out from it in the theme's
    // base colour.
    EXPECT_TRUE (holdsColour (on, base()));
    // The text sits centred in the box.
    const auto box = q85test::boxDifferingFrom (idle, background).reduced (2);   // inside the outline
    // The clipped image counts from its own corner, so the result is moved back by the box's
    // origin before it is compared with positions in the button.
    const auto text = q85test::boxDifferingFrom (idle.getClippedImage (box), background).translated (box.getX(), box.getY());
    // The button is 80 x 24, so its centre is (40, 12). The 2 pixels of tolerance allow for letter
    // shapes that do not fill their line evenly.
    EXPECT_NEAR (text.getCentreX(), 40, 2);
    EXPECT_NEAR (text.getCentreY(), 12, 2);
}

TEST_F (LookAndFeels, OutlinedButtonsTooNarrowForABoxDrawNothingOutsideThemselves)
{
    // With one pixel of inset on each side these widths leave the box no width: 2 - 2 = 0, and
    // less for the others.
    for (const int width : { 0, 1, 2 })
    {
        LAFs::ButtonLAF laf (LAFs::ButtonLAF::bypass, &theme);
        juce::TextButton button ("BYPASS");
        button.setSize (width, 20);
        // The picture is wider than the button, unlike the one paintButton() makes, so ink to the
        // right of the button shows up.
        const auto image = q85test::paintPicture (20, 20, 1.0f, background, [&] (juce::Graphics& g) {
            g.reduceClipRegion (0, 0, 20, 20);
            laf.drawButtonBackground (g, button, background, false, false);
            laf.drawButtonText (g, button, false, false);
        });
        const auto painted = q85test::boxDifferingFrom (image, background);
        // getRight() is exclusive, so a value of 2 means ink in columns 0 and 1 at most.
        EXPECT_TRUE (painted.isEmpty() || painted.getRight() <= 2) << "width " << width << ": " << painted.toString();
    }
}

TEST_F (LookAndFeels, SplitButtonLightsTheSlotThatIsOn)
{
    LAFs::ButtonLAF laf (LAFs::ButtonLAF::abSplit, &theme);
    juce::TextButton button;
    // One pixel of inset on each side leaves 41 - 2 = 39, and half of that from the left edge is 1
    // + 19.5 = 20.5.
    button.setSize (41, 20);   // d = 39, split at x = 20.5

    for (const bool aIsOn : { true, false })
    {
        // Toggled on stands for slot A and off for slot B, so one of the two is lit in either
        // state.
        button.setToggleState (aIsOn, juce::dontSendNotification);
        const auto image = paintButton (laf, button, false, false);
        q85test::saveSnapshot (image, aIsOn ? "A" : "B");
        const auto lit = level (0.85f);
        // Both points lie near the top corners of their slots, away from the letters, so they read
        // the fill.
        EXPECT_TRUE (q85test::pixelIs (image, 3, 3, aIsOn ? lit : background.getARGB()));
        EXPECT_TRUE (q85test::pixelIs (image, 37, 3, aIsOn ? background.getARGB() : lit));
        // The outline stays at 0.18 in both toggle states, unlike the outlined styles, where "on"
        // raises it to 0.85.
        EXPECT_TRUE (q85test::pixelIs (image, 1, 10, level (0.18f)));      // outline
        EXPECT_TRUE (holdsColour (image, base()));                          // the lit slot's letter
        EXPECT_TRUE (holdsColour (image, level (0.3f)));                    // the other letter
    }
    button.setToggleState (true, juce::dontSendNotification);
    // Hovering has to bring in level 0.7 somewhere; which part takes it is left open here.
    EXPECT_TRUE (holdsColour (paintButton (laf, button, true, false), level (0.7f)));
}

TEST_F (LookAndFeels, MenuButtonDrawsThreeBarsThatLightWhenHoveredOrPressed)
{
    LAFs::ButtonLAF laf (LAFs::ButtonLAF::menu, &theme);
    juce::TextButton button ("ignored");
    // The odd height matters. The bar covers 9.75 to 11.25, which includes all of row 10. At
    // height 20 it would cover 9.25 to 10.75, leaving every row blended, and the exact colour
    // check would fail.
    button.setSize (40, 21);   // middle bar at y 10.5, 1.5 thick: row 10 fully covered

    struct Case { bool highlighted, down; float bars; };
    for (const auto& c : { Case { false, false, 0.3f }, Case { true, false, 0.7f }, Case { false, true, 0.7f } })
    {
        const auto image = paintButton (laf, button, c.highlighted, c.down);
        EXPECT_TRUE (q85test::pixelIs (image, 20, 10, level (c.bars)));
        // The middle half of 40 runs from x 10 to 30, so column 5 lies outside the bars.
        EXPECT_TRUE (q85test::pixelIs (image, 5, 10, background.getARGB()));   // bars span the middle half only
        // This strip near the top is searched for the bars' colour. Finding it there would mean
        // that the button's text was drawn as well.
        EXPECT_FALSE (holdsColour (image.getClippedImage ({ 12, 2, 16, 3 }), level (c.bars))) << "no text is drawn";
    }
}

TEST_F (LookAndFeels, PlainStyleDrawsAsLookAndFeelV4)
{
    LAFs::ButtonLAF laf (LAFs::ButtonLAF::plain, &theme);
    juce::LookAndFeel_V4 v4;
    juce::TextButton button ("PLAIN");
    button.setSize (60, 24);
    // Drawn as hovered, so the comparison takes in V4's highlight and not just its resting
    // colours.
    const auto ours = paintButton (laf, button, true, false);
    // Neither look is set on the button, so colours the button looks up for itself come from the
    // same default in both pictures. What is left to differ is the drawing code.
    const auto theirs = q85test::paintPicture (60, 24, 1.0f, background, [&] (juce::Graphics& g) {
        v4.drawButtonBackground (g, button, background, true, false);
        v4.drawButtonText (g, button, true, false);
    });
    EXPECT_TRUE (q85test::imagesEqual (ours, theirs));
}

TEST_F (LookAndFeels, FineTuneSliderDrawsTrackSpanTickAndThumb)
{
    // 101 x 11: the centre line at y 5.5 covers row 5; PhosphorLookAndFeel's reference is 50.5.
    PhosphorLookAndFeel phosphor (&theme);
    // The slider is only an argument here. The thumb's position is passed in as a pixel coordinate
    // and is not read from the slider's value.
    juce::Slider slider;
    const auto draw = [&] (float thumb) {
        return q85test::paintPicture (101, 11, 1.0f, background, [&] (juce::Graphics& g) {
            phosphor.drawLinearSlider (g, 0, 0, 101, 11, thumb, 0.0f, 101.0f, juce::Slider::LinearHorizontal, slider);
        });
    };

    // The reference is half of 101, so the span runs from 50.5 to 80.5: column 65 is inside it and
    // column 20 is bare track.
    const auto image = draw (80.5f);
    q85test::saveSnapshot (image, "thumb-right");
    EXPECT_TRUE (q85test::pixelIs (image, 20, 5, level (0.3f)));    // track
    EXPECT_TRUE (q85test::pixelIs (image, 65, 5, level (0.7f)));    // span from the reference to the thumb
    // Row 3 lies above the one-row track, so the tick's colour is not mixed with the line.
    EXPECT_TRUE (q85test::pixelIs (image, 50, 3, level (0.4f)));    // reference tick
    EXPECT_TRUE (q85test::pixelIs (image, 80, 1, level (0.85f)));   // thumb bar
    // The thumb has two parts: a thin bar that reaches up to row 1, and a block that is wider,
    // still covering two columns to the left at row 3.
    EXPECT_TRUE (q85test::pixelIs (image, 78, 3, level (0.85f)));   // thumb block
    EXPECT_TRUE (q85test::pixelIs (image, 20, 3, background.getARGB()));

    // The span also works leftwards, from 20.5 to 50.5, so columns 35 and 65 swap roles compared
    // with the picture above.
    const auto left = draw (20.5f);
    EXPECT_TRUE (q85test::pixelIs (left, 35, 5, level (0.7f)));
    EXPECT_TRUE (q85test::pixelIs (left, 65, 5, level (0.3f)));

    // Within half a pixel of the reference there is no span.
    const auto centred = draw (50.9f);
    // The thumb is 50.9 - 50.5 = 0.4 away from the reference, under the half pixel, so both sides
    // show plain track.
    EXPECT_TRUE (q85test::pixelIs (centred, 60, 5, level (0.3f)));
    EXPECT_TRUE (q85test::pixelIs (centred, 40, 5, level (0.3f)));
}

TEST_F (LookAndFeels, IntensitySliderHasItsReferenceAtTheDefaultIntensity)
{
    LAFs::SliderLAF laf (&theme);
    juce::Slider slider;
    // The default intensity is 0.55 of the range, so on 110 pixels the reference is at 60.5. The
    // thumb is put exactly there first, which must leave no span.
    const auto image = q85test::paintPicture (110, 11, 1.0f, background, [&] (juce::Graphics& g) {
        laf.drawLinearSlider (g, 0, 0, 110, 11, 60.5f, 0.0f, 110.0f, juce::Slider::LinearHorizontal, slider);
    });
    EXPECT_TRUE (q85test::pixelIs (image, 60, 5, level (0.85f)));          // the thumb at the reference
    EXPECT_TRUE (q85test::pixelIs (image, 65, 5, level (0.3f)));           // no span
    // The thumb moves to 100.5 because at 60.5 it covers the tick. Column 80 now lies inside the
    // span from 60.5 to 100.5.
    const auto ticked = q85test::paintPicture (110, 11, 1.0f, background, [&] (juce::Graphics& g) {
        laf.drawLinearSlider (g, 0, 0, 110, 11, 100.5f, 0.0f, 110.0f, juce::Slider::LinearHorizontal, slider);
    });
    EXPECT_TRUE (q85test::pixelIs (ticked, 60, 3, level (0.4f)));          // reference tick at 0.55 x 110
    EXPECT_TRUE (q85test::pixelIs (ticked, 80, 5, level (0.7f)));
}

TEST_F (LookAndFeels, VerticalAndRotarySlidersUnderThePhosphorLook)
{
    PhosphorLookAndFeel phosphor (&theme);
    juce::LookAndFeel_V4 v4;
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setSize (30, 120);
    // The default range is 0 to 10, so this puts the thumb off centre and a flipped or ignored
    // value would show.
    slider.setValue (3.0);

    // The same component is painted under both looks, and the pictures must match pixel for pixel.
    // That covers the colours as well as the shapes: a slider colour changed in the phosphor look
    // would break it.
    slider.setLookAndFeel (&v4);
    const auto theirs = q85test::paintComponent (slider);
    slider.setLookAndFeel (&phosphor);
    const auto ours = q85test::paintComponent (slider);
    EXPECT_TRUE (q85test::imagesEqual (ours, theirs));

    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The odd size gives the knob a true centre pixel, 30, since its middle is at 30.5.
    slider.setSize (61, 61);
    const auto rotary = q85test::paintComponent (slider);
    q85test::saveSnapshot (rotary, "rotary");
    EXPECT_TRUE (q85test::pixelIs (rotary, 30, 30, level (0.85f)));   // centre dot
    // JUCE components must not be left pointing at a look-and-feel that has been destroyed, so the
    // slider lets go before the test ends.
    slider.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeels, PhosphorLookFollowsTheThemeAndUsesItsFonts)
{
    PhosphorLookAndFeel phosphor (&theme);
    juce::TextButton button;
    EXPECT_NEAR (phosphor.getTextButtonFont (button, 40).getHeight(), 16.284f, 0.001f);
    // The pointers are compared: the look has to hand out the theme's own typeface and not another
    // copy of it.
    EXPECT_EQ (phosphor.getTypefaceForFont (juce::Font()), theme.getTypeface());

    // The look keeps copies of the theme's colours. A theme change therefore shows only after
    // applyTheme(), and the check before that call proves that the copies are still the old ones.
    theme.setBrightness (0.2f);
    EXPECT_NE (phosphor.findColour (juce::Label::textColourId), theme.colourAt (0.7f));
    phosphor.applyTheme();
    EXPECT_EQ (phosphor.findColour (juce::Label::textColourId), theme.colourAt (0.7f));
    EXPECT_EQ (phosphor.findColour (juce::ResizableWindow::backgroundColourId), theme.getBaseColour());
}

TEST_F (LookAndFeels, AddWithLookAndFeelAddsAVisibleChildThatTakesNoFocus)
{
    LAFs::ButtonLAF laf (LAFs::ButtonLAF::bypass, &theme);
    juce::Component parent;
    juce::TextButton button ("BYPASS");
    // This one call makes the button a visible child, sets its look and turns keyboard focus off,
    // as checked below. placeButton() then takes the bounds before the button.
    q85p::addWithLookAndFeel (parent, button, laf);
    q85p::placeButton (4, 5, 60, 20, button, laf);

    EXPECT_EQ (button.getParentComponent(), &parent);
    EXPECT_TRUE (button.isVisible());
    EXPECT_FALSE (button.getWantsKeyboardFocus());
    // The addresses are compared, since a look inherited from the parent or the default would also
    // be returned by getLookAndFeel().
    EXPECT_EQ (&button.getLookAndFeel(), &laf);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (4, 5, 60, 20));
    button.setLookAndFeel (nullptr);
}
