#pragma once

// Small helpers for the preset file tests: a fresh folder below the test root, raw preset
// bytes, and a look at what a folder holds.

#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "presets/PresetRules.h"

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <fcntl.h>
#include <time.h>

namespace presettest
{
    /** A new empty folder below the test process's own root. */
    inline juce::File makeFolder (const juce::String& name)
    {
        auto folder = platform::redirectRoot().getChildFile ("files").getChildFile (name);
        folder.deleteRecursively();
        folder.createDirectory();
        return folder;
    }

    /** The preset file layout around an XML text: magic, length, text, a 0 byte. */
    inline juce::MemoryBlock presetBytes (const juce::String& xmlText)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.write ("VC2!", 4);
        out.writeInt ((int) xmlText.getNumBytesAsUTF8());
        out.write (xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
        out.writeByte (0);
        out.flush();
        return block;
    }

    inline juce::String wrapPresetXml (const juce::String& body)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + body;
    }

    inline void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        file.deleteFile();
        if (bytes.getSize() == 0)
            file.create();
        else
            file.replaceWithData (bytes.getData(), bytes.getSize());
    }

    inline void writePresetText (const juce::File& file, const juce::String& body)
    {
        writeBytes (file, presetBytes (wrapPresetXml (body)));
    }

    inline juce::MemoryBlock readBytes (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    /** Every entry of the folder whose name has the temporary-file form. */
    inline juce::StringArray temporaryFiles (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto file = entry.getFile();
            if (q85p::hasTempSuffix (file.getFileNameWithoutExtension()))
                names.add (file.getFileName());
        }
        return names;
    }

    /** Sets the file's write time exactly (seconds and nanoseconds since 1970). */
    inline void setWriteTime (const juce::File& file, long long seconds, long nanoseconds)
    {
        struct timespec times[2];
        times[0].tv_sec = (time_t) seconds;
        times[0].tv_nsec = nanoseconds;
        times[1] = times[0];
        ::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0);
    }

    inline int modeOf (const juce::File& file)
    {
        struct stat info;
        if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
            return -1;
        return (int) (info.st_mode & 07777);
    }

    /** Removes the step hook when a test ends, whatever happens. */
    struct ScopedStepHook
    {
        explicit ScopedStepHook (platform::FileStepHook hook) { platform::setFileStepHook (std::move (hook)); }
        ~ScopedStepHook() { platform::setFileStepHook ({}); }
    };
}
