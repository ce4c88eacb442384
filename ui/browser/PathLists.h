#pragma once

#include <juce_core/juce_core.h>

// Where a path stands in one of the browser's path lists, compared as the file system does.
namespace q85p
{
    /** The first index holding path, or -1 (also for an empty path). */
    int firstIndexOfPath (const juce::StringArray& paths, const juce::String& path);

    /** The last index holding path, or -1 (also for an empty path). */
    int lastIndexOfPath (const juce::StringArray& paths, const juce::String& path);
}
