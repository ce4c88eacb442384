/*
 * Reads a path's device and inode numbers with stat, which follows links.
 */
#include "platform/FileIdentity.h"

#include <sys/stat.h>

namespace platform
{
    bool getFileIdentity (const juce::File& file, FileIdentity& identity)
    {
        const auto path = file.getFullPathName();
        struct stat info;
        if (path.isEmpty() || ::stat (path.toRawUTF8(), &info) != 0)
            return false;
        // Reached only on success, so a failed call leaves identity untouched.
        identity.device = (std::uint64_t) info.st_dev;
        identity.node = (std::uint64_t) info.st_ino;
        return true;
    }
}
