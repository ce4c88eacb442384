#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "presets/PresetNumbers.h"
#include "presets/PresetSafeWrite.h"
#include "presets/XmlGuard.h"
#include "shared/PresetKeys.h"
#include "shared/PresetSnapshot.h"

#include <memory>
#include <vector>

// The preset file: juce::AudioProcessor::copyXmlToBinary's layout ("VC2!", a 32-bit
// little-endian text length, the XML on one line, a 0 byte) around a "Q85Tarv" tree of PARAM
// and EXTRA elements. Reading (any thread, also the bank scan's) shares no mutable state;
// writing and rewriting run on the message thread.
namespace q85p
{
    inline constexpr juce::int64 largestPresetFileBytes = 1048576;
    inline constexpr int deepestPresetXml = 64;
    inline constexpr int longestStoredNote = 800;

    /** One session value a preset carries as an EXTRA element. preservedInDefault: a write of
        the Default keeps the value already in the Default file instead of the snapshot's. */
    struct SessionValueSpec
    {
        const char* id;
        bool preservedInDefault;
    };

    /** The session-value table, in the order the values are written. */
    const std::vector<SessionValueSpec>& getSessionValueSpecs();

    /** The table row with exactly this ID, or null. */
    const SessionValueSpec* isSessionValueId (const juce::String& id);

    /** A stored PARAM ID as the current parameter ID (for presets and host states). */
    juce::String mapParameterId (const juce::String& storedId);

    //==============================================================================
    /** Guarded read and parse: null for a missing, empty or over-large file (1 MiB), for
        nesting deeper than 64, for anything the XML guard refuses, and for a wrong layout. */
    std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file);

    /** readPresetXml on bytes already in memory. */
    std::unique_ptr<juce::XmlElement> parsePresetBytes (const void* data, size_t numBytes);

    /** Fills the snapshot from a tree whose root is exactly "Q85Tarv" (else false and the
        snapshot is untouched). name is the preset's name (its file name). */
    bool readSnapshotFromXml (const juce::XmlElement& root, const juce::String& name, PresetSnapshot& snapshot);

    /** Reads a preset file into the snapshot (one retry of a failed read). The name is the
        file name without its extension. True also when the file holds no PARAM. */
    bool loadPresetFile (const juce::File& file, PresetSnapshot& snapshot);

    /** The tree a write of this snapshot to target stores. processor: null, or the one whose
        parameter ranges decide the value texts. Writing the Default carries over its editor
        width and the values it preserves. */
    std::unique_ptr<juce::XmlElement> createPresetXml (const juce::File& target, const PresetSnapshot& snapshot,
                                                       const juce::AudioProcessor* processor);

    /** Builds the tree and writes it safely, creating a missing folder first. asNewFile:
        never replaces a file that appears at target meanwhile (SAVE AS). */
    bool writePresetFile (const juce::File& target, const PresetSnapshot& snapshot,
                          const juce::AudioProcessor* processor, bool asNewFile);

    /** As above over an existing file that must still have this write time (ms) and size:
        a file another writer changed meanwhile is left alone and the result is false. */
    bool writePresetFile (const juce::File& target, const PresetSnapshot& snapshot,
                          const juce::AudioProcessor* processor, juce::int64 expectedTimeMs, juce::int64 expectedSize);

    /** Rewrites the description (leading mode sentences removed) and the tags. */
    bool setPresetNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags);

    /** Rewrites the stored name, description and tags from the snapshot. */
    bool setPresetInfo (const juce::File& file, const PresetSnapshot& snapshot);

    /** The first EXTRA child with this exact id gets the value and later ones go; with none,
        one is appended. */
    void setXmlExtraValue (juce::XmlElement& root, const juce::String& id, const juce::String& value);
    void setXmlExtraValue (juce::XmlElement& root, const juce::String& id, int value);
}
