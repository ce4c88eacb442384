// The help menu: its pages in both switch states, where it opens, what each row does (with
// stand-ins for the desktop's openers on PATH), the guides that are not installed, the lines a
// failed open leaves in the help strip, and pictures of both pages.

#include "EditorTestSupport.h"

#include "platform/FakeTools.h"
#include "platform/FileUri.h"
#include "platform/Folders.h"
#include "presets/BankFolder.h"
#include "presets/GlobalSettings.h"
#include "ui/editor/HelpMenu.h"

#include <cmath>
#include <optional>

namespace
{
    namespace ids = q85p::helpMenu::ids;

    // A row as the menu shows it: kind ('r' row, 's' separator, 'h' header), id, text, tick, help.
    struct Row
    {
        // Every field takes part in the comparison, so one differing help text fails a whole page.
        char kind;
        int id;
        juce::String text;
        bool ticked;
        juce::String help;

        bool operator== (const Row& other) const
        {
            return kind == other.kind && id == other.id && text == other.text && ticked == other.ticked && help == other.help;
        }
    };

    // googletest finds this by argument-dependent lookup, so it has to stay in the same namespace
    // as Row. Without it a failed page comparison would print raw bytes instead of readable rows.
    void PrintTo (const Row& row, std::ostream* out)
    {
        *out << row.kind << " " << row.id << " \"" << row.text << "\" " << (row.ticked ? "ticked" : "-") << " \"" << row.help << "\"";
    }

    // Flattens a page so that it can be compared with a literal list in one expectation.
    // Separators and headers get id 0 whatever the menu gave them, and the enabled state is
    // checked here, for ordinary rows only, since Row has no field for it.
    std::vector<Row> rowsOf (const InlineMenu::Page& page)
    {
        std::vector<Row> rows;
        for (const auto& item : page)
        {
            const char kind = item.isSeparator ? 's' : item.isHeader ? 'h' : 'r';
            if (kind == 'r')
                EXPECT_TRUE (item.enabled) << item.text;
            rows.push_back ({ kind, kind == 'r' ? item.id : 0, item.text, item.ticked, item.help });
        }
        return rows;
    }

    const juce::String fileManagerDestination = "--dest=org.freedesktop.FileManager1";

    class HelpMenuTest : public q85test::EditorTest
    {
    protected:
        // The site override and the mouse wheel switch are static and outlive the editor, so they
        // are put back for later tests in the same process. RowsWithoutAnActionDoNothing expects
        // to find the wheel switch at 1 without setting it.
        void TearDown() override
        {
            q85p::overrideWebSiteForTesting (std::nullopt);
            PluginProcessor::mouseWheelEnabled = 1;
            EditorTest::TearDown();
        }

        // Keeps the 780 by 577 proportions at other widths: 600 gives 443.85, so a height of 444,
        // and 410 gives 303.29, so 303.
        PluginEditor& openEditorAt (int width)
        {
            auto& e = openEditor();
            e.setSize (width, (int) std::nearbyint (width * 577.0 / 780.0));
            return e;
        }

        /** Opens the help menu and picks a row by its id, as a click on it would. */
        void pick (int id)
        {
            editor->showHelpMenu();
            // A failed ASSERT returns from this helper only. It keeps choose() from running on a
            // hidden menu, but the calling test goes on.
            ASSERT_TRUE (editor->getInlineMenu().isVisible());
            editor->getInlineMenu().choose (id);
        }

        juce::String helpLine() { return editor->getTooltipStrip().getRequested(); }

        /** Every tool call, the tool's name first. */
        static std::vector<juce::StringArray> callsOf (const q85test::FakeTools& tools)
        {
            // With the tool's name put in front, a whole call compares as one list. The arguments
            // stay separate entries, so a path that was split at its spaces would show up as a
            // longer list.
            std::vector<juce::StringArray> calls;
            for (const auto& call : tools.calls())
            {
                calls.push_back (call.arguments);
                calls.back().insert (0, call.tool);
            }
            return calls;
        }

        // The index starts at 0 and matches the row with id firstManual + index, which is how the
        // tests pair a row with its file.
        static juce::File guideFile (int index)
        {
            return platform::userGuidesFolder().getChildFile (q85p::helpMenu::manualFileName (index));
        }

        static void install (const juce::File& file)
        {
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            ASSERT_TRUE (file.replaceWithText ("%PDF-1.7\n"));
        }
    };
}

// Only the first page depends on the switches, so the second is built once and must come out the
// same in both passes.
TEST_F (HelpMenuTest, PagesInBothSwitchStates)
{
    // The label holds bytes outside ASCII, which juce::String does not take from a plain char
    // pointer, hence fromUTF8.
    const auto back = juce::String::fromUTF8 ("\xe2\x80\xb9  Back");
    // Negative ids are links to a page, counted down from -100: -100 leads to page 0 and -101 to
    // page 1. The zeros on the header and the separator come from rowsOf, not from the menu.
    const std::vector<Row> secondPage {
        { 'r', -100, back, false, "Shows the first page again." },
        { 'h', 0, "Manuals", false, "" },
        { 'r', 4, "Quick Guides", false, "Opens a one-page summary in your web browser." },
        { 's', 0, "", false, "" },
        { 'r', 8, "EN - Dark", false, "Opens the English user guide, for the screen." },
        { 'r', 9, "EN - Print", false, "Opens the English user guide, for paper." },
        { 'r', 10, "DE - Dark", false, "Opens the German user guide, for the screen." },
        { 'r', 11, "DE - Print", false, "Opens the German user guide, for paper." },
        { 'r', 12, "JA - Dark", false, "Opens the Japanese user guide, for the screen." },
        { 'r', 13, "JA - Print", false, "Opens the Japanese user guide, for paper." },
    };

    for (const bool on : { false, true })
    {
        // For the two switch rows the label and the tick must change together; the other rows are
        // the same in both states.
        const std::vector<Row> firstPage {
            { 'r', 1, "About", false, "Shows the version of Q85 Tarv." },
            { 'r', -101, "Manuals", false, "Lists the one-page summary and the user guides." },
            { 'r', 18, "Mod Keys", false, "Shows the key and click moves for the controls." },
            { 's', 0, "", false, "" },
            { 'r', 17, on ? "Tooltip is ON" : "Tooltip is OFF", on, "Shows a help line for the part under the mouse." },
            { 'r', 19, on ? "Mouse Wheel is ON" : "Mouse Wheel is OFF", on, "Lets the mouse wheel turn the knobs and faders." },
            { 'r', 14, "Open Preset Folder", false, "Shows your saved files in the file browser." },
            { 'r', 15, "Set Default Size", false, "New instances open at this size." },
        };

        // The editor reads both switches when it opens the menu.
        PluginProcessor::tooltipsEnabled = on ? 1 : 0;
        PluginProcessor::mouseWheelEnabled = on ? 1 : 0;
        openEditorAt (780).showHelpMenu();
        const auto& pages = editor->getInlineMenu().getPages();
        // An ASSERT, because the lines below index both pages.
        ASSERT_EQ (pages.size(), 2u);
        EXPECT_EQ (rowsOf (pages[0]), firstPage) << on;
        EXPECT_EQ (rowsOf (pages[1]), secondPage) << on;
        EXPECT_EQ (editor->getInlineMenu().getPage(), 0);
    }
}

// The menu is laid out in unscaled units, 780 wide at any editor size, and then scaled by a
// transform. Positions measured in the editor are therefore divided by the scale before they are
// compared with the menu's bounds.
TEST_F (HelpMenuTest, HangsFromTheMenuButtonAndStaysAboveTheHelpLine)
{
    for (const int width : { 410, 780 })
    {
        auto& e = openEditorAt (width);
        const float s = e.getUiScale();
        const auto& strip = e.getTooltipStrip();
        // getBounds() leaves out a component's own transform, so it is applied here to get the
        // strip's top edge in editor coordinates.
        const float stripTop = strip.getBounds().toFloat().transformedBy (strip.getTransform()).getY();
        // Rounded down, so that a partly covered unit row counts as belonging to the help line and
        // not to the menu's area.
        const int visible = (int) std::floor (stripTop / s);

        e.showHelpMenu();
        const auto& menu = e.getInlineMenu();
        auto& top = e.getTopStrip();
        const auto corner = e.getLocalPoint (&top, top.getMenuButtonBounds().getBottomLeft().toFloat());
        const juce::Point<int> anchor (juce::roundToInt (corner.x / s), juce::roundToInt (corner.y / s));
        // Hanging from the corner, moved left only as far as the editor's right edge asks.
        EXPECT_EQ (menu.getY(), anchor.y) << width;
        // With a menu 150 wide and a padding of 4, the furthest left edge allowed is 780 - 4 - 150
        // = 626; an anchor left of that is used as it is.
        EXPECT_EQ (menu.getX(), juce::jmin (anchor.x, 780 - InlineMenu::padding - menu.getWidth())) << width;
        EXPECT_EQ (menu.getTransform(), juce::AffineTransform::scale (s)) << width;
        // The backdrop ends where the help line begins, so the strip stays uncovered while the
        // menu is open.
        EXPECT_EQ (menu.backdrop.getBounds(), juce::Rectangle<int> (0, 0, 780, visible)) << width;
        EXPECT_LE (menu.getBottom(), visible) << width;

        // Anchored below the help line (as a browser row near the foot would be), it moves up.
        e.showInlineMenu (e, { 10, e.getHeight() - 2 }, { InlineMenu::Item (7, "Row") }, [] (int) {});
        EXPECT_LE (menu.getBottom(), visible) << width;
        EXPECT_EQ (menu.backdrop.getBounds(), juce::Rectangle<int> (0, 0, 780, visible)) << width;
        e.getInlineMenu().dismiss();
    }
}

TEST_F (HelpMenuTest, SwitchesFlipPersistAndRelabel)
{
    // The flag is held by reference, so each case sets and reads the live static switch and not a
    // copy of it.
    struct Case
    {
        int id;
        std::atomic<int>& flag;
        const char* key;
        juce::String onLabel, offLabel;
    };
    const Case cases[] = {
        { ids::helpLines, PluginProcessor::tooltipsEnabled, q85p::settingsKeys::tooltips, "Tooltip is ON", "Tooltip is OFF" },
        { ids::mouseWheel, PluginProcessor::mouseWheelEnabled, q85p::settingsKeys::mouseWheel, "Mouse Wheel is ON", "Mouse Wheel is OFF" },
    };
    for (const auto& c : cases)
    {
        // Starting from 0 fixes the order of the loop below: the first pick must switch on and the
        // second must switch off again.
        c.flag = 0;
        openEditorAt (780);
        for (const bool on : { true, false })
        {
            pick (c.id);
            EXPECT_EQ (c.flag.load(), on ? 1 : 0) << c.key;
            // The fallback "?" is neither "0" nor "1", so a setting that was never written fails
            // here instead of passing as off.
            EXPECT_EQ (q85p::readGlobalSetting (c.key, "?"), on ? "1" : "0") << c.key;

            // The pick closed the menu, and labels are made when it opens, so it is opened again
            // to see the new text and tick.
            editor->showHelpMenu();
            const auto& firstPage = editor->getInlineMenu().getPages().at (0);
            // Looked up by id, so that moving the row within the page does not break this test.
            const auto row = std::find_if (firstPage.begin(), firstPage.end(), [&c] (const auto& item) { return item.id == c.id; });
            ASSERT_NE (row, firstPage.end());
            EXPECT_EQ (row->text, on ? c.onLabel : c.offLabel) << c.key;
            EXPECT_EQ (row->ticked, on) << c.key;
            editor->getInlineMenu().dismiss();
        }
    }
}

TEST_F (HelpMenuTest, EachOpeningRowHandsItsTargetToTheOpenerAsOneArgument)
{
    // Every guide and the quick guide must exist as files, because a row whose guide is missing
    // only reports that and starts no opener.
    for (int i = 0; i < q85p::helpMenu::manualCount; ++i)
        install (guideFile (i));
    install (q85p::installedQuickGuide());
    const auto bankRoot = q85p::getBankRoot();
    ASSERT_TRUE (bankRoot.isDirectory());

    // An empty optional for the site means no override, the same value TearDown uses to remove
    // one. The call is the complete command expected, tool name first.
    struct Case
    {
        const char* what;
        int id;
        std::optional<juce::String> site;
        juce::StringArray call;
    };
    const auto quickGuideUrl = platform::fileUri (q85p::installedQuickGuide());
    // The quick guide is installed in all of these cases, so the second one also shows that a
    // configured site is preferred to the installed copy. The quick guide is passed as a file URI,
    // the user guides below as plain paths, and the preset folder as a URI inside a D-Bus
    // ShowFolders call.
    std::vector<Case> cases {
        { "quick guide installed", ids::quickGuide, juce::String(), { "xdg-open", quickGuideUrl } },
        { "quick guide on the site", ids::quickGuide, juce::String ("https://www.example.com"),
          { "xdg-open", "https://www.example.com/q85_tarv_quick_guide/" } },
        { "preset folder", ids::presetFolder, std::nullopt,
          { "dbus-send", "--session", "--print-reply", fileManagerDestination, "/org/freedesktop/FileManager1",
            "org.freedesktop.FileManager1.ShowFolders", "array:string:" + platform::fileUri (bankRoot), "string:" } },
    };
    for (int i = 0; i < q85p::helpMenu::manualCount; ++i)
        cases.push_back ({ "a guide", ids::firstManual + i, std::nullopt, { "xdg-open", guideFile (i).getFullPathName() } });

    openEditorAt (780);
    // Pins one path to a literal. The other expectations are built with manualFileName and could
    // not notice a wrong file name. This name also contains spaces, which makes it a real check of
    // the single argument.
    EXPECT_EQ (editor->getManualPaths()[0], platform::userGuidesFolder().getFullPathName() + "/Q85 Tarv User Guide-EN_D.pdf");
    for (const auto& c : cases)
    {
        // Made anew for each case, so the recorded calls belong to this case alone. All three
        // tools are present and succeed, so a wrong tool or a needless second attempt would appear
        // in the list.
        q85test::FakeTools tools;
        tools.install ("dbus-send", 0);
        tools.install ("xdg-open", 0);
        tools.install ("gio", 0);
        q85p::overrideWebSiteForTesting (c.site);

        pick (c.id);
        // The opener runs as a child process. Its call is read only after it has ended and been
        // collected.
        ASSERT_TRUE (q85test::pumpUntilReaped()) << c.what;
        EXPECT_EQ (callsOf (tools), std::vector<juce::StringArray> { c.call }) << c.what << " " << c.id;
        EXPECT_FALSE (editor->isMessageShowing()) << c.what << " " << c.id;
    }
}

TEST_F (HelpMenuTest, AGuideThatIsNotARegularFileIsNotInstalled)
{
    const auto guide = guideFile (0);
    ASSERT_TRUE (guide.getParentDirectory().createDirectory());
    // prepare() runs after the guides folder has been emptied and builds the state to test. It
    // returns void, as an ASSERT inside a lambda requires.
    struct Case
    {
        const char* what;
        int id;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        { "missing", ids::firstManual, [] {} },
        { "a folder of that name", ids::firstManual, [&guide] { ASSERT_TRUE (guide.createDirectory()); } },
        { "a dangling link", ids::firstManual,
          [&guide] { ASSERT_TRUE (guide.getSiblingFile ("gone.pdf").createSymbolicLink (guide, true)); } },
        { "no quick guide installed and no site", ids::quickGuide, [] {} },
    };
    q85p::overrideWebSiteForTesting (juce::String());
    for (const auto& c : cases)
    {
        // Removes the folder or link the previous case left under the guide's name; the parent is
        // then made again so that prepare() can put something in it.
        ASSERT_TRUE (platform::userGuidesFolder().deleteRecursively());
        ASSERT_TRUE (guide.getParentDirectory().createDirectory());
        c.prepare();
        q85test::FakeTools tools;
        // The openers are there and would succeed, so the empty call list below shows that the
        // guide was turned down before anything was started.
        tools.install ("xdg-open", 0);
        tools.install ("gio", 0);

        openEditorAt (780);
        pick (c.id);
        EXPECT_EQ (helpLine(), "MANUALS - that guide is not installed yet.") << c.what;
        EXPECT_TRUE (editor->isMessageShowing()) << c.what;
        EXPECT_TRUE (tools.calls().empty()) << c.what;
    }

    // An empty path, as a guides folder that cannot be named leaves, reads the same.
    editor->openManual ({});
    EXPECT_EQ (helpLine(), "MANUALS - that guide is not installed yet.");
}

TEST_F (HelpMenuTest, AFailedOpenLeavesOneLineForFourSeconds)
{
    install (guideFile (3));
    install (q85p::installedQuickGuide());
    // Exit statuses are not negative, so -1 cannot be mistaken for one.
    constexpr int absent = -1;
    struct Case
    {
        const char* what;
        int id;
        int status;   // of every opener, or absent: none on PATH, so nothing starts
        juce::String line;
    };
    // The wording depends on what was to be opened, not on how it failed: a non-zero status and a
    // missing tool must give the same line.
    const Case cases[] = {
        { "a guide, the openers fail", ids::firstManual + 3, 3, "MANUALS - the system could not open that guide." },
        { "a guide, no opener", ids::firstManual + 3, absent, "MANUALS - the system could not open that guide." },
        { "quick guide, the openers fail", ids::quickGuide, 4, "MANUALS - the system could not open the quick guide." },
        { "quick guide, no opener", ids::quickGuide, absent, "MANUALS - the system could not open the quick guide." },
        { "preset folder, every way fails", ids::presetFolder, 1, "PRESETS - the system could not open the preset folder." },
        { "preset folder, no way", ids::presetFolder, absent, "PRESETS - the system could not open the preset folder." },
    };
    for (const auto& c : cases)
    {
        q85test::FakeTools tools;
        if (c.status != absent)
            for (const auto* tool : { "dbus-send", "xdg-open", "gio" })
                tools.install (tool, c.status);

        openEditorAt (780);
        pick (c.id);
        // A failing opener is known to have failed only once it has exited, so the line can be
        // checked only after this.
        ASSERT_TRUE (q85test::pumpUntilReaped()) << c.what;
        EXPECT_EQ (helpLine(), c.line) << c.what;

        // Tests the limit from both sides with the test's own clock: at 3999 ms the line still
        // stands, and one millisecond later, at 4000, it is gone. The tick is what makes the strip
        // look at the clock again.
        clock.advanceMilliseconds (3999);
        tickHelpLine();
        EXPECT_EQ (helpLine(), c.line) << c.what;
        clock.advanceMilliseconds (1);
        tickHelpLine();
        EXPECT_EQ (helpLine(), juce::String()) << c.what;
    }
}

TEST_F (HelpMenuTest, AFailureReportedAfterTheEditorClosedReachesNobody)
{
    install (guideFile (0));
    q85test::FakeTools tools;
    // Both openers fail, with different statuses, so the second is tried after the first and the
    // final result is a failure that would normally be shown in the editor.
    tools.install ("xdg-open", 3);
    tools.install ("gio", 4);

    openEditorAt (780);
    pick (ids::firstManual);
    // Closed before any result is pumped, so the failure arrives when there is no editor left. The
    // handler must cope with that and must not touch the destroyed object.
    editor.reset();

    ASSERT_TRUE (q85test::pumpUntilReaped());
    const auto calls = tools.calls();
    ASSERT_EQ (calls.size(), 2u);   // gio was still tried, and both were collected
    for (const auto& call : calls)
        EXPECT_TRUE (q85test::processIsGone (call.pid)) << call.tool;
}

TEST_F (HelpMenuTest, SetDefaultSizeStoresTheWidthOrSaysWhyNot)
{
    // Written: the Default takes the width and nothing is said. Blocked by a folder where the
    // Default belongs: the width is not stored and one line says so.
    for (const bool blocked : { false, true })
    {
        SCOPED_TRACE (blocked ? "blocked" : "written");
        const auto defaultFile = q85p::getDefaultPresetFile();
        // Clears a file as well as a folder, and also succeeds when there is nothing there, so
        // both passes start without a Default.
        ASSERT_TRUE (defaultFile.deleteRecursively());
        if (blocked)
            ASSERT_TRUE (defaultFile.createDirectory());

        openEditorAt (600);
        // At this point a folder may occupy the file's path, which makes the write fail without
        // changing any permissions.
        pick (ids::defaultSize);
        EXPECT_EQ (editor->isMessageShowing(), blocked);
        if (blocked)
            EXPECT_EQ (helpLine(), "SIZE - could not write the Default preset. The default size was NOT changed.");
        else
            EXPECT_EQ (q85p::readDefaultWindowWidth(), 600);
        // The editor goes first, then whatever now stands at the Default's path, so the next pass
        // and later tests do not meet a stored width of 600.
        editor.reset();
        ASSERT_TRUE (defaultFile.deleteRecursively());
    }
}

TEST_F (HelpMenuTest, AboutAndModKeysOpenTheirOverlays)
{
    openEditorAt (780);
    pick (ids::about);
    EXPECT_EQ (editor->getVersionWindow().isOpen, 1);
    EXPECT_TRUE (editor->getVersionWindow().isVisible());
    // The second overlay is tested in a new editor, so the version window opened above cannot
    // influence it.
    editor.reset();

    openEditorAt (780);
    pick (ids::modKeys);
    EXPECT_TRUE (editor->getModKeysCard().isVisible());
    EXPECT_TRUE (editor->getModKeysCard().backdrop.isVisible());
}

TEST_F (HelpMenuTest, RowsWithoutAnActionDoNothing)
{
    q85test::FakeTools tools;
    tools.install ("xdg-open", 0);
    openEditorAt (780);
    // Calls the handler directly, as most of these ids have no row to pick. 0 is what headers and
    // separators count as here, 2, 3, 5, 16 and 20 appear on neither page, and -100 and -101 are
    // page links, which the menu follows itself.
    for (const int id : { 0, 2, 3, 5, 16, 20, -100, -101 })
        editor->handleHelpMenuResult (id);
    EXPECT_FALSE (editor->isMessageShowing());
    EXPECT_TRUE (tools.calls().empty());
    EXPECT_EQ (PluginProcessor::tooltipsEnabled.load(), 0);
    EXPECT_EQ (PluginProcessor::mouseWheelEnabled.load(), 1);
}

TEST_F (HelpMenuTest, SnapshotsOfBothPages)
{
    // Switched on so that the highlighted row's help line is in the picture too.
    PluginProcessor::tooltipsEnabled = 1;
    auto& e = openEditorAt (780);
    e.showHelpMenu();
    auto& menu = e.getInlineMenu();
    const auto background = juce::Colour (PhosphorTheme::baseArgb);

    for (const int page : { 0, 1 })
    {
        menu.goToPage (page);
        // The row under the mouse, its help line in the strip.
        const int row = page == 0 ? 4 : 2;
        // The middle of the wanted row, by adding up what lies above it. With the padding at 4,
        // rows at 22, headers at 18 and separators at 7, page 0 gives 4 + 66 + 7 + 11 = 88, the
        // tooltip row, and page 1 gives 4 + 22 + 18 + 11 = 55, Quick Guides.
        const int y = InlineMenu::padding + (page == 0 ? 3 * InlineMenu::rowHeight + InlineMenu::separatorHeight
                                                       : InlineMenu::rowHeight + InlineMenu::headerHeight)
                    + InlineMenu::rowHeight / 2;
        menu.mouseMove (q85test::mouseEventAt (menu, { 40.0f, (float) y }));
        ASSERT_EQ (menu.getHighlightRow(), row);

        // The timer is driven by hand, so the fade ends at the same point on each run, whatever
        // the machine's speed.
        for (int tick = 0; tick < 40; ++tick)
            e.getTooltipStrip().timerCallback();   // the help line's fade, settled
        const auto image = q85test::paintComponent (e);
        q85test::saveSnapshot (image, "help-menu", "page-" + juce::String (page));
        const auto box = menu.getBoundsInParent().toFloat().transformedBy (menu.getTransform()).toNearestInt().reduced (2);
        // This only asks that something other than the base colour was drawn inside the menu's
        // box; it does not judge the picture.
        EXPECT_FALSE (q85test::boxDifferingFrom (image.getClippedImage (box), background).isEmpty()) << page;
    }
}
