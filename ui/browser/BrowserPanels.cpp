#include "ui/browser/BrowserPanels.h"

namespace
{
    constexpr const char* okText = "OK";
    constexpr const char* cancelText = "CANCEL";
}

InlinePanel::InlinePanel()
    : okButton (okText), cancelButton (cancelText)
{
}

InlinePanel::~InlinePanel()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void InlinePanel::visibilityChanged()
{
    if (onVisibilityChanged)
        onVisibilityChanged (isVisible());
}

void InlinePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}

//==============================================================================
SavePanel::SavePanel()
    : nameCaption ({}, "NAME"),
      descriptionCaption ({}, "DESCRIPTION"),
      tagsCaption ({}, "TAGS (comma separated)")
{
}

void SavePanel::setMessage (const juce::String& text)
{
    if (text == message)
        return;
    message = text;
    if (! getBounds().isEmpty())
        resized();
    repaint();
}

void SavePanel::updateDescriptionCounter()
{
}

void SavePanel::updateTagsCounter()
{
}

void SavePanel::paint (juce::Graphics&)
{
}

void SavePanel::resized()
{
}

//==============================================================================
WarningInlinePanel::WarningInlinePanel()
{
    okButton.setLookAndFeel (&primaryLookAndFeel);
    cancelButton.setLookAndFeel (&plainLookAndFeel);
    for (auto* button : { &okButton, &cancelButton })
    {
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }
    okButton.onClick = [this] { if (onConfirm) onConfirm(); };
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
        else
            setVisible (false);
    };
}

void WarningInlinePanel::paint (juce::Graphics&)
{
}

void WarningInlinePanel::resized()
{
}

//==============================================================================
void SaveScrim::paint (juce::Graphics&)
{
}
