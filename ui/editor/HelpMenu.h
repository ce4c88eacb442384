#pragma once

#include "ui/editor/InlineMenu.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The editor's help menu as data: the ids its rows hand back, its two pages, the user guides'
// file names and the messages its actions show, written once. The editor builds the pages
// afresh at each opening, so the two switch rows always show the current state.
namespace q85p::helpMenu
{
    namespace ids
    {
        inline constexpr int about = 1;
        inline constexpr int quickGuide = 4;
        inline constexpr int firstManual = 8;     // 8..13, in the order of manualSuffixes
        inline constexpr int lastManual = 13;
        inline constexpr int presetFolder = 14;
        inline constexpr int defaultSize = 15;
        inline constexpr int helpLines = 17;
        inline constexpr int modKeys = 18;
        inline constexpr int mouseWheel = 19;

        // Links turn the page inside the menu and never reach the result callback.
        inline constexpr int backLink = InlineMenu::Item::firstPageLinkId;          // to page 0
        inline constexpr int manualsLink = InlineMenu::Item::firstPageLinkId - 1;   // to page 1
    }

    inline constexpr int manualCount = ids::lastManual - ids::firstManual + 1;

    /** The guides' name endings in menu order: English, German, Japanese, each first for the
        screen (dark, "_D") and then for paper. */
    extern const std::array<const char*, manualCount> manualSuffixes;

    /** "Q85 Tarv User Guide-" + the suffix of guide 0..5. */
    juce::String manualFileName (int index);

    /** The six guides' full paths in a folder, in menu order. */
    std::array<juce::String, manualCount> manualPathsIn (const juce::File& folder);

    /** Page 0 (About, the Manuals link, Mod Keys, the two switches, the preset folder, the
        default size) and page 1 (Back, the quick guide, the six guides), every row enabled. */
    std::vector<InlineMenu::Page> buildPages (bool helpLinesOn, bool mouseWheelOn);

    extern const juce::String guideNotInstalled;
    extern const juce::String guideNotOpened;
    extern const juce::String quickGuideNotOpened;
    extern const juce::String presetFolderNotOpened;
    extern const juce::String defaultSizeNotSaved;
}
