#pragma once

#include "ui/browser/BrowserLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An inline panel's button: Space clicks it (when it and its parent are enabled); every other
    key goes on to the browser. Message thread. */
template <typename ButtonType>
class PanelKeyButton : public ButtonType
{
public:
    using ButtonType::ButtonType;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key != juce::KeyPress::spaceKey)
            return false;
        if (this->isEnabled() && this->getParentComponent() != nullptr && this->getParentComponent()->isEnabled())
            this->triggerClick();
        return true;
    }
};

/** What both inline panels have: OK and CANCEL with their looks, and the hooks through which
    the browser follows their visibility and z-order. Message thread. */
class InlinePanel : public juce::Component
{
public:
    InlinePanel();
    ~InlinePanel() override;

    void visibilityChanged() override;
    void broughtToFront() override;

    EdgeButtonLAF plainLookAndFeel { false }, primaryLookAndFeel { true };
    PanelKeyButton<juce::TextButton> okButton, cancelButton;

    /** Set by the browser: shown or hidden (the new visibility); brought to the front. */
    std::function<void (bool)> onVisibilityChanged;
    std::function<void()> onBroughtToFront;

    JUCE_DECLARE_NON_COPYABLE (InlinePanel)
};

/** The form the browser shows for saving, renaming, new folders and description edits: a name,
    a description and a tags field, a message line, a note, two counters, OK and CANCEL. Each
    operation sets the captions and texts it needs and what OK does. Message thread. */
class SavePanel : public InlinePanel
{
public:
    SavePanel();

    /** Stores a changed message, lays the panel out again (it may take one or two lines) and
        repaints. */
    void setMessage (const juce::String& text);

    /** Refresh the counters from the fields' texts. */
    void updateDescriptionCounter();
    void updateTagsCounter();

    /** Fills the description and tags fields from a preset's note and tags, as they are edited,
        and their counters. */
    void showNoteAndTags (const juce::String& note, const juce::StringArray& tags);

    /** Shows or hides the description and tags fields with their captions and counters. */
    void showDescriptionAndTags (bool shouldShow);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Label nameCaption, descriptionCaption, tagsCaption;
    juce::TextEditor nameEditor, descriptionEditor, tagsEditor;
    juce::String message;
    juce::Rectangle<int> lockArea;
    juce::Label descriptionCounter, tagsCounter;
    juce::String note;

    /** Set by resized: where the message line and the note are drawn. */
    juce::Rectangle<int> messageArea, noteArea;

    /** The padlock shows: the name cannot be edited (SAVE, the description edit). */
    bool isNameLocked() const;
};

/** The confirmation the browser asks before a delete: a message, OK and CANCEL. Message
    thread. */
class WarningInlinePanel : public InlinePanel
{
public:
    WarningInlinePanel();

    void paint (juce::Graphics&) override;
    void resized() override;

    /** OK (and Return) runs onConfirm; CANCEL (and Escape) runs onCancel, or hides the panel
        when there is none. */
    std::function<void()> onConfirm, onCancel;
    juce::String message;
};

/** The layer behind an open panel: a dimmed, blurred snapshot of the browser that swallows
    clicks. Message thread. */
class SaveScrim : public juce::Component
{
public:
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override {}

    juce::Image snapshot;               // quarter size, blurred; taken by the browser
    juce::Rectangle<int> panelArea;     // the open panel, in the scrim's coordinates
};
