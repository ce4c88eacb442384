#include "ui/browser/BrowserPanels.h"

namespace
{
    constexpr const char* okText = "OK";
    constexpr const char* cancelText = "CANCEL";
}

SavePanel::SavePanel()
    : nameCaption ({}, "NAME"),
      descriptionCaption ({}, "DESCRIPTION"),
      tagsCaption ({}, "TAGS (comma separated)"),
      okButton (okText),
      cancelButton (cancelText)
{
}

SavePanel::~SavePanel()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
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

void SavePanel::visibilityChanged()
{
    if (onVisibilityChanged)
        onVisibilityChanged (isVisible());
}

void SavePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}

//==============================================================================
WarningInlinePanel::WarningInlinePanel()
    : okButton (okText), cancelButton (cancelText)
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

WarningInlinePanel::~WarningInlinePanel()
{
    okButton.setLookAndFeel (nullptr);
    cancelButton.setLookAndFeel (nullptr);
}

void WarningInlinePanel::paint (juce::Graphics&)
{
}

void WarningInlinePanel::resized()
{
}

void WarningInlinePanel::visibilityChanged()
{
    if (onVisibilityChanged)
        onVisibilityChanged (isVisible());
}

void WarningInlinePanel::broughtToFront()
{
    if (onBroughtToFront)
        onBroughtToFront();
}

//==============================================================================
void SaveScrim::paint (juce::Graphics&)
{
}
