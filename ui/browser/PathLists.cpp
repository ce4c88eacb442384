/*
 * Linear searches for a path from either end of a list, comparing with platform::pathsAreEqual
 * instead of plain string equality.
 */
#include "ui/browser/PathLists.h"

#include "platform/FileSystem.h"

namespace q85p
{
    int firstIndexOfPath (const juce::StringArray& paths, const juce::String& path)
    {
        if (path.isEmpty())
            return -1;
        for (int k = 0; k < paths.size(); ++k)
            if (platform::pathsAreEqual (paths[k], path))
                return k;
        return -1;
    }

    int lastIndexOfPath (const juce::StringArray& paths, const juce::String& path)
    {
        if (path.isEmpty())
            return -1;
        // The decrement is part of the test, so k runs from size - 1 to 0.
        for (int k = paths.size(); --k >= 0;)
            if (platform::pathsAreEqual (paths[k], path))
                return k;
        return -1;
    }
}
