// The About window: its text for each plug-in format, its picture, the date of the build, and
// what clicks beside and on its link do.

#include "OverlayProbes.h"
#include "platform/FakeTools.h"
#include "platform/Folders.h"
#include "processor/PluginProcessor.h"
#include "support/UiTest.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/editor/VersionWindowGui.h"
#include "ui/theme/Palette.h"

#include <optional>
#include <regex>

namespace
{
    const juce::Colour background { 0xff000000 };

    // The quick guide beside the user guides, as a file URL (the test root has no other
    // character that needs escaping).
    juce::String quickGuideUrl()
    {
        // Only spaces are escaped: a folder "/my guides" becomes "/my%20guides" after the scheme.
        return "file://" + platform::userGuidesFolder().getFullPathName().replace (" ", "%20")
             + "/q85_tarv_quick_guide/index.html";
    }

    // Each test gets a hidden About window inside a plain component that plays the editor. The
    // palette and the web site override are shared by the whole program, so they are put back
    // around each test; otherwise one test's colours or site would show up in the next.
    class VersionWindow : public q85test::UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            q85p::sharedPalette() = Palette();
            // Done before makeWindow, so the window is laid out in a parent that is wider than
            // tall and puts the badge beside the text.
            editor.setSize (700, 518);
            makeWindow();
        }

        void TearDown() override
        {
            window.reset();
            // The owner is registered under the editor's address, so it has to go before the
            // editor does. This runs after every test, including those that registered no owner.
            q85p::unregisterPaletteOwner (&editor);
            q85p::sharedPalette() = Palette();
            q85p::overrideWebSiteForTesting (std::nullopt);
            UiTest::TearDown();
        }

        // As the editor holds it: hidden, in 700-wide units at (105, 131, 490, 255).
        void makeWindow()
        {
            // Destroys the old window before the new one is built, so the editor never holds two.
            // Without it, make_unique would build the second while the first still existed.
            window.reset();
            window = std::make_unique<VersionWindowGui> (processor, theme);
            editor.addChildComponent (*window);
            // Centred in the 700 x 518 editor: 105 on either side, 131 above and 132 below.
            window->setBounds (105, 131, 490, 255);
            window->onLinkFailed = [this] { ++linkFailures; };
        }

        void open()
        {
            // The flag and the visibility are separate states, and closing has to clear both.
            // Becoming visible is also the moment when the window takes its link colour from the
            // palette.
            window->isOpen = 1;
            window->setVisible (true);
        }

        juce::String expectedText (const juce::String& lastLine) const
        {
            // The version is written out here and must be changed with the plug-in's. The date
            // comes from buildDate, so the text can be compared on any day; the date itself has
            // its own test.
            return "Q85 Tarv v1.2.5\n\nBuild date: " + q85p::buildDate() + "\n\n" + lastLine;
        }

        juce::uint32 level (float l) const { return theme.colourAt (l).getARGB(); }

        PluginProcessor processor;
        PhosphorTheme theme;
        juce::Component editor;   // stands in for the editor: wider than tall
        std::unique_ptr<VersionWindowGui> window;
        int linkFailures = 0;
    };
}

TEST_F (VersionWindow, TextNamesVersionDateFormatAndSystem)
{
    // Ties this test to Linux: the first comparison uses the system name the processor found for
    // itself.
    EXPECT_EQ (processor.osName, "Linux");
    EXPECT_EQ (window->getAboutText(), expectedText (processor.wrapperTypeName + " plug-in for Linux"));

    struct Case { const char* wrapper; const char* os; const char* lastLine; };
    const Case cases[] = {
        { "LV2", "Linux", "LV2 plug-in for Linux" },
        { "VST3", "Linux", "VST3 plug-in for Linux" },
        { "Standalone", "Linux", "Standalone plug-in for Linux" },
        { "AAX", "Windows 11", "AAX plug-in for Windows" },   // the system's name cut to 7 characters
    };
    for (const auto& c : cases)
    {
        // The window is not rebuilt between rows, so getAboutText must put its text together from
        // the processor's current fields at each call.
        processor.wrapperTypeName = c.wrapper;
        processor.osName = c.os;
        EXPECT_EQ (window->getAboutText(), expectedText (c.lastLine)) << c.wrapper;
    }
}

TEST_F (VersionWindow, TextSizeFollowsTheHeight)
{
    struct Case { int width, height; float size; };
    // The size is 0.048 times the height, whatever the width: 255 gives 12.24 and 500 gives 24.
    const Case cases[] = { { 480, 250, 12.0f }, { 490, 255, 12.24f }, { 960, 500, 24.0f } };
    for (const auto& c : cases)
    {
        window->setSize (c.width, c.height);
        EXPECT_NEAR (window->getTextFontSize(), c.size, 1e-5f) << c.height;
    }

    // The taller window draws a taller text block.
    const auto textHeight = [this] {
        const auto image = q85test::paintComponent (*window);
        const auto w = image.getWidth();
        // Only the right half is copied, so the badge in the left half cannot add to the height
        // measured.
        juce::Image text (juce::Image::ARGB, w / 2, image.getHeight(), true);
        // Pixels of exactly the text colour turn white; blended pixels at the edges of letters are
        // left out, so the height is that of the solid parts.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < w / 2; ++x)
                text.setPixelAt (x, y, q85test::argbAt (image, w - w / 2 + x, y) == level (0.7f) ? juce::Colours::white : background);
        return q85test::boxDifferingFrom (text, background).getHeight();
    };
    window->setSize (480, 250);
    const auto atDesignSize = textHeight();
    window->setSize (960, 500);
    // The type doubles from 12 to 24, but asking for half as much again leaves room for rounding
    // and blended edges. Multiplying before dividing matters, as 3 / 2 in integers would be 1.
    EXPECT_GT (textHeight(), atDesignSize * 3 / 2);
}

TEST_F (VersionWindow, PaintsBadgeBesideTheTextInTheEditor)
{
    // Fixed so that the snapshots read the same whatever wrapper name the processor starts with.
    processor.wrapperTypeName = "LV2";
    open();
    const auto image = q85test::paintComponent (*window);
    q85test::saveSnapshot (image, q85test::overlaySnapshots, "about-window");
    q85test::saveSnapshot (q85test::paintComponent (editor), q85test::overlaySnapshots, "about-window-in-editor");
    q85test::saveSnapshot (q85test::paintComponent (*window, 2.0f), q85test::overlaySnapshots, "about-window-x2");

    const auto w = image.getWidth(), h = image.getHeight();
    EXPECT_TRUE (q85test::pixelIs (image, 0, 0, background.getARGB())) << "outside the rounded corner";
    // At a width of 490 the badge begins near x 56, so x 20 shows the plain body between the frame
    // and the badge.
    EXPECT_TRUE (q85test::pixelIs (image, 20, h / 2, theme.getBaseColour().getARGB()));
    EXPECT_NE (q85test::argbAt (image, 1, h / 2), theme.getBaseColour().getARGB()) << "the frame";

    // The badge: a square of 0.3 W centred at (0.25 W, 0.5 H); the hexagon's first corner above
    // its centre, "Q85" in level 0.85 in its middle.
    const auto cx = juce::roundToInt (0.25f * (float) w), cy = juce::roundToInt (0.5f * (float) h);
    // The hexagon's radius is 0.45 of the badge's side: 0.45 * 147 is about 66, which puts its top
    // corner near y 62 in a window 255 high.
    const auto r = 0.45f * 0.3f * (float) w;
    EXPECT_TRUE (q85test::paintedIn (image, { cx - 2, juce::roundToInt ((float) cy - r) - 2, 4, 4 }, theme.getBaseColour()));
    EXPECT_GT (q85test::countPixels (image, { cx - (int) r, cy - (int) (0.4f * r), 2 * (int) r, (int) (0.8f * r) }, level (0.85f)), 50);
    // Looks for a dimmer mark under "Q85", in 19 rows that start 16 below the centre.
    EXPECT_GT (q85test::countPixels (image, { cx - (int) r, cy + (int) (0.25f * r), 2 * (int) r, (int) (0.3f * r) }, level (0.3f)), 5);

    // The text in level 0.7 in the right half, the link in palette entry 51 at the foot.
    EXPECT_GT (q85test::countPixels (image, { w / 2, 0, w - w / 2, h - 20 }, level (0.7f)), 200);
    const auto linkBounds = window->getLinkButton().getBounds();
    EXPECT_EQ (linkBounds, juce::Rectangle<int> (25, 235, 441, 15));
    EXPECT_GT (q85test::countPixels (image, linkBounds, q85p::sharedPalette()[51].getARGB()), 20);
}

TEST_F (VersionWindow, StacksBadgeOverTextInATallParent)
{
    juce::Component tall;
    tall.setSize (300, 600);
    // Adding the window to a new parent takes it out of the editor. The bounds are set afterwards,
    // so the layout is made inside the tall parent.
    tall.addAndMakeVisible (*window);
    window->setBounds (0, 0, 240, 400);
    const auto image = q85test::paintComponent (*window);
    q85test::saveSnapshot (image, q85test::overlaySnapshots, "about-window-stacked");

    // The badge centred at (0.5 W, 0.15 H), the text in the bottom 0.8 H.
    const auto r = 0.45f * 0.3f * 240.0f;
    // Here the radius is 32.4 and the centre (120, 60), as 0.15 * 400 is 60.
    EXPECT_GT (q85test::countPixels (image, { 120 - (int) r, 60 - (int) (0.4f * r), 2 * (int) r, (int) (0.8f * r) }, level (0.85f)), 10);
    // The text begins at y 80, so pixels in its colour above that can only belong to the badge.
    EXPECT_GT (q85test::countPixels (image, { 0, 0, 240, 400 - 320 }, level (0.7f)), 0) << "the hexagon";
    // Starts at 120 because the hexagon reaches down to about y 92 and shares the text's colour.
    EXPECT_GT (q85test::countPixels (image, { 0, 120, 240, 240 }, level (0.7f)), 100);
    // The window belongs to the fixture and outlives tall, so it is taken out while both exist.
    tall.removeChildComponent (window.get());
}

TEST_F (VersionWindow, TakesItsLinkColourFromItsEditorWhenShown)
{
    const juce::Colour mark (0xff12ab34);
    Palette own;
    own[51] = mark;
    // The callback keeps its own copy of the palette. It is registered after the window was built,
    // so the new colour can only arrive when the window is shown, as the checks before and after
    // open() confirm.
    q85p::registerPaletteOwner (&editor, [own] { q85p::sharedPalette() = own; });

    EXPECT_NE (window->getLinkButton().findColour (juce::HyperlinkButton::textColourId), mark);
    open();
    EXPECT_EQ (window->getLinkButton().findColour (juce::HyperlinkButton::textColourId), mark);
    EXPECT_EQ (q85p::sharedPalette()[51], mark);
}

TEST_F (VersionWindow, ClickBesideTheLinkClosesIt)
{
    const auto link = window->getLinkButton().getBounds().toFloat();
    struct Case { const char* what; juce::Point<float> p; bool closes; };
    // The link's top edge is the border: y 234 closes the window, while the link's centre leaves
    // it open.
    const Case cases[] = {
        { "top left", { 10.0f, 10.0f }, true },
        { "on the text", { 367.0f, 127.0f }, true },
        { "on the badge", { 122.0f, 127.0f }, true },
        { "just above the link", { link.getCentreX(), link.getY() - 1.0f }, true },
        { "on the link", link.getCentre(), false },
    };
    for (const auto& c : cases)
    {
        // Reopens the window that the row before has closed.
        open();
        // Sent straight to the window, not to the button on top of it, so the window itself has to
        // tell from the position whether the link was hit.
        window->mouseDown (q85test::mouseEventAt (*window, c.p));
        EXPECT_EQ (window->isVisible(), ! c.closes) << c.what;
        EXPECT_EQ (window->isOpen, c.closes ? 0 : 1) << c.what;
    }
}

TEST_F (VersionWindow, LinkOpensTheQuickGuideOrTheSiteAndStaysOpen)
{
    constexpr int absent = -1;
    struct Case
    {
        const char* what;
        std::optional<juce::String> site;
        // What each fake tool returns when run: 0 is success, any other number a failure, and
        // absent means it is not installed.
        int xdgOpen, gio;
        juce::String linkText;
        std::vector<juce::StringArray> calls;   // tool name first
        int failures;
    };
    const auto guide = quickGuideUrl();
    // xdg-open is tried first, and gio only if xdg-open is missing or fails. With 3 and 4 both are
    // called, in that order, yet the failure is reported once, not once per tool.
    const Case cases[] = {
        { "no site: the installed quick guide", juce::String(), 0, 0, "Q85 Tarv quick guide", { { "xdg-open", guide } }, 0 },
        { "a site", juce::String ("https://www.example.com/"), 0, 0, "https://www.example.com",
          { { "xdg-open", "https://www.example.com" } }, 0 },
        { "only gio", juce::String(), absent, 0, "Q85 Tarv quick guide", { { "gio", "open", guide } }, 0 },
        { "both fail", juce::String(), 3, 4, "Q85 Tarv quick guide", { { "xdg-open", guide }, { "gio", "open", guide } }, 1 },
        { "no opener at all", juce::String(), absent, absent, "Q85 Tarv quick guide", {}, 1 },
    };
    for (const auto& c : cases)
    {
        q85test::FakeTools tools;
        if (c.xdgOpen != absent)
            tools.install ("xdg-open", c.xdgOpen);
        if (c.gio != absent)
            tools.install ("gio", c.gio);
        // Set before makeWindow, so the new window and its link text are made with this row's
        // site.
        q85p::overrideWebSiteForTesting (c.site);
        makeWindow();
        linkFailures = 0;
        open();
        EXPECT_EQ (window->getLinkButton().getButtonText(), c.linkText) << c.what;

        q85test::click (window->getLinkButton());
        // The opener runs as a separate process, so its call can only be read once it has
        // finished. If that does not happen, the checks below would mean nothing, hence the
        // ASSERT.
        ASSERT_TRUE (q85test::pumpUntilReaped()) << c.what;

        std::vector<juce::StringArray> calls;
        for (const auto& call : tools.calls())
        {
            calls.push_back (call.arguments);
            // Puts the tool's name in front of its arguments, the form in which the table lists
            // the expected calls.
            calls.back().insert (0, call.tool);
        }
        EXPECT_EQ (calls, c.calls) << c.what;
        EXPECT_EQ (linkFailures, c.failures) << c.what;
        EXPECT_TRUE (window->isVisible()) << c.what;
        EXPECT_EQ (window->isOpen, 1) << c.what;
    }
}

TEST_F (VersionWindow, QuickGuideAddressForTheHelpMenu)
{
    // With no override in force both functions give the local guide. Once a site is set they part:
    // the guide address adds its folder to the site, while the About link is the site itself, with
    // both trailing slashes removed.
    EXPECT_EQ (q85p::quickGuideAddress(), quickGuideUrl());
    EXPECT_EQ (q85p::aboutLinkAddress(), quickGuideUrl());
    q85p::overrideWebSiteForTesting (juce::String ("https://www.example.com//"));
    EXPECT_EQ (q85p::webSite(), "https://www.example.com");
    EXPECT_EQ (q85p::quickGuideAddress(), "https://www.example.com/q85_tarv_quick_guide/");
    EXPECT_EQ (q85p::aboutLinkAddress(), "https://www.example.com");
}

TEST_F (VersionWindow, DateIsTheDayOfTheBuild)
{
    struct Case { int year, month, day; const char* text; };
    // A day below 10 is padded with a space, not a zero, so the text keeps the same length; the
    // regular expression below allows for that with its leading space.
    const Case cases[] = {
        { 2026, 12, 7, "Dec  7 2026" },
        { 2027, 1, 27, "Jan 27 2027" },
        { 2028, 2, 29, "Feb 29 2028" },
        { 2030, 10, 1, "Oct  1 2030" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (q85p::formatBuildDate (c.year, c.month, c.day), c.text);

    const auto date = window->getBuildDate();
    EXPECT_EQ (date, q85p::buildDate());
    EXPECT_TRUE (std::regex_match (date.toStdString(), std::regex ("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [ 123][0-9] [0-9]{4}")))
        << date;

    // The date header is rewritten on every build before this program is linked: the date is
    // the day this program was made (or the day before, across midnight).
    const auto madeAt = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getLastModificationTime();
    // JUCE counts months from 0, while formatBuildDate counts from 1.
    const auto dayOf = [] (juce::Time t) { return q85p::formatBuildDate (t.getYear(), t.getMonth() + 1, t.getDayOfMonth()); };
    // If the header is written at 23:59 on the 7th and the program linked at 00:01 on the 8th,
    // only the second comparison matches. The day is taken off the time, not off the day number,
    // so 1 January correctly gives 31 December.
    EXPECT_TRUE (date == dayOf (madeAt) || date == dayOf (madeAt - juce::RelativeTime::days (1)))
        << date << " for a program made " << madeAt.toString (true, true);
}
