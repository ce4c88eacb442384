#pragma once

#include <cstddef>

// The keys and limits of the host state chunk, written once.
namespace q85p::hoststate
{
    inline constexpr const char* loadedName  = "vt_q85_loadedname";
    inline constexpr const char* loadedPath  = "vt_q85_loadedpath";
    inline constexpr const char* loadedMtime = "vt_q85_loadedmtime";
    inline constexpr const char* formatKey   = "vt_q85fmt";
    inline constexpr const char* versionCode = "vt_q85_versioncode";
    inline constexpr int formatNumber = 1;

    inline constexpr const char* paramTag      = "PARAM";
    inline constexpr const char* paramIdKey    = "id";
    inline constexpr const char* paramValueKey = "value";

    inline constexpr const char* baselineTag      = "PresetBaseline";
    inline constexpr const char* baselineEntryTag = "V";
    inline constexpr const char* baselineIdKey    = "id";
    inline constexpr const char* baselineValueKey = "v";

    /** Never part of the host state; removed from any restored one. */
    inline constexpr const char* abSlotsTag = "ABSlots";

    /** The session value that older states carry the preset name in. */
    inline constexpr const char* presetNameExtra = "vt_q85_presetname";

    /** A chunk outside 1..maxChunkBytes, or nested deeper than maxNestingDepth, is refused. */
    inline constexpr std::size_t maxChunkBytes = 65536;
    inline constexpr int maxNestingDepth = 64;
}
