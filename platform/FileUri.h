#pragma once

#include <juce_core/juce_core.h>

// Paths written as URIs: the Trash's records name the original path this way, and the file
// manager is asked to show a file by its file URI.
namespace platform
{
    /** The path's UTF-8 bytes with every byte but the unreserved characters (A-Z a-z 0-9
        - . _ ~) and "/" written as %XX (upper-case hex). */
    juce::String percentEncodePath (const juce::String& path);

    /** "file://" + the percent-encoded absolute path. */
    juce::String fileUri (const juce::File& file);
}
