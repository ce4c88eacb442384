#include "presets/XmlGuard.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace q85p
{
namespace
{
    constexpr int refused = std::numeric_limits<int>::max();

    using Byte = unsigned char;

    // Strict UTF-8: the parser advances over a lead byte by the length it announces without
    // looking at what follows, so a broken sequence could hide a "<" or "/>" from it, or walk
    // it past the end of the text.
    bool isValidUtf8 (const Byte* p, size_t n) noexcept
    {
        size_t i = 0;
        while (i < n)
        {
            const Byte c = p[i];
            if (c < 0x80) { ++i; continue; }

            size_t extra = 0;
            Byte low = 0x80, high = 0xbf;
            if (c >= 0xc2 && c <= 0xdf)      extra = 1;
            else if (c == 0xe0)              { extra = 2; low = 0xa0; }
            else if (c >= 0xe1 && c <= 0xec) extra = 2;
            else if (c == 0xed)              { extra = 2; high = 0x9f; }
            else if (c >= 0xee && c <= 0xef) extra = 2;
            else if (c == 0xf0)              { extra = 3; low = 0x90; }
            else if (c >= 0xf1 && c <= 0xf3) extra = 3;
            else if (c == 0xf4)              { extra = 3; high = 0x8f; }
            else return false;

            if (n - i <= extra)
                return false;
            if (p[i + 1] < low || p[i + 1] > high)
                return false;
            for (size_t k = 2; k <= extra; ++k)
                if ((p[i + k] & 0xc0) != 0x80)
                    return false;
            i += extra + 1;
        }
        return true;
    }

    Byte lowerAscii (Byte c) noexcept
    {
        return (c >= 'A' && c <= 'Z') ? (Byte) (c + ('a' - 'A')) : c;
    }

    bool startsWithAt (const Byte* p, size_t n, size_t at, const char* s, bool ignoreCase) noexcept
    {
        const size_t length = std::strlen (s);
        if (n - at < length)
            return false;
        for (size_t k = 0; k < length; ++k)
        {
            const Byte a = p[at + k], b = (Byte) s[k];
            if (ignoreCase ? lowerAscii (a) != lowerAscii (b) : a != b)
                return false;
        }
        return true;
    }

    bool containsIgnoringCase (const Byte* p, size_t n, const char* s) noexcept
    {
        for (size_t i = 0; i < n; ++i)
            if (p[i] == '<' && startsWithAt (p, n, i, s, true))
                return true;
        return false;
    }

    // The index just after the first occurrence of the terminator at or after from, or n when
    // the text ends first (then `unterminated` is set).
    size_t skipPast (const Byte* p, size_t n, size_t from, const char* terminator, bool& unterminated) noexcept
    {
        const size_t length = std::strlen (terminator);
        for (size_t i = from; i + length <= n; ++i)
            if (std::memcmp (p + i, terminator, length) == 0)
                return i + length;
        unterminated = true;
        return n;
    }

    bool isHexDigit (Byte c) noexcept
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    int hexValue (Byte c) noexcept
    {
        return c <= '9' ? c - '0' : lowerAscii (c) - 'a' + 10;
    }

    // The length of the character reference at p[at] ("&" included), or 0 when it is not one
    // of the five predefined entities or a numeric reference to a Unicode code point. Anything
    // else would make the parser look the name up in a document type or consume characters
    // (a closing quote among them) beyond the reference.
    size_t characterReferenceLength (const Byte* p, size_t n, size_t at) noexcept
    {
        for (auto* name : { "&amp;", "&lt;", "&gt;", "&quot;", "&apos;" })
            if (startsWithAt (p, n, at, name, true))
                return std::strlen (name);

        if (! startsWithAt (p, n, at, "&#", false))
            return 0;

        size_t i = at + 2;
        const bool hex = i < n && (p[i] == 'x' || p[i] == 'X');
        if (hex)
            ++i;

        const size_t firstDigit = i;
        std::uint32_t value = 0;
        const size_t maximumDigits = hex ? 6 : 7;
        while (i < n && (hex ? isHexDigit (p[i]) : (p[i] >= '0' && p[i] <= '9')))
        {
            if (i - firstDigit == maximumDigits)
                return 0;
            value = value * (hex ? 16u : 10u) + (std::uint32_t) (hex ? hexValue (p[i]) : p[i] - '0');
            ++i;
        }

        if (i == firstDigit || i >= n || p[i] != ';' || value > 0x10ffff)
            return 0;
        return i + 1 - at;
    }

    struct Measure
    {
        int deepest = refused;
        bool whole = false;   // the root element opened and closed, nothing left open at the end
    };

    Measure measureText (const Byte* p, size_t n) noexcept
    {
        if (! isValidUtf8 (p, n))
            return {};
        if (containsIgnoringCase (p, n, "<!doctype") || containsIgnoringCase (p, n, "<!entity"))
            return {};

        enum class State { text, tag, quoted };
        State state = State::text;
        Byte quote = 0;
        int depth = 0, deepest = 0;
        bool unterminated = false;

        for (size_t i = 0; i < n;)
        {
            const Byte c = p[i];

            if (c == '&')
            {
                const size_t length = characterReferenceLength (p, n, i);
                if (length == 0)
                    return {};
                i += length;
                continue;
            }

            if (state == State::quoted)
            {
                // The writer escapes "<" in values; a raw one could start a tag the parser
                // sees while the count still thinks it is inside the value.
                if (c == '<')
                    return {};
                if (c == quote)
                    state = State::tag;
                ++i;
                continue;
            }

            if (c == '<')
            {
                if (startsWithAt (p, n, i, "<!--", false))
                {
                    i = skipPast (p, n, i + 4, "-->", unterminated);
                }
                else if (startsWithAt (p, n, i, "<![CDATA[", false))
                {
                    i = skipPast (p, n, i + 9, "]]>", unterminated);
                    state = State::text;
                }
                else if (startsWithAt (p, n, i, "<!", false))
                {
                    return {};
                }
                else if (startsWithAt (p, n, i, "<?", false))
                {
                    // Only before the first element: inside one, an instruction followed by
                    // text sends the parser round the same characters for ever.
                    if (deepest > 0)
                        return {};
                    i = skipPast (p, n, i + 2, "?>", unterminated);
                }
                else if (startsWithAt (p, n, i, "</", false))
                {
                    depth = std::max (0, depth - 1);
                    i = skipPast (p, n, i + 2, ">", unterminated);
                    state = State::text;
                }
                else
                {
                    // Any other "<" opens an element, whatever follows: the parser accepts
                    // names starting with "_", a digit or a non-ASCII letter, and a blank
                    // after the "<".
                    ++depth;
                    deepest = std::max (deepest, depth);
                    state = State::tag;
                    ++i;
                }
                continue;
            }

            if (state == State::tag)
            {
                if (c == '"' || c == '\'')
                {
                    state = State::quoted;
                    quote = c;
                }
                else if (c == '>')
                {
                    state = State::text;
                }
                else if (c == '/' && i + 1 < n && p[i + 1] == '>')
                {
                    depth = std::max (0, depth - 1);
                    state = State::text;
                    i += 2;
                    continue;
                }
            }

            ++i;
        }

        return { deepest, deepest > 0 && depth == 0 && state == State::text && ! unterminated };
    }

    // "<?" anywhere after the first element opens, whatever the bytes around it look like
    // (comment, CDATA, a broken tag): the markup walk above can be led past one by markup the
    // parser reads differently, and the parser loops for ever on an instruction followed by
    // text inside an element. Our own files only ever hold the leading declaration.
    bool hasInstructionInsideRoot (const Byte* p, size_t size) noexcept
    {
        bool insideRoot = false;
        for (size_t i = 0; i + 1 < size; ++i)
        {
            if (p[i] != '<')
                continue;
            const auto next = p[i + 1];
            if (next == '?' && insideRoot)
                return true;
            if (next != '?' && next != '!')
                insideRoot = true;
        }
        return false;
    }
}

namespace
{
    // The text the parser is given, and whether the bytes hold less than their header says.
    struct TextSpan
    {
        const Byte* text = nullptr;
        size_t size = 0;
        bool incomplete = false;
    };

    TextSpan findText (const void* data, size_t numBytes) noexcept
    {
        const auto* p = static_cast<const Byte*> (data);
        size_t start = 0, end = numBytes;
        bool incomplete = false;

        // The binary layout: the parser is given at most the length the header names. The
        // writer ends the text with a 0 byte; without it the bytes were cut, however whole
        // the text before the cut may look.
        if (numBytes >= 8 && std::memcmp (p, "VC2!", 4) == 0)
        {
            const std::uint32_t length = (std::uint32_t) p[4] | ((std::uint32_t) p[5] << 8)
                                       | ((std::uint32_t) p[6] << 16) | ((std::uint32_t) p[7] << 24);
            start = 8;
            end = 8 + std::min ((size_t) length, numBytes - 8);
            incomplete = (size_t) length >= numBytes - 8 || p[8 + (size_t) length] != 0;
        }

        // The parser's text ends at the first 0 byte.
        const auto* zero = static_cast<const Byte*> (std::memchr (p + start, 0, end - start));
        if (zero != nullptr)
            end = (size_t) (zero - p);

        return { p + start, end - start, incomplete };
    }

    Measure measure (const TextSpan& span) noexcept
    {
        if (hasInstructionInsideRoot (span.text, span.size))
            return {};
        return measureText (span.text, span.size);
    }
}

int measureXmlDepth (const void* data, size_t numBytes) noexcept
{
    if (data == nullptr)
        return 0;
    return measure (findText (data, numBytes)).deepest;
}

bool isXmlNestingAcceptable (const void* data, size_t numBytes, int maximumDepth) noexcept
{
    return measureXmlDepth (data, numBytes) <= maximumDepth;
}

bool isWholeXmlDocument (const void* data, size_t numBytes) noexcept
{
    if (data == nullptr)
        return false;
    const auto span = findText (data, numBytes);
    return ! span.incomplete && measure (span).whole;
}
}
