/*
 * Turns a drag text into a bank item through a chain of refusals, cheapest first: the kind of
 * item, the shape of the path, then a round trip from file to bank key and back.
 */
#include "ui/browser/BankDrag.h"

#include "presets/BankKeys.h"
#include "shared/PresetKeys.h"
#include "ui/browser/BrowserTexts.h"

BankDrag BankDrag::resolve (const juce::String& description)
{
    const juce::String prefix (q85p::browsertext::folderDragPrefix);
    const bool folder = description.startsWith (prefix);
    const auto path = folder ? description.substring (prefix.length()) : description;
    if (! folder && ! path.endsWithIgnoreCase (q85p::presetExtension))
        return {};

    // juce::File reads a relative text against the working folder and "~" as the home folder:
    // neither may get that far.
    if (path.startsWithChar ('~') || ! juce::File::isAbsolutePath (path))
        return {};
    // Dropping the first character keeps the leading separator from producing an empty part. A
    // doubled separator still does, so "/a//b" is refused.
    const auto parts = juce::StringArray::fromTokens (path.substring (1), juce::File::getSeparatorString(), {});
    for (const auto& part : parts)
        if (part.isEmpty() || part == "." || part == "..")
            return {};

    const juce::File item (path);
    const auto key = q85p::getBankKeyForFile (item);
    if (key.isEmpty() || item.getFullPathName() != path
        || q85p::getFileForBankKey (key).getFullPathName() != path)
        return {};
    return { item, folder };
}
