#pragma once

#include "shared/HostStateKeys.h"
#include "shared/ParameterIds.h"

// The names a preset file is written with, and the preset names the program gives itself.
// A preset holds the same tree as the host state, so most names are the state's own.
namespace q85p
{
    inline constexpr const char* presetExtension = ".Q85Preset";
    inline constexpr const char* presetRootTag = ids::stateType;
    inline constexpr int presetFormatNumber = 1;

    /** The startup preset in the bank root, and the name both A/B slots start with. */
    inline constexpr const char* defaultPresetName = "Default";
    inline constexpr const char* initialSlotName = "INIT";

    namespace presetIds
    {
        inline constexpr const char* param = hoststate::paramTag;
        inline constexpr const char* extra = ids::extraTag;
        inline constexpr const char* id = ids::extraIdKey;
        inline constexpr const char* value = ids::extraValueKey;
        inline constexpr const char* format = "fmt";
        inline constexpr const char* name = hoststate::presetNameExtra;
        inline constexpr const char* note = "vt_q85_presetnote";
        inline constexpr const char* tags = "vt_q85_presettags";
        inline constexpr const char* versionCode = hoststate::versionCode;
        inline constexpr const char* windowWidth = ids::windowWidth;
    }
}
