#pragma once

#include <cstddef>

// The guard every untrusted XML (a preset file, a host state chunk, the settings file) passes
// before it reaches juce::XmlDocument, whose recursion a hostile file could otherwise drive off
// the stack and which returns a truncated document as far as it got. It runs on the raw bytes,
// on any thread, with no allocation.
namespace q85p
{
    /** The deepest element nesting the parser could reach on these bytes. When the bytes
        start with the binary header of juce::AudioProcessor::copyXmlToBinary ("VC2!" and a
        length), the count starts after it. Every "<" not followed by "/", "!" or "?" opens an
        element; "</" and an empty tag's "/>" close one, but never inside a quoted attribute
        value, a comment or a CDATA section.

        Input the guard will not pass at all gives a depth above any limit (the largest int):
        invalid UTF-8, a DOCTYPE or ENTITY declaration (or any other "<!" that is not a
        comment or CDATA), a processing instruction ("<?", found on the raw bytes) after the
        first element opens (the parser loops for ever on one followed by text), an "&" that does not start a well-formed predefined
        or numeric character reference, and a raw "<" inside a quoted attribute value. The
        preset writer emits none of these. */
    int measureXmlDepth (const void* data, size_t numBytes) noexcept;

    /** measureXmlDepth (data, numBytes) <= maximumDepth. */
    bool isXmlNestingAcceptable (const void* data, size_t numBytes, int maximumDepth) noexcept;

    /** False for text cut short, which the parser would hand back as far as it got without an
        error: bytes in the binary layout that lack any of the text their header names or the
        0 byte after it, or a text that ends before its root element closes or inside a tag,
        comment, CDATA section or instruction. Also false for everything measureXmlDepth
        refuses. Text after the root's end (after the 0 byte, in the binary layout) is not
        looked at. */
    bool isWholeXmlDocument (const void* data, size_t numBytes) noexcept;
}
