#include "ui/browser/VTBankBar.h"

#include "shared/PresetKeys.h"

VTBankBar::VTBankBar (PluginProcessor& processorToUse)
    : processor (processorToUse), presetName (q85p::initialSlotName)
{
    setMouseClickGrabsKeyboardFocus (false);
}

VTBankBar::~VTBankBar() = default;

void VTBankBar::setPresetName (const juce::String& name)
{
    if (name == presetName)
        return;
    presetName = name;
    repaint();
}

void VTBankBar::setModified (bool isModified)
{
    if (isModified == modified)
        return;
    modified = isModified;
    repaint();
}

void VTBankBar::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onNameClicked)
        onNameClicked();
}
