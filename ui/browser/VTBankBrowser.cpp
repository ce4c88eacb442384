#include "ui/browser/VTBankBrowser.h"

#include "shared/PresetKeys.h"

VTBankBrowser::VTBankBrowser (PluginProcessor& processorToUse)
    : loadedName (q85p::initialSlotName), processor (processorToUse)
{
}

VTBankBrowser::~VTBankBrowser() = default;

void VTBankBrowser::setOpen (bool open)
{
    setVisible (open);
}

void VTBankBrowser::stepPreset (int)
{
}

void VTBankBrowser::setLoadedName (const juce::String& name)
{
    loadedName = name;
}

void VTBankBrowser::hideSavePanel()
{
}

bool VTBankBrowser::isPanelShowing() const
{
    return false;
}

void VTBankBrowser::rescanBank()
{
}

void VTBankBrowser::applyPalette()
{
}

void VTBankBrowser::refreshTheme()
{
}
