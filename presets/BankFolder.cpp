#include "presets/BankFolder.h"

#include "platform/Folders.h"
#include "processor/ParameterIds.h"

#include <cmath>

namespace q85p
{
const char* const factoryDefaultNote =
    "Loaded on every new instance of Q85 Tarv. Each install replaces it with the factory Default; "
    "save your own start point under a new name.";

const char* const widthOnlyDefaultNote =
    "Window size only - no startup sound is stored here yet. Save over this preset to set one.";

namespace
{
    constexpr const char* defaultPresetName = "Default";
    constexpr const char* presetExtension = ".Q85Preset"; // TEMP until the preset-file header lands

    juce::File makeBankRoot()
    {
        auto root = platform::presetBankFolder();
        if (root.getFullPathName().isNotEmpty() && ! root.isDirectory())
            root.createDirectory(); // a failure shows later, when something is written there
        return root;
    }
}

juce::File getBankRoot()
{
    static const juce::File root = makeBankRoot();
    return root;
}

juce::File getDefaultPresetFile()
{
    const auto root = getBankRoot();
    if (root.getFullPathName().isEmpty())
        return {};
    return root.getChildFile (juce::String (defaultPresetName) + presetExtension);
}

juce::Result createBankFolder (const juce::File& folder)
{
    return folder.createDirectory();
}

void countFolderFiles (const juce::File& folder, int& presets, int& others)
{
    presets = 0;
    others = 0;
    if (! folder.isDirectory())
        return;

    constexpr int what = juce::File::findFiles | juce::File::ignoreHiddenFiles;
    const auto follow = juce::File::FollowSymlinks::no;
    const int all = folder.findChildFiles (what, true, "*", follow).size();
    presets = folder.findChildFiles (what, true, juce::String ("*") + presetExtension, follow).size();
    others = juce::jmax (0, all - presets);
}

juce::File resolveRelativeFile (const juce::File& folder, const juce::String& relativePath)
{
    auto path = folder.getFullPathName();
    if (path.isEmpty() || relativePath.isEmpty())
        return {};
    if (! path.endsWithChar (juce::File::getSeparatorChar()))
        path += juce::File::getSeparatorString();
    return juce::File (path + relativePath);
}

juce::String describeDefaultWriteError (const juce::File& defaultFile)
{
    if (defaultFile.isDirectory())
        return "The Default is a folder. Remove it.";
    if (defaultFile.existsAsFile() && ! defaultFile.hasWriteAccess())
        return "The Default is locked. Unlock it.";
    return "Cannot write the Default to the bank.";
}
}
