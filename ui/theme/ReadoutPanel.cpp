#include "ui/theme/ReadoutPanel.h"

ReadoutPanel::ReadoutPanel (PhosphorTheme& themeToUse, juce::RangedAudioParameter& trimParameter,
                            bool layoutHasLfe, bool layoutHasMoreThanFourChannels, bool layoutHasHeight)
    : theme (themeToUse),
      hasLfe (layoutHasLfe),
      moreThanFourChannels (layoutHasMoreThanFourChannels),
      hasHeight (layoutHasHeight),
      trimKnob (themeToUse, trimParameter)
{
    theme.addListener (this);
}

ReadoutPanel::~ReadoutPanel()
{
    theme.removeListener (this);
}

void ReadoutPanel::update (const Values& newValues)
{
    values = newValues;
}

void ReadoutPanel::startMatchFlash()
{
    repaint();
}
