#include "ui/editor/ModKeysCard.h"

void ModKeysCard::Backdrop::mouseDown (const juce::MouseEvent&)
{
    if (onMouseDown)
        onMouseDown();
}

ModKeysCard::ModKeysCard()
{
    backdrop.onMouseDown = [this] { close(); };
}

ModKeysCard::~ModKeysCard() = default;

void ModKeysCard::setContent (Content content)
{
    groups = std::move (content.groups);
    footer = std::move (content.footer);
    repaint();
}

juce::Rectangle<int> ModKeysCard::measure (juce::Rectangle<int>, float)
{
    return {};
}

void ModKeysCard::close()
{
    setVisible (false);
    backdrop.setVisible (false);
}

void ModKeysCard::mouseDown (const juce::MouseEvent&)
{
    close();
}

ModKeysCard::Content buildModKeysContent()
{
    return {};
}
