#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// What a folder walk needs to notice that it came back to a folder it is already inside: the
// entry's device and node numbers, which a bind mount or a link pointing up the tree shares
// with the folder it shows again. Any thread.
namespace platform
{
    struct FileIdentity
    {
        std::uint64_t device = 0;
        std::uint64_t node = 0;

        bool operator== (const FileIdentity& other) const noexcept { return device == other.device && node == other.node; }
        bool operator!= (const FileIdentity& other) const noexcept { return ! operator== (other); }
    };

    /** The identity of what the path names (links followed); false when it cannot be read. */
    bool getFileIdentity (const juce::File& file, FileIdentity& identity);
}
