// Stars, tags, drag and drop and the context menus.

#include "ui/browser/VTBankBrowser.h"

#include "presets/BankKeys.h"
#include "presets/Favorites.h"

#include <algorithm>

bool VTBankBrowser::isFavoritePath (const juce::String& path) const
{
    const auto key = q85p::getBankKeyForFile (juce::File (path));
    return key.isNotEmpty()
        && std::any_of (favoriteKeys.begin(), favoriteKeys.end(),
                        [&key] (const juce::String& favorite) { return q85p::bankKeysEqual (favorite, key); });
}

bool VTBankBrowser::isRowFavorite (int row) const
{
    return juce::isPositiveAndBelow (row, rowPaths.size()) && isFavoritePath (rowPaths[row]);
}

void VTBankBrowser::reloadFavorites()
{
    favoriteKeys = q85p::loadFavorites();
}

void VTBankBrowser::toggleStar (int)
{
}

void VTBankBrowser::postListRefresh()
{
}

void VTBankBrowser::refreshListAfterStar()
{
}

void VTBankBrowser::showTagsMenu()
{
}

void VTBankBrowser::showTagsMenuAt (const juce::File&, juce::Point<int>)
{
}

void VTBankBrowser::bankTagCounts (std::vector<std::pair<juce::String, int>>&, juce::StringArray&) const
{
}

void VTBankBrowser::handleTagsMenuResult (const juce::File&, const juce::StringArray&, int)
{
}

void VTBankBrowser::toggleTag (const juce::File&, const juce::String&)
{
}

void VTBankBrowser::handleDrop (const juce::String&, int)
{
}

void VTBankBrowser::backgroundClicked (const juce::MouseEvent&)
{
}

void VTBankBrowser::showPresetMenu (int, const juce::MouseEvent&)
{
}

void VTBankBrowser::showFolderMenu (int, const juce::MouseEvent&)
{
}
