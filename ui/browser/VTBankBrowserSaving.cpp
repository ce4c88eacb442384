// SAVE, SAVE AS, the startup Default and the description edit, and the panels they use.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "presets/PresetSavePlan.h"
#include "processor/PluginProcessor.h"
#include "shared/PresetKeys.h"
#include "ui/browser/BrowserMessages.h"
#include "ui/browser/BrowserTexts.h"
#include "ui/browser/PathLists.h"
#include "ui/theme/Palette.h"

namespace
{
    namespace text = q85p::browsertext;


    bool isExistingFile (const juce::File& file)
    {
        return file.getFullPathName().isNotEmpty() && file.existsAsFile();
    }

    void setNameLocked (SavePanel& panel, bool locked)
    {
        // Read-only alone does not change the look of the text, so the colour is set as well. The
        // true argument below applies it to text set later too, which matters because callers lock
        // the field before filling it.
        panel.nameEditor.setReadOnly (locked);
        const auto colour = locked ? q85p::sharedPalette()[33]
                                   : panel.nameEditor.findColour (juce::TextEditor::textColourId);
        panel.nameEditor.applyColourToAllText (colour, true);
        panel.repaint();
    }
}

void VTBankBrowser::resetSavePanel()
{
    // Focus is noted before the panels are hidden, since hiding a component that holds the
    // keyboard focus makes it lose it.
    rememberFocusBeforePanel();
    warningPanel.setVisible (false);
    savePanel.setVisible (false);

    // One panel serves saving, descriptions, renaming and new folders. Callers set their own flag
    // after this reset; set before it, the flag would be lost.
    panelForRename = panelForDescription = panelForFolder = false;
    renameFolderTarget = juce::File();
    newFolderParent = juce::File();

    setNameLocked (savePanel, false);
    savePanel.nameCaption.setText (text::nameCaption, juce::dontSendNotification);

    savePanel.showDescriptionAndTags (true);
    savePanel.tagsEditor.clear();
    savePanel.updateTagsCounter();

    savePanel.setMessage ({});
    // Drops the previous use's action, so OK cannot run it if the opening is broken off before
    // presentSavePanel.
    savePanel.okButton.onClick = nullptr;
}

void VTBankBrowser::presentSavePanel (std::function<void()> onOk, juce::Component& focus)
{
    savePanel.okButton.onClick = std::move (onOk);
    // JUCE gives focus only to a component that is showing, so the panel is made visible first.
    // Bringing it to the front may take focus itself, so the wanted field asks last.
    savePanel.setVisible (true);
    savePanel.toFront (true);
    focus.grabKeyboardFocus();
}

void VTBankBrowser::openSavePanel (bool asNew)
{
    // A new file needs a folder to go into, and favourites and search have none. This refusal
    // comes before the reset, so a panel already open is left as it was.
    if (asNew && listMode != ListMode::folder)
    {
        postMessage (text::pickAFolderToSaveInto + viewName() + text::viewIsNotAFolder);
        return;
    }

    resetSavePanel();

    if (! asNew)
    {
        // SAVE needs a loaded path and a file still at that path; each failure has its own
        // message. The reset has already run, so both leave the panels closed.
        const juce::File loaded (processor.getLoadedPresetPath());
        if (loaded.getFullPathName().isEmpty())
        {
            postMessage (text::nothingToOverwrite);
            return;
        }
        if (! loaded.existsAsFile())
        {
            postMessage (q85p::describeMissingLoadedPreset (loaded));
            return;
        }
    }

    setNameLocked (savePanel, ! asNew);
    savePanel.nameCaption.setText (asNew ? text::nameCaption : text::nameCaptionSave, juce::dontSendNotification);

    if (asNew)
    {
        savePanel.nameEditor.clear();
        savePanel.showNoteAndTags ({}, {});
    }
    else
    {
        fillNameFromLoaded();
    }

    // With SAVE the name is locked, so typing starts in the description; with SAVE AS it starts in
    // the empty name field.
    presentSavePanel ([this, asNew] { confirmSavePanel (asNew); },
                      asNew ? savePanel.nameEditor : savePanel.descriptionEditor);
}

void VTBankBrowser::fillNameFromLoaded()
{
    const juce::File loaded (processor.getLoadedPresetPath());
    savePanel.nameEditor.setText (q85p::applyRoleSuffix (loaded.getFileNameWithoutExtension()), false);

    PresetSnapshot snapshot;
    // If the file cannot be read, the fields are emptied, so text from an earlier use of the panel
    // does not remain.
    const bool read = q85p::loadPresetFile (loaded, snapshot);
    savePanel.showNoteAndTags (read ? snapshot.note : juce::String(), read ? snapshot.tags : juce::StringArray());
}

void VTBankBrowser::confirmSavePanel (bool asNew)
{
    // SAVE keeps the file's own name whatever the field shows.
    const auto name = asNew ? savePanel.nameEditor.getText().trim()
                            : juce::File (processor.getLoadedPresetPath()).getFileNameWithoutExtension();

    // Only a new name is checked. SAVE writes under a name that exists already, even one the rule
    // might now refuse.
    if (asNew)
        if (const auto problem = q85p::checkPresetName (name); problem.isNotEmpty())
        {
            postMessage (q85p::capitaliseFirstLetter (problem));
            return;
        }

    // For SAVE this means the loaded path was cleared while the panel was open, since
    // openSavePanel refuses an empty one. No retry can help, so the panel is closed.
    if (name.isEmpty())
    {
        postMessage (text::nothingToOverwriteAnyMore);
        hideSavePanel();
        return;
    }

    // Each check posts its own sentence, and the second does not run after the first fails, so
    // just one problem is reported at a time. The panel stays open for correction.
    if (! descriptionAcceptable (savePanel.descriptionEditor.getText()) || ! tagsAcceptable (savePanel.tagsEditor.getText()))
        return;

    writePresetFromPanel (name, savePanel.descriptionEditor.getText(), savePanel.tagsEditor.getText(), asNew);
}

void VTBankBrowser::writePresetFromPanel (const juce::String& name, const juce::String& description,
                                          const juce::String& tagsText, bool asNew)
{
    PresetSession::SaveRequest request;
    request.name = name;
    request.note = description;
    request.tags = q85p::splitTags (tagsText);
    // An index outside the list gives an empty folder in the request.
    request.folder = juce::isPositiveAndBelow (currentFolder, folderPaths.size()) ? juce::File (folderPaths[currentFolder])
                                                                                   : juce::File();
    request.asNew = asNew;

    // The session plans from the loaded record, writes, and records the written file; a
    // refusal or a failed write leaves the panel open with its one sentence.
    const auto loadedBefore = processor.getLoadedPresetPath();
    const auto outcome = processor.session.savePreset (request);
    if (! outcome.written)
    {
        postMessage (outcome.error);
        return;
    }

    // The name comes from the outcome, not from the field, so the browser shows what was really
    // written.
    loadedName = outcome.snapshot.name;
    hideSavePanel();
    // The rescan must come before the selection, because a newly created file is not in the list
    // until then.
    rescanBank();
    selectPath (outcome.target);
    if (onPresetLoaded)
        onPresetLoaded (loadedName);

    const auto target = outcome.target.getFullPathName();
    const auto defaultFile = q85p::getDefaultPresetFile();
    // True when SAVE wrote in place over a preset that lies in the default's folder and whose file
    // name begins with the default's name, but is not the default itself. The message then adds
    // that the startup default was kept. The comparison needs the path from before the save, as
    // the session records the new one.
    const bool besideTheDefault = ! asNew
                               && ! platform::pathsAreEqual (target, defaultFile.getFullPathName())
                               && platform::pathsAreEqual (target, loadedBefore)
                               && platform::pathsAreEqual (outcome.target.getParentDirectory().getFullPathName(),
                                                           defaultFile.getParentDirectory().getFullPathName())
                               && outcome.target.getFileName().startsWith (q85p::defaultPresetName);
    postMessage (text::savedPrefix + outcome.snapshot.name + (besideTheDefault ? text::startupDefaultKept : ""));
}

void VTBankBrowser::saveStartupDefault()
{
    const auto outcome = processor.session.saveStartupDefault();
    if (! outcome.written)
    {
        postMessage (outcome.error);
        return;
    }

    // The list is rebuilt and moved to the root folder, whose row is 2 in the folder list, before
    // the written file is looked up. The file is only selected: loadedName and the loaded preset
    // are not touched here.
    rescanBank();
    showFolder (0);
    clearSearch();
    cats.selectRow (2);
    if (const auto row = q85p::lastIndexOfPath (rowPaths, outcome.target.getFullPathName()); row >= 0)
        files.selectRow (row, false, false);
    postMessage (text::startupDefaultWritten);
}

void VTBankBrowser::editDescriptionAndTags()
{
    // Works on the selected row, which need not be the loaded preset.
    const auto row = files.getSelectedRow();
    if (! juce::isPositiveAndBelow (row, rowPaths.size()))
    {
        postMessage (text::selectBeforeEditing);
        return;
    }

    const juce::File preset (rowPaths[row]);
    PresetSnapshot snapshot;
    // Refused before the panel opens: with empty fields on show, pressing OK would wipe the note
    // and tags.
    if (! q85p::loadPresetFile (preset, snapshot))
    {
        postMessage (unreadableReason (preset, text::nothingChanged));
        return;
    }

    resetSavePanel();
    panelForDescription = true;
    setNameLocked (savePanel, true);
    savePanel.nameEditor.setText (preset.getFileNameWithoutExtension(), false);
    savePanel.nameCaption.setText (text::nameCaptionDescription, juce::dontSendNotification);
    savePanel.showNoteAndTags (snapshot.note, snapshot.tags);
    // The file is captured by value, so OK writes to the preset the panel was opened for, even if
    // the selection has moved since.
    presentSavePanel ([this, preset] { writeDescriptionAndTags (preset); }, savePanel.descriptionEditor);
}

void VTBankBrowser::writeDescriptionAndTags (const juce::File& preset)
{
    const auto description = savePanel.descriptionEditor.getText();
    const auto tagsText = savePanel.tagsEditor.getText();
    if (! descriptionAcceptable (description) || ! tagsAcceptable (tagsText))
        return;

    const auto stem = preset.getFileNameWithoutExtension();
    // The file may have vanished while the panel was open. Checking before the write keeps the
    // typed text on screen.
    if (! isExistingFile (preset))
    {
        postMessage ("\"" + stem + text::isGoneNothingWritten);
        return;
    }

    // The session keeps the loaded record's time current (only when it was) and the slots'.
    const auto outcome = processor.session.rewriteNoteAndTags (preset, description, q85p::splitTags (tagsText));
    if (! outcome.written)
    {
        postMessage (outcome.error);
        return;
    }
    // No rescan follows this write: without this the next bank pass would report it as a
    // change made on disk, over the sentence below.
    noteOwnBankWrite();

    hideSavePanel();
    // Reads the file again, so the info line shows the stored text. It uses the row selected now,
    // which may be another preset.
    showRowInfo (files.getSelectedRow());
    if (listMode != ListMode::folder)
        postListRefresh();
    postMessage (text::descriptionUpdated + stem + "\".");
}

//==============================================================================
void VTBankBrowser::showWarningPanel (const juce::String& message, std::function<void()> action)
{
    rememberFocusBeforePanel();
    savePanel.setVisible (false);

    // Both handlers are replaced on every call, so an earlier warning's action cannot be confirmed
    // by mistake.
    warningPanel.onConfirm = [this, action = std::move (action)]
    {
        // Hidden before the action runs, so a panel that the action opens is not closed again
        // afterwards.
        warningPanel.setVisible (false);
        if (action)
            action();
    };
    warningPanel.onCancel = [this] { warningPanel.setVisible (false); };

    warningPanel.setVisible (true);
    warningPanel.message = message;
    warningPanel.repaint();
    warningPanel.toFront (true);
}

bool VTBankBrowser::tagsAcceptable (const juce::String& tagsText)
{
    // An empty reason means the list is accepted. A refusal is posted from here, so callers just
    // return and add no message.
    const auto reason = q85p::checkTagList (tagsText);
    if (reason.isEmpty())
        return true;
    postMessage (q85p::capitaliseFirstLetter (reason));
    return false;
}

bool VTBankBrowser::descriptionAcceptable (const juce::String& description)
{
    // Follows the same contract as tagsAcceptable: true without a message, or false with the
    // reason already posted.
    const auto reason = q85p::checkDescriptionLength (description);
    if (reason.isEmpty())
        return true;
    postMessage (q85p::capitaliseFirstLetter (reason));
    return false;
}
