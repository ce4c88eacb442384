/*
 * Supplies small inline preset helpers in q85p::presets and q85p: names and notes are trimmed,
 * parameter IDs pass through unchanged, and the snapshot loader returns false without writing to
 * its output.
 */
#pragma once
// Stand-ins until the preset store's headers land; replaced by their includes.
#include <juce_audio_processors/juce_audio_processors.h>
#include "presets/BankFolder.h"
#include "presets/BankKeys.h"

class PluginProcessor;

namespace q85p::presets
{
    // id is not owned, so it must point to text that outlives the table, as a string literal does.
    struct SessionValueSpecStandIn { const char* id; bool preservedInDefault; };
    inline const std::array<SessionValueSpecStandIn, 1>& getSessionValueSpecs()
    {
        // Built once on the first call, so the returned reference stays valid.
        static const std::array<SessionValueSpecStandIn, 1> specs { { { "vt_q85_intensity_s", false } } };
        return specs;
    }
    inline juce::String applyRoleSuffix (const juce::String& s) { return s.trim(); }
    inline juce::String applyModeNote (const juce::String& s) { return s.trim(); }
    inline void requestGainSnap (PluginProcessor&) {}
    struct PresetSnapshotFwd;
    template <typename S> bool loadPresetFile (const juce::File&, S&) { return false; }
    // The full qualification is needed: an unqualified call would find this function and recurse.
    inline juce::File getDefaultPresetFile() { return q85p::getDefaultPresetFile(); }
    // 0 stands for a file that does not exist.
    inline juce::int64 fileTimeMs (const juce::File& f) { return f.existsAsFile() ? f.getLastModificationTime().toMilliseconds() : 0; }
}

namespace q85p
{
    inline bool isXmlNestingAcceptable (const void*, size_t, int) { return true; }
    inline juce::String mapParameterId (const juce::String& id) { return id; }
    inline juce::String cleanDisplayText (const juce::String& s) { return s.trim(); }
    inline constexpr const char* presetExtension = ".Q85Preset";
}
