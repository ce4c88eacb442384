// Rename, delete, new folder and move. Every operation checks what it acts on just before
// acting, ends in one sentence, and re-reads the bank when the disk changed or its object was
// gone; the loaded-preset record, the A/B slots and the stars follow through the preset
// session and the favourites list.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/Trash.h"
#include "presets/BankFolder.h"
#include "presets/Favorites.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "presets/PresetSafeWrite.h"
#include "presets/PresetSavePlan.h"
#include "processor/PluginProcessor.h"
#include "shared/PresetKeys.h"
#include "ui/browser/BankOperationTexts.h"
#include "ui/browser/BrowserMessages.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/VTBankBar.h"
#include "ui/editor/PluginEditor.h"

namespace
{
    namespace text = q85p::browsertext;
    using text::quote;

    juce::String stemOf (const juce::File& file)
    {
        return file.getFileNameWithoutExtension();
    }

    // A default-constructed juce::File has an empty path and names nothing, so that case is ruled
    // out before the disk is asked.
    bool isExistingFile (const juce::File& file)
    {
        return file.getFullPathName().isNotEmpty() && file.existsAsFile();
    }

    bool isExistingFolder (const juce::File& folder)
    {
        return folder.getFullPathName().isNotEmpty() && folder.isDirectory();
    }

    // JUCE's isAChildOf() is false for the folder itself, so equality is tested separately.
    // Without it moveFolder() would let a folder through as its own destination.
    bool isSameOrInside (const juce::File& item, const juce::File& folder)
    {
        return item == folder || item.isAChildOf (folder);
    }
}

//==============================================================================
void VTBankBrowser::deleteSelected()
{
    // folderListActive decides whether a deletion is aimed at the left list or at the preset rows.
    // Index 0 of folderPaths is the bank itself, so with four entries 1 to 3 can be deleted, while
    // 0 or an index out of range only gets a sentence.
    if (folderListActive)
    {
        if (listMode != ListMode::folder)
            postMessage (viewName() + text::deleteViewTail);
        else if (currentFolder > 0 && currentFolder < folderPaths.size())
            confirmDeleteFolder (juce::File (folderPaths[currentFolder]));
        else
            postMessage (text::deleteBankItself);
        return;
    }

    const auto row = files.getSelectedRow();
    // With nothing selected getSelectedRow() is -1, which fails this range test just as a row past
    // the end of rowPaths does.
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
    {
        postMessage (text::selectToDelete);
        return;
    }

    const juce::File file (rowPaths[row]);
    if (isDefaultPresetFile (file))
    {
        postMessage (text::defaultNotDeleted);
        return;
    }
    // The file is captured by value: the question outlives this call, and the deletion must act on
    // the preset it names even if the selection changes meanwhile.
    showWarningPanel (text::deleteQuestion (stemOf (file)), [this, file] { deletePresetFile (file); });
}

// Runs once the question is confirmed, so the file is looked up again. The disk goes first, then
// the session, the favourites and the list; a failed move to the Trash therefore returns with all
// of those untouched.
void VTBankBrowser::deletePresetFile (const juce::File& file)
{
    const auto stem = stemOf (file);
    if (! isExistingFile (file))
    {
        postMessage (text::presetAlreadyGone (stem));
        // The path is recorded before rescanBank(), so the rescan starts with the removal already
        // known. The other operations in these functions keep the same order.
        addPendingRemovedPath (file.getFullPathName());
        rescanBank();
        return;
    }

    if (! platform::moveToTrash (file).succeeded())
    {
        postMessage (text::presetTrashFailed);
        return;
    }

    notifyFilesDeleted (file, processor.getLoadedPresetName());
    juce::String favoritesError;
    q85p::removeFavoritesUnder (file, favoritesError);
    addPendingRemovedPath (file.getFullPathName());
    rescanBank();
    // The preset is already in the Trash by now, so a favourites failure does not undo anything;
    // it only adds a tail to the sentence.
    postMessage (juce::String (text::deletedToTrash) + (favoritesError.isNotEmpty() ? text::starStillListed : ""));
}

void VTBankBrowser::notifyFilesDeleted (const juce::File& path, const juce::String&)
{
    // The session keeps the loaded name and remembers the path as orphaned, only when the
    // loaded preset was the deleted file or lay inside the deleted folder.
    if (! processor.session.followDeletion (path))
        return;

    // The editor's bank bar shows the name as deleted at once, not at its next check.
    if (auto* editor = findEditor())
        if (auto* bar = editor->getBankBar())
            bar->timerCallback();
}

// Only asks; deleteFolder() does the work on confirmation and checks the folder again. The two
// counts feed the wording of the question and nothing else, so the whole folder goes, including
// files added after they were taken.
void VTBankBrowser::confirmDeleteFolder (const juce::File& folder)
{
    const auto name = folder.getFileName();
    if (! isExistingFolder (folder))
    {
        postMessage (text::folderGoneNothingDeleted (name));
        addPendingRemovedFolder (folder);
        rescanBank();
        return;
    }

    int presets = 0, others = 0;
    q85p::countFolderFiles (folder, presets, others);
    showWarningPanel (text::folderQuestion (name, presets, others), [this, folder] { deleteFolder (folder); });
}

void VTBankBrowser::deleteFolder (const juce::File& folder)
{
    const auto name = folder.getFileName();
    // Shared by both ways out in which the folder no longer exists. The view falls back to the
    // parent, and when indexOfFolder() finds none, a negative result such as -1 is clamped to 0,
    // the bank's top. Capturing the folder by reference is fine because the lambda is only called
    // inside this function.
    const auto leaveFor = [this, &folder]
    {
        addPendingRemovedFolder (folder);
        currentFolder = juce::jmax (0, indexOfFolder (folder.getParentDirectory()));
        folderListActive = false;
        rescanBank();
    };

    if (! isExistingFolder (folder))
    {
        postMessage (text::folderGoneNotTrashed (name));
        leaveFor();
        return;
    }

    // On failure the folder is still in place, so the session, the favourites and the current view
    // are left as they were.
    if (! platform::moveToTrash (folder).succeeded())
    {
        postMessage (text::folderTrashFailed);
        return;
    }

    notifyFilesDeleted (folder, processor.getLoadedPresetName());
    juce::String favoritesError;
    q85p::removeFavoritesUnder (folder, favoritesError);
    leaveFor();
    postMessage (text::folderTrashed (name) + (favoritesError.isNotEmpty() ? text::starsStillListed : ""));
}

//==============================================================================
void VTBankBrowser::renameSelected()
{
    const auto row = files.getSelectedRow();
    const bool presetRow = juce::isPositiveAndBelow (row, rowPaths.size());

    if (folderListActive && ! presetRow)
    {
        if (listMode != ListMode::folder)
            postMessage (viewName() + text::renameViewTail);
        else if (currentFolder > 0 && currentFolder < folderPaths.size())
            openRenameFolderPanel (juce::File (folderPaths[currentFolder]));
        else
            postMessage (text::renameBankItself);
        return;
    }

    if (! presetRow)
    {
        postMessage (text::selectToRename);
        return;
    }

    // The one savePanel serves saving, renaming and folder work, so what an earlier use left in it
    // is cleared before this rename fills it.
    resetSavePanel();
    const juce::File file (rowPaths[row]);
    if (isDefaultPresetFile (file))
    {
        postMessage (text::defaultNotRenamed);
        return;
    }

    // The time is read before the contents. If the file is written between the two steps, the
    // older time is kept and renamePresetFile() can still notice the change.
    const auto timeMs = fileTimeMs (file);
    PresetSnapshot snapshot;
    if (! q85p::loadPresetFile (file, snapshot))
    {
        postMessage (unreadableReason (file, text::nothingRenamed));
        return;
    }

    panelForRename = true;
    savePanel.nameEditor.setText (stemOf (file), false);
    savePanel.showNoteAndTags (snapshot.note, snapshot.tags);
    const auto stem = stemOf (file);
    // Everything the rename needs is copied into the callback, because it runs later, when the
    // panel is confirmed. The name, description and tags are not captured; they are read from the
    // editors at that moment.
    presentSavePanel ([this, snapshot, file, stem, timeMs] { renamePresetFile (snapshot, file, stem, timeMs); },
                      savePanel.nameEditor);
}

// Second half of the rename. The typed text and the file are checked first, then the file is
// renamed, the favourites follow, the contents are rewritten, and the session is told last. Each
// refusal before the rename leaves the panel open with the disk unchanged.
void VTBankBrowser::renamePresetFile (const PresetSnapshot& snapshot, const juce::File& oldFile,
                                      const juce::String& oldStem, juce::int64 oldTimeMs)
{
    const auto name = savePanel.nameEditor.getText().trim();
    if (const auto problem = q85p::checkPresetName (name); problem.isNotEmpty())
    {
        postMessage (q85p::capitaliseFirstLetter (problem));
        return;
    }
    const auto description = savePanel.descriptionEditor.getText();
    const auto tagsText = savePanel.tagsEditor.getText();
    if (! descriptionAcceptable (description) || ! tagsAcceptable (tagsText))
        return;

    // Three different situations get their own sentence: a folder now stands at the preset's path,
    // the preset alone is missing, or its whole parent folder is.
    if (! isExistingFile (oldFile))
    {
        if (oldFile.getParentDirectory().isDirectory())
            postMessage (oldFile.isDirectory() ? text::folderHasPresetsName (oldStem) : text::presetGoneNothingRenamed (oldStem));
        else
            postMessage (text::presetFolderGone (oldStem));
        return;
    }

    // The note and tags offered in the panel, and the snapshot behind them, date from when it was
    // opened. Going on after an outside edit would write those older values over the newer ones.
    if (q85p::isChangedOnDisk (oldFile, oldTimeMs))
    {
        postMessage (text::changedSinceRenameOpened (oldStem));
        return;
    }

    auto renamed = snapshot;
    renamed.name = q85p::applyRoleSuffix (name);
    renamed.note = q85p::applyModeNote (description);
    renamed.tags = q85p::splitTags (tagsText);
    // The name is checked a second time because applyRoleSuffix() may return a different string
    // from the one typed, and it is this final name that ends up on disk.
    if (const auto problem = q85p::checkPresetName (renamed.name); problem.isNotEmpty())
    {
        postMessage (q85p::capitaliseFirstLetter (problem));
        return;
    }

    const auto target = oldFile.getParentDirectory().getChildFile (renamed.name + q85p::presetExtension);
    const bool samePath = target.getFullPathName() == oldFile.getFullPathName();
    if (! samePath && target.existsAsFile())
    {
        postMessage (text::presetNameTaken (renamed.name));
        return;
    }

    // The same name again only rewrites the contents: a rename onto itself would be refused
    // as a name already taken.
    const auto oldFileTime = fileTimeMs (oldFile);
    // The test above exists to give a precise sentence. The rename can still fail by itself, for
    // instance when another program creates the target in between, and then nothing else has been
    // changed yet.
    if (! samePath && ! q85p::renameWithoutReplacing (oldFile, target))
    {
        postMessage (text::presetRenameFailed (renamed.name));
        return;
    }

    juce::String favoritesError;
    if (! samePath)
    {
        q85p::moveFavorites (oldFile, target, favoritesError);
        addPendingRemovedPath (oldFile.getFullPathName());
    }
    // The contents are written at the new path, after the rename. If this fails the file keeps its
    // new name with its former contents, and the closing message says so instead of reporting a
    // failed rename.
    const bool rewritten = q85p::setPresetInfo (target, renamed);

    // oldFileTime was read before the rename and the rewrite, so the session receives the time the
    // file had before this operation touched it.
    const auto outcome = processor.session.followPresetRename (oldFile, target, renamed.name, oldFileTime);
    // Without a loaded path in the session, the name is all there is to go by: if loadedName is
    // "Pad" and a preset with the stem "Pad" is renamed, it counts as the loaded one.
    if (outcome.wasLoaded || (! outcome.hadLoadedPath && loadedName == oldStem))
    {
        loadedName = renamed.name;
        if (onLoadedNameChanged)
            onLoadedNameChanged (renamed.name);
    }

    // The rescan has to come before selectPath(), since the row for the new name appears only once
    // the list has been rebuilt.
    hideSavePanel();
    rescanBank();
    selectPath (target);
    postMessage (text::renamedTo (renamed.name) + (rewritten ? "" : text::renameContentsKept)
                 + (favoritesError.isNotEmpty() ? text::renameStarLost : ""));
}

//==============================================================================
void VTBankBrowser::newFolder()
{
    if (listMode != ListMode::folder)
    {
        postMessage (text::newFolderInView (viewName()));
        return;
    }

    resetSavePanel();
    panelForFolder = true;
    // The parent is fixed when the panel opens, so commitFolderPanel() creates the folder where
    // the message promised, even if currentFolder changes before then.
    newFolderParent = juce::File (folderPaths[currentFolder]);
    const auto where = currentFolder == 0 ? juce::String (text::bankTop) : quote (folderLabel (currentFolder));
    savePanel.setMessage (text::newFolderGoesInside (where));
    savePanel.showDescriptionAndTags (false);
    savePanel.nameCaption.setText (text::folderNameCaption, juce::dontSendNotification);
    savePanel.nameEditor.clear();
    presentSavePanel ([this] { commitFolderPanel(); }, savePanel.nameEditor);
}

// Borrows the panel newFolder() sets up, then overrides its wording. renameFolderTarget has to be
// set afterwards, as it is what makes commitFolderPanel() rename instead of create; if newFolder()
// turned the request down, there is no folder panel to adapt.
void VTBankBrowser::openRenameFolderPanel (const juce::File& folder)
{
    newFolder();
    if (! panelForFolder)
        return;
    renameFolderTarget = folder;
    savePanel.nameEditor.setText (folder.getFileName(), false);
    savePanel.setMessage (text::renameFolderMessage);
    savePanel.nameCaption.setText (text::renameFolderCaption, juce::dontSendNotification);
}

void VTBankBrowser::commitFolderPanel()
{
    const auto name = savePanel.nameEditor.getText().trim();
    // Taken before the rescan rebuilds the rows, so the selection can be restored after a rename.
    // A row of -1 is harmless: juce::StringArray returns an empty string for an index out of
    // range.
    const auto selected = rowPaths[files.getSelectedRow()];
    if (const auto problem = q85p::checkPresetName (name); problem.isNotEmpty())
    {
        postMessage (q85p::capitaliseFirstLetter (problem));
        return;
    }

    const bool renaming = renameFolderTarget != juce::File();
    const auto parent = renaming ? renameFolderTarget.getParentDirectory() : newFolderParent;
    const auto target = parent.getChildFile (name);
    // Call this only after rescanBank(): indexOfFolder() has to find the new path in the refreshed
    // list. If it does not, the view stays where it is.
    const auto showNewFolder = [this, &target]
    {
        const auto k = indexOfFolder (target);
        if (k < 0)
            return;
        showFolder (k);
        // Two rows stand above the folders in the left list, so folder 0 is on row 2 and folder 3
        // on row 5.
        cats.selectRow (k + 2);
    };

    if (renaming)
    {
        const auto folder = renameFolderTarget;
        const auto oldName = folder.getFileName();
        if (name == oldName)
        {
            hideSavePanel();
            return;
        }
        if (! isExistingFolder (folder))
        {
            postMessage (text::noLongerInBank (oldName, false));
            return;
        }
        // juce::File ignores letter case when comparing on Windows and macOS. There, changing
        // "Bass" to "bass" gives an equal path, and the folder's own entry does not block it.
        if (target != folder && platform::pathExists (target))
        {
            postMessage (text::folderNameTaken (name));
            return;
        }
        if (! q85p::renameWithoutReplacing (folder, target))
        {
            postMessage (text::folderRenameFailed (name));
            return;
        }

        juce::String favoritesError;
        q85p::moveFavorites (folder, target, favoritesError);
        addPendingRemovedFolder (folder);
        processor.session.followFolderMove (folder, target);
        hideSavePanel();
        rescanBank();
        showNewFolder();
        // The old path is carried over relative to the folder: when "Bass" becomes "Low", a
        // selected "Bass/Sub/One" is looked for as "Low/Sub/One".
        if (selected.isNotEmpty() && juce::File (selected).isAChildOf (folder))
            selectPath (target.getChildFile (juce::File (selected).getRelativePathFrom (folder)));
        postMessage (text::folderRenamed (name) + (favoritesError.isNotEmpty() ? text::starsInsideLost : ""));
        return;
    }

    // The bank root is let through even if it does not exist on disk yet; any other parent must
    // still be there.
    if (! platform::pathsAreEqual (newFolderParent.getFullPathName(), q85p::getBankRoot().getFullPathName())
        && ! isExistingFolder (newFolderParent))
    {
        postMessage (text::noLongerInBank (newFolderParent.getFileName(), true));
        return;
    }
    // An existing folder and some other item with that name are told apart only for the sentence;
    // neither is replaced.
    if (target.isDirectory())
    {
        postMessage (text::folderAlreadyExists (name));
        return;
    }
    if (platform::pathExists (target))
    {
        postMessage (text::fileInTheWay (name));
        return;
    }
    if (q85p::createBankFolder (target).failed())
    {
        postMessage (text::folderCreateFailed);
        return;
    }

    hideSavePanel();
    rescanBank();
    showNewFolder();
    postMessage (text::folderReady (name));
}

//==============================================================================
juce::String VTBankBrowser::destinationText (int folder, bool asLabel) const
{
    if (folder <= 0)
        return text::bankTop;
    return quote (asLabel ? folderLabel (folder) : juce::File (folderPaths[folder]).getFileName());
}

// Moves one preset into folderPaths[k], keeping its file name. The missing file, the protected
// default, a stale index, the same folder and a taken name are each refused before the disk is
// touched.
void VTBankBrowser::movePreset (const juce::File& file, int k)
{
    const auto stem = stemOf (file);
    if (! isExistingFile (file))
    {
        postMessage (text::presetGoneNothingMoved (stem));
        addPendingRemovedPath (file.getFullPathName());
        rescanBank();
        return;
    }
    if (isDefaultPresetFile (file))
    {
        postMessage (text::defaultStaysInRoot);
        return;
    }
    if (! juce::isPositiveAndBelow (k, folderPaths.size()))
    {
        postMessage (text::folderNoLongerInBank);
        rescanBank();
        return;
    }

    const auto where = destinationText (k, false);
    const juce::File destination (folderPaths[k]);
    if (platform::pathsAreEqual (file.getParentDirectory().getFullPathName(), destination.getFullPathName()))
    {
        postMessage (text::alreadyIn (stem, where));
        return;
    }
    const auto target = destination.getChildFile (file.getFileName());
    if (target.existsAsFile())
    {
        postMessage (text::destinationHasPreset (where, stem));
        return;
    }
    if (! q85p::renameWithoutReplacing (file, target))
    {
        postMessage (text::presetMoveFailed (stem, where));
        return;
    }

    // The record keeps its time, so SAVE still notices an edit made elsewhere before the move.
    processor.session.followPresetMove (file, target);
    juce::String favoritesError;
    // A negative result means the star could not go along and is reported apart from
    // favoritesError, so both tails can appear in one message.
    const auto moved = q85p::moveFavorites (file, target, favoritesError);
    addPendingRemovedPath (file.getFullPathName());
    currentFolder = juce::jmax (0, k);
    rescanBank();
    selectPath (target);
    postMessage (text::presetMoved (stem, where) + (moved < 0 ? text::moveStarNoKey : "")
                 + (favoritesError.isNotEmpty() ? text::moveStarLost : ""));
}

// Follows the order of movePreset(), with two differences: the destination is shown by its label
// instead of its bare name, and a folder may not end up inside itself.
void VTBankBrowser::moveFolder (const juce::File& folder, int k)
{
    const auto name = folder.getFileName();
    if (! isExistingFolder (folder))
    {
        postMessage (text::folderGoneNothingMoved (name));
        addPendingRemovedFolder (folder);
        rescanBank();
        return;
    }
    if (! juce::isPositiveAndBelow (k, folderPaths.size()))
    {
        postMessage (text::folderNoLongerInBank);
        rescanBank();
        return;
    }

    const auto where = destinationText (k, true);
    const juce::File destination (folderPaths[k]);
    // Moving "Bass" to "Bass" or to "Bass/Sub" stops here; the parent test further down would
    // catch neither.
    if (isSameOrInside (destination, folder))
    {
        postMessage (text::cannotMoveInsideItself (name));
        return;
    }
    if (folder.getParentDirectory() == destination)
    {
        postMessage (text::alreadyIn (name, where));
        return;
    }
    const auto target = destination.getChildFile (name);
    // pathExists() is used instead of a folder test, so a plain file with the same name blocks the
    // move as well.
    if (platform::pathExists (target))
    {
        postMessage (text::destinationHasFolder (where, name));
        return;
    }
    if (! q85p::renameWithoutReplacing (folder, target))
    {
        postMessage (text::folderMoveFailed (name, where));
        return;
    }

    processor.session.followFolderMove (folder, target);
    juce::String favoritesError;
    const auto moved = q85p::moveFavorites (folder, target, favoritesError);
    addPendingRemovedFolder (folder);
    currentFolder = juce::jmax (0, k);
    rescanBank();

    auto message = text::folderMoved (name, where);
    // The count of stars left behind comes back negative: -3 is passed on as 3.
    if (moved < 0)
        message << text::starsCannotFollow (-moved);
    if (favoritesError.isNotEmpty())
        message << text::starsInsideLost;
    postMessage (message);
}
