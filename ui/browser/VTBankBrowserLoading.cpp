// Loading a preset from the list and stepping to the previous or next one.

#include "ui/browser/VTBankBrowser.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "ui/browser/BrowserTexts.h"

void VTBankBrowser::loadRow (int, bool)
{
}

void VTBankBrowser::stepPreset (int)
{
}

void VTBankBrowser::stepAcrossBank (int)
{
}

juce::String VTBankBrowser::fitToHelpLine (const juce::String& note, const std::function<bool (const juce::String&)>&)
{
    return note;
}

juce::String VTBankBrowser::unreadableReason (const juce::File&, const juce::String&)
{
    return {};
}

juce::String VTBankBrowser::skippedMessage (const juce::File&)
{
    return {};
}

juce::int64 VTBankBrowser::fileTimeMs (const juce::File& file)
{
    return platform::getLastWriteTimeMs (file);
}

bool VTBankBrowser::hasPresetName (const juce::File&, const juce::String&)
{
    return false;
}

bool VTBankBrowser::isDefaultPresetFile (const juce::File& file)
{
    return platform::pathsAreEqual (file.getFullPathName(), q85p::getDefaultPresetFile().getFullPathName());
}

juce::String VTBankBrowser::viewName() const
{
    return listMode == ListMode::favorites ? q85p::browsertext::favoritesView : q85p::browsertext::searchView;
}
