// What the two lists hold and how they follow the disk: the folder list, the three views of
// "files", the synchronous rescan, the adoption of a poll pass, the search and its hint, the
// bank-wide walk list and the step context.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/BankKeys.h"
#include "presets/Favorites.h"
#include "presets/PresetRules.h"
#include "processor/PluginProcessor.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/PathLists.h"

#include <algorithm>

namespace
{
    namespace text = q85p::browsertext;

    bool isExistingFile (const juce::String& path)
    {
        return path.isNotEmpty() && juce::File (path).existsAsFile();
    }

    juce::String pathBelowRoot (const juce::String& path, const juce::String& root)
    {
        return juce::File (path).getRelativePathFrom (juce::File (root));
    }
}

//==============================================================================
juce::int64 VTBankBrowser::bankFingerprint()
{
    const auto root = q85p::getBankRoot();
    // The null arguments leave the walk's return value as its sole result here, and a bank root
    // that is not a directory gives 0.
    int noBudget = 0;
    return root.isDirectory() ? q85p::walkBankFolder (root, root, nullptr, nullptr, nullptr, noBudget) : 0;
}

void VTBankBrowser::rescanBank()
{
    const auto root = q85p::getBankRoot();
    // Taken before the lists are read, so a change that lands during the rescan still differs from
    // this value and a later pass can report it.
    const auto fingerprint = bankFingerprint();

    // The folder and the preset are kept as paths, since their indices may shift once the lists
    // are rebuilt. An index of -1 (no selection) reads as an empty string.
    const auto keptFolder = folderPaths[currentFolder];
    const auto keptPreset = rowPaths[files.getSelectedRow()];

    folderPaths.clear();
    rowPaths.clear();
    descriptionCache.clear();

    if (root.getFullPathName().isEmpty() || ! root.exists())
        q85p::createBankFolder (root);

    juce::StringArray subFolders;
    q85p::listBankFolders (root, subFolders);
    // The sub-folders are sorted on their own and the root goes in ahead of them, so index 0 stays
    // the root, which folderDepth and folderLabel rely on.
    std::sort (subFolders.begin(), subFolders.end(),
               [] (const juce::String& a, const juce::String& b) { return q85p::comparePresetPaths (a, b) < 0; });
    folderPaths.add (root.getFullPathName());
    folderPaths.addArray (subFolders);
    folderSetStamp = folderSetFingerprint();
    // Zero marks the walk list as stale. folderSetFingerprint never returns 0, so the next
    // bankWalkList call reads the folders again.
    walkListStamp = 0;
    // A folder that has gone gives -1, which becomes 0, so the view falls back to the bank root.
    currentFolder = juce::jmax (0, indexOfFolder (juce::File (keptFolder)));

    // One visible file or folder directly under the root is enough: the iterator differs from the
    // end iterator as soon as it has found an entry.
    bankHasContent = root.isDirectory()
                  && juce::RangedDirectoryIterator (root, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles)
                         != juce::RangedDirectoryIterator();
    // Pruning goes before loading so that favoriteKeys holds what is left, and both go before the
    // switch, where a search with the star filter on reads those keys.
    q85p::pruneMissingFavorites (bankHasContent);
    favoriteKeys = q85p::loadFavorites();

    switch (listMode)
    {
        case ListMode::folder:    showFolder (currentFolder); break;
        case ListMode::favorites: showFavorites(); break;
        case ListMode::search:    runSearch(); break;
    }
    cats.updateContent();
    // The row is asked for after the switch because runSearch can fall back to folder mode when
    // the box holds no words.
    cats.selectRow (catsRowForMode());

    reselectPath (keptPreset);

    // The new generation makes a pass already under way count as outdated, so handlePollResult
    // does not report what this rescan has just read.
    lastBankFingerprint = fingerprint;
    ++rescanGeneration;
}

void VTBankBrowser::noteOwnBankWrite()
{
    lastBankFingerprint = bankFingerprint();
    // A pass under way carries the older generation and so reports nothing.
    ++rescanGeneration;
}

void VTBankBrowser::reselectPath (const juce::String& path)
{
    if (const auto row = q85p::lastIndexOfPath (rowPaths, path); row >= 0)
        files.selectRow (row);
}

//==============================================================================
void VTBankBrowser::showFolder (int folder)
{
    // An index out of range leaves the mode, the list and the selection as they were.
    if (! juce::isPositiveAndBelow (folder, folderPaths.size()))
        return;
    listMode = ListMode::folder;
    currentFolder = folder;
    rowPaths = q85p::listFolderPresets (juce::File (folderPaths[folder]));
    files.updateContent();
    files.deselectAllRows();
    infoText.clear();
    repaint();
}

void VTBankBrowser::showFavorites()
{
    // currentFolder is left alone here, so it still names the folder to go back to.
    listMode = ListMode::favorites;
    rowPaths.clear();
    for (const auto& file : q85p::getFavoriteFiles())
        rowPaths.add (file.getFullPathName());
    files.updateContent();
    files.deselectAllRows();
    infoText.clear();
    repaint();
}

void VTBankBrowser::runSearch()
{
    const auto words = q85p::splitSearchTerms (searchBox.getText());
    // A box without words ends the search instead of matching the whole bank.
    if (words.isEmpty())
    {
        clearSearch();
        return;
    }

    listMode = ListMode::search;
    rowPaths.clear();
    matchCount = 0;

    // Until a first index has been adopted the list is empty and the count reads "0 / 0";
    // searchHintText then says that the bank is still being read.
    if (bankIndex != nullptr)
        for (const auto& entry : bankIndex->entries)
        {
            // The index can be older than a deletion made here, so removed presets are skipped
            // until a newer pass has seen the disk without them.
            if (isPendingRemoved (entry.path))
                continue;
            if (starFilter && ! isFavoritePath (entry.path))
                continue;

            // A plain word is looked for in the entry's search text, a word starting with '#' in
            // its tags, where a part is enough: "#le" finds the tag "lead". Every word has to
            // match, so "warm #le" needs both.
            const auto matches = [&entry] (const juce::String& word)
            {
                if (! word.startsWithChar ('#'))
                    return entry.searchText.contains (word);
                const auto tag = word.substring (1);
                return std::any_of (entry.foldedTags.begin(), entry.foldedTags.end(),
                                    [&tag] (const juce::String& folded) { return folded.contains (tag); });
            };
            if (! std::all_of (words.begin(), words.end(), matches))
                continue;

            // Counting goes on after the list is full, so the label shows rows listed against
            // presets found, such as "3 / 3" while below the limit.
            ++matchCount;
            if (rowPaths.size() < text::listedSearchRows)
                rowPaths.add (entry.path);
        }

    searchCountLabel.setText (juce::String (rowPaths.size()) + " / " + juce::String (matchCount), juce::dontSendNotification);
    files.updateContent();
    files.deselectAllRows();
    infoText.clear();
    files.repaint();
    cats.repaint();
    repaint();
}

void VTBankBrowser::clearSearch()
{
    searchBox.setText ({}, false);
    matchCount = 0;
    searchCountLabel.setText ({}, juce::dontSendNotification);
    // From folder or favourites mode the shown list stays. From a search the last folder returns,
    // its row shifted by 2 for Favorites and Search above the folders.
    if (listMode == ListMode::search)
    {
        showFolder (currentFolder);
        cats.selectRow (currentFolder + 2);
    }
    cats.repaint();
    repaint();
}

//==============================================================================
void VTBankBrowser::adoptPollResult (juce::int64 fingerprint, BankIndexPtr index, int removals, int rescans)
{
    // The generation travels in a member for this one call. Calling handlePollResult directly
    // leaves it at -1, which skips the check for an outdated pass.
    passRescanGeneration = rescans;
    handlePollResult (fingerprint, std::move (index), removals);
}

void VTBankBrowser::handlePollResult (juce::int64 fingerprint, BankIndexPtr index, int removals)
{
    // A delivered index is adopted even when the fingerprint is dropped further down, since the
    // two are judged by separate generations.
    if (index != nullptr)
    {
        bankIndex = std::move (index);
        // Only a pass that started after the last removal has seen the disk without it.
        if (removals == removalGeneration)
        {
            pendingRemovedPaths.clear();
            pendingRemovedFolders.clear();
        }
        if (isVisible() && listMode == ListMode::search && ! savePanel.isVisible())
        {
            // runSearch clears the selection and the info line, so both are saved and put back to
            // keep a background pass from disturbing the user. The info text is restored last,
            // after the reselection.
            const auto keptPath = rowPaths[files.getSelectedRow()];
            const auto keptInfo = infoText;
            runSearch();
            files.updateContent();
            reselectPath (keptPath);
            infoText = keptInfo;
        }
        if (isVisible())
            repaint();
    }

    const auto passGeneration = passRescanGeneration;
    // Reset before any return so that the value cannot leak into the next result. For example, a
    // pass started at generation 4 is dropped here once a rescan has raised the count to 5.
    passRescanGeneration = -1;
    // A pass that started before a rescan (or an own write) has nothing new to report.
    if (passGeneration >= 0 && passGeneration != rescanGeneration)
        return;
    // While the browser is hidden or a panel is up, lastBankFingerprint stays as it is, so the
    // difference remains for a later pass to report.
    if (isVisible() && fingerprint != lastBankFingerprint && ! savePanel.isVisible() && ! warningPanel.isVisible())
    {
        lastBankFingerprint = fingerprint;
        rescanBank();
        postMessage (text::bankChanged);
    }
}

//==============================================================================
juce::int64 VTBankBrowser::folderSetFingerprint() const
{
    // The sum is unsigned so that overflow wraps harmlessly. It mixes each folder's path with its
    // write time, so a folder added, removed or touched shifts the stamp.
    auto sum = (juce::uint64) (folderPaths.size() + 1);
    for (const auto& path : folderPaths)
        sum += (juce::uint64) path.hashCode64() + (juce::uint64) platform::getLastWriteTimeMs (juce::File (path));
    // 0 is reserved for "no walk list cached", so a sum that wraps to it is turned into 1.
    return sum == 0 ? 1 : (juce::int64) sum;
}

juce::StringArray VTBankBrowser::bankWalkList()
{
    // The stamp is taken before the folders are listed: a change during the listing leaves an
    // older stamp behind, and the next call lists again.
    const auto stamp = folderSetFingerprint();
    if (walkListStamp != 0 && walkListStamp == stamp)
        return walkListCache;

    walkListCache.clear();
    // The walk follows folderPaths, so the root's presets come first and then those of the sorted
    // sub-folders.
    for (const auto& folder : folderPaths)
        walkListCache.addArray (q85p::listFolderPresets (juce::File (folder)));
    walkListStamp = stamp;
    return walkListCache;
}

void VTBankBrowser::rememberStepContext (int row)
{
    const auto n = rowPaths.size();
    // A row outside the list, such as -1 for no selection, forgets the neighbours and their key.
    if (! juce::isPositiveAndBelow (row, n))
    {
        stepPrevPath.clear();
        stepNextPath.clear();
        stepListKey.clear();
        return;
    }

    bool found = false;
    if (listMode == ListMode::folder)
    {
        const auto walk = walkListOverride != nullptr ? *walkListOverride : bankWalkList();
        for (int g = 0; g < walk.size() && ! found; ++g)
            if (platform::pathsAreEqual (walk[g], rowPaths[row]))
            {
                // Both ends wrap. With three presets and g at 0, the previous one is (0 + 3 - 1) %
                // 3 = 2 and the next is 1, so stepping can cross into another folder.
                stepPrevPath = walk[(g + walk.size() - 1) % walk.size()];
                stepNextPath = walk[(g + 1) % walk.size()];
                found = true;
            }
    }
    // Favourites and search step within their own rows, as does a folder row that the walk does
    // not contain. A single row becomes its own neighbour on both sides.
    if (! found)
    {
        stepPrevPath = rowPaths[(row + n - 1) % n];
        stepNextPath = rowPaths[(row + 1) % n];
    }
    stepListKey = listKey();
}

juce::String VTBankBrowser::listKey() const
{
    // Folder mode has one key for every folder because its walk spans the bank, while a search key
    // carries the query, so another query counts as another list.
    switch (listMode)
    {
        case ListMode::folder:    return text::walkListKey;
        case ListMode::favorites: return text::favoritesListKey;
        case ListMode::search:    break;
    }
    return text::searchListKeyPrefix + searchBox.getText();
}

bool VTBankBrowser::selectFolderOf (const juce::File& file)
{
    const auto k = indexOfFolder (file.getParentDirectory());
    if (k < 0)
        return false;
    if (k != currentFolder)
        showFolder (k);
    cats.selectRow (k + 2);
    return true;
}

int VTBankBrowser::indexOfFolder (const juce::File& folder) const
{
    return q85p::firstIndexOfPath (folderPaths, folder.getFullPathName());
}

int VTBankBrowser::folderDepth (int folder) const
{
    if (folder <= 0 || folder >= folderPaths.size())
        return 0;
    const auto below = pathBelowRoot (folderPaths[folder], folderPaths[0]);
    // Depth is the number of separators below the root plus one: "Bass" is 1 and "Bass/Deep" is 2.
    return 1 + below.retainCharacters (juce::String::charToString (juce::File::getSeparatorChar())).length();
}

juce::String VTBankBrowser::folderLabel (int folder) const
{
    if (folder <= 0 || folder >= folderPaths.size())
        return text::rootFolder;
    return pathBelowRoot (folderPaths[folder], folderPaths[0])
        .replace (juce::String::charToString (juce::File::getSeparatorChar()), text::folderJoiner);
}

//==============================================================================
void VTBankBrowser::addPendingRemovedPath (const juce::String& path)
{
    pendingRemovedPaths.insert (path);
    // Raising the count keeps the entry hidden from passes already running. If it goes from 2 to
    // 3, an index from a pass started at 2 is adopted, but the pending lists stay.
    ++removalGeneration;
}

void VTBankBrowser::addPendingRemovedFolder (const juce::File& folder)
{
    // The separator at the end limits the prefix test to this folder's contents: removing "Bass"
    // must not hide presets in "Bass2".
    pendingRemovedFolders.add (folder.getFullPathName() + juce::File::getSeparatorString());
    ++removalGeneration;
}

bool VTBankBrowser::isPendingRemoved (const juce::String& path) const
{
    if (pendingRemovedPaths.count (path) != 0)
        return true;
    return std::any_of (pendingRemovedFolders.begin(), pendingRemovedFolders.end(),
                        [&path] (const juce::String& folder) { return path.startsWith (folder); });
}

//==============================================================================
juce::String VTBankBrowser::searchHintText() const
{
    if (listMode != ListMode::search)
        return text::browseHint;

    const auto query = searchBox.getText().trim();
    // This has to come before the match count, which is 0 without an index and would otherwise
    // read as nothing found.
    if (bankIndex == nullptr)
        return text::stillReadingHint (query);

    const auto unread = bankIndex->unreadCount;
    if (matchCount == 0)
        return unread > 0 ? text::noMatchYetHint (query, unread, (int) bankIndex->entries.size())
                          : text::nothingMatchesHint (query, starFilter);
    // The limit is the one runSearch lists up to, so in this case every match has a row.
    if (matchCount <= text::listedSearchRows)
        return text::matchesHint (query, matchCount, unread);
    return text::tooManyMatchesHint (matchCount);
}

int VTBankBrowser::catsRowForMode() const
{
    switch (listMode)
    {
        case ListMode::favorites: return 0;
        case ListMode::search:    return 1;
        case ListMode::folder:    break;
    }
    return currentFolder + 2;
}

void VTBankBrowser::focusCats()
{
    // An existing selection is kept; the row of the current view is chosen when there is none.
    if (cats.getSelectedRow() < 0)
        cats.selectRow (catsRowForMode());
    cats.grabKeyboardFocus();
    folderListActive = true;
}

void VTBankBrowser::focusFiles (bool selectFirst)
{
    if (selectFirst && files.getSelectedRow() < 0 && ! rowPaths.isEmpty())
        files.selectRow (0);
    files.grabKeyboardFocus();
    folderListActive = false;
    showRowInfo (files.getSelectedRow());
}

bool VTBankBrowser::selectPath (const juce::File& file)
{
    const auto row = q85p::firstIndexOfPath (rowPaths, file.getFullPathName());
    if (row < 0)
        return false;
    files.selectRow (row);
    folderListActive = false;
    return true;
}

void VTBankBrowser::selectLoadedPreset()
{
    const auto path = processor.getLoadedPresetPath();
    // With no loaded file, or one gone from the disk, nothing is selected and the remembered step
    // context stays as it was.
    if (! isExistingFile (path))
    {
        files.deselectAllRows();
        return;
    }

    const juce::File loaded (path);
    // Folder mode may switch to the preset's own folder. Favourites and search keep their list,
    // and the preset is selected if it is among the rows.
    if (listMode == ListMode::folder)
        selectFolderOf (loaded);
    if (selectPath (loaded))
        rememberStepContext (files.getSelectedRow());
    else
        files.deselectAllRows();
}
