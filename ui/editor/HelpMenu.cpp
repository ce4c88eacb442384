/*
 * Turns fixed tables of ids, labels and help lines into the two pages of the help menu, and
 * supplies the guides' file names and the failure messages. buildPages passes each Row through
 * itemFor, picks one of two rows for a switch from its flag, and appends the guides to the second
 * page. The guide tables run in parallel: guide n has id firstManual + n and suffix n, so a new
 * order in one needs the same order in the other. No menu state is kept here; the flags come in as
 * arguments.
 */
#include "ui/editor/HelpMenu.h"

namespace q85p::helpMenu
{
namespace
{
    const juce::String manualNamePrefix = "Q85 Tarv User Guide-";

    // One row of the menu: its id, label and help line.
    struct Row
    {
        int id;
        const char* label;
        const char* help;
    };

    // The row's plain char texts become juce::Strings here. Rows come out enabled, and only the
    // two switches pass a tick.
    InlineMenu::Item itemFor (const Row& row, bool ticked = false)
    {
        return { row.id, row.label, true, ticked, row.help };
    }

    const Row about        { ids::about, "About", "Shows the version of Q85 Tarv." };
    const Row manuals      { ids::manualsLink, "Manuals", "Lists the one-page summary and the user guides." };
    const Row modKeys      { ids::modKeys, "Mod Keys", "Shows the key and click moves for the controls." };
    const Row helpLinesOn  { ids::helpLines, "Tooltip is ON", "Shows a help line for the part under the mouse." };
    // Shares the id and help text of the ON row, so the callback gets the same id in either state.
    // helpLinesOn has to stand above it.
    const Row helpLinesOff { ids::helpLines, "Tooltip is OFF", helpLinesOn.help };
    const Row wheelOn      { ids::mouseWheel, "Mouse Wheel is ON", "Lets the mouse wheel turn the knobs and faders." };
    const Row wheelOff     { ids::mouseWheel, "Mouse Wheel is OFF", wheelOn.help };
    const Row presetFolder { ids::presetFolder, "Open Preset Folder", "Shows your saved files in the file browser." };
    const Row defaultSize  { ids::defaultSize, "Set Default Size", "New instances open at this size." };

    const Row quickGuide   { ids::quickGuide, "Quick Guides", "Opens a one-page summary in your web browser." };
    const char* const manualsHeader = "Manuals";

    const std::array<Row, manualCount> guides { {
        { ids::firstManual + 0, "EN - Dark",  "Opens the English user guide, for the screen." },
        { ids::firstManual + 1, "EN - Print", "Opens the English user guide, for paper." },
        { ids::firstManual + 2, "DE - Dark",  "Opens the German user guide, for the screen." },
        { ids::firstManual + 3, "DE - Print", "Opens the German user guide, for paper." },
        { ids::firstManual + 4, "JA - Dark",  "Opens the Japanese user guide, for the screen." },
        { ids::firstManual + 5, "JA - Print", "Opens the Japanese user guide, for paper." },
    } };

    // A single left angle quotation mark and two blanks before the word.
    InlineMenu::Item backItem()
    {
        // The blanks also end the last hex escape: with the B right after \xb9, the compiler would
        // read it as a further hex digit.
        return { ids::backLink, juce::String::fromUTF8 ("\xe2\x80\xb9  Back"), true, false, "Shows the first page again." };
    }
}

// The header's extern declaration gives this const array external linkage; without it the name
// would be private to this file.
const std::array<const char*, manualCount> manualSuffixes { "EN_D.pdf", "EN.pdf", "DE_D.pdf", "DE.pdf", "JA_D.pdf", "JA.pdf" };

const juce::String guideNotInstalled     = "MANUALS - that guide is not installed yet.";
const juce::String guideNotOpened        = "MANUALS - the system could not open that guide.";
const juce::String quickGuideNotOpened   = "MANUALS - the system could not open the quick guide.";
const juce::String presetFolderNotOpened = "PRESETS - the system could not open the preset folder.";
const juce::String defaultSizeNotSaved   = "SIZE - could not write the Default preset. The default size was NOT changed.";

juce::String manualFileName (int index)
{
    jassert (index >= 0 && index < manualCount);
    // Out of range trips the assertion in a debug build; a release build clamps, so index 7 gives
    // the sixth suffix, JA.pdf.
    return manualNamePrefix + manualSuffixes[(size_t) juce::jlimit (0, manualCount - 1, index)];
}

std::array<juce::String, manualCount> manualPathsIn (const juce::File& folder)
{
    std::array<juce::String, manualCount> paths;
    // No folder, no paths: an empty path reads as a guide that is not installed.
    if (folder.getFullPathName().isNotEmpty())
        for (int i = 0; i < manualCount; ++i)
            paths[(size_t) i] = folder.getChildFile (manualFileName (i)).getFullPathName();
    return paths;
}

std::vector<InlineMenu::Page> buildPages (bool helpLines, bool mouseWheel)
{
    // This page has to be first in the returned list, because backLink (-100) resolves to index 0
    // and manualsLink (-101) to index 1.
    InlineMenu::Page first {
        itemFor (about),
        itemFor (manuals),
        itemFor (modKeys),
        InlineMenu::Item::separator(),
        itemFor (helpLines ? helpLinesOn : helpLinesOff, helpLines),
        itemFor (mouseWheel ? wheelOn : wheelOff, mouseWheel),
        itemFor (presetFolder),
        itemFor (defaultSize),
    };

    InlineMenu::Page second {
        backItem(),
        InlineMenu::Item::header (manualsHeader),
        itemFor (quickGuide),
        InlineMenu::Item::separator(),
    };
    for (const auto& guide : guides)
        second.push_back (itemFor (guide));

    return { std::move (first), std::move (second) };
}
}
