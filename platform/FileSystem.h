#pragma once

#include <juce_core/juce_core.h>

#include <cerrno>
#include <functional>

// The file-system calls the preset store needs beyond juce::File, as this system provides
// them: exact write times, permission bits, flushing to the disk, replacing a file in one
// step and renaming without ever replacing. Not for the audio thread. Every call that can
// fail passes through a test seam (setFileStepHook) so tests can make any step fail.
namespace platform
{
    /** Last-write time in milliseconds since 1970, from the file's nanosecond time (whole
        seconds would hide a second writer within the same second); 0 when unavailable.
        Follows symbolic links, as juce::File does. */
    juce::int64 getLastWriteTimeMs (const juce::File& file);

    /** Size in bytes of what the path names (links followed), or -1 when unavailable. */
    juce::int64 getFileSizeBytes (const juce::File& file);

    /** True when something (a file, a folder, a link, even a dangling one) is at the path. */
    bool pathExists (const juce::File& path);

    /** True when the path (links followed) is an existing regular file: false for nothing
        there, a dangling link, a folder, a pipe or a device. */
    bool isRegularFile (const juce::File& path);

    /** True for an existing file that cannot be written: no write bit in its mode, or none
        that this process may use. Permission bits, not access checks, decide for the
        super-user, who passes every access check. */
    bool isReadOnly (const juce::File& file);

    /** Reads a whole regular file of 1 to maximumBytes bytes into data. False, with data
        empty, for anything else (a folder, a pipe or device, which are never opened so a
        read cannot block, an empty or larger file, a read error). */
    bool readWholeFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& data);

    /** Gives an existing file its owner's write bit back; true when it is writable after. */
    bool makeWritable (const juce::File& file);

    /** Whether two full paths name the same entry as this file system compares names. On
        Linux names are case-sensitive, so paths compare exactly. */
    bool pathsAreEqual (const juce::String& a, const juce::String& b);

    /** Whether the path is absolute here: it starts with "/". */
    bool isAbsolutePath (const juce::String& path);

    /** Whether this file system treats names that differ only in letter case as one name. */
    bool fileNamesIgnoreCase() noexcept;

    /** A file created new for writing: never opened when anything (file, folder or link)
        already has its name, so a planted file or link is never written through. Closes
        itself on destruction; the file is not removed. */
    class NewFileWriter
    {
    public:
        explicit NewFileWriter (const juce::File& file);
        ~NewFileWriter();

        NewFileWriter (const NewFileWriter&) = delete;
        NewFileWriter& operator= (const NewFileWriter&) = delete;

        /** True when the file was created by this object and is open. */
        bool isOpen() const noexcept { return descriptor >= 0; }

        /** True when creation failed because something already had the name. */
        bool nameWasTaken() const noexcept { return nameTaken; }

        /** Writes every byte (retrying short writes); false on any error. */
        bool write (const void* data, size_t numBytes);

        /** Flushes the data through the system's buffers to the disk. */
        bool flushToDisk();

        /** The size of the open file in bytes, or -1. */
        juce::int64 getSize();

        /** Closes the file; false when the close reported an error. */
        bool close();

    private:
        juce::File file;
        int descriptor = -1;
        bool nameTaken = false;
    };

    /** Puts source in target's place in one step: a reader sees either the old or the new
        file, never neither. An existing target's permission bits (and, where allowed, its
        owner) carry over to the new file. A missing target is created by the move. */
    bool replaceFileInOneStep (const juce::File& source, const juce::File& target);

    /** Renames a file or folder; fails, changing nothing, when anything has the new name,
        even when it appears while this runs. */
    bool renameWithoutReplacing (const juce::File& from, const juce::File& to);

    /** Removes a file or a link (never a folder); true when nothing is at the path after. */
    bool deleteFileOrLink (const juce::File& file);

    //==============================================================================
    /** The steps a test can make fail. */
    enum class FileStep
    {
        create,            // NewFileWriter opening the new file
        write,             // NewFileWriter::write
        flush,             // NewFileWriter::flushToDisk
        measure,           // NewFileWriter::getSize
        close,             // NewFileWriter::close
        replace,           // replaceFileInOneStep's rename
        renameNoReplace,   // the kernel's no-replace rename; failing it means "not supported
                           // here", so the link-and-unlink (or folder) fallback runs
        link,              // the fallback's link, or its placeholder folder for a folder
        unlinkSource,      // the fallback's removal of the old name
        trashRecord,       // moveToTrash creating the .trashinfo record that claims a name
        trashMove          // moveToTrash moving the item into the Trash's files folder
    };

    /** Called before each step with the file concerned; returning true makes the step fail
        as the system would. It may also act (write another file) to stage a race. */
    using FileStepHook = std::function<bool (FileStep step, const juce::File& file)>;

    /** Tests only: installs a hook (an empty function removes it). */
    void setFileStepHook (FileStepHook hook);

    /** For the platform layer's own steps: true when the installed hook makes this one fail,
        with errno set to error as the failing call would set it. */
    bool fileStepFails (FileStep step, const juce::File& file, int error = EIO);
}
