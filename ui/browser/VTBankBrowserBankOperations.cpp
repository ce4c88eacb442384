// Rename, delete, new folder and move.

#include "ui/browser/VTBankBrowser.h"

void VTBankBrowser::deleteSelected()
{
}

void VTBankBrowser::deletePresetFile (const juce::File&)
{
}

void VTBankBrowser::confirmDeleteFolder (const juce::File&)
{
}

void VTBankBrowser::deleteFolder (const juce::File&)
{
}

void VTBankBrowser::notifyFilesDeleted (const juce::File&, const juce::String&)
{
}

void VTBankBrowser::renameSelected()
{
}

void VTBankBrowser::renamePresetFile (const PresetSnapshot&, const juce::File&, const juce::String&, juce::int64)
{
}

void VTBankBrowser::newFolder()
{
}

void VTBankBrowser::openRenameFolderPanel (const juce::File&)
{
}

void VTBankBrowser::commitFolderPanel()
{
}

void VTBankBrowser::movePreset (const juce::File&, int)
{
}

void VTBankBrowser::moveFolder (const juce::File&, int)
{
}
