// The editor with its controls painted headless into <build>/ui-snapshots/controls/ for a
// person to look at: each flavour, the dial at several levels, alarms lit on 5.1, TRIM being
// edited. Each picture is probed where its state must show.

#include "../editor/EditorTestSupport.h"
#include "shared/ParameterIds.h"

namespace ids = q85p::ids;

namespace
{
    constexpr float scale = 1.5f;

    class EditorControlsSnapshot : public q85test::EditorTest
    {
    protected:
        // A design point of the 700-wide layout, in pixels of a picture of the 780-wide editor.
        static juce::Point<int> pixelOf (juce::Point<float> design)
        {
            return (design * (780.0f / 700.0f) * scale).roundToInt();
        }

        juce::uint32 at (const juce::Image& image, juce::Point<float> design) const
        {
            const auto p = pixelOf (design);
            return q85test::argbAt (image, p.x, p.y);
        }

        juce::Image paintAndSave (const juce::String& name)
        {
            const auto image = q85test::paintComponent (*editor, scale);
            q85test::saveSnapshot (image, "controls", "editor-" + name);
            return image;
        }
    };
}

TEST_F (EditorControlsSnapshot, EachFlavourWithTheDialAtSeveralLevels)
{
    auto& e = openEditor();
    const auto& theme = e.getTheme();
    struct State { const char* name; float flavor, drive, peak, depth; };
    const State states[] = {
        { "vintage-silent", 0.0f, 0.0f, -140.0f, 0.0f },
        { "modern-minus-12", 1.0f, 3.0f, -12.0f, 0.0f },
        { "sharp-clipping", 2.0f, 6.0f, -0.5f, 2.6f },
        { "sharp-deep", 2.0f, 18.0f, 3.0f, 7.5f },
    };
    const float lampCentres[] = { 126.0f, 236.0f, 346.0f };
    for (const auto& s : states)
    {
        setPlainValue (ids::flavor, s.flavor);
        setPlainValue (ids::drive, s.drive);
        e.getDriveDial().setPeakDb (s.peak);
        e.getDriveDial().setClipDepth (s.depth);
        const auto image = paintAndSave (s.name);
        EXPECT_EQ (at (image, { lampCentres[(int) s.flavor], 408.0f }), theme.colourAt (0.55f).getARGB()) << s.name;
        // The dial's ring at 10 o'clock lights once the clip depth passes 1.5 dB.
        const auto ring = at (image, { 236.0f - 84.0f, 250.0f });
        EXPECT_EQ (ring == theme.colourAt (0.95f).getARGB(), s.depth > 1.5f) << s.name;
    }
}

TEST_F (EditorControlsSnapshot, AlarmsLitOnFivePointOne)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::create5point1());
    layout.outputBuses.add (juce::AudioChannelSet::create5point1());
    ASSERT_TRUE (processor->setBusesLayout (layout));

    auto& e = openEditor();
    setPlainValue (ids::drive, 9.0f);
    setPlainValue (ids::trim, 4.0f);
    setPlainValue (ids::match, 1.0f);
    e.getDriveDial().setPeakDb (1.5f);
    e.getDriveDial().setClipDepth (4.2f);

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
    e.getReadoutPanel().update (v);

    const auto image = paintAndSave ("alarms-5.1");
    const auto& theme = e.getTheme();
    EXPECT_EQ (at (image, { 520.0f, 97.0f }), theme.colourAt (0.7f).getARGB()) << "the alarm lamp";
    EXPECT_EQ (at (image, { 534.0f, 373.0f }), theme.colourAt (0.95f).getARGB()) << "the LFE dot";
    EXPECT_TRUE (e.getReadoutPanel().showsLfeBlock());

    e.getUtilityRow().setIntensity (100.0f);
    e.getUtilityRow().onIntensityChange (100.0f);
    paintAndSave ("alarms-5.1-intensity-100");
}

TEST_F (EditorControlsSnapshot, TrimBeingEdited)
{
    auto& e = openEditor();
    setPlainValue (ids::trim, 6.5f);
    auto& label = e.getReadoutPanel().getTrimLabel();
    label.showEditor();
    ASSERT_NE (label.getCurrentTextEditor(), nullptr);
    EXPECT_EQ (label.getCurrentTextEditor()->getText(), "-6.5");

    const auto image = paintAndSave ("trim-being-edited");
    // The editor's background, the base brightened, behind the text at the label's left end.
    EXPECT_EQ (at (image, { 577.0f, 206.0f }), e.getTheme().getBaseColour().brighter (0.06f).getARGB());
    label.hideEditor (true);
}
