#pragma once

#include <juce_core/juce_core.h>

// Host parameter IDs, session-value IDs and the state tags, written once.
namespace q85p::ids
{
    inline constexpr const char* drive    = "vt_q85_drive_s";
    inline constexpr const char* flavor   = "vt_q85_flavor_s";
    inline constexpr const char* trim     = "vt_q85_trim_s";
    inline constexpr const char* bypass   = "vt_q85_bypass_btn";
    inline constexpr const char* match    = "vt_q85_match_btn";
    inline constexpr const char* dumpInfo = "vt_q85_dumpinfo_btn";

    // Session values: travel with the host state and presets, but are not host parameters.
    inline constexpr const char* intensity   = "vt_q85_intensity_s";
    inline constexpr const char* windowWidth = "vt_q85_wwidth";

    inline constexpr const char* stateType    = "Q85Tarv";
    inline constexpr const char* extraTag     = "EXTRA";
    inline constexpr const char* extraIdKey   = "id";
    inline constexpr const char* extraValueKey = "value";

    /** MATCH and InfoDump act when pressed: no preset, slot or saved baseline holds them. */
    inline bool isActionParameterId (const juce::String& parameterId)
    {
        return parameterId == match || parameterId == dumpInfo;
    }
}
