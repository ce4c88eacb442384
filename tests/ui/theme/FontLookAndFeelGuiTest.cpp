// The font look-and-feel with real windows: every window on the desktop hears when it becomes
// the default and when it goes, and the fonts it makes meanwhile draw in the display face.

#include "support/GuiDisplay.h"
#include "support/MessagePump.h"
#include "support/UiTest.h"

namespace
{
    struct Listening : juce::Component
    {
        void paint (juce::Graphics& g) override
        {
            // A font made while painting, as the controls make theirs; a font object made
            // earlier keeps the typeface it first resolved to.
            lastFont = juce::Font (24.0f);
            g.fillAll (juce::Colour (0xff0a0800));
            g.setColour (juce::Colour (0xffffe14d));
            g.setFont (lastFont);
            g.drawText ("INTENSITY", getLocalBounds(), juce::Justification::centred, false);
        }

        void lookAndFeelChanged() override { ++changes; }

        juce::Font lastFont;
        int changes = 0;
    };
}

TEST (FontLookAndFeelGui, DesktopWindowsFollowTheFontLookAndFeelWhileItIsHeld)
{
    Q85_REQUIRE_DISPLAY();

    Listening content;
    q85test::DesktopWindow window (content, { 120, 120, 240, 60 });
    ASSERT_TRUE (window.waitUntilShowing());
    const auto plainLook = q85test::paintComponent (content);
    const auto changesBefore = content.changes;

    juce::Typeface::Ptr display;
    {
        const q85test::FontLookAndFeelScope fonts;
        display = fonts.lookAndFeel().getDisplayTypeface();
        EXPECT_EQ (content.changes, changesBefore + 1);
        q85test::pumpMessagesFor (50);   // the window repaints on screen meanwhile

        const auto fontLook = q85test::paintComponent (content);

        q85test::saveSnapshot (fontLook, "display-face");
        EXPECT_GT (q85test::countDifferingPixels (fontLook, plainLook), 0);
        EXPECT_EQ (content.lastFont.getTypefacePtr().get(), display.get());
    }

    EXPECT_EQ (content.changes, changesBefore + 2);
    EXPECT_TRUE (q85test::imagesEqual (q85test::paintComponent (content), plainLook));
    EXPECT_NE (content.lastFont.getTypefacePtr().get(), display.get());
}
