// The editor's controls laid out as the editor lays them out (700-wide design units scaled to
// the width), painted headless into <build>/ui-snapshots/controls/ for a person to look at:
// each flavour, the dial at several levels, alarms lit on 5.1.

#include "ControlTestSupport.h"
#include "ui/theme/DriveDial.h"
#include "ui/theme/FlavorSelector.h"
#include "ui/theme/ReadoutPanel.h"
#include "ui/theme/UtilityRow.h"

namespace ids = q85p::ids;

namespace
{
    // Arranges the four themed controls as one board, feeds them parameter values and meter
    // readings, and paints them at 1.5 times size to check one lit lamp and save a picture. Each
    // test builds a board on the fixture's processor and theme, sets parameters through the host
    // path, hands the readings to the dial and the readout panel, and only then paints. The
    // controls hold on to the theme and the parameters, so the fixture has to outlive the board.
    struct Board : juce::Component
    {
        Board (PhosphorTheme& t, PluginProcessor& p, bool hasLfe, bool moreThanFour, bool hasHeight)
            : theme (t),
              dial (t, *p.valueTreeState.getParameter (ids::drive)),
              selector (t, *p.valueTreeState.getParameter (ids::flavor)),
              panel (t, *p.valueTreeState.getParameter (ids::trim), hasLfe, moreThanFour, hasHeight),
              row (t, p.valueTreeState)
        {
            for (auto* child : std::initializer_list<juce::Component*> { &dial, &selector, &panel, &row })
                addAndMakeVisible (child);
            // Comes after the children are added: the size change runs resized at once, so they
            // are in place when the constructor returns.
            setSize (780, 577);
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (theme.getBaseColour());
        }

        void resized() override
        {
            // Bounds stay in design units and the transform scales position and size together. At
            // 780 wide the factor is 780 / 700, about 1.114, so the dial's left edge at 16 lands
            // near 17.8.
            const auto transform = juce::AffineTransform::scale ((float) getWidth() / 700.0f);
            const auto place = [&] (juce::Component& c, int x, int y, int w, int h) {
                c.setBounds (x, y, w, h);
                c.setTransform (transform);
            };
            place (dial, 16, 80, 434, 300);
            place (selector, 16, 380, 434, 55);
            place (panel, 450, 80, 234, 370);
            place (row, 16, 452, 668, 24);
        }

        PhosphorTheme& theme;
        DriveDial dial;
        FlavorSelector selector;
        ReadoutPanel panel;
        UtilityRow row;
    };

    class ControlBoard : public q85test::ControlTest {};
}

TEST_F (ControlBoard, EachFlavourAndDialLevel)
{
    Board board (theme, processor, false, false, false);
    struct State { const char* name; float flavor, drive, peak, depth; };
    for (const auto& s : { State { "vintage-idle", 0.0f, 0.0f, -140.0f, 0.0f }, State { "modern-minus-12", 1.0f, 3.0f, -12.0f, 0.0f },
                           State { "sharp-clipping", 2.0f, 6.0f, -0.5f, 2.6f } })
    {
        setPlain (ids::flavor, s.flavor);
        setPlain (ids::drive, s.drive);
        board.dial.setPeakDb (s.peak);
        board.dial.setClipDepth (s.depth);
        const auto image = q85test::paintComponent (board, 1.5f);
        // The selected lamp, at design (centre, 408) under the width / 700 scale.
        const float centres[] = { 126.0f, 236.0f, 346.0f };
        // Design point to image pixel: board scale times paint scale. For flavour 0 that is 126 x
        // 1.671 = 211 across and 408 x 1.671 = 682 down, rounded.
        const auto lamp = (juce::Point<float> (centres[(int) s.flavor], 408.0f) * (780.0f / 700.0f) * 1.5f).roundToInt();
        EXPECT_EQ (q85test::argbAt (image, lamp.x, lamp.y), theme.colourAt (0.55f).getARGB()) << s.name;
        q85test::saveSnapshot (image, "controls", juce::String ("board-") + s.name);
    }
}

TEST_F (ControlBoard, AlarmsLitOnFivePointOne)
{
    // The flags are LFE present, more than four channels, and no height channels.
    Board board (theme, processor, true, true, false);
    setPlain (ids::drive, 9.0f);
    setPlain (ids::trim, 4.0f);
    setPlain (ids::match, 1.0f);
    board.dial.setPeakDb (1.5f);
    board.dial.setClipDepth (4.2f);

    ReadoutPanel::Values v;
    v.pkIn = 1.5f;
    v.clipDepth = 4.2f;
    v.clipPct = 6.3f;
    v.trimDb = -4.0f;
    v.tp = 0.4f;
    v.tpMax = 0.9f;
    v.lufsI = -6.1f;
    v.lra = 3.1f;
    v.lfePeak = -11.0f;
    v.balFront = 58.0f;
    v.balSurround = 42.0f;
    v.matchEngaged = true;
    v.matchValid = true;
    v.matchDelta = -0.4f;
    v.alarmsArmed = true;
    board.panel.update (v);

    const auto image = q85test::paintComponent (board, 1.5f);
    // The same conversion as for the flavour lamps: (520, 97) becomes pixel (869, 162).
    const auto lamp = (juce::Point<float> (520.0f, 97.0f) * (780.0f / 700.0f) * 1.5f).roundToInt();
    EXPECT_EQ (q85test::argbAt (image, lamp.x, lamp.y), theme.colourAt (0.7f).getARGB());
    q85test::saveSnapshot (image, "controls", "board-alarms-5.1");

    // Changed only after the colour check, for a second picture. The theme belongs to the fixture,
    // so the setting does not reach other tests.
    theme.setBrightness (0.2475f);
    q85test::saveSnapshot (q85test::paintComponent (board, 1.5f), "controls", "board-alarms-5.1-intensity-100");
}
