#include "ui/theme/FlavorSelector.h"

FlavorSelector::FlavorSelector (PhosphorTheme& themeToUse, juce::RangedAudioParameter& flavorParameter)
    : theme (themeToUse), parameter (flavorParameter)
{
    theme.addListener (this);
}

FlavorSelector::~FlavorSelector()
{
    theme.removeListener (this);
}
