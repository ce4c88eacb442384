// The display theme: colours by level, brightness and its listeners, fonts by size.

#include "ui/theme/PhosphorTheme.h"

#include <gtest/gtest.h>

namespace
{
    // Expected colours between two stops come from JUCE's own interpolation, so the channels are
    // rounded as JUCE rounds them.
    juce::uint32 between (juce::uint32 from, juce::uint32 to, float proportion)
    {
        return juce::Colour (from).interpolatedWith (juce::Colour (to), proportion).getARGB();
    }

    struct CountingListener : PhosphorTheme::Listener
    {
        void themeChanged() override { ++calls; }
        int calls = 0;
    };
}

TEST (PhosphorTheme, ColourAtFollowsTheRampAndTheBrightness)
{
    struct Case { float brightness, level; juce::uint32 expected; };
    // The ramp is read at level plus brightness: 0.18 + 0.2475 = 0.4275 lies 0.0275 / 0.15, about
    // 0.18, of the way from the 0.4 stop to the 0.55 stop. Level 0.95 stands apart and gives the
    // same colour at brightness -1, 0 and 0.2475.
    const Case cases[] = {
        { 0.0f, 0.18f, 0xff665000 }, { 0.0f, 0.3f, 0xff806600 }, { 0.0f, 0.7f, 0xffffe14d },
        { 0.0f, 0.85f, 0xffffe99b }, { 0.0f, 0.95f, 0xffffeec2 },
        { 0.0f, 0.0f, 0xff665000 },  { 0.0f, 1.0f, 0xffffe99b },                                  // clamped to the ends
        { 0.0f, 0.35f, between (0xff806600, 0xffa88200, (0.35f - 0.3f) / (0.4f - 0.3f)) },         // between stops
        { 0.2475f, 0.7f, 0xffffe99b }, { 0.2475f, 0.95f, 0xffffeec2 },                           // the brightest setting
        { 0.2475f, 0.18f, between (0xffa88200, 0xffffd700, (0.18f + 0.2475f - 0.4f) / 0.15f) },
        { -1.0f, 0.7f, 0xff665000 }, { -1.0f, 0.85f, 0xff665000 }, { -1.0f, 0.95f, 0xffffeec2 },
        { 0.0f, 0.9f + 0.05f, 0xffffeec2 },                                                      // 0.95 computed
    };
    for (const auto& c : cases)
    {
        PhosphorTheme theme;
        theme.setBrightness (c.brightness);
        EXPECT_EQ (theme.colourAt (c.level).getARGB(), c.expected) << "level " << c.level << " at brightness " << c.brightness;
    }
}

TEST (PhosphorTheme, SetBrightnessClampsAndTellsListenersOnlyOfChanges)
{
    struct Case { float set; float stored; int notifications; };
    const Case cases[] = {
        { 2.0f, 1.0f, 1 }, { -5.0f, -1.0f, 1 }, { 0.136125f, 0.136125f, 1 },
        { 0.0f, 0.0f, 0 },            // already stored
        { 1.0e-9f, 0.0f, 0 },         // within an epsilon of the stored 0
    };
    for (const auto& c : cases)
    {
        PhosphorTheme theme;
        CountingListener listener;
        theme.addListener (&listener);
        theme.setBrightness (c.set);
        EXPECT_FLOAT_EQ (theme.getBrightness(), c.stored) << "set " << c.set;
        EXPECT_EQ (listener.calls, c.notifications) << "set " << c.set;
        // Clamping has to come before the comparison with the stored value: a second 2.0 is again
        // 1.0, which is already stored, so no further call is made.
        theme.setBrightness (c.set);
        EXPECT_EQ (listener.calls, c.notifications) << "set again " << c.set;
        // The listener is declared after the theme and so destroyed before it; removing it keeps
        // the theme from holding a pointer to a dead object.
        theme.removeListener (&listener);
    }

    PhosphorTheme theme;
    CountingListener listener;
    theme.addListener (&listener);
    // Adding the same listener twice must still give one call per change.
    theme.addListener (&listener);
    theme.setBrightness (0.5f);
    EXPECT_EQ (listener.calls, 1);
    theme.removeListener (&listener);
    theme.setBrightness (0.25f);
    EXPECT_EQ (listener.calls, 1);
}

TEST (PhosphorTheme, FontsAreTheDisplayFaceAtTheScaledHeights)
{
    const PhosphorTheme theme;
    ASSERT_NE (theme.getTypeface(), nullptr);
    EXPECT_EQ (theme.getTypeface()->getName(), "VT323");
    EXPECT_EQ (theme.getBaseColour().getARGB(), 0xff0a0800u);

    // The heights are the sizes times 1.357: 9 gives 12.213 and 30 gives 40.71.
    struct Case { float size, height; };
    for (const auto& c : { Case { 9, 12.213f }, Case { 11, 14.927f }, Case { 12, 16.284f }, Case { 13, 17.641f }, Case { 30, 40.71f } })
    {
        const auto font = theme.font (c.size);
        EXPECT_NEAR (font.getHeight(), c.height, 0.0005f) << "size " << c.size;
        // The pointers must match, so a substitute face of the right height would fail.
        EXPECT_EQ (font.getTypefacePtr(), theme.getTypeface()) << "size " << c.size;
    }
}
