// A sheet of everything the theme draws, saved to <build>/ui-snapshots/theme/ to be looked at:
// the ramp, the palette, the button styles, the sliders, tracked text and glows.

#include "support/UiTest.h"
#include "ui/theme/Glow.h"
#include "ui/theme/LAFs.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PhosphorLookAndFeel.h"
#include "ui/theme/TrackedText.h"

namespace
{
    constexpr int sheetWidth = 560;
    constexpr float sheetScale = 2.0f;
    const float levels[] = { 0.18f, 0.3f, 0.4f, 0.55f, 0.7f, 0.85f, 0.95f };

    // Each section is a method that paints into a picture of its own, and all of them share one
    // theme. A section that changes the brightness puts it back to 0 before it returns, because
    // the later sections draw with the same theme.
    class ThemeSheet : public q85test::UiTest
    {
    protected:
        // The height is in unscaled units and includes the gap of 4 left below each section on the
        // sheet.
        struct Section
        {
            const char* name;
            int height;
            std::function<void (juce::Graphics&)> paint;
        };

        // Leaves its own font and colour set on the graphics context, so callers choose theirs
        // again after a caption. The y given is the baseline.
        void caption (juce::Graphics& g, const juce::String& text, float x, float y) const
        {
            g.setFont (theme.font (9.0f));
            g.setColour (theme.colourAt (0.4f));
            q85p::drawTrackedText (g, text, x, y, 1.0f, juce::Justification::left);
        }

        void ramp (juce::Graphics& g)
        {
            const float brightnesses[] = { 0.0f, 0.136125f, 0.2475f };
            for (int row = 0; row < 3; ++row)
            {
                theme.setBrightness (brightnesses[row]);
                const auto y = 8.0f + (float) row * 30.0f;
                caption (g, "BRIGHTNESS " + juce::String (brightnesses[row], 4), 8.0f, y + 14.0f);
                // The seven patches match the seven levels; the last ends at 130 + 6 * 34 + 30 =
                // 364, clear of the strip that starts at 380.
                for (int i = 0; i < 7; ++i)
                {
                    g.setColour (theme.colourAt (levels[i]));
                    g.fillRect (130.0f + (float) i * 34.0f, y, 30.0f, 22.0f);
                }
                // One column per step of 1/160, so the strip covers levels 0 to 0.99375 and shows
                // where the ramp is clamped at both ends.
                for (int x = 0; x < 160; ++x)
                {
                    g.setColour (theme.colourAt ((float) x / 160.0f));
                    g.fillRect (380.0f + (float) x, y, 1.0f, 22.0f);
                }
            }
            theme.setBrightness (0.0f);
        }

        void palette (juce::Graphics& g)
        {
            theme.setBrightness (0.136125f);
            // The second palette must be built while the brightness is raised. It holds finished
            // colours, so putting the brightness back to 0 afterwards changes the captions but not
            // the swatches.
            const Palette rows[] = { Palette(), Palette::fromTheme (theme) };
            theme.setBrightness (0.0f);
            for (int row = 0; row < 2; ++row)
            {
                const auto top = 6.0f + (float) row * 80.0f;
                caption (g, row == 0 ? "DEFAULTS" : "FROM THEME AT INTENSITY 55", 8.0f, top + 8.0f);
                for (int i = 0; i < Palette::numEntries; ++i)
                {
                    const auto x = 8.0f + (float) (i % 41) * 13.0f;
                    const auto y = top + 14.0f + (float) (i / 41) * 30.0f;
                    g.setColour (juce::Colour (0xff808080));   // shows the alpha of translucent entries
                    g.fillRect (x, y, 12.0f, 12.0f);
                    g.setColour (rows[row][i]);
                    g.fillRect (x, y, 12.0f, 12.0f);
                    if (i % 5 == 0)
                    {
                        g.setFont (theme.font (6.0f));
                        g.setColour (theme.colourAt (0.3f));
                        g.drawSingleLineText (juce::String (i), (int) x, (int) y + 22);
                    }
                }
            }
        }

        void buttons (juce::Graphics& g)
        {
            struct State { const char* name; bool toggled, highlighted, down; };
            const State states[] = { { "OFF", false, false, false }, { "HOVER", false, true, false },
                                     { "ON", true, false, false }, { "ON PRESSED", true, true, true } };
            // Styles and texts are paired by index, and the width test below relies on the same
            // order: index 2 is the menu style, drawn 28 wide.
            const int styles[] = { LAFs::ButtonLAF::bypass, LAFs::ButtonLAF::abSplit, LAFs::ButtonLAF::menu, LAFs::ButtonLAF::plain };
            const char* texts[] = { "BYPASS", "", "", "PLAIN" };
            for (int s = 0; s < 4; ++s)
            {
                caption (g, states[s].name, 8.0f + (float) s * 130.0f, 12.0f);
                for (int k = 0; k < 4; ++k)
                {
                    LAFs::ButtonLAF laf (styles[k], &theme);
                    juce::TextButton button (texts[k]);
                    button.setSize (k == 2 ? 28 : 70, 20);
                    button.setToggleState (states[s].toggled, juce::dontSendNotification);
                    // setOrigin is relative to the current origin, so without restoring the state
                    // each button would be offset from the one before it.
                    const juce::Graphics::ScopedSaveState saved (g);
                    g.setOrigin (8 + s * 130, 20 + k * 26);
                    // The drawing methods are called directly, which lets the hover and pressed
                    // states be passed in without a mouse or a window.
                    laf.drawButtonBackground (g, button, theme.getBaseColour(), states[s].highlighted, states[s].down);
                    laf.drawButtonText (g, button, states[s].highlighted, states[s].down);
                }
            }
        }

        void sliders (juce::Graphics& g)
        {
            PhosphorLookAndFeel phosphor (&theme);
            LAFs::SliderLAF intensity (&theme);
            juce::Slider slider;
            // The track runs from 100 to 301, so 200.5 is its exact middle; the other two lie 30
            // and 31 from the ends.
            const float thumbs[] = { 130.0f, 200.5f, 270.0f };
            for (int i = 0; i < 3; ++i)
            {
                caption (g, "FINE TUNE", 8.0f, 14.0f + (float) i * 20.0f);
                phosphor.drawLinearSlider (g, 100, 6 + i * 20, 201, 12, thumbs[i], 100.0f, 301.0f, juce::Slider::LinearHorizontal, slider);
            }
            caption (g, "INTENSITY 55", 8.0f, 74.0f);
            intensity.drawLinearSlider (g, 100, 66, 201, 12, 100.0f + 0.55f * 201.0f, 100.0f, 301.0f, juce::Slider::LinearHorizontal, slider);

            juce::Slider rotary (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
            rotary.setLookAndFeel (&phosphor);
            rotary.setSize (70, 70);
            // A JUCE slider's range is 0 to 10 unless set, so 7 is 70 % of the travel here and 4
            // is 40 % for the vertical one.
            rotary.setValue (7.0);
            juce::Slider vertical (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
            vertical.setLookAndFeel (&phosphor);
            vertical.setSize (24, 80);
            vertical.setValue (4.0);
            {
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (330, 6);
                rotary.paintEntireComponent (g, true);
            }
            {
                const juce::Graphics::ScopedSaveState saved (g);
                g.setOrigin (420, 2);
                vertical.paintEntireComponent (g, true);
            }
            // Both sliders let go of the look-and-feel while it still exists, so the order in
            // which these locals are destroyed does not matter.
            rotary.setLookAndFeel (nullptr);
            vertical.setLookAndFeel (nullptr);
        }

        void trackedText (juce::Graphics& g)
        {
            struct Line { float size, tracking; const char* text; float level; };
            // The literal is split before the B because a hex escape takes in every hex digit that
            // follows: \x92B would be read as one escape that is too large for a char.
            const Line lines[] = {
                { 11, 4, "DRIVE", 0.4f }, { 9, 2, "dB", 0.4f }, { 10, 3, "READOUT", 0.4f },
                { 13, 2, "VINTAGE  MODERN  SHARP", 0.7f }, { 11, 1, "DRIFT \xe2\x96\xb3  A\xe2\x86\x92" "B  \xe2\x98\x85\xe2\x98\x86", 0.7f },
                { 12, 0, "PRESET BANK  -  Default", 0.55f },
            };
            float y = 18.0f;
            for (const auto& line : lines)
            {
                g.setFont (theme.font (line.size));
                g.setColour (theme.colourAt (line.level));
                q85p::drawTrackedText (g, juce::String::fromUTF8 (line.text), 8.0f, y, line.tracking, juce::Justification::left);
                q85p::drawTrackedText (g, juce::String::fromUTF8 (line.text), 420.0f, y, line.tracking, juce::Justification::horizontallyCentred);
                // The sizes add up to 66, so the lines advance 118.8 in all and the first dashed
                // rule falls at 136.8, inside the 146 high picture.
                y += line.size * 1.8f;
            }
            q85p::drawDashedRule (g, theme.colourAt (0.18f), 8.0f, 550.0f, y, 2.0f, 4.0f, 0.5f);
            q85p::drawDashedRule (g, theme.colourAt (0.18f), 8.0f, 550.0f, y + 6.0f, 3.0f, 3.0f, 0.8f);
        }

        void glows (juce::Graphics& g)
        {
            g.setFont (theme.font (30.0f).boldened());
            // Each glow has a cache of its own, so nothing stored for one drawing can serve
            // another.
            q85p::drawGlowText (g, caches[0], "+4.5", 80.0f, 50.0f, 0.0f, theme.colourAt (0.7f), juce::Justification::horizontallyCentred);
            g.setFont (theme.font (13.0f));
            q85p::drawGlowText (g, caches[1], "-14.2", 220.0f, 50.0f, 0.0f, theme.colourAt (0.95f), juce::Justification::right);
            q85p::drawGlowDot (g, caches[2], { 260.0f, 40.0f }, 4.0f, theme.colourAt (0.7f), 1);
            q85p::drawGlowDot (g, caches[3], { 300.0f, 40.0f }, 6.0f, theme.colourAt (0.55f), 2);
            juce::Path arc;
            // Angles are in radians clockwise from the top: the arc runs from about -132 to 69
            // degrees around (440, 70).
            arc.addCentredArc (440.0f, 70.0f, 50.0f, 50.0f, 0.0f, -2.3f, 1.2f, true);
            q85p::drawGlowPath (g, caches[4], 1, arc, theme.colourAt (0.95f), 6.0f, 1);
            juce::Path marker;
            marker.startNewSubPath (520.0f, 20.0f);
            marker.lineTo (540.0f, 60.0f);
            q85p::drawGlowPath (g, caches[5], 2, marker, theme.colourAt (0.95f), 3.0f, 2);
        }

        PhosphorTheme theme;
        GlowCache caches[6];
    };
}

TEST_F (ThemeSheet, EverySectionDrawsAndTheSheetIsSaved)
{
    const Section sections[] = {
        { "ramp", 100, [this] (juce::Graphics& g) { ramp (g); } },
        { "palette", 170, [this] (juce::Graphics& g) { palette (g); } },
        { "buttons", 126, [this] (juce::Graphics& g) { buttons (g); } },
        { "sliders", 90, [this] (juce::Graphics& g) { sliders (g); } },
        { "tracked-text", 150, [this] (juce::Graphics& g) { trackedText (g); } },
        { "glows", 130, [this] (juce::Graphics& g) { glows (g); } },
    };

    const auto base = theme.getBaseColour();
    int total = 0;
    for (const auto& s : sections)
        total += s.height;
    // The heights add up to 766, which makes the sheet 1120 by 1532 pixels.
    juce::Image sheet (juce::Image::ARGB, (int) ((float) sheetWidth * sheetScale), (int) ((float) total * sheetScale), true);
    juce::Graphics sheetGraphics (sheet);
    sheetGraphics.fillAll (juce::Colour (0xff202020));

    int top = 0;
    for (const auto& s : sections)
    {
        const auto image = q85test::paintPicture (sheetWidth, s.height - 4, sheetScale, base, s.paint);
        // Catches a section that draws nothing at all; how it looks is left to the eye. A failure
        // does not stop the test, so the pictures are still saved.
        EXPECT_FALSE (q85test::boxDifferingFrom (image, base).isEmpty()) << s.name;
        q85test::saveSnapshot (image, "theme", s.name);
        // The picture is already at double scale and is copied pixel for pixel, so its position
        // must be scaled too: the palette, at 100, goes to pixel row 200.
        sheetGraphics.drawImageAt (image, 0, (int) ((float) top * sheetScale));
        top += s.height;
    }
    q85test::saveSnapshot (sheet, "theme", "sheet");
}
