#include "ui/editor/TarvTopStrip.h"

TarvTopStrip::TarvTopStrip (PhosphorTheme& themeToUse, ABSlots& slotsToShow)
    : theme (themeToUse), slots (slotsToShow)
{
    theme.addListener (this);
    updateCopyButton();
}

TarvTopStrip::~TarvTopStrip()
{
    theme.removeListener (this);
}

void TarvTopStrip::updateCopyButton()
{
    repaint();
}

void TarvTopStrip::setChannelFormat (const juce::String& text)
{
    if (text == channelFormat)
        return;
    channelFormat = text;
    repaint();
}

juce::Rectangle<int> TarvTopStrip::getMenuButtonBounds() const
{
    return { 655, 12, 24, 24 };
}
