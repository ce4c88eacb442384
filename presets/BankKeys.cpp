/*
 * Translates between files in the preset bank and the "/"-separated keys that stand for them, and
 * compares keys and paths. One rule for storable keys guards both directions, and a file's key is
 * also resolved back to a file before it is handed out. A refusal comes back as an empty key or an
 * empty File, so callers must test for that. Nothing is cached here.
 */
#include "presets/BankKeys.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"

namespace q85p
{
namespace
{
    constexpr juce::juce_wchar keySeparator = '/';

    // Splits on one character and keeps empty parts, so "a//b" has three.
    juce::StringArray splitKeepingEmptyParts (const juce::String& text, juce::juce_wchar separator)
    {
        juce::StringArray parts;
        int start = 0;
        for (;;)
        {
            const int next = text.indexOfChar (start, separator);
            if (next < 0)
            {
                // The rest is added even when empty: "a/" gives "a" and "", and an empty text
                // gives one empty part. isStorableBankKey relies on this to see a trailing "/".
                parts.add (text.substring (start));
                return parts;
            }
            parts.add (text.substring (start, next));
            start = next + 1;
        }
    }

    // This includes line breaks, which would split one key into two in the favourites list.
    bool isControlCharacter (juce::juce_wchar c) noexcept
    {
        return c < 0x20 || c == 0x7f;
    }
}

bool isStorableBankKey (const juce::String& key)
{
    if (key.isEmpty() || key.startsWithChar ('~'))
        return false;

    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (isControlCharacter (c) || c == '\\' || c == ':')
            return false;
    }

    // Empty parts reveal a leading, trailing or doubled "/". Refusing ".." stops a key such as
    // "Pads/../../x" from climbing out of the bank.
    for (const auto& part : splitKeepingEmptyParts (key, keySeparator))
        if (part.isEmpty() || part == "." || part == "..")
            return false;

    return true;
}

juce::File getFileForBankKey (const juce::String& key)
{
    if (! isStorableBankKey (key))
        return {};

    const auto root = getBankRoot();
    if (root.getFullPathName().isEmpty())
        return {};

    // Joined as text, not through getChildFile, which would read some names as absolute.
    const auto nativeKey = key.replaceCharacter (keySeparator, juce::File::getSeparatorChar());
    const juce::File file (root.getFullPathName() + juce::File::getSeparatorString() + nativeKey);
    // A second check on the finished path, which accepts a file at any depth below the root but
    // not the root itself.
    return file.isAChildOf (root) ? file : juce::File();
}

juce::String getBankKeyForFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return {};

    const auto root = getBankRoot();
    const auto rootPath = root.getFullPathName();
    if (rootPath.isEmpty() || ! file.isAChildOf (root))
        return {};

    // With the root "/bank", the file "/bank/Pads/Warm.Q85Preset" leaves "/Pads/Warm.Q85Preset",
    // and the loop then strips the leading separator.
    auto relative = path.substring (rootPath.length());
    while (relative.startsWithChar (juce::File::getSeparatorChar()))
        relative = relative.substring (1);

    // Where "/" is the native separator this changes nothing, so a backslash in a file name
    // survives to be refused by the next test.
    const auto key = relative.replaceCharacter (juce::File::getSeparatorChar(), keySeparator);
    if (! isStorableBankKey (key))
        return {};

    // A key is only handed out when it leads back to this very file.
    return getFileForBankKey (key) == file ? key : juce::String();
}

bool bankKeysEqual (const juce::String& a, const juce::String& b)
{
    return platform::fileNamesIgnoreCase() ? a.equalsIgnoreCase (b) : a == b;
}

bool bankKeyStartsWith (const juce::String& key, const juce::String& prefix)
{
    return platform::fileNamesIgnoreCase() ? key.startsWithIgnoreCase (prefix) : key.startsWith (prefix);
}

int comparePresetPaths (const juce::String& a, const juce::String& b)
{
    // The inputs are native full paths, not keys, so they split on the system's separator.
    const auto separator = juce::File::getSeparatorChar();
    const auto partsA = splitKeepingEmptyParts (a, separator);
    const auto partsB = splitKeepingEmptyParts (b, separator);
    const juce::String extension (presetExtension);

    const int common = juce::jmin (partsA.size(), partsB.size());
    // The first part that differs decides, which keeps everything inside one folder together in
    // the order.
    for (int i = 0; i < common; ++i)
    {
        const auto& partA = partsA.getReference (i);
        const auto& partB = partsB.getReference (i);

        // "Pad" before "Pad 2": the names alone decide before the extension's "." can.
        if (i == partsA.size() - 1 && i == partsB.size() - 1
            && partA.endsWithIgnoreCase (extension) && partB.endsWithIgnoreCase (extension))
        {
            const int byName = partA.dropLastCharacters (extension.length())
                                    .compareNatural (partB.dropLastCharacters (extension.length()), false);
            if (byName != 0)
                return byName;
        }

        if (const int byPart = partA.compareNatural (partB, false); byPart != 0)
            return byPart;
    }

    // All shared parts are equal here, so the shorter path is a parent of the longer one and sorts
    // before it.
    if (partsA.size() != partsB.size())
        return partsA.size() < partsB.size() ? -1 : 1;

    // Equal ignoring case: on a case-sensitive system these are two files, so still order them.
    return platform::fileNamesIgnoreCase() ? 0 : a.compareNatural (b, true);
}
}
