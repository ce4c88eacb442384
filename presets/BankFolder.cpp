/*
 * Finds the preset bank on disk and keeps the editor width inside its startup Default preset. The
 * root is worked out once per process and the Default's path is built from it, so reading and
 * storing the width meet in the same file. Storing edits a Default that exists and otherwise
 * writes a small preset holding a note and the width. The other functions are stateless helpers
 * for folders, paths and error texts.
 */
#include "presets/BankFolder.h"

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "presets/PresetFile.h"
#include "shared/NumberText.h"

#include <cmath>

namespace q85p
{
const char* const factoryDefaultNote =
    "Loaded on every new instance of Q85 Tarv. Each install replaces it with the factory Default; "
    "save your own start point under a new name.";

const char* const startupDefaultNote = "Loaded on every new instance of Q85.";

const char* const widthOnlyDefaultNote =
    "Window size only - no startup sound is stored here yet. Save over this preset to set one.";

namespace
{
    juce::File makeBankRoot()
    {
        auto root = platform::presetBankFolder();
        if (root.getFullPathName().isNotEmpty() && ! root.isDirectory())
            root.createDirectory(); // a failure shows later, when something is written there
        return root;
    }

    bool isPresetRootTag (const juce::XmlElement& root)
    {
        return root.getTagName().equalsIgnoreCase (presetRootTag);
    }

    // The width sits in an extra child with the id windowWidth, where readDefaultWindowWidth looks
    // for it by tag and id.
    std::unique_ptr<juce::XmlElement> makeWidthOnlyDefault (int width)
    {
        auto root = std::make_unique<juce::XmlElement> (presetRootTag);
        root->setAttribute (presetIds::format, presetFormatNumber);
        auto* note = root->createNewChildElement (presetIds::extra);
        note->setAttribute (presetIds::id, presetIds::note);
        note->setAttribute (presetIds::value, widthOnlyDefaultNote);
        auto* stored = root->createNewChildElement (presetIds::extra);
        stored->setAttribute (presetIds::id, presetIds::windowWidth);
        stored->setAttribute (presetIds::value, width);
        return root;
    }
}

juce::File getBankRoot()
{
    // The static is set once even when several threads arrive together. A bank folder deleted
    // later is not remade here; storeDefaultWindowWidth checks for that itself.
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

    // Hidden files go wherever the folder goes, so they are counted among the others.
    const auto follow = juce::File::FollowSymlinks::no;
    const int all = folder.findChildFiles (juce::File::findFiles, true, "*", follow).size();
    presets = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true,
                                     juce::String ("*") + presetExtension, follow).size();
    // The disk can change between the two searches: 5 files in the first and 6 presets in the
    // second would give -1 without the clamp.
    others = juce::jmax (0, all - presets);
}

juce::File resolveRelativeFile (const juce::File& folder, const juce::String& relativePath)
{
    auto path = folder.getFullPathName();
    if (path.isEmpty() || relativePath.isEmpty())
        return {};
    // A drive or file system root already ends with a separator.
    if (! path.endsWithChar (juce::File::getSeparatorChar()))
        path += juce::File::getSeparatorString();
    return juce::File (path + relativePath);
}

int readDefaultWindowWidth()
{
    const auto file = getDefaultPresetFile();
    const auto root = readPresetXml (file); // refuses empty, over-large and over-deep files
    if (root == nullptr || ! isPresetRootTag (*root))
        return 0;

    for (const auto* extra : root->getChildIterator())
    {
        // The first windowWidth extra decides: when its value is unusable the result is 0 and no
        // later one is tried.
        if (! extra->getTagName().equalsIgnoreCase (presetIds::extra)
            || extra->getStringAttribute (presetIds::id) != presetIds::windowWidth)
            continue;

        const double value = readNumberText (extra->getStringAttribute (presetIds::value));
        // NaN would slip through both range comparisons below, and casting it to int is undefined.
        if (! std::isfinite (value))
            return 0;

        // Rounding comes before the range check, so 389.5 becomes 390 and is accepted, while 389.4
        // becomes 389 and gives 0.
        const double rounded = std::nearbyint (value); // halves to even
        if (rounded < minimumDefaultWindowWidth || rounded > maximumDefaultWindowWidth)
            return 0;
        return static_cast<int> (rounded);
    }
    return 0;
}

bool storeDefaultWindowWidth (int width)
{
    const auto file = getDefaultPresetFile();

    // Two passes: a Default that another instance creates while this one makes its own is
    // kept, and the width goes into that one instead.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (file.existsAsFile())
            return rewritePresetFile (file, [width] (juce::XmlElement& root)
            {
                // A file with another root tag is not a preset, so the edit is refused before its
                // tree is changed.
                if (! isPresetRootTag (root))
                    return false;
                setXmlExtraValue (root, presetIds::windowWidth, width);
                return true;
            });

        const auto root = getBankRoot();
        if (root.getFullPathName().isEmpty() || ! root.isDirectory())
            if (createBankFolder (root).failed())
                return false;

        const auto tree = makeWidthOnlyDefault (width);
        if (writePresetXmlSafely (file, *tree, 0, -1, true))
            return true;

        // A file that is there now came from elsewhere meanwhile, so the second pass edits it.
        // With none there, the write itself failed and that result stands.
        if (! file.existsAsFile())
            return false;
    }
    return false;
}

juce::String describeDefaultWriteError (const juce::File& defaultFile)
{
    // Tested first, because existsAsFile is false for a folder and the general text would be given
    // instead.
    if (defaultFile.isDirectory())
        return "The Default is a folder. Remove it.";
    if (defaultFile.existsAsFile() && platform::isReadOnly (defaultFile))
        return "The Default is locked. Unlock it.";
    return "Cannot write the Default to the bank.";
}
}
