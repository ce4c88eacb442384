// The editor's size against displays of known sizes (and none): the limits, the opening size,
// the host's rounding in the first two seconds, a width handed back to the host, a move to
// a smaller display, and the default size stored in the Default preset.

#include "EditorTestSupport.h"

#include "presets/BankFolder.h"
#include "shared/ParameterIds.h"

#include <cmath>

namespace
{
    using Display = q85p::ScopedDisplayOverride;

    class EditorSizeTest : public q85test::EditorTest
    {
    protected:
        PluginEditor& openWithStoredWidth (int width)
        {
            editor.reset();
            processor = std::make_unique<PluginProcessor>();
            if (width > 0)
                processor->valueTreeState.state.setProperty (q85p::ids::windowWidth, width, nullptr);
            return openEditor();
        }

        static juce::Rectangle<int> limitsOf (PluginEditor& e)
        {
            auto* c = e.getConstrainer();
            return { c->getMinimumWidth(), c->getMinimumHeight(), c->getMaximumWidth(), c->getMaximumHeight() };
        }

        /** The aspect kept to within a pixel of the height. */
        static bool keepsTheAspect (juce::Rectangle<int> size)
        {
            return std::abs (size.getWidth() * 577.0 / 780.0 - size.getHeight()) <= 1.0;
        }

        void tickSize (int times = 1)
        {
            for (int i = 0; i < times; ++i)
            {
                clock.advanceMilliseconds (500);
                tick (PluginEditor::sizeTimer);
            }
        }
    };

}

TEST_F (EditorSizeTest, LimitsAndOpeningSizeFollowTheDisplay)
{
    struct Case
    {
        const char* what;
        std::optional<juce::Rectangle<int>> userArea;   // none: no display at all
        int storedWidth;                                // 0: none stored anywhere
        juce::Rectangle<int> limits;                    // min w, min h, max w, max h
        int width, height;
    };
    const Case cases[] = {
        { "nothing stored: 780 x 577", juce::Rectangle<int> (0, 0, 1920, 1040), 0, { 410, 303, 1728, 936 }, 780, 577 },
        { "300 opens at the least size", juce::Rectangle<int> (0, 0, 1920, 1040), 300, { 410, 303, 1728, 936 }, 410, 303 },
        { "3000 on 1920 x 1040 is held by the height", juce::Rectangle<int> (0, 0, 1920, 1040), 3000, { 410, 303, 1728, 936 }, 1265, 936 },
        { "a display off the origin counts by its size", juce::Rectangle<int> (1920, 0, 1920, 1040), 3000, { 410, 303, 1728, 936 }, 1265, 936 },
        { "held by the width", juce::Rectangle<int> (0, 0, 1000, 1600), 3000, { 410, 303, 900, 1440 }, 900, 666 },
        { "a large display stops at 3120 x 2308", juce::Rectangle<int> (0, 0, 3840, 2880), 5000, { 410, 303, 3120, 2308 }, 3120, 2308 },
        { "halves round to even: 1170 x 865.5", juce::Rectangle<int> (0, 0, 3840, 2880), 1170, { 410, 303, 3120, 2308 }, 1170, 866 },
        { "halves round to even: 1950 x 1442.5", juce::Rectangle<int> (0, 0, 3840, 2880), 1950, { 410, 303, 3120, 2308 }, 1950, 1442 },
        { "a display smaller than the least size", juce::Rectangle<int> (0, 0, 400, 300), 0, { 360, 270, 360, 270 }, 360, 266 },
        { "no display: the fixed limits", std::nullopt, 0, { 410, 303, 3120, 2308 }, 780, 577 },
        { "no display, a large width", std::nullopt, 5000, { 410, 303, 3120, 2308 }, 3120, 2308 },
    };

    for (const auto& c : cases)
    {
        display.reset();
        display.emplace (c.userArea.has_value() ? std::optional (Display::withUserArea (*c.userArea)) : std::nullopt);

        auto& e = openWithStoredWidth (c.storedWidth);
        EXPECT_EQ (limitsOf (e), c.limits) << c.what;
        EXPECT_EQ (e.getWidth(), c.width) << c.what;
        EXPECT_EQ (e.getHeight(), c.height) << c.what;
        // Resizable unless the display leaves no room to change the size.
        EXPECT_EQ (e.isResizable(), c.limits.getX() != c.limits.getWidth()) << c.what;

        if (c.width == 410 || c.width == 3120)
            q85test::saveSnapshot (q85test::paintComponent (e), "live", c.width == 410 ? "size-least" : "size-largest");
    }
}

TEST_F (EditorSizeTest, AHostsWindowSizeGetsTheLargestSizeThatFitsInsideIt)
{
    // How LV2 hosts resize: the editor constrained to the host's window, no edge dragged.
    struct Case
    {
        juce::Rectangle<int> asked, got;
    };
    const Case cases[] = {
        { { 0, 0, 1200, 700 }, { 0, 0, 946, 700 } },       // too wide: the height holds
        { { 0, 0, 500, 800 }, { 0, 0, 500, 370 } },        // too tall: the width holds
        { { 0, 0, 4000, 4000 }, { 0, 0, 3120, 2308 } },    // past the largest
        { { 0, 0, 200, 150 }, { 0, 0, 410, 303 } },        // below the least
    };

    auto& e = openWithStoredWidth (0);
    for (const auto& c : cases)
    {
        e.setBoundsConstrained (c.asked);
        EXPECT_EQ (e.getBounds(), c.got) << c.asked.toString();
        EXPECT_TRUE (keepsTheAspect (e.getBounds())) << c.asked.toString();
    }
}

TEST_F (EditorSizeTest, TheHostsRoundingInTheFirstTwoSecondsIsNoChange)
{
    struct Case
    {
        const char* what;
        double atMs;          // when the host changes the size, after opening
        int dw, dh;
        bool reported;
    };
    const Case cases[] = {
        { "a pixel larger at once", 100, 1, 1, false },
        { "a pixel smaller at once", 100, -1, -1, false },
        { "three wider, two higher at once", 100, 3, 2, false },
        { "four wider at once is the user's", 100, 4, 3, true },
        { "a pixel larger later", 2500, 1, 1, true },
    };

    for (const auto& c : cases)
    {
        auto& e = openWithStoredWidth (0);
        q85test::StateNotices notices (*processor);
        clock.advanceMilliseconds (c.atMs);
        e.setSize (780 + c.dw, 577 + c.dh);

        tick (PluginEditor::sizeTimer);   // the first tick after the change only sees it
        tickHelpLine();
        EXPECT_EQ (notices.count, 0) << c.what;

        tick (PluginEditor::sizeTimer);   // stable for a tick: handed to the host
        tickHelpLine();
        EXPECT_EQ (notices.count, c.reported ? 1 : 0) << c.what;

        tickSize (2);
        tickHelpLine();
        EXPECT_EQ (notices.count, c.reported ? 1 : 0) << c.what;   // once
    }
}

TEST_F (EditorSizeTest, AWidthIsHandedToTheHostOnlyOnceItHolds)
{
    auto& e = openWithStoredWidth (0);
    tickSize (5);   // past the opening
    ASSERT_FALSE (processor->hostStateDirty);

    // A drag passes through sizes on every tick: only the one it stops at counts.
    for (const int width : { 820, 860, 900 })
    {
        e.setSize (width, (int) std::nearbyint (width * 577.0 / 780.0));
        tickSize();
        EXPECT_FALSE (processor->hostStateDirty) << width;
    }
    tickSize();
    EXPECT_TRUE (processor->hostStateDirty);
    EXPECT_EQ ((int) processor->valueTreeState.state.getProperty (q85p::ids::windowWidth), 900);
}

TEST_F (EditorSizeTest, MovingToASmallerDisplayLowersTheLimitsAndShrinksTheEditor)
{
    for (const bool byMoving : { false, true })
    {
        const juce::String how = byMoving ? "moved()" : "the size timer";
        display->set (Display::withUserArea ({ 0, 0, 3840, 2880 }));
        auto& e = openWithStoredWidth (2000);
        ASSERT_EQ (e.getWidth(), 2000);

        display->set (Display::withUserArea ({ 0, 0, 1280, 720 }));
        if (byMoving)
            e.moved();
        else
            tickSize();

        EXPECT_EQ (limitsOf (e), juce::Rectangle<int> (410, 303, 1152, 648)) << how;
        EXPECT_LE (e.getWidth(), 1152) << how;
        EXPECT_LE (e.getHeight(), 648) << how;
        EXPECT_GE (e.getWidth(), 870) << how;   // as large as the height allows
        EXPECT_TRUE (keepsTheAspect (e.getLocalBounds())) << e.getWidth() << " x " << e.getHeight() << " by " << how;

        // Back on a large display the limits rise again and the size stays.
        const auto size = e.getLocalBounds();
        display->set (Display::withUserArea ({ 0, 0, 3840, 2880 }));
        tickSize();
        EXPECT_EQ (limitsOf (e).getWidth(), 3120) << how;
        EXPECT_EQ (e.getLocalBounds(), size) << how;
    }
}

TEST_F (EditorSizeTest, TheDefaultSizeGoesIntoTheDefaultPreset)
{
    auto& e = openWithStoredWidth (0);
    e.setSize (1000, 740);
    const auto defaultFile = q85p::getDefaultPresetFile();
    processor->setLoadedPresetWithTime (defaultFile, "Default", 12345);   // a time from before

    EXPECT_TRUE (e.saveDefaultSize());
    EXPECT_EQ (q85p::readDefaultWindowWidth(), 1000);
    EXPECT_TRUE (processor->hostStateDirty);

    // The loaded Default's record took the rewritten file's time, as a fresh record would.
    PluginProcessor reader;
    reader.setLoadedPreset (defaultFile, "Default");
    EXPECT_EQ (processor->getLoadedPresetPath(), defaultFile.getFullPathName());
    EXPECT_EQ (processor->getLoadedPresetName(), "Default");
    EXPECT_EQ (processor->getLoadedPresetTime(), reader.getLoadedPresetTime());

    // A new instance opens at the default size.
    EXPECT_EQ (openWithStoredWidth (0).getWidth(), 1000);

    // A Default that cannot be written leaves the default size as it was.
    auto& again = *editor;
    again.setSize (1200, 888);
    processor->hostStateDirty = false;
    ASSERT_TRUE (defaultFile.deleteFile());
    ASSERT_TRUE (defaultFile.createDirectory());
    EXPECT_FALSE (again.saveDefaultSize());
    EXPECT_TRUE (processor->hostStateDirty);
    EXPECT_EQ (q85p::readDefaultWindowWidth(), 0);
}
