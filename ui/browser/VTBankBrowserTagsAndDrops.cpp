// Stars, tags, drag and drop and the context menus.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Opener.h"
#include "presets/BankFolder.h"
#include "presets/BankKeys.h"
#include "presets/Favorites.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "presets/PresetSafeWrite.h"
#include "processor/PluginProcessor.h"
#include "ui/browser/BankDrag.h"
#include "ui/browser/BankOperationTexts.h"
#include "ui/browser/BrowserMessages.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/PathLists.h"
#include "ui/editor/PluginEditor.h"

#include <algorithm>

namespace
{
    namespace text = q85p::browsertext;
    using Item = InlineMenu::Item;

    // Tag rows take the ids from 100 up, in the order of the tags list, so id 103 means tags[3];
    // the panel's id has to stay below that range.
    constexpr int firstTagId = 100;
    constexpr int tagsPanelId = 1;

    namespace presetMenu
    {
        enum { load = 1, saveHere = 2, rename = 3, remove = 4, reveal = 5, startupDefault = 6, describe = 7, tags = 8 };
    }
    namespace folderMenu
    {
        enum { create = 1, rename = 2, remove = 3, reveal = 4 };
    }

    juce::String stemOf (const juce::File& file)
    {
        return file.getFileNameWithoutExtension();
    }
}

// Answers from the cached favoriteKeys, so it is only as fresh as the last reloadFavorites. A path
// whose bank key is empty is not a favorite, whatever the list holds.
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

// Has to run after each change to the stored favorites and before the repaint, since
// isFavoritePath reads this copy and not the stored list.
void VTBankBrowser::reloadFavorites()
{
    favoriteKeys = q85p::loadFavorites();
}

//==============================================================================
void VTBankBrowser::toggleStar (int row)
{
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
        return;

    // Copied out of rowPaths first, so the message at the end still names the right preset.
    const juce::File file (rowPaths[row]);
    juce::String error;
    const bool starred = q85p::toggleFavorite (file, error);
    // The error text tells failure from success; the returned bool is only the new starred state.
    if (error.isNotEmpty())
    {
        postMessage (error);
        return;
    }

    reloadFavorites();
    // A folder's rows do not depend on stars, so there one repainted row is enough.
    if (listMode != ListMode::folder)
        postListRefresh();     // a preset un-starred in Favorites leaves it once this click is over
    else
        files.repaintRow (row);
    cats.repaint();
    postMessage (text::starToggled (stemOf (file), starred));
}

void VTBankBrowser::postListRefresh()
{
    // The message may be handled after the browser is deleted; the safe pointer is null by then
    // and the refresh is dropped.
    juce::Component::SafePointer<VTBankBrowser> browser (this);
    juce::MessageManager::callAsync ([browser]
    {
        if (browser != nullptr)
            browser->refreshListAfterStar();
    });
}

void VTBankBrowser::refreshListAfterStar()
{
    // Checked again because the view may have changed between the post and this call.
    if (listMode == ListMode::folder)
        return;

    // The path is kept rather than the row number, because after the refill the same number can
    // stand for another preset. With no row selected the index is -1 and the path comes out empty.
    const auto kept = rowPaths[files.getSelectedRow()];
    if (listMode == ListMode::favorites)
        showFavorites();
    else
        runSearch();
    files.updateContent();
    reselectPath (kept);
    showRowInfo (files.getSelectedRow());
    cats.repaint();
}

//==============================================================================
void VTBankBrowser::showTagsMenu()
{
    const auto row = files.getSelectedRow();
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
    {
        postMessage (text::selectBeforeTags);
        return;
    }

    // The preset and the tags list are captured by value below, so the chosen id is matched to
    // what the menu showed, even if the selection or the rows change while it is open.
    const juce::File preset (rowPaths[row]);
    InlineMenu::Page items;
    juce::StringArray tags;
    buildTagMenuItems (preset, items, tags);

    auto* editor = findEditor();
    if (editor == nullptr)
        return;
    juce::Component::SafePointer<VTBankBrowser> browser (this);
    editor->showInlineMenu (tagsButton, { 0, tagsButton.getHeight() }, std::move (items), [browser, preset, tags] (int id)
    {
        if (browser != nullptr)
            browser->handleTagsMenuResult (preset, tags, id);
    });
}

// The same menu for a preset given by the caller, at a point relative to the editor. The preset's
// context menu uses it to follow one menu with another.
void VTBankBrowser::showTagsMenuAt (const juce::File& preset, juce::Point<int> point)
{
    InlineMenu::Page items;
    juce::StringArray tags;
    buildTagMenuItems (preset, items, tags);

    juce::Component::SafePointer<VTBankBrowser> browser (this);
    showMenuAt (point, std::move (items), [browser, preset, tags] (int id)
    {
        if (browser != nullptr)
            browser->handleTagsMenuResult (preset, tags, id);
    });
}

// Fills two parallel lists, most used tag first: counts holds the folded tag with its number of
// uses, tags the spelling met first. If "Bass" and "bass" fold alike and occur once each, they
// make one entry with a count of 2, shown as whichever came first. Without an index both lists
// stay empty.
void VTBankBrowser::bankTagCounts (std::vector<std::pair<juce::String, int>>& counts, juce::StringArray& tags) const
{
    counts.clear();
    tags.clear();
    if (bankIndex == nullptr)
        return;

    std::map<juce::String, size_t> positions;       // folded tag -> its place in counts
    for (const auto& entry : bankIndex->entries)
        for (const auto& tag : entry.tags)
        {
            const auto folded = q85p::foldForSearch (tag);
            // A tag that folds to nothing has no key to be counted under.
            if (folded.isEmpty())
                continue;
            // For a new tag, counts.size() is the index that the emplace_back below will fill. For
            // a known one try_emplace changes nothing and place leads to the existing entry.
            const auto [place, isNew] = positions.try_emplace (folded, counts.size());
            if (isNew)
            {
                counts.emplace_back (folded, 0);
                tags.add (tag);
            }
            ++counts[place->second].second;
        }

    // Indices are sorted instead of the entries, so that one order can be applied to both lists
    // and keep them parallel.
    std::vector<size_t> order (counts.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Higher counts come first and equal counts go by name: pad 1, lead 4, bass 4 gives the order
    // 2, 1, 0, that is bass, lead, pad.
    std::stable_sort (order.begin(), order.end(), [&counts] (size_t a, size_t b)
    {
        if (counts[a].second != counts[b].second)
            return counts[a].second > counts[b].second;
        return counts[a].first.compareIgnoreCase (counts[b].first) < 0;
    });

    std::vector<std::pair<juce::String, int>> sortedCounts;
    juce::StringArray sortedTags;
    for (auto i : order)
    {
        sortedCounts.push_back (counts[i]);
        sortedTags.add (tags[(int) i]);
    }
    counts = std::move (sortedCounts);
    tags = std::move (sortedTags);
}

// Builds the rows and, alongside them, the tags list that handleTagsMenuResult uses to turn an id
// back into a tag; the two must stay in step.
void VTBankBrowser::buildTagMenuItems (const juce::File& preset, InlineMenu::Page& items, juce::StringArray& tags) const
{
    items.clear();
    tags.clear();
    items.push_back (Item::header (stemOf (preset) + text::tagsMenuSuffix));

    PresetSnapshot snapshot;
    if (! q85p::loadPresetFile (preset, snapshot))
    {
        // A disabled row with id 0 is all an unreadable preset gets, and tags stays empty, so no
        // id can lead to toggleTag.
        items.emplace_back (0, text::unreadableTagsRow, false);
        return;
    }

    std::vector<std::pair<juce::String, int>> counts;
    juce::StringArray bankTags;
    bankTagCounts (counts, bankTags);
    // Looks a tag up by its folded form, as bankTagCounts stored it. A tag the index does not
    // hold, or any tag when there is no index, counts 0.
    const auto countOf = [&counts] (const juce::String& tag)
    {
        const auto folded = q85p::foldForSearch (tag);
        for (const auto& [name, n] : counts)
            if (name == folded)
                return n;
        return 0;
    };

    // The preset's own tags go in first, so the row limit cuts the bank's tags before it cuts
    // these.
    for (const auto& tag : snapshot.tags)
        if (tags.size() < text::maximumTagRows)
            tags.add (tag);
    // Marks where the preset's own tags end. With two of them, ids 100 and 101 get true as their
    // last argument below and the rows from 102 on get false.
    const int ownTags = tags.size();
    for (const auto& tag : bankTags)
        if (tags.size() < text::maximumTagRows && ! tags.contains (tag))
            tags.add (tag);

    for (int i = 0; i < tags.size(); ++i)
        items.emplace_back (firstTagId + i, text::tagRow (tags[i], countOf (tags[i])), true, i < ownTags);

    items.push_back (Item::separator());
    items.emplace_back (tagsPanelId, text::newTagRow);
    // Shares its id with the row above, so both open the panel. The number is the bank's total of
    // distinct tags, not the remainder: 12 rows out of 30 tags shows 30.
    if (tags.size() < (int) counts.size())
        items.emplace_back (tagsPanelId, text::moreTagsRow ((int) counts.size()));
}

// An id that is neither the panel's nor a tag row's does nothing: id 0 becomes index -100, which
// fails the range check.
void VTBankBrowser::handleTagsMenuResult (const juce::File& preset, const juce::StringArray& tags, int id)
{
    if (id == tagsPanelId)
    {
        // editDescriptionAndTags is given no preset, so the one the menu was opened for is
        // selected first.
        selectPath (preset);
        editDescriptionAndTags();
    }
    else if (juce::isPositiveAndBelow (id - firstTagId, tags.size()))
        toggleTag (preset, tags[id - firstTagId]);
}

// Adds the tag if the preset lacks it and removes it otherwise. The file is read again here, so
// the decision rests on its present tags and not on those the menu was built from.
void VTBankBrowser::toggleTag (const juce::File& preset, const juce::String& tag)
{
    PresetSnapshot snapshot;
    if (! q85p::loadPresetFile (preset, snapshot))
    {
        postMessage (text::couldNotReadPreset);
        return;
    }

    auto tags = snapshot.tags;
    // Case is ignored, so choosing "bass" takes "Bass" off instead of adding a second spelling.
    const auto existing = tags.indexOf (tag, true);
    const bool adding = existing < 0;
    if (! adding)
        tags.remove (existing);
    else
    {
        // Only adding is checked, so a tag that breaks the rules can still be removed.
        if (const auto problem = q85p::checkTag (tag); problem.isNotEmpty())
        {
            postMessage (q85p::capitaliseFirstLetter (problem));
            return;
        }
        tags.add (tag);
        // The list goes through its comma-separated text form and back before the check below, so
        // the check and the write see the tags as splitTags yields them.
        tags = q85p::splitTags (tags.joinIntoString (","));
        if (const auto problem = q85p::checkTagList (q85p::joinTags (tags)); problem.isNotEmpty())
        {
            postMessage (q85p::capitaliseFirstLetter (problem));
            return;
        }
    }

    // The session takes the leading mode sentences off the note, and keeps the loaded record's
    // time (when it was current) and the A/B slots' times in step with the rewrite.
    const auto outcome = processor.session.rewriteNoteAndTags (preset, snapshot.note, tags);
    if (! outcome.written)
    {
        // A specific reason is preferred; the general message is used when describeWriteBlocker
        // finds none.
        const auto blocker = q85p::describeWriteBlocker (preset);
        postMessage (blocker.isNotEmpty() ? blocker : juce::String (text::tagsNotUpdated));
        return;
    }
    // No rescan follows: the next bank pass must not take this write for a change on disk.
    noteOwnBankWrite();

    // Posted as for stars; refreshListAfterStar then refills the favorites or search rows and
    // selects the same path again.
    if (listMode != ListMode::folder)
        postListRefresh();
    showRowInfo (files.getSelectedRow());
    postMessage (text::tagToggled (tag, stemOf (preset), adding));
}

//==============================================================================
void VTBankBrowser::handleDrop (const juce::String& description, int row)
{
    // Rows here are those of the folder column: 0 is Favorites, 1 is Search, and row n from 2 up
    // is folder n - 2. A negative row is a drop beside them all.
    const auto drag = BankDrag::resolve (description);
    if (! drag.isValid())
    {
        postMessage (text::notOfThisBank);
        return;
    }

    const auto& item = drag.item;
    if (row == 0)
    {
        if (drag.isFolder)
        {
            postMessage (text::folderNotFavorite);
            return;
        }
        const auto stem = stemOf (item);
        // The file may have vanished since the drag began. Its path is noted as removed before the
        // rescan is started.
        if (! item.existsAsFile())
        {
            postMessage (text::goneNotStarred (stem));
            addPendingRemovedPath (item.getFullPathName());
            rescanBank();
            return;
        }
        const auto key = q85p::getBankKeyForFile (item);
        // Read afresh instead of from favoriteKeys, because toggleFavorite would take the star off
        // a preset that already has one, and a drop must only ever add.
        const auto stored = q85p::loadFavorites();
        if (std::any_of (stored.begin(), stored.end(), [&key] (const juce::String& k) { return q85p::bankKeysEqual (k, key); }))
        {
            postMessage (text::alreadyAFavorite (stem));
            return;
        }
        juce::String error;
        q85p::toggleFavorite (item, error);
        if (error.isNotEmpty())
        {
            postMessage (error);
            return;
        }
        reloadFavorites();
        if (listMode != ListMode::folder)
            postListRefresh();
        // The dropped preset's row is not known here, so the whole list is repainted, unlike in
        // toggleStar.
        files.repaint();
        cats.repaint();
        postMessage (text::nowAFavorite (stem));
        return;
    }

    if (row == 1)
        postMessage (text::searchIsNoPlace);
    else if (row >= 2)
    {
        // Row 2 gives index 0 and row 5 gives index 3.
        if (drag.isFolder)
            moveFolder (item, row - 2);
        else
            movePreset (item, row - 2);
    }
    else
        postMessage (text::dropOnAFolder);
}

//==============================================================================
void VTBankBrowser::backgroundClicked (const juce::MouseEvent& e)
{
    // Row -1 stands for no preset, which leaves the rows that need one disabled.
    if (e.mods.isRightButtonDown())
        showPresetMenu (-1, e);
}

// Besides the rows, this fills target with what was clicked, so the answer does not depend on row
// numbers that may have shifted by then.
InlineMenu::Page VTBankBrowser::presetMenuItems (int row, MenuTarget& target) const
{
    target = {};
    target.hit = juce::isPositiveAndBelow (row, rowPaths.size());
    if (target.hit)
        target.item = juce::File (rowPaths[row]);
    const bool folderMode = listMode == ListMode::folder;
    // Outside folder mode no folder is open, so entry 0, the bank itself, stands in.
    target.openedIn = juce::File (folderPaths[folderMode ? currentFolder : 0]);

    // The title is the preset's name, or without a preset the view's name in Favorites and Search,
    // or the open folder's name.
    const auto header = target.hit ? stemOf (target.item)
                      : ! folderMode ? viewName()
                                     : target.openedIn.getFileName();
    const auto hit = target.hit;
    return {
        Item::header (header),
        Item (presetMenu::load, text::loadPresetRow, hit),
        Item::separator(),
        Item (presetMenu::saveHere, text::saveHereRow, folderMode),
        Item (presetMenu::rename, text::renameRow, hit),
        Item (presetMenu::describe, text::editDescriptionRow, hit),
        Item (presetMenu::tags, text::tagsRow, hit),
        Item (presetMenu::remove, text::deleteRow, hit),
        Item::separator(),
        Item (presetMenu::startupDefault, text::startupDefaultRow),
        Item (presetMenu::reveal, text::showInPrefix + juce::String (platform::fileManagerName())),
    };
}

void VTBankBrowser::handlePresetMenuResult (const MenuTarget& target, int id)
{
    const bool needsRow = id == presetMenu::load || id == presetMenu::rename || id == presetMenu::remove
                       || id == presetMenu::describe || id == presetMenu::tags;
    // Repeats the menu's own enabling rule, so an action that needs a preset cannot run with an
    // empty target.item.
    if (needsRow && ! target.hit)
        return;

    switch (id)
    {
        case presetMenu::load:
            // The row is searched by path because the list may have been refilled while the menu
            // was open. If the preset is no longer listed, the reason is posted instead.
            if (const auto row = q85p::firstIndexOfPath (rowPaths, target.item.getFullPathName()); row >= 0)
            {
                loadRow (row, true);
                return;
            }
            postMessage (unreadableReason (target.item, text::nothingLoaded));
            break;
        case presetMenu::saveHere:       openSavePanel (true); break;
        // These handlers are passed no target, so they rely on the browser's own state rather than
        // on target.item.
        case presetMenu::rename:         renameSelected(); break;
        case presetMenu::describe:       editDescriptionAndTags(); break;
        case presetMenu::remove:         deleteSelected(); break;
        case presetMenu::startupDefault: saveStartupDefault(); break;
        case presetMenu::reveal:         revealItem (target.hit ? target.item : target.openedIn); break;
        case presetMenu::tags:
        {
            auto* editor = findEditor();
            // The tags menu opens where the first menu was picked. Without an editor the point
            // does not matter, as showMenuAt then does nothing.
            showTagsMenuAt (target.item, editor != nullptr ? editor->getInlineMenu().lastPickPoint : juce::Point<int>());
            break;
        }
        default: break;
    }
}

void VTBankBrowser::showPresetMenu (int row, const juce::MouseEvent& e)
{
    MenuTarget target;
    // Must come before menuResultFor, which copies the target that this call fills.
    auto items = presetMenuItems (row, target);
    showMenuForEvent (e, std::move (items), menuResultFor (target, &VTBankBrowser::handlePresetMenuResult));
}

// Wraps a handler for either menu. The target is captured by value because the caller's own is a
// local that is gone when the menu answers.
std::function<void (int)> VTBankBrowser::menuResultFor (const MenuTarget& target, void (VTBankBrowser::*handler) (const MenuTarget&, int))
{
    // The result arrives after the menu closed; the browser may be gone by then.
    juce::Component::SafePointer<VTBankBrowser> browser (this);
    return [browser, target, handler] (int id)
    {
        if (browser != nullptr)
            (browser.getComponent()->*handler) (target, id);
    };
}

InlineMenu::Page VTBankBrowser::folderMenuItems (int row, MenuTarget& target) const
{
    target = {};
    const auto showIn = juce::String (text::showInPrefix) + platform::fileManagerName();
    // These two rows are views, not folders: hit stays false, so their single action reveals the
    // bank's root.
    if (row == 0 || row == 1)
    {
        target.viewRow = true;
        return { Item::header (row == 0 ? text::favoritesView : text::searchView),
                 Item (folderMenu::reveal, text::showBankInPrefix + juce::String (platform::fileManagerName())) };
    }

    const auto folder = row - 2;
    // Index 0 is the bank itself, so row 2 offers no rename or delete, while row 3 is the first
    // real folder. A click beside the rows, with row -1, gives index -3 and the bank's menu as
    // well.
    target.hit = folder >= 1 && folder < folderPaths.size();
    if (target.hit)
        target.item = juce::File (folderPaths[folder]);

    InlineMenu::Page items { Item::header (target.hit ? target.item.getFileName() : juce::String (text::presetBank)),
                             Item (folderMenu::create, text::newFolderRow) };
    if (target.hit)
    {
        int presets = 0, others = 0;
        // Both counts are filled, but only the presets are named in the delete row.
        q85p::countFolderFiles (target.item, presets, others);
        items.emplace_back (folderMenu::rename, text::renameFolderRow);
        items.emplace_back (folderMenu::remove, text::deleteFolderRowText (presets));
    }
    items.push_back (Item::separator());
    items.emplace_back (folderMenu::reveal, showIn);
    return items;
}

void VTBankBrowser::handleFolderMenuResult (const MenuTarget& target, int id)
{
    switch (id)
    {
        case folderMenu::create: newFolder(); break;
        case folderMenu::rename: if (target.hit) openRenameFolderPanel (target.item); break;
        case folderMenu::remove: if (target.hit) confirmDeleteFolder (target.item); break;
        // Without a folder, which covers the bank row and both views, the root is shown.
        case folderMenu::reveal: revealItem (target.hit ? target.item : q85p::getBankRoot()); break;
        default: break;
    }
}

void VTBankBrowser::showFolderMenu (int row, const juce::MouseEvent& e)
{
    MenuTarget target;
    auto items = folderMenuItems (row, target);
    showMenuForEvent (e, std::move (items), menuResultFor (target, &VTBankBrowser::handleFolderMenuResult));
}

// The position is relative to the component that got the event, so both are passed on together.
// Without an editor or that component no menu opens.
void VTBankBrowser::showMenuForEvent (const juce::MouseEvent& e, InlineMenu::Page items, std::function<void (int)> onResult)
{
    if (auto* editor = findEditor(); editor != nullptr && e.eventComponent != nullptr)
        editor->showInlineMenu (*e.eventComponent, e.getPosition(), std::move (items), std::move (onResult));
}

void VTBankBrowser::showMenuAt (juce::Point<int> point, InlineMenu::Page items, std::function<void (int)> onResult)
{
    if (auto* editor = findEditor())
        editor->showInlineMenu (*editor, point, std::move (items), std::move (onResult));
}

void VTBankBrowser::revealItem (const juce::File& item)
{
    juce::Component::SafePointer<VTBankBrowser> browser (this);
    // Serves both ways of failing: a false result at once and a call from the platform later, when
    // the browser may be gone.
    const auto failed = [browser]
    {
        if (browser != nullptr)
            browser->postMessage (text::revealFailed());
    };
    if (! platform::revealInFileManager (item, failed))
        failed();
}
