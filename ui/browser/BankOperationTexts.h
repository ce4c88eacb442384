/*
 * Supplies the browser's fixed texts as constants and declares builders for those that take a
 * name, count or flag. Longer messages are made by appending: a constant that starts with a space,
 * comma or dash is a tail for text already written, and one that ends in a space is a prefix for a
 * name. The spacing and punctuation at both ends therefore matter, and a change to one text has to
 * suit those it is joined to. The constants are inline, so all source files that include the
 * header share one definition of each.
 */
#pragma once

#include <juce_core/juce_core.h>

// The sentences of the operations that change the bank's shape (rename, delete, new folder,
// move) and of the quick actions (stars, tags, drops, menus), written once. Builders take
// the names they quote.
namespace q85p::browsertext
{
    // Lower case with its article, so that it reads as a place inside a sentence: presetMoved
    // ("Bass", bankTop) gives: Moved "Bass" to the top of the bank.
    inline constexpr const char* bankTop = "the top of the bank";
    inline constexpr const char* presetBank = "Preset bank";

    // Delete.
    inline constexpr const char* deleteViewTail = " is a view, not a folder. Click a preset to delete it, or pick a folder on the left.";
    // A complete message that needs no name in front, unlike deleteViewTail, which continues after
    // the name of a view.
    inline constexpr const char* deleteBankItself = "That is the preset bank itself, not a folder. Select a folder to delete it.";
    inline constexpr const char* selectToDelete = "Select a preset to delete, or pick a folder on the left.";
    // The marks around Default are written into the literal because quote builds a juce::String at
    // run time and cannot be used in these constants.
    inline constexpr const char* defaultNotDeleted = "\"Default\" is the startup preset and cannot be deleted here. Save over it to change what a new instance starts with.";
    inline constexpr const char* presetTrashFailed = "Could not move that preset to the Trash (permissions?). It was NOT deleted.";
    inline constexpr const char* deletedToTrash = "Deleted (moved to the Trash).";
    // A tail for a delete that succeeded, so it follows deletedToTrash and reports only that the
    // favorites list still holds the old entry.
    inline constexpr const char* starStillListed = " Its star is still listed: the favorites list could not be saved.";
    inline constexpr const char* folderTrashFailed = "Could not move that folder to the Trash.";
    // The plural form for a folder, which may hold several starred presets; it can follow the
    // finished sentence from folderTrashed.
    inline constexpr const char* starsStillListed = " Its stars are still listed: the favorites list could not be saved.";

    // Rename.
    inline constexpr const char* selectToRename = "Select a preset to rename, or pick a folder on the left.";
    inline constexpr const char* defaultNotRenamed = "\"Default\" is the startup preset and cannot be renamed. Every new instance looks for it by that name.";
    // A fragment in lower case without a full stop, so it is not a sentence of its own like its
    // neighbours.
    inline constexpr const char* nothingRenamed = "nothing renamed";
    // Starts with a space because the view's name comes first: "Favorites is a view, not a
    // folder."
    inline constexpr const char* renameViewTail = " is a view, not a folder. Click a preset to rename it, or pick a folder on the left.";
    inline constexpr const char* renameBankItself = "That is the preset bank itself, not a folder. Select a folder to rename it.";
    // Starts with a comma and so needs an open sentence before it, such as the one from renamedTo.
    // It is for a file that has its new name while its contents still hold the old data.
    inline constexpr const char* renameContentsKept = ", but could not update the file's contents - its description and tags are still the old ones.";
    inline constexpr const char* renameStarLost = " Its star DID NOT FOLLOW: the favorites list could not be saved.";

    // Folders.
    inline constexpr const char* folderNameCaption = "FOLDER NAME";
    inline constexpr const char* renameFolderCaption = "RENAME FOLDER";
    inline constexpr const char* renameFolderMessage = "Rename the folder. The presets inside keep their own names untouched.";
    inline constexpr const char* folderCreateFailed = "Could not create that folder (permissions?)";
    // Speaks of several stars because a folder is concerned; moveStarLost is the wording for a
    // single moved preset.
    inline constexpr const char* starsInsideLost = " The stars inside DID NOT FOLLOW: the favorites list could not be saved.";

    // Moves.
    inline constexpr const char* defaultStaysInRoot = "\"Default\" is the startup preset and stays in the bank root. Nothing was moved.";
    inline constexpr const char* folderNoLongerInBank = "That folder is no longer in the bank. Nothing was moved.";
    // This and moveStarLost report the same result from different causes. Here the folder's name
    // cannot be stored, which renaming the folder cures; there the list could not be written.
    // starsCannotFollow is the counterpart of this one for a whole folder.
    inline constexpr const char* moveStarNoKey = " ITS STAR DID NOT FOLLOW: that folder's name holds a character the favorites list cannot store. Rename the folder and star it again.";
    inline constexpr const char* moveStarLost = " ITS STAR DID NOT FOLLOW: the favorites list could not be saved.";

    // Tags.
    inline constexpr const char* selectBeforeTags = "Select a preset first; TAGS edits the tags of one preset.";
    // Goes after a name, with the space before the dash included.
    inline constexpr const char* tagsMenuSuffix = " - tags";
    // The brackets mark it as a notice in the place of a row, so it cannot be taken for a tag;
    // couldNotReadPreset is the full sentence.
    inline constexpr const char* unreadableTagsRow = "(could not read that preset)";
    inline constexpr const char* newTagRow = "New tag...";
    inline constexpr const char* couldNotReadPreset = "Could not read that preset.";
    inline constexpr const char* tagsNotUpdated = "Could not update that preset's tags.";
    // A number of rows, the one constant here that is not text.
    inline constexpr int maximumTagRows = 12;

    // Drops.
    inline constexpr const char* folderNotFavorite = "Folders cannot be favorites. Star the presets inside it instead.";
    // Mentions Favorites by its label, so a new label for that view has to be carried over here.
    inline constexpr const char* searchIsNoPlace = "Search is a view, not a place. Drop it on a folder, or on Favorites to star it.";
    inline constexpr const char* dropOnAFolder = "Drop it on a folder. Nothing was moved.";
    inline constexpr const char* notOfThisBank = "That is not a preset or folder of this bank. Nothing was moved.";

    // Menus.
    inline constexpr const char* loadPresetRow = "Load preset";
    inline constexpr const char* saveHereRow = "Save here...";
    inline constexpr const char* renameRow = "Rename...";
    inline constexpr const char* editDescriptionRow = "Edit description and tags...";
    inline constexpr const char* tagsRow = "Tags";
    inline constexpr const char* deleteRow = "Delete";
    inline constexpr const char* startupDefaultRow = "Save these settings as the startup default";
    // Ends in a space so that a name can be put straight after it; showBankInPrefix works the same
    // way.
    inline constexpr const char* showInPrefix = "Show in ";
    inline constexpr const char* showBankInPrefix = "Show preset bank in ";
    inline constexpr const char* newFolderRow = "New folder...";
    inline constexpr const char* renameFolderRow = "Rename folder...";
    // deleteFolderRowText returns this text for a folder without presets and spells out its own
    // wording otherwise, so the two have to be changed together.
    inline constexpr const char* deleteFolderRow = "Delete folder...";

    /** "\"" + text + "\"". */
    juce::String quote (const juce::String& text);

    // Delete (stem: a preset's file name without its extension; name: a folder's name).
    juce::String deleteQuestion (const juce::String& stem);
    juce::String presetAlreadyGone (const juce::String& stem);
    // Both counts are needed, because the question describes all that goes to the Trash and not
    // just the presets.
    juce::String folderQuestion (const juce::String& name, int presets, int others);
    juce::String folderGoneNothingDeleted (const juce::String& name);
    juce::String folderGoneNotTrashed (const juce::String& name);
    juce::String folderTrashed (const juce::String& name);

    // Rename.
    juce::String folderHasPresetsName (const juce::String& stem);
    juce::String presetGoneNothingRenamed (const juce::String& stem);
    juce::String presetFolderGone (const juce::String& stem);
    // For a file that still exists but no longer matches what the rename was opened with;
    // presetGoneNothingRenamed is for one that has disappeared.
    juce::String changedSinceRenameOpened (const juce::String& stem);
    juce::String presetNameTaken (const juce::String& name);
    juce::String presetRenameFailed (const juce::String& name);
    juce::String renamedTo (const juce::String& name);

    // Folders (view: "Favorites" or "Search"; where: the destination text).
    juce::String newFolderInView (const juce::String& view);
    juce::String newFolderGoesInside (const juce::String& where);
    // The flag only selects the ending: true says that nothing was created, false that nothing was
    // renamed.
    juce::String noLongerInBank (const juce::String& name, bool creating);
    juce::String folderNameTaken (const juce::String& name);
    juce::String folderRenameFailed (const juce::String& name);
    juce::String folderRenamed (const juce::String& name);
    juce::String folderAlreadyExists (const juce::String& name);
    // For a name held by a file, where folderAlreadyExists would be untrue.
    juce::String fileInTheWay (const juce::String& name);
    juce::String folderReady (const juce::String& name);

    // Moves.
    juce::String presetGoneNothingMoved (const juce::String& stem);
    // Only the item is quoted; the place is inserted as it stands.
    juce::String alreadyIn (const juce::String& item, const juce::String& where);
    juce::String destinationHasPreset (const juce::String& where, const juce::String& stem);
    juce::String presetMoveFailed (const juce::String& stem, const juce::String& where);
    juce::String presetMoved (const juce::String& stem, const juce::String& where);
    juce::String folderGoneNothingMoved (const juce::String& name);
    juce::String cannotMoveInsideItself (const juce::String& name);
    juce::String destinationHasFolder (const juce::String& where, const juce::String& name);
    juce::String folderMoveFailed (const juce::String& name, const juce::String& where);
    juce::String folderMoved (const juce::String& name, const juce::String& where);
    juce::String starsCannotFollow (int count);

    // Stars, tags and drops.
    juce::String starToggled (const juce::String& stem, bool starred);
    // The tag comes before the preset's name; both are strings, so swapped arguments would compile
    // and read wrongly.
    juce::String tagToggled (const juce::String& tag, const juce::String& stem, bool added);
    juce::String tagRow (const juce::String& tag, int presets);
    juce::String goneNotStarred (const juce::String& stem);
    juce::String alreadyAFavorite (const juce::String& stem);
    juce::String nowAFavorite (const juce::String& stem);

    // Menus.
    juce::String deleteFolderRowText (int presets);
    juce::String moreTagsRow (int distinctTags);
    juce::String revealFailed();
}
