// The flavour selector: the lit lamp follows FLAVOR, a click on another box is one gesture, the
// gaps and edges of the boxes, and the hover texts.

#include "ControlTestSupport.h"
#include "ui/editor/HelpTexts.h"
#include "ui/theme/FlavorSelector.h"

namespace ids = q85p::ids;
namespace help = q85p::help;

namespace
{
    // Top left corner of the selector in design coordinates; taking it off a design point gives
    // the selector's local point.
    const juce::Point<float> origin { FlavorSelector::originX, FlavorSelector::originY };
    // Design x of each lamp, by FLAVOR index. They are the middles of the boxes: box 0 runs from
    // 81 to 171, so its lamp is at 126, and the next ones follow 110 further on.
    const float centres[] = { 126.0f, 236.0f, 346.0f };

    // Holds a selector bound to the FLAVOR parameter and records what it reports: changes gets the
    // index from onChange, selects the from and to pair from onSelect. Both keep their order and
    // any repeats, so a test can tell one report from two.
    class FlavorSelectorTest : public q85test::ControlTest
    {
    protected:
        // The base goes first, because the selector is built from its theme and parameter.
        void SetUp() override
        {
            ControlTest::SetUp();
            selector = std::make_unique<FlavorSelector> (theme, parameter (ids::flavor));
            selector->setSize (434, 55);
            selector->onChange = [this] (int index) { changes.push_back (index); };
            selector->onSelect = [this] (int from, int to) { selects.push_back ({ from, to }); };
        }

        // The reverse of SetUp: the selector goes while the theme and the parameter it was built
        // on are still there.
        void TearDown() override
        {
            selector.reset();
            ControlTest::TearDown();
        }

        // Only a press is sent. The whole gesture has to come from the mouse-down, without waiting
        // for a release.
        void click (juce::Point<float> design)
        {
            selector->mouseDown (q85test::mouseEventAt (*selector, design - origin, q85test::leftButton));
        }

        std::unique_ptr<FlavorSelector> selector;
        std::vector<int> changes;
        std::vector<std::pair<int, int>> selects;
    };
}

TEST_F (FlavorSelectorTest, TheSelectedLampGlowsAndTheOthersAreRings)
{
    const char* names[] = { "vintage", "modern", "sharp" };
    for (int selected = 0; selected < 3; ++selected)
    {
        setPlain (ids::flavor, (float) selected);
        const auto p = paintAt (*selector, origin, 3.0f);
        for (int i = 0; i < 3; ++i)
        {
            // The probe is at the lamp's middle, so an unlit lamp shows the plain base colour
            // there and its ring is not touched.
            const auto lamp = p.at ({ centres[i], 408.0f });
            if (i == selected)
                EXPECT_EQ (lamp, theme.colourAt (0.55f).getARGB()) << names[i] << " lit";
            else
                EXPECT_EQ (lamp, theme.getBaseColour().getARGB()) << names[i] << " dark inside its ring";
        }
        q85test::saveSnapshot (p.image, "controls", juce::String ("flavour-") + names[selected]);
    }
}

// Each box takes in its left and top edges but not its right and bottom ones: x 81 is in box 0 and
// 171 is not, y 396 is in and 435 is not. A point outside the boxes gives -1.
TEST_F (FlavorSelectorTest, BoxesAreNinetyWideWithGapsBetween)
{
    struct Case { juce::Point<float> at; int segment; };
    const Case cases[] = {
        { { 81.0f, 410.0f }, 0 }, { { 170.9f, 410.0f }, 0 }, { { 171.0f, 410.0f }, -1 }, { { 190.9f, 410.0f }, -1 },
        { { 191.0f, 410.0f }, 1 }, { { 280.9f, 410.0f }, 1 }, { { 301.0f, 430.0f }, 2 }, { { 391.0f, 410.0f }, -1 },
        { { 236.0f, 396.0f }, 1 }, { { 236.0f, 395.9f }, -1 }, { { 236.0f, 434.9f }, 1 }, { { 236.0f, 435.0f }, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FlavorSelector::segmentAt (c.at), c.segment) << c.at.toString();
}

TEST_F (FlavorSelectorTest, AClickOnAnotherBoxIsOneGesture)
{
    // Starting from 1 makes the from index in selects telling. The set itself reaches onChange, so
    // changes is cleared before the clicks.
    setPlain (ids::flavor, 1.0f);
    changes.clear();

    click ({ 180.0f, 410.0f });   // the gap
    click ({ 236.0f, 435.0f });   // below the boxes
    click ({ 236.0f, 410.0f });   // the selected one
    EXPECT_TRUE (log.events.isEmpty());
    EXPECT_TRUE (changes.empty());
    EXPECT_TRUE (selects.empty());

    click ({ 346.0f, 400.0f });
    EXPECT_EQ (selector->currentIndex(), 2);
    EXPECT_EQ (log.kinds (ids::flavor), "bse");
    // kinds() looks at FLAVOR alone; the total of 3 shows that no other parameter was touched.
    EXPECT_EQ (log.events.size(), 3);
    EXPECT_EQ (selects, (std::vector<std::pair<int, int>> { { 1, 2 } }));
    EXPECT_EQ (changes, std::vector<int> { 2 });

    // A change from anywhere else is heard too.
    setPlain (ids::flavor, 0.0f);
    EXPECT_EQ (changes, (std::vector<int> { 2, 0 }));
}

TEST_F (FlavorSelectorTest, IndexIsTheValueRoundedAndHeld)
{
    // A FLAVOR without steps, to reach values between the indices.
    juce::AudioParameterFloat continuous (juce::ParameterID { "continuous", 1 }, "Continuous",
                                          juce::NormalisableRange<float> (0.0f, 2.0f), 0.0f);
    // The index is the normalised value times 2, rounded: 0.24 gives 0.48 and so 0, 0.26 gives
    // 0.52 and so 1, 0.8 gives 1.6 and so 2. The selector is declared after the parameter, so it
    // is destroyed first.
    FlavorSelector onContinuous (theme, continuous);
    struct Case { float normalised; int index; };
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.24f, 0 }, Case { 0.26f, 1 }, Case { 0.8f, 2 }, Case { 1.0f, 2 } })
    {
        continuous.setValueNotifyingHost (c.normalised);
        EXPECT_EQ (onContinuous.currentIndex(), c.index) << c.normalised;
    }
}

TEST_F (FlavorSelectorTest, HoverTextsBySegment)
{
    // Starts as a text no help can give, so a callback that never came differs from one that
    // brought an empty string.
    juce::String shown = "untouched";
    selector->onHelp = [&] (juce::String text) { shown = text; };
    const auto hover = [&] (juce::Point<float> design) {
        selector->mouseMove (q85test::mouseEventAt (*selector, design - origin));
        return shown;
    };
    EXPECT_EQ (hover ({ 100.0f, 420.0f }), help::vintage);
    EXPECT_EQ (hover ({ 236.0f, 400.0f }), help::modern);
    EXPECT_EQ (hover ({ 390.0f, 434.0f }), help::sharp);
    // The text before this was the help for sharp, so the selector has to send an empty string
    // here; sending nothing would leave the old text standing.
    EXPECT_EQ (hover ({ 181.0f, 420.0f }), juce::String()) << "between the boxes";
    EXPECT_EQ (hover ({ 236.0f, 390.0f }), juce::String()) << "above the boxes";

    // The last hover left the text empty. This one fills it again, so that the exit has something
    // to clear.
    hover ({ 236.0f, 400.0f });
    selector->mouseExit (q85test::mouseEventAt (*selector, {}));
    EXPECT_EQ (shown, juce::String());
}
