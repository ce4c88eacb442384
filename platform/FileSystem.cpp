#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{
namespace
{
    std::mutex hookLock;
    std::shared_ptr<const FileStepHook> installedHook;

    // True when a test wants this step to fail; errno is then set as a failing call would.
    bool stepFails (FileStep step, const juce::File& file, int error = EIO)
    {
        std::shared_ptr<const FileStepHook> hook;
        {
            const std::lock_guard<std::mutex> lock (hookLock);
            hook = installedHook;
        }
        if (hook == nullptr || ! (*hook) (step, file))
            return false;
        errno = error;
        return true;
    }

    const char* pathOf (const juce::File& file)
    {
        return file.getFullPathName().toRawUTF8();
    }

    bool statPath (const juce::File& file, struct stat& info, bool followLinks)
    {
        const auto path = file.getFullPathName();
        if (path.isEmpty())
            return false;
        return (followLinks ? ::stat (path.toRawUTF8(), &info) : ::lstat (path.toRawUTF8(), &info)) == 0;
    }

    // Makes a finished rename durable: the folder's entry is flushed as well. Best effort.
    void flushFolder (const juce::File& file)
    {
        const int folder = ::open (pathOf (file.getParentDirectory()), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0)
        {
            ::fsync (folder);
            ::close (folder);
        }
    }

    bool renameFolderWithoutReplacing (const juce::File& from, const juce::File& to)
    {
        // An empty placeholder folder claims the name (mkdir fails when anything has it);
        // rename may then replace that empty folder, and nothing else.
        if (stepFails (FileStep::link, to) || ::mkdir (pathOf (to), 0700) != 0)
            return false;
        if (::rename (pathOf (from), pathOf (to)) == 0)
            return true;
        ::rmdir (pathOf (to));   // only succeeds while it is still our empty placeholder
        return false;
    }
}

juce::int64 getLastWriteTimeMs (const juce::File& file)
{
    struct stat info;
    if (! statPath (file, info, true))
        return 0;
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) (info.st_mtim.tv_nsec / 1000000);
}

juce::int64 getFileSizeBytes (const juce::File& file)
{
    struct stat info;
    if (! statPath (file, info, true))
        return -1;
    return (juce::int64) info.st_size;
}

bool pathExists (const juce::File& path)
{
    struct stat info;
    return statPath (path, info, false);
}

bool isRegularFile (const juce::File& path)
{
    struct stat info;
    return statPath (path, info, true) && S_ISREG (info.st_mode);
}

bool isReadOnly (const juce::File& file)
{
    struct stat info;
    if (! statPath (file, info, true) || S_ISDIR (info.st_mode))
        return false;
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    return ::access (pathOf (file), W_OK) != 0;
}

bool readWholeFile (const juce::File& file, juce::int64 maximumBytes, juce::MemoryBlock& data)
{
    data.reset();

    struct stat info;
    if (! statPath (file, info, true) || ! S_ISREG (info.st_mode) || info.st_size <= 0 || info.st_size > maximumBytes)
        return false;

    // Non-blocking, so a pipe swapped in after the check cannot stall the reader.
    const int fd = ::open (pathOf (file), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = ::fstat (fd, &info) == 0 && S_ISREG (info.st_mode);
    if (ok)
    {
        // Room for one byte more than the file had, so a file that grew meanwhile shows;
        // never more than one byte beyond the limit.
        const auto limit = (size_t) maximumBytes + 1;
        data.setSize (juce::jmin (limit, (size_t) info.st_size + 1), false);
        size_t total = 0;
        for (;;)
        {
            if (total == data.getSize())
            {
                if (total >= limit)
                    break;
                data.setSize (juce::jmin (limit, total * 2), false);
            }
            const auto got = ::read (fd, static_cast<char*> (data.getData()) + total, data.getSize() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            total += (size_t) got;
        }
        ok = ok && total > 0 && (juce::int64) total <= maximumBytes;
        data.setSize (ok ? total : 0);
    }

    ::close (fd);
    if (! ok)
        data.reset();
    return ok;
}

bool makeWritable (const juce::File& file)
{
    struct stat info;
    if (! statPath (file, info, true) || S_ISDIR (info.st_mode))
        return false;
    if ((info.st_mode & S_IWUSR) == 0 && ::chmod (pathOf (file), (info.st_mode & 07777) | S_IWUSR) != 0)
        return false;
    return ! isReadOnly (file);
}

bool pathsAreEqual (const juce::String& a, const juce::String& b)
{
    return a == b;
}

bool isAbsolutePath (const juce::String& path)
{
    return path.startsWithChar ('/');
}

bool fileNamesIgnoreCase() noexcept
{
    return false;
}

//==============================================================================
NewFileWriter::NewFileWriter (const juce::File& f) : file (f)
{
    if (file.getFullPathName().isEmpty() || stepFails (FileStep::create, file))
        return;

    // O_EXCL with O_CREAT refuses any existing name, a link included (which is never
    // followed); O_NOFOLLOW says so again for systems where that matters.
    descriptor = ::open (pathOf (file), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    nameTaken = descriptor < 0 && errno == EEXIST;
}

NewFileWriter::~NewFileWriter()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

bool NewFileWriter::write (const void* data, size_t numBytes)
{
    if (descriptor < 0 || stepFails (FileStep::write, file))
        return false;

    const auto* bytes = static_cast<const char*> (data);
    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        numBytes -= (size_t) written;
    }
    return true;
}

bool NewFileWriter::flushToDisk()
{
    if (descriptor < 0 || stepFails (FileStep::flush, file))
        return false;
    return ::fsync (descriptor) == 0;
}

juce::int64 NewFileWriter::getSize()
{
    struct stat info;
    if (descriptor < 0 || stepFails (FileStep::measure, file) || ::fstat (descriptor, &info) != 0)
        return -1;
    return (juce::int64) info.st_size;
}

bool NewFileWriter::close()
{
    if (descriptor < 0)
        return false;
    const bool failing = stepFails (FileStep::close, file);
    const int result = ::close (descriptor);
    descriptor = -1;
    return result == 0 && ! failing;
}

//==============================================================================
bool replaceFileInOneStep (const juce::File& source, const juce::File& target)
{
    if (source.getFullPathName().isEmpty() || target.getFullPathName().isEmpty())
        return false;

    struct stat old;
    if (statPath (target, old, false) && S_ISREG (old.st_mode))
    {
        // The new file takes the old one's permissions and, where allowed, its owner.
        const int fd = ::open (pathOf (source), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0)
        {
            ::fchmod (fd, old.st_mode & 07777);
            if (::fchown (fd, old.st_uid, old.st_gid) != 0) {}
            ::close (fd);
        }
    }

    if (stepFails (FileStep::replace, target) || ::rename (pathOf (source), pathOf (target)) != 0)
        return false;

    flushFolder (target);
    return true;
}

bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty())
        return false;

    if (! stepFails (FileStep::renameNoReplace, to, EINVAL))
    {
        if (::renameat2 (AT_FDCWD, pathOf (from), AT_FDCWD, pathOf (to), RENAME_NOREPLACE) == 0)
        {
            flushFolder (to);
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;   // EEXIST among them: the name was taken
    }

    // A file system without the no-replace rename.
    struct stat source;
    if (! statPath (from, source, false))
        return false;

    if (S_ISDIR (source.st_mode))
    {
        if (! renameFolderWithoutReplacing (from, to))
            return false;
        flushFolder (to);
        return true;
    }

    // link fails when anything has the new name; the old name then goes.
    if (stepFails (FileStep::link, to) || ::link (pathOf (from), pathOf (to)) != 0)
        return false;

    if (stepFails (FileStep::unlinkSource, from) || ::unlink (pathOf (from)) != 0)
    {
        ::unlink (pathOf (to));   // undo: the file keeps its old name only
        return false;
    }

    flushFolder (to);
    return true;
}

bool deleteFileOrLink (const juce::File& file)
{
    struct stat info;
    if (! statPath (file, info, false))
        return true;
    if (S_ISDIR (info.st_mode))
        return false;
    return ::unlink (pathOf (file)) == 0 || ! pathExists (file);
}

bool fileStepFails (FileStep step, const juce::File& file, int error)
{
    return stepFails (step, file, error);
}

void setFileStepHook (FileStepHook hook)
{
    auto shared = hook ? std::make_shared<const FileStepHook> (std::move (hook)) : nullptr;
    const std::lock_guard<std::mutex> lock (hookLock);
    installedHook = std::move (shared);
}
}
