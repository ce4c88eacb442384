#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Every write of a preset file goes through here: the new bytes go to a temporary sibling
// that is created new (never through a planted file or link), written, flushed to the disk
// and measured, and only then replace (or become) the target. A failed write never changes
// the target and never leaves the temporary file behind. Message thread (the processor
// constructor may create a missing Default from the thread that makes the instance).
namespace q85p
{
    /** Why a preset cannot be written at this path; empty when it is a writable file or
        nothing is there. */
    juce::String describeWriteBlocker (const juce::File& target);

    /** The temporary sibling's name for a target, for a given number: stem + "_temp" + the
        number in lower-case hex + extension. */
    juce::File makeTemporarySibling (const juce::File& target, juce::uint32 number);

    /** The tree in the preset file layout (juce::AudioProcessor::copyXmlToBinary's). Text
        between elements is left out: the format has none, nothing reads it, and JUCE's
        one-line writer crashes on an element with children that follows text. */
    void serialisePresetXml (const juce::XmlElement& tree, juce::MemoryBlock& bytes);

    /** Writes the tree in the preset file layout to target through a temporary sibling.
        expectedTimeMs not 0: the target's write time (ms) and size must still be these, else
        another writer changed it and nothing is written. asNewFile: the commit never replaces
        anything that appeared at the target meanwhile. True when the target holds the tree. */
    bool writePresetXmlSafely (const juce::File& target, const juce::XmlElement& tree,
                               juce::int64 expectedTimeMs, juce::int64 expectedSize, bool asNewFile);

    /** Reads the file, lets edit change the tree, and writes it back unless another writer
        changed the file meanwhile, in which case it starts again from the fresh file once.
        False when the file cannot be read, the edit refuses, or the write fails. */
    bool rewritePresetFile (const juce::File& file, const std::function<bool (juce::XmlElement&)>& edit);

    /** A rename that never overwrites: false when anything has the new name (or gets it
        while this runs), when the new path is not absolute or its folder is missing. A
        rename to the same path is true. A change of letter case only is an ordinary rename
        on this case-sensitive file system, so an existing file of that name is never lost. */
    bool renameWithoutReplacing (const juce::File& from, const juce::File& to);
}
