#pragma once

#include <juce_core/juce_core.h>

namespace q85test
{
    /** How deep a parsed tree nests its elements (text elements do not count): 1 for a root
        without element children. */
    inline int xmlTreeDepth (const juce::XmlElement& element)
    {
        int deepest = 0;
        for (auto* child : element.getChildIterator())
            if (! child->isTextElement())
                deepest = juce::jmax (deepest, xmlTreeDepth (*child));
        return 1 + deepest;
    }
}
