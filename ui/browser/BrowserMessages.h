/*
 * Holds the browser's message texts as compile-time C strings, plus one lookup that turns an
 * operation number into a hint. Some entries are whole sentences, others are fragments that the
 * caller joins with a name or with each other, so their leading and trailing spaces, quotes and
 * semicolons are part of the contract. Two of these pointers cannot be added directly: one side of
 * the + has to be a juce::String.
 */
#pragma once

#include <juce_core/juce_core.h>

// The browser's sentences for loading, stepping, keys, hints and saving, written once.
namespace q85p::browsertext
{
    // Loading and stepping.
    inline constexpr const char* couldNotRead = "Could not read that file.";
    // Ends in "; " so that a clause in lower case can follow, as in "Moved or vanished; nothing
    // loaded from it".
    inline constexpr const char* movedOrVanished = "Moved or vanished; ";
    inline constexpr const char* nothingLoaded = "nothing loaded";
    inline constexpr const char* nothingLoadedFromIt = "nothing loaded from it";
    // Begins with a space because the name of the view goes in front, as in "Favorites is empty.
    // Pick a folder."
    inline constexpr const char* viewIsEmpty = " is empty. Pick a folder.";
    inline constexpr const char* nothingElseHere = "No other preset here can be read.";
    inline constexpr const char* bankHasNoPresets = "The bank has no presets.";
    inline constexpr const char* onlyTheDefault = "Only the Default is in the bank.";
    inline constexpr const char* noOtherPreset = "No other preset in the bank.";
    inline constexpr const char* nothingElseInBank = "No other preset in the bank can be read.";

    // Keys.
    inline constexpr const char* selectAPresetFirst = "Select a preset first.";
    inline constexpr const char* noPresetToLoad = "No preset here to load.";

    // Saving.
    inline constexpr const char* pickAFolderToSaveInto = "Pick a folder on the left to save into; ";
    // Also follows a view's name, hence the leading space.
    inline constexpr const char* viewIsNotAFolder = " is a view, not a folder. SAVE (overwrite the loaded preset) still works from here.";
    inline constexpr const char* nothingToOverwrite = "Nothing loaded to overwrite. Use SAVE AS (or load a preset first).";
    inline constexpr const char* nothingToOverwriteAnyMore = "There is nothing loaded to overwrite any more (the host restored this session's state). Use SAVE AS.";
    inline constexpr const char* nameCaption = "NAME";
    inline constexpr const char* nameCaptionSave = "NAME (fixed - a different name is SAVE AS or RENAME)";
    inline constexpr const char* nameCaptionDescription = "NAME (fixed - this edits the description and tags only)";
    inline constexpr const char* savedPrefix = "Saved ";
    inline constexpr const char* startupDefaultKept = " - your startup Default is kept unchanged";
    inline constexpr const char* startupDefaultWritten = "Saved as the startup default (in the bank root); every new insert of Q85 starts here. Save over it again to change it.";
    inline constexpr const char* selectBeforeEditing = "Select a preset first, then EDIT DESCRIPTION AND TAGS.";
    inline constexpr const char* nothingChanged = "nothing changed";
    // The first character closes a quotation: the text before it has to supply the opening quote
    // and the name.
    inline constexpr const char* isGoneNothingWritten = "\" is gone (moved or deleted outside Q85). Nothing was written.";
    // Ends with an opening quote, so the name and a closing quote have to follow.
    inline constexpr const char* descriptionUpdated = "Description and tags updated for \"";

    // Save panel hints, by kind (the numbers the hint table uses).
    inline constexpr const char* descriptionHint = "Up to 200 characters, read in the browser before loading.";
    juce::String savePanelHintText (int kind);
}
