#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** Orders IDs by their code points, so a map's order never depends on the locale. */
struct ParameterIdOrder
{
    bool operator() (const juce::String& a, const juce::String& b) const noexcept
    {
        return a.getCharPointer().compare (b.getCharPointer()) < 0;
    }
};

/** Parameter ID to plain (not normalised) value. */
using ParameterValueMap = std::map<juce::String, float, ParameterIdOrder>;

/** Session-value ID to its value as text. */
using ExtraValueMap = std::map<juce::String, juce::String, ParameterIdOrder>;

/** A preset held in memory: what a preset file stores, copied by value. */
struct PresetSnapshot
{
    juce::String name;
    juce::String note;           // the description
    juce::StringArray tags;
    int format = 1;              // "fmt" of the preset file
    ParameterValueMap values;
    ExtraValueMap extras;
};

/** Which preset file an instance last loaded or saved. */
struct LoadedPresetInfo
{
    juce::String path;           // full path of the preset file
    juce::String name;
    juce::int64 mtime = 0;       // last-write time, ms since 1970; 0 when unknown
};
