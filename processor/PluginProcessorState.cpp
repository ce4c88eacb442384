#include "processor/PluginProcessor.h"

#include "shared/HostStateKeys.h"
#include "shared/NumberText.h"
#include "shared/ParameterIds.h"
#include "shared/PluginIdentity.h"
#include "presets/BankKeys.h"
#include "presets/PresetFile.h"
#include "presets/PresetRules.h"
#include "presets/XmlGuard.h"

#include <cmath>
#include <cstring>

// The host state: the value-tree state as binary XML, with the preset session's loaded-preset
// record and published baseline beside the parameters. Both calls run on host control threads
// under the processor lock.

namespace ids = q85p::ids;
namespace hs = q85p::hoststate;

namespace
{
    /** Every number held as a double in the tree becomes locale-independent text. */
    void writeNumbersAsText (juce::ValueTree tree)
    {
        for (int i = 0; i < tree.getNumProperties(); ++i)
        {
            const auto name = tree.getPropertyName (i);
            const auto& value = tree.getProperty (name);
            if (value.isDouble())
                tree.setProperty (name, q85p::formatNumberText (static_cast<double> (value)), nullptr);
        }
        for (auto child : tree)
            writeNumbersAsText (child);
    }

    juce::File fileFromPath (const juce::String& path)
    {
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    bool hasTag (const juce::XmlElement& e, const char* tag)
    {
        return e.getTagName() == tag;
    }

    const juce::XmlElement* firstChildWithTag (const juce::XmlElement& parent, const char* tag)
    {
        for (const auto* child : parent.getChildIterator())
            if (hasTag (*child, tag))
                return child;
        return nullptr;
    }

    void removeChildrenWithTag (juce::XmlElement& parent, const char* tag)
    {
        for (auto* child = parent.getFirstChildElement(); child != nullptr;)
        {
            auto* next = child->getNextElement();
            if (hasTag (*child, tag))
                parent.removeChildElement (child, true);
            child = next;
        }
    }

    void removeChildrenOfType (juce::ValueTree& tree, const char* type)
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (tree.getChild (i).hasType (type))
                tree.removeChild (i, nullptr);
    }

    /** A text cut to at most maxBytes of UTF-8, never inside a character. */
    juce::String capUtf8 (const juce::String& text, size_t maxBytes)
    {
        if (text.getNumBytesAsUTF8() <= maxBytes)
            return text;

        auto p = text.getCharPointer();
        size_t bytes = 0;
        int characters = 0;
        for (;;)
        {
            const auto c = p.getAndAdvance();
            const auto size = juce::CharPointer_UTF8::getBytesRequiredFor (c);
            if (c == 0 || bytes + size > maxBytes)
                break;
            bytes += size;
            ++characters;
        }
        return text.substring (0, characters);
    }

    bool fitsChunk (const juce::MemoryBlock& block) { return block.getSize() <= hs::maxChunkBytes; }

    // Caps of the lean form. Even with every character escaped (at most six bytes of XML per
    // byte of text) the lean form stays well inside the chunk limit.
    constexpr size_t maxNameBytes = 1024;
    constexpr size_t maxKeyBytes = 4096;
    constexpr size_t maxSessionValueBytes = 64;

    /** What this processor needs of a saved state, with every text capped: the fallback when
        the full state would not fit a chunk. Without texts only numbers remain. */
    std::unique_ptr<juce::XmlElement> makeLeanState (const juce::AudioProcessorValueTreeState& valueTreeState,
                                                     const juce::XmlElement& full, bool keepTexts)
    {
        auto lean = std::make_unique<juce::XmlElement> (ids::stateType);

        if (keepTexts)
        {
            lean->setAttribute (hs::loadedName, capUtf8 (full.getStringAttribute (hs::loadedName), maxNameBytes));
            const auto key = full.getStringAttribute (hs::loadedPath);
            lean->setAttribute (hs::loadedPath, key.getNumBytesAsUTF8() <= maxKeyBytes ? key : juce::String());
            lean->setAttribute (hs::loadedMtime, juce::String (q85p::readLargeIntegerText (full.getStringAttribute (hs::loadedMtime))));
        }
        lean->setAttribute (hs::formatKey, hs::formatNumber);
        lean->setAttribute (hs::versionCode, q85p::identity::versionNumber);
        if (full.hasAttribute (ids::windowWidth))
            lean->setAttribute (ids::windowWidth, q85p::readIntegerText (full.getStringAttribute (ids::windowWidth)));

        for (const auto* child : full.getChildIterator())
        {
            if (hasTag (*child, hs::paramTag))
            {
                const auto id = child->getStringAttribute (hs::paramIdKey);
                if (const auto* param = valueTreeState.getParameter (id))
                {
                    auto* p = lean->createNewChildElement (hs::paramTag);
                    p->setAttribute (hs::paramIdKey, id);
                    p->setAttribute (hs::paramValueKey, q85p::formatNumberText (param->convertFrom0to1 (param->getValue())));
                }
            }
            else if (keepTexts && hasTag (*child, ids::extraTag))
            {
                const auto id = child->getStringAttribute (ids::extraIdKey);
                const bool isName = id == hs::presetNameExtra;
                if (isName || id == ids::intensity || id == ids::windowWidth)
                {
                    auto* e = lean->createNewChildElement (ids::extraTag);
                    e->setAttribute (ids::extraIdKey, id);
                    e->setAttribute (ids::extraValueKey, capUtf8 (child->getStringAttribute (ids::extraValueKey),
                                                                  isName ? maxNameBytes : maxSessionValueBytes));
                }
            }
            else if (hasTag (*child, hs::baselineTag))
            {
                auto* b = lean->createNewChildElement (hs::baselineTag);
                for (const auto* v : child->getChildIterator())
                    if (valueTreeState.getParameter (v->getStringAttribute (hs::baselineIdKey)) != nullptr)
                        b->addChildElement (new juce::XmlElement (*v));
            }
        }
        return lean;
    }
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (processorLock);

    auto state = valueTreeState.copyState();  // flushes the parameters under the state's own lock
    removeChildrenOfType (state, hs::abSlotsTag);

    const auto pathForKey = loadedPath.isNotEmpty() ? loadedPath : getOrphanedPresetPath();
    state.setProperty (hs::loadedName, loadedName, nullptr);
    state.setProperty (hs::loadedPath, q85p::getBankKeyForFile (fileFromPath (pathForKey)), nullptr);
    state.setProperty (hs::loadedMtime, juce::String (loadedTime), nullptr);
    state.setProperty (hs::formatKey, hs::formatNumber, nullptr);
    state.setProperty (hs::versionCode, q85p::identity::versionNumber, nullptr);
    writeNumbersAsText (state);

    auto xml = state.createXml();
    if (xml == nullptr)
        return;
    removeChildrenWithTag (*xml, hs::baselineTag);

    ParameterValueMap stored;
    for (const auto* child : xml->getChildIterator())
        if (hasTag (*child, hs::paramTag))
            stored[child->getStringAttribute (hs::paramIdKey)] = static_cast<float> (q85p::readNumberText (child->getStringAttribute (hs::paramValueKey)));

    // Only the entries that differ from the live values: the rest restore by themselves.
    auto* baseline = xml->createNewChildElement (hs::baselineTag);
    for (const auto& [id, value] : publishedBaseline)
    {
        if (isActionParameterId (id))
            continue;

        const auto found = stored.find (id);
        const bool storedDiffers = found == stored.end() || found->second != value;
        const auto* param = valueTreeState.getParameter (id);
        const bool liveDiffers = param == nullptr || param->convertFrom0to1 (param->getValue()) != value;

        if (storedDiffers && liveDiffers)
        {
            auto* entry = baseline->createNewChildElement (hs::baselineEntryTag);
            entry->setAttribute (hs::baselineIdKey, id);
            entry->setAttribute (hs::baselineValueKey, q85p::formatNineDigits (value));
        }
    }

    copyXmlToBinary (*xml, destData);
    if (fitsChunk (destData))
        return;

    // Content kept from a restored chunk (unknown children, long texts) must never push our
    // own output past the size a restore accepts: fall back to what this processor needs.
    copyXmlToBinary (*makeLeanState (valueTreeState, *xml, true), destData);
    if (! fitsChunk (destData))
        copyXmlToBinary (*makeLeanState (valueTreeState, *xml, false), destData);
}

//==============================================================================
void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto before = captureParameterValues();
    const juce::ScopedLock lock (processorLock);

    // Refusals are silent and change nothing.
    if (data == nullptr || sizeInBytes < 1 || static_cast<size_t> (sizeInBytes) > hs::maxChunkBytes)
        return;
    if (! q85p::isXmlNestingAcceptable (data, static_cast<size_t> (sizeInBytes), hs::maxNestingDepth))
        return;
    // A chunk cut short would parse as far as it goes: cut inside the root's start tag, it
    // would reset every parameter and forget the loaded preset.
    if (! q85p::isWholeXmlDocument (data, static_cast<size_t> (sizeInBytes)))
        return;

    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || xml->getTagName() != ids::stateType)
        return;

    for (auto* child : xml->getChildIterator())
    {
        if (hasTag (*child, hs::paramTag))
            child->setAttribute (hs::paramIdKey, q85p::mapParameterId (child->getStringAttribute (hs::paramIdKey)));

        // The value-tree state takes a parameter's value from every child whose "id" names it,
        // whatever the child's tag, so every such child is checked.
        const auto id = child->getStringAttribute (hs::paramIdKey);
        auto* current = valueTreeState.getRawParameterValue (id);
        if (current == nullptr || ! child->hasAttribute (hs::paramValueKey))
            continue;

        // The value-tree state reads this text again: give it one that reads back exactly.
        // A value that is not finite would leave the parameter at its default without a
        // value, or at NaN with one: the current value takes its place.
        const auto value = static_cast<float> (q85p::readNumberText (child->getStringAttribute (hs::paramValueKey)));
        child->setAttribute (hs::paramValueKey, q85p::formatNumberText (std::isfinite (value) ? value : current->load()));
    }

    bool hasBaseline = false;
    ParameterValueMap restoredBaseline;
    if (const auto* baseline = firstChildWithTag (*xml, hs::baselineTag))
    {
        hasBaseline = true;
        for (const auto* entry : baseline->getChildIterator())
        {
            if (! hasTag (*entry, hs::baselineEntryTag) || ! entry->hasAttribute (hs::baselineValueKey))
                continue;

            const auto id = q85p::mapParameterId (entry->getStringAttribute (hs::baselineIdKey));
            const auto value = static_cast<float> (q85p::readNumberText (entry->getStringAttribute (hs::baselineValueKey)));
            if (valueTreeState.getParameter (id) != nullptr && std::isfinite (value))
                restoredBaseline[id] = value;
        }
    }
    removeChildrenWithTag (*xml, hs::baselineTag);

    auto tree = juce::ValueTree::fromXml (*xml);
    removeChildrenOfType (tree, hs::abSlotsTag);
    valueTreeState.replaceState (tree);  // under the state's own lock
    requestRampSnap();

    loadedName = q85p::cleanDisplayText (tree.getProperty (hs::loadedName).toString());
    if (loadedName.isEmpty())
    {
        auto n = getExtraValue (hs::presetNameExtra);
        n = n.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
        if (n.endsWithIgnoreCase (q85p::presetExtension))
            n = n.dropLastCharacters (juce::String (q85p::presetExtension).length());
        if (n.isNotEmpty() && n != "-1")
            loadedName = q85p::cleanDisplayText (n);
    }

    clearLoadedPresetFile();

    const auto key = tree.getProperty (hs::loadedPath).toString();
    if (key.isNotEmpty())
    {
        const auto file = q85p::getFileForBankKey (key);
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        {
            if (file.getFullPathName().isNotEmpty())
                setOrphanedPreset (file.getFullPathName(), loadedName);
        }
        else
        {
            loadedPath = file.getFullPathName();
            loadedTime = q85p::readLargeIntegerText (tree.getProperty (hs::loadedMtime).toString());
            orphanedPath.clear();
            orphanedName.clear();
        }
    }

    auto restored = captureParameterValues();
    for (const auto& [id, value] : restoredBaseline)
        if (auto found = restored.find (id); found != restored.end())
            found->second = value;
    publishedBaseline = restored;

    const auto seedName = loadedName.isNotEmpty() ? loadedName : juce::String (q85p::initialSlotName);
    const auto seedBaseline = hasBaseline ? restored : ParameterValueMap();

    session.handOverRestore (seedName, seedBaseline, before);

    restoredWidth.store (q85p::readIntegerText (tree.getProperty (ids::windowWidth).toString()));
    restoreGeneration.fetch_add (1);
}
