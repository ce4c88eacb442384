/*
 * Saves preset trees by building the bytes in memory, writing them to a temporary sibling and
 * renaming that over the target. writePresetXmlSafely refuses blocked targets, serialises the tree
 * and leaves the rest to writeThroughTemporary, which checks the target's time and size just
 * before the commit. rewritePresetFile adds a read and an edit in front and uses that check to
 * notice another writer. Waits between retries block the calling thread.
 */
#include "presets/PresetSafeWrite.h"

#include "platform/FileSystem.h"
#include "presets/PresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace q85p
{
namespace
{
    constexpr int commitAttempts = 5;
    constexpr int commitRetryMs = 100;
    constexpr int removeAttempts = 5;
    constexpr int removeRetryMs = 50;
    constexpr int temporaryNameAttempts = 64;

    juce::uint32 nextTemporaryNumber()
    {
        thread_local juce::Random random;   // seeded randomly on first use in each thread
        return (juce::uint32) random.nextInt();
    }

    // Creates the temporary sibling new; a name that anything already has (also one that
    // appears between the look and the creation) just means another number.
    std::unique_ptr<platform::NewFileWriter> createTemporarySibling (const juce::File& target, juce::File& temporary)
    {
        for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt)
        {
            const auto candidate = makeTemporarySibling (target, nextTemporaryNumber());
            // A cheap first look; the creation below still has to cope with a name taken in
            // between.
            if (platform::pathExists (candidate))
                continue;

            auto writer = std::make_unique<platform::NewFileWriter> (candidate);
            if (writer->isOpen())
            {
                temporary = candidate;
                return writer;
            }
            // Any other failure, such as a folder that cannot be written, would not be cured by a
            // new number.
            if (! writer->nameWasTaken())
                return nullptr;
        }
        return nullptr;
    }

    void removeTemporary (const juce::File& temporary)
    {
        // Retries give another process that holds the file briefly, such as a scanner, time to let
        // go. The waits add up to at most 5 x 50 = 250 ms.
        for (int attempt = 0; attempt < removeAttempts; ++attempt)
        {
            if (platform::deleteFileOrLink (temporary))
                return;
            juce::Thread::sleep (removeRetryMs);
        }
    }

    bool commitReplacing (const juce::File& temporary, const juce::File& target)
    {
        for (int attempt = 0; attempt < commitAttempts; ++attempt)
        {
            // The wait comes before a retry, not after the last failure, so five attempts sleep at
            // most 4 x 100 = 400 ms.
            if (attempt > 0)
                juce::Thread::sleep (commitRetryMs);
            if (platform::replaceFileInOneStep (temporary, target))
                return true;
        }
        return false;
    }

    bool writeThroughTemporary (const juce::File& target, const juce::MemoryBlock& bytes,
                                juce::int64 expectedTimeMs, juce::int64 expectedSize, bool asNewFile)
    {
        juce::File temporary;
        auto writer = createTemporarySibling (target, temporary);
        if (writer == nullptr)
            return false;

        // The steps stop at the first failure, and the size is compared because a short file must
        // not replace a good preset.
        const bool written = writer->write (bytes.getData(), bytes.getSize())
                          && writer->flushToDisk()
                          && writer->getSize() == (juce::int64) bytes.getSize();
        // Closed whatever the write returned, since an open file may resist both the rename and
        // the removal below.
        const bool closed = writer->close();

        bool committed = false;
        if (written && closed)
        {
            // An expected time of 0 switches the check off. It is made after the slow write, so
            // that a change during the write is noticed too.
            const bool unchanged = expectedTimeMs == 0
                                || (platform::getLastWriteTimeMs (target) == expectedTimeMs
                                    && platform::getFileSizeBytes (target) == expectedSize);
            if (unchanged)
                committed = asNewFile ? renameWithoutReplacing (temporary, target)
                                      : commitReplacing (temporary, target);
        }

        // One exit for a failed write, a changed target and a failed commit, so all three clean
        // up.
        if (! committed)
            removeTemporary (temporary);
        return committed;
    }

    bool holdsText (const juce::XmlElement& element)
    {
        for (auto* child : element.getChildIterator())
            if (child->isTextElement() || holdsText (*child))
                return true;
        return false;
    }

    void removeText (juce::XmlElement& element)
    {
        for (auto* child = element.getFirstChildElement(); child != nullptr;)
        {
            // The next sibling must be fetched first, because removing a text child also deletes
            // it.
            auto* next = child->getNextElement();
            if (child->isTextElement())
                element.removeChildElement (child, true);
            else
                removeText (*child);
            child = next;
        }
    }

    bool fileUnchanged (const juce::File& file, juce::int64 timeMs, juce::int64 size)
    {
        // The size is clamped at 0 in the same way as in rewritePresetFile, so a negative answer
        // compares equal to the stored one.
        return platform::getLastWriteTimeMs (file) == timeMs
            && juce::jmax ((juce::int64) 0, platform::getFileSizeBytes (file)) == size;
    }
}

juce::String describeWriteBlocker (const juce::File& target)
{
    if (target.isDirectory())
        return "\"" + target.getFileName() + "\" is a folder on disk, not a preset. Move it or remove it, then try again.";

    if (target.existsAsFile() && platform::isReadOnly (target))
        return "\"" + target.getFileNameWithoutExtension() + "\" is locked (read-only). Unlock it, then save again.";

    return {};
}

juce::File makeTemporarySibling (const juce::File& target, juce::uint32 number)
{
    // The sibling shares the target's folder, so the commit is a rename within it. Widening the
    // unsigned number to 64 bits keeps it positive and within eight digits: 255 for "Pad.ext"
    // gives "Pad_tempff.ext", a form hasTempSuffix recognises.
    return target.getSiblingFile (target.getFileNameWithoutExtension() + "_temp"
                                  + juce::String::toHexString ((juce::int64) number)
                                  + target.getFileExtension());
}

void serialisePresetXml (const juce::XmlElement& tree, juce::MemoryBlock& bytes)
{
    if (! holdsText (tree))
    {
        juce::AudioProcessor::copyXmlToBinary (tree, bytes);
        return;
    }

    // The caller's tree is const, so the text is removed from a copy; trees without text skip that
    // cost.
    juce::XmlElement withoutText (tree);
    removeText (withoutText);
    juce::AudioProcessor::copyXmlToBinary (withoutText, bytes);
}

bool writePresetXmlSafely (const juce::File& target, const juce::XmlElement& tree,
                           juce::int64 expectedTimeMs, juce::int64 expectedSize, bool asNewFile)
{
    if (target.getFullPathName().isEmpty() || describeWriteBlocker (target).isNotEmpty())
        return false;

    juce::MemoryBlock bytes;
    serialisePresetXml (tree, bytes);

    if (! writeThroughTemporary (target, bytes, expectedTimeMs, expectedSize, asNewFile))
        return false;

    // The target already holds the tree, so the outcome of this call does not affect the result.
    platform::makeWritable (target);
    return true;
}

bool rewritePresetFile (const juce::File& file, const std::function<bool (juce::XmlElement&)>& edit)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
            return false;

        // Time and size must be taken before the read. Taken afterwards, a change made in between
        // would look like the version that was edited, and would be overwritten.
        const auto timeMs = platform::getLastWriteTimeMs (file);
        const auto size = juce::jmax ((juce::int64) 0, platform::getFileSizeBytes (file));

        auto tree = readPresetXml (file);
        // The file is still there, so the first read may have met another writer at work; it gets
        // one more try.
        if (tree == nullptr && file.existsAsFile())
            tree = readPresetXml (file);
        // An empty function counts as a refusal. The edit may run twice, the second time on a
        // freshly read tree, so it must not rely on changes from its first run.
        if (tree == nullptr || ! edit || ! edit (*tree))
            return false;

        if (writePresetXmlSafely (file, *tree, timeMs, size, false))
            return true;

        // Still the file we read: the write failed for a reason of its own.
        if (fileUnchanged (file, timeMs, size))
            return false;
        // Another writer changed it meanwhile: start again from its version, once.
    }
    return false;
}

bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto& fromPath = from.getFullPathName();
    const auto& toPath = to.getFullPathName();

    // This answers true without looking at the disk.
    if (fromPath == toPath)
        return true;

    // Only where names ignore letter case is this the same entry under another spelling.
    if (platform::fileNamesIgnoreCase() && fromPath.equalsIgnoreCase (toPath))
        return from.moveFileTo (to);

    // An early refusal for a name already in use; the platform call at the end deals with one that
    // appears later.
    if (platform::pathExists (to))
        return false;

    if (! platform::isAbsolutePath (toPath))
        return false;

    // A missing folder is refused, not created.
    if (! to.getParentDirectory().isDirectory())
        return false;

    return platform::renameWithoutReplacing (from, to);
}
}
