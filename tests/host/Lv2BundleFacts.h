#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace q85host
{
    /** What an LV2 host reads from the bundle's Turtle files, before any instance exists. */
    struct Lv2BundleFacts
    {
        juce::String uri;
        juce::String name;
        juce::String author;
        juce::String releaseRevision; // doap:release / doap:revision
        int minorVersion = -1;
        int microVersion = -1;
        int latencyPortIndex = -1;    // -1 when the plug-in reports no latency port
        juce::String latencyPortSymbol;
        bool uiResizes = false;       // a UI offers ui:resize and says nowhere ui:noUserResize
    };

    /** Reads the one plug-in in the bundle folder; empty with a reason when there is not exactly one. */
    std::optional<Lv2BundleFacts> readLv2Bundle (const juce::File& bundle, juce::String& error);

    /** The bundle of another copy of the plug-in in the standard LV2 folders, or an empty path.
        LV2 hosts keep the first copy of a URI they find, so such a copy would stand in for the
        bundle under test. */
    juce::String findOtherLv2Copy (const juce::String& uri, const juce::File& bundle);
}
