#include "presets/GlobalSettings.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "presets/XmlGuard.h"
#include "shared/NumberText.h"
#include "shared/PluginIdentity.h"

namespace q85p
{
namespace
{
    const juce::String companyFolder (identity::companyName);
    const juce::String productFolder = companyFolder + "/" + identity::productName;
    const juce::String settingsFolderName = productFolder + "/Settings";
    const juce::String globalsName = juce::String (identity::productName) + "_Globals";
    constexpr const char* settingsSuffix = "settings";

    // Far beyond any favourites list; a larger file is not one of ours.
    constexpr juce::int64 largestSettingsFileBytes = 16 * 1024 * 1024;

    // The parser hands back a document cut short as far as it got, so a cut file would read as
    // the keys before the cut, and a write would replace it with only those. Missing and empty
    // files hold nothing and pass.
    bool holdsNothingOrAWholeDocument (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() == 0)
            return true;
        juce::MemoryBlock bytes;
        return platform::readWholeFile (file, largestSettingsFileBytes, bytes)
            && isWholeXmlDocument (bytes.getData(), bytes.getSize());
    }

    // A fresh properties object on the shared file; it reads the file as it is made. Null when
    // the file is there but cut short: it then reads as empty and is never written over.
    std::unique_ptr<juce::PropertiesFile> openGlobalSettings()
    {
        const auto file = getGlobalSettingsFile();
        if (! holdsNothingOrAWholeDocument (file))
            return nullptr;
        return std::make_unique<juce::PropertiesFile> (file, getGlobalSettingsOptions());
    }

    // A file that is there but did not load would be replaced by one holding only the keys set
    // now. An empty file holds nothing to lose.
    bool isSafeToWrite (juce::PropertiesFile& settings)
    {
        const auto file = settings.getFile();
        if (! file.exists() || (file.existsAsFile() && file.getSize() == 0))
            return true;
        return settings.reload();
    }

    int readSwitch (const char* key, int fallback)
    {
        const auto settings = openGlobalSettings();
        if (settings == nullptr || ! settings->containsKey (key))
            return fallback;
        const auto value = parseLeadingWholeNumber<int> (settings->getValue (key));
        return value == 0 || value == 1 ? *value : fallback;
    }
}

juce::PropertiesFile::Options getGlobalSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = globalsName;
    options.filenameSuffix = settingsSuffix;
    options.folderName = settingsFolderName;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 200;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.processLock = nullptr;
    return options;
}

juce::File getSettingsFile (const juce::String& folderName, const juce::String& applicationName)
{
    return platform::configFolder().getChildFile (folderName)
                                   .getChildFile (applicationName + "." + settingsSuffix);
}

juce::File getGlobalSettingsFile()
{
    const auto options = getGlobalSettingsOptions();
    return getSettingsFile (options.folderName, options.applicationName);
}

juce::String readGlobalSetting (const char* key, const juce::String& fallback)
{
    const auto settings = openGlobalSettings();
    return settings != nullptr ? settings->getValue (key, fallback) : fallback;
}

bool writeGlobalSetting (const char* key, const juce::String& value)
{
    auto settings = openGlobalSettings();
    if (settings == nullptr || ! isSafeToWrite (*settings))
        return false; // nothing was set, so the destructor saves nothing either

    settings->setValue (key, value);
    const juce::ScopedLock lock (settings->getLock());
    return settings->saveIfNeeded();
}

int readTooltipSwitch()      { return readSwitch (settingsKeys::tooltips, 0); }
int readMouseWheelSwitch()   { return readSwitch (settingsKeys::mouseWheel, 1); }

bool storeTooltipSwitch (bool on)    { return writeGlobalSetting (settingsKeys::tooltips, on ? "1" : "0"); }
bool storeMouseWheelSwitch (bool on) { return writeGlobalSetting (settingsKeys::mouseWheel, on ? "1" : "0"); }

void migrateLegacySettings()
{
    const auto target = getSettingsFile (settingsFolderName, globalsName).getParentDirectory();
    const juce::File sources[] = { getSettingsFile (productFolder, globalsName).getParentDirectory(),
                                   getSettingsFile (companyFolder, globalsName).getParentDirectory() };
    const auto pattern = juce::String (identity::productName) + "_*." + settingsSuffix;

    for (const auto& source : sources)
    {
        if (source == target || ! source.isDirectory())
            continue;

        const auto files = source.findChildFiles (juce::File::findFiles, false, pattern,
                                                  juce::File::FollowSymlinks::no);
        if (files.isEmpty())
            continue;

        if (! target.isDirectory() && target.createDirectory().failed())
            return;

        // A file already in the Settings folder wins; the rename never replaces one that
        // another process moved there meanwhile.
        for (const auto& file : files)
            platform::renameWithoutReplacing (file, target.getChildFile (file.getFileName()));
    }
}
}
