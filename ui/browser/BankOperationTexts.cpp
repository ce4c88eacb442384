/*
 * Joins fixed wording around names, counts and flags to make the messages, questions and menu rows
 * of the browser. The functions hold no state and touch no file, so a text that reports an
 * outcome, down to an ending such as "Nothing was renamed", relies on its caller having
 * established it first. Names that need marks go through quote, while places and views are
 * inserted bare because they can be phrases such as bankTop. Counted texts mostly pick singular or
 * plural themselves from the plain number they are given.
 */
#include "ui/browser/BankOperationTexts.h"

#include "platform/Folders.h"

namespace q85p::browsertext
{
    // Quotation marks inside the text are not escaped, and an empty text gives just the two marks.
    juce::String quote (const juce::String& text)
    {
        return "\"" + text + "\"";
    }

    juce::String deleteQuestion (const juce::String& stem)
    {
        return "Delete " + quote (stem) + "?";
    }

    juce::String presetAlreadyGone (const juce::String& stem)
    {
        return quote (stem) + " is already gone (deleted or moved outside Q85). It was NOT moved to the Trash.";
    }

    juce::String folderGoneNothingDeleted (const juce::String& name)
    {
        return "The folder " + quote (name) + " is gone (renamed, moved or deleted outside Q85). Nothing was deleted.";
    }

    // Unlike folderGoneNothingDeleted, this also promises that the favorites are as they were, so
    // it fits only where no star was removed before the folder was found gone.
    juce::String folderGoneNotTrashed (const juce::String& name)
    {
        return "The folder " + quote (name)
             + " is gone (renamed, moved or deleted outside Q85). It was NOT moved to the Trash, and no stars were changed.";
    }

    juce::String folderTrashed (const juce::String& name)
    {
        return "Folder " + quote (name) + " moved to the Trash.";
    }

    juce::String folderHasPresetsName (const juce::String& stem)
    {
        return "A folder now has the name " + quote (stem) + ". The preset file is gone. Nothing was renamed.";
    }

    juce::String presetGoneNothingRenamed (const juce::String& stem)
    {
        return quote (stem) + " is gone (moved or deleted outside Q85). Nothing was renamed.";
    }

    // Reports that the containing folder is lost, not just the file. The user is sent back to the
    // browser because the old path no longer leads to the preset.
    juce::String presetFolderGone (const juce::String& stem)
    {
        return "The folder that held " + quote (stem)
             + " was renamed, moved or deleted outside Q85. Q85 does not guess which folder it became. "
               "Nothing was renamed - close this, find the preset in the browser and rename it there.";
    }

    juce::String changedSinceRenameOpened (const juce::String& stem)
    {
        return quote (stem) + " changed on disk since you opened RENAME (another instance, or " + platform::fileManagerName()
             + "). Nothing was renamed - close this and reopen RENAME to work from the current contents.";
    }

    juce::String presetNameTaken (const juce::String& name)
    {
        return quote (name) + " already exists there. Nothing was renamed.";
    }

    // Names both causes, a name taken in the meantime and a refused write, because the function is
    // told only the name and not which of them happened.
    juce::String presetRenameFailed (const juce::String& name)
    {
        return "Could not rename that file to " + quote (name)
             + ". Something took that name just now, or the folder refused the write. Nothing was renamed.";
    }

    // The name stays bare and the full stop is left off, so a tail can continue the sentence: with
    // renameContentsKept, "Renamed to Bass" goes on as "Renamed to Bass, but could not update the
    // file's contents".
    juce::String renamedTo (const juce::String& name)
    {
        return "Renamed to " + name;
    }

    juce::String newFolderInView (const juce::String& view)
    {
        return "Pick a folder on the left first; " + view + " is a view, not a place a folder can go inside.";
    }

    juce::String newFolderGoesInside (const juce::String& where)
    {
        return "The new folder goes inside " + where + ". Right-click a folder to create one inside that folder instead.";
    }

    juce::String noLongerInBank (const juce::String& name, bool creating)
    {
        // The parentheses are needed: + binds tighter than ?:, so without them the joined text
        // would be taken as the condition.
        return quote (name) + (creating ? " is no longer in the bank. Nothing was created." : " is no longer in the bank. Nothing was renamed.");
    }

    juce::String folderNameTaken (const juce::String& name)
    {
        return quote (name) + " already exists.";
    }

    juce::String folderRenameFailed (const juce::String& name)
    {
        return "Could not rename that folder to " + quote (name) + ". Something took that name just now, or the bank refused the write.";
    }

    juce::String folderRenamed (const juce::String& name)
    {
        return "Folder renamed to " + quote (name) + ".";
    }

    juce::String folderAlreadyExists (const juce::String& name)
    {
        return "Folder " + quote (name) + " already exists.";
    }

    juce::String fileInTheWay (const juce::String& name)
    {
        return "A file named " + quote (name) + " is in the way. Pick another name.";
    }

    juce::String folderReady (const juce::String& name)
    {
        return "Folder " + quote (name) + " ready; Save will put presets in it.";
    }

    juce::String presetGoneNothingMoved (const juce::String& stem)
    {
        return quote (stem) + " is gone (deleted or moved outside Q85). Nothing was moved.";
    }

    juce::String alreadyIn (const juce::String& item, const juce::String& where)
    {
        return quote (item) + " is already in " + where + ".";
    }

    // The place opens the sentence here and is shown just as passed; nothing capitalises its first
    // letter.
    juce::String destinationHasPreset (const juce::String& where, const juce::String& stem)
    {
        return where + " already has a " + quote (stem) + ". Rename one of them first; nothing was moved.";
    }

    juce::String presetMoveFailed (const juce::String& stem, const juce::String& where)
    {
        return "Could not move " + quote (stem) + " to " + where
             + ". Something took that name just now, or the folder refused the write. Nothing was moved.";
    }

    juce::String presetMoved (const juce::String& stem, const juce::String& where)
    {
        return "Moved " + quote (stem) + " to " + where + ".";
    }

    juce::String folderGoneNothingMoved (const juce::String& name)
    {
        return "The folder " + quote (name) + " is gone (renamed, moved or deleted outside Q85). Nothing was moved.";
    }

    juce::String cannotMoveInsideItself (const juce::String& name)
    {
        return "Cannot move " + quote (name) + " inside itself.";
    }

    juce::String destinationHasFolder (const juce::String& where, const juce::String& name)
    {
        return where + " already has a folder called " + quote (name) + ". Rename one of them first; nothing was moved.";
    }

    juce::String folderMoveFailed (const juce::String& name, const juce::String& where)
    {
        return "Could not move folder " + quote (name) + " to " + where
             + ". Something took that name just now, or the folder refused the write. Nothing was moved.";
    }

    juce::String folderMoved (const juce::String& name, const juce::String& where)
    {
        return "Moved folder " + quote (name) + " to " + where + ", with everything in it.";
    }

    // Begins with a space because it follows a finished sentence such as the one from folderMoved.
    // The count is of the stars left behind, and "star(s)" serves for one as well as for several.
    juce::String starsCannotFollow (int count)
    {
        return " " + juce::String (count)
             + " star(s) inside DID NOT FOLLOW: the destination folder's name holds a character the favorites list cannot store. "
               "Rename it and star them again.";
    }

    // The flag is the state after the toggle, not before it: true gives "starred.", false
    // "un-starred."
    juce::String starToggled (const juce::String& stem, bool starred)
    {
        return quote (stem) + (starred ? " starred." : " un-starred.");
    }

    juce::String tagToggled (const juce::String& tag, const juce::String& stem, bool added)
    {
        return quote (tag) + (added ? " added to " : " removed from ") + quote (stem) + ".";
    }

    // The tag is not quoted, and two spaces set the count apart: "pad" with 7 gives "pad  (7)".
    juce::String tagRow (const juce::String& tag, int presets)
    {
        return tag + "  (" + juce::String (presets) + ")";
    }

    juce::String goneNotStarred (const juce::String& stem)
    {
        return quote (stem) + " is gone (deleted or moved outside Q85). It was not starred.";
    }

    juce::String alreadyAFavorite (const juce::String& stem)
    {
        return quote (stem) + " is already a favorite. Click its star to remove it.";
    }

    juce::String nowAFavorite (const juce::String& stem)
    {
        return quote (stem) + " is now a favorite; the file did not move.";
    }

    // With 1 preset and 0 others the middle reads "It contains 1 preset, which goes with it.";
    // with 0 and 2 it reads "It contains 0 presets and 2 other files, which go with it."
    juce::String folderQuestion (const juce::String& name, int presets, int others)
    {
        juce::String question = "Move the folder " + quote (name) + " to the Trash?";
        // An empty folder returns early, without the sentence about putting things back, as there
        // is no content to put back.
        if (presets + others == 0)
            return question + "\n\nIt is empty.";

        question << "\n\nIt contains " << presets << " preset" << (presets == 1 ? "" : "s");
        if (others > 0)
            question << " and " << others << " other file" << (others == 1 ? "" : "s");
        // The verb follows the whole content, so it is singular only when presets and other files
        // together make one.
        question << (presets + others == 1 ? ", which goes with it." : ", which go with it.");
        return question + " You can put them back from the Trash.";
    }

    // Only presets are counted: a folder holding nothing but other files gets the plain row, and
    // folderQuestion is the text that mentions those files.
    juce::String deleteFolderRowText (int presets)
    {
        if (presets == 0)
            return deleteFolderRow;
        // 1 gives "Delete folder (1 preset)..." and 3 gives "Delete folder (3 presets)..."; the
        // closing bracket and dots are part of both endings.
        return "Delete folder (" + juce::String (presets) + (presets == 1 ? " preset)..." : " presets)...");
    }

    // The text presents the number as a total for the whole bank, so it must not be the count of
    // tags left out of a menu.
    juce::String moreTagsRow (int distinctTags)
    {
        return "More tags... (" + juce::String (distinctTags) + " in the bank)";
    }

    juce::String revealFailed()
    {
        // Starting from a juce::String makes each + append text, whichever text type
        // fileManagerName returns.
        return juce::String ("Could not open ") + platform::fileManagerName() + " there: no file manager would start.";
    }
}
