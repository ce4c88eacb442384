#pragma once

// The plug-in's identity as hosts see it. The build reads these lines to fill in the
// plug-in target settings, so every value exists only here.
namespace q85p::identity
{
    inline constexpr const char* productName       = "Q85 Tarv";
    inline constexpr const char* companyName       = "Vennox Traskel";
    inline constexpr const char* manufacturerCode  = "Vnox";
    inline constexpr const char* pluginCode        = "Rude";
    inline constexpr const char* versionString     = "1.2.5";
    inline constexpr const char* vst3Category      = "Dynamics";
    inline constexpr const char* lv2Uri            = "https://vennox-traskel.example/plugins/q85-tarv";
    inline constexpr const char* bundleIdentifier  = "com.vennoxtraskel.q85tarv";
    inline constexpr int         aaxCategory       = 2; // the host's "Dynamics" category

    /** The numbers of versionString, read at compile time. */
    constexpr int versionPart (int index)
    {
        int part = 0, value = 0;
        for (const char* c = versionString; *c != 0; ++c)
        {
            if (*c == '.')
            {
                if (part++ == index)
                    return value;
                value = 0;
            }
            else
            {
                value = value * 10 + (*c - '0');
            }
        }
        return part == index ? value : 0;
    }

    /** The version as one number, 0xMMmmpp: 1.2.5 is 0x010205, 66053. */
    inline constexpr int versionNumber = (versionPart (0) << 16) | (versionPart (1) << 8) | versionPart (2);
}
