// SAVE, SAVE AS, the startup Default and the description edit, and the panels they use.

#include "ui/browser/VTBankBrowser.h"

void VTBankBrowser::openSavePanel (bool)
{
}

void VTBankBrowser::resetSavePanel()
{
}

void VTBankBrowser::fillNameFromLoaded()
{
}

void VTBankBrowser::confirmSavePanel (bool)
{
}

void VTBankBrowser::writePresetFromPanel (const juce::String&, const juce::String&, const juce::String&, bool)
{
}

void VTBankBrowser::saveStartupDefault()
{
}

void VTBankBrowser::editDescriptionAndTags()
{
}

void VTBankBrowser::writeDescriptionAndTags (const juce::File&)
{
}

void VTBankBrowser::showWarningPanel (const juce::String&, std::function<void()>)
{
}

bool VTBankBrowser::tagsAcceptable (const juce::String&)
{
    return false;
}

bool VTBankBrowser::descriptionAcceptable (const juce::String&)
{
    return false;
}
