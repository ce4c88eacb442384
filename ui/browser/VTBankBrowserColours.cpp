// The colours the browser gives its children from the shared palette.

#include "ui/browser/VTBankBrowser.h"

#include "ui/browser/BrowserTexts.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

// Copies entries of the shared palette into each child by index. JUCE components store the colours
// set on them, so a palette change shows in these children only after this runs again;
// refreshTheme() does that.
void VTBankBrowser::applyPalette()
{
    browserLaf.refreshColours();
    const auto& p = q85p::sharedPalette();

    searchBox.setColour (juce::TextEditor::backgroundColourId, p[5]);
    searchBox.setColour (juce::TextEditor::textColourId, p[23]);
    searchBox.setColour (juce::TextEditor::highlightedTextColourId, p[23]);
    searchBox.setColour (juce::TextEditor::highlightColourId, p[53]);
    searchBox.setColour (juce::TextEditor::outlineColourId, p[69]);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, p[48]);
    searchBox.setColour (juce::CaretComponent::caretColourId, p[50]);
    searchBox.setTextToShowWhenEmpty (q85p::browsertext::searchPlaceholder, p[26]);

    // The casts give both lists one pointer type, which the braced list needs for its element type
    // to be deduced.
    for (auto* list : { static_cast<juce::ListBox*> (&cats), static_cast<juce::ListBox*> (&files) })
    {
        list->setColour (juce::ListBox::backgroundColourId, p[5]);
        list->setColour (juce::ListBox::outlineColourId, p[69]);
    }

    for (auto* button : { &newFolderButton, &saveButton, &saveAsButton, &renameButton, &deleteButton, &closeButton })
    {
        button->setColour (juce::TextButton::buttonColourId, p[7]);
        button->setColour (juce::TextButton::textColourOffId, p[23]);
    }
    // These two also get a text colour for their toggled-on state, which the plain buttons above
    // do without.
    for (auto* button : { &tagsButton, &starButton })
    {
        button->setColour (juce::TextButton::buttonColourId, p[7]);
        button->setColour (juce::TextButton::textColourOffId, p[23]);
        button->setColour (juce::TextButton::textColourOnId, p[48]);
    }

    for (auto* label : { &searchCountLabel, &savePanel.nameCaption, &savePanel.descriptionCaption, &savePanel.tagsCaption })
        label->setColour (juce::Label::textColourId, p[24]);

    for (auto* field : { &savePanel.nameEditor, &savePanel.descriptionEditor, &savePanel.tagsEditor })
    {
        field->setColour (juce::TextEditor::backgroundColourId, p[10]);
        field->setColour (juce::TextEditor::outlineColourId, p[69]);
        field->setColour (juce::TextEditor::focusedOutlineColourId, p[48]);
        field->setColour (juce::CaretComponent::caretColourId, p[50]);
    }

    // The OK text colour is worked out once, so the save and the warning panel match.
    const auto okText = q85p::okButtonTextColour();
    for (auto* ok : { &savePanel.okButton, &warningPanel.okButton })
    {
        ok->setColour (juce::TextButton::buttonColourId, p[50]);
        ok->setColour (juce::TextButton::textColourOffId, okText);
    }
    for (auto* cancel : { &savePanel.cancelButton, &warningPanel.cancelButton })
    {
        cancel->setColour (juce::TextButton::buttonColourId, p[24]);
        cancel->setColour (juce::TextButton::textColourOffId, p[23]);
    }

    // The counters are refreshed last, after the colours of the fields and captions are in place.
    savePanel.updateDescriptionCounter();
    savePanel.updateTagsCounter();
}

// The order matters: activatePaletteFor() comes first because applyPalette() reads the shared
// palette, and the children are told of the change only when their new colours are set.
void VTBankBrowser::refreshTheme()
{
    q85p::activatePaletteFor (this);
    applyPalette();
    sendLookAndFeelChange();
    repaint();
}
