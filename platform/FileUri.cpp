/*
 * Builds a file URI by walking the path's UTF-8 bytes one at a time, so a character of several
 * bytes becomes several %XX groups.
 */
#include "platform/FileUri.h"

namespace platform
{
juce::String percentEncodePath (const juce::String& path)
{
    static constexpr char hexDigits[] = "0123456789ABCDEF";

    juce::MemoryOutputStream encoded;
    for (const auto* p = path.toRawUTF8(); *p != 0; ++p)
    {
        // Unsigned, so that a byte above 0x7F cannot give a negative table index below: 0xC3
        // splits into 12 and 3 and is written %C3.
        const auto byte = static_cast<unsigned char> (*p);
        const bool keep = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')
                       || byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
        if (keep)
        {
            encoded.writeByte (static_cast<char> (byte));
        }
        else
        {
            encoded.writeByte ('%');
            encoded.writeByte (hexDigits[byte >> 4]);
            encoded.writeByte (hexDigits[byte & 0x0f]);
        }
    }
    return encoded.toUTF8();
}

juce::String fileUri (const juce::File& file)
{
    return "file://" + percentEncodePath (file.getFullPathName());
}
}
