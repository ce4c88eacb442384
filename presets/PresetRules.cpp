/*
 * Decides which names, tags and descriptions are acceptable and rewrites text for storage, display
 * and search. The check functions trim first, test one rule after another and return the first
 * reason that applies, so their order decides what the user reads. Tag lists pass through
 * splitTags, both when they are checked and when they are joined for storage, so the two agree on
 * what one tag is. Search text is folded before it is split into words, and display text is
 * filtered, trimmed and then cut. The tables built on first use are constant afterwards.
 */
#include "presets/PresetRules.h"

#include "presets/LocaleFreeText.h"

#include <array>

namespace q85p
{
namespace
{
    constexpr const char* forbiddenNameCharacters = "/\\:*?\"<>|";
    // Shared by applyModeNote and applyRoleSuffix, so a role added here is stripped from both
    // notes and names.
    constexpr std::array<const char*, 4> roleNames { "MID", "SIDE", "L", "R" };

    juce::String emDash()
    {
        return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    }

    bool containsControlCharacter (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (p.getAndAdvance() < 0x20)
                return true;
        return false;
    }

    juce::String plural (int n)
    {
        return n == 1 ? juce::String() : juce::String ("s");
    }

    // Windows reserves these names whatever follows the first dot; only ASCII letters can
    // spell them, so the comparison upper-cases ASCII alone.
    bool isReservedDeviceName (const juce::String& upper)
    {
        if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL")
            return true;
        // COM1 to COM9 and LPT1 to LPT9 match; "COM0" and "COM10" do not. The text must already be
        // in upper case.
        if (upper.length() == 4 && (upper.startsWith ("COM") || upper.startsWith ("LPT")))
            return upper[3] >= '1' && upper[3] <= '9';
        return false;
    }

    juce::String asciiUpperCase (const juce::String& text)
    {
        juce::String result;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            result += (juce::juce_wchar) ((c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c);
        }
        return result;
    }

    // The plain letter for U+00C0..U+017F, 0 where there is none.
    struct LatinBaseLetters
    {
        // Indexed by code point minus 0xc0. Entries left at 0 are the multiplication and division
        // signs and the letters that foldForSearch spells with two letters.
        std::array<char, 0x180 - 0xc0> letters {};

        LatinBaseLetters()
        {
            const auto set = [this] (int first, int last, char letter)
            {
                for (int c = first; c <= last; ++c)
                    letters[(size_t) (c - 0xc0)] = letter;
            };
            set (0xc0, 0xc5, 'a'); set (0xe0, 0xe5, 'a'); set (0x100, 0x105, 'a');
            set (0xc7, 0xc7, 'c'); set (0xe7, 0xe7, 'c'); set (0x106, 0x10d, 'c');
            set (0xd0, 0xd0, 'd'); set (0xf0, 0xf0, 'd'); set (0x10e, 0x111, 'd');
            set (0xc8, 0xcb, 'e'); set (0xe8, 0xeb, 'e'); set (0x112, 0x11b, 'e');
            set (0x11c, 0x123, 'g');
            set (0x124, 0x127, 'h');
            set (0xcc, 0xcf, 'i'); set (0xec, 0xef, 'i'); set (0x128, 0x131, 'i');
            set (0x132, 0x135, 'j');
            set (0x136, 0x138, 'k');
            set (0x139, 0x142, 'l');
            set (0xd1, 0xd1, 'n'); set (0xf1, 0xf1, 'n'); set (0x143, 0x14b, 'n');
            set (0xd2, 0xd6, 'o'); set (0xd8, 0xd8, 'o'); set (0xf2, 0xf6, 'o'); set (0xf8, 0xf8, 'o');
            set (0x14c, 0x151, 'o');
            set (0x154, 0x159, 'r');
            set (0x15a, 0x161, 's'); set (0x17f, 0x17f, 's');
            set (0xde, 0xde, 't'); set (0xfe, 0xfe, 't'); set (0x162, 0x167, 't');
            set (0xd9, 0xdc, 'u'); set (0xf9, 0xfc, 'u'); set (0x168, 0x173, 'u');
            set (0x174, 0x175, 'w');
            set (0xdd, 0xdd, 'y'); set (0xfd, 0xfd, 'y'); set (0xff, 0xff, 'y'); set (0x176, 0x178, 'y');
            set (0x179, 0x17e, 'z');
        }
    };

    bool isHiddenOrDirectionCharacter (juce::juce_wchar c)
    {
        return c <= 0x1f || (c >= 0x7f && c <= 0x9f) || c == 0x61c || c == 0x200e || c == 0x200f
            || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff;
    }

    juce::String cutToUtf8Bytes (const juce::String& text, int maximumBytes)
    {
        if ((int) text.getNumBytesAsUTF8() <= maximumBytes)
            return text;

        // p moves forward when a whole character fits, so the cut cannot split one. With a limit
        // of 4 and characters of 1, 2 and 2 bytes, the count reaches 3, the next would make 5, and
        // two characters are kept.
        auto p = text.getCharPointer();
        int bytes = 0;
        for (auto q = p; ! q.isEmpty();)
        {
            const auto size = (int) juce::CharPointer_UTF8::getBytesRequiredFor (*q);
            if (bytes + size > maximumBytes)
                break;
            bytes += size;
            ++q;
            p = q;
        }
        return juce::String (text.getCharPointer(), p);
    }
}

juce::String checkPresetName (const juce::String& name)
{
    const auto t = trimAnyLocale (name);

    if (t.isEmpty())
        return "the name is empty.";

    if (t.containsAnyOf (forbiddenNameCharacters))
        return "names cannot contain  / \\ : * ? \" < > |";

    // The limit is in bytes, as file systems commonly count them. During a save,
    // makeTemporarySibling lengthens the stem by up to 13 bytes ("_temp" and eight hex digits), so
    // raising the limit also lengthens that name.
    if ((int) t.getNumBytesAsUTF8() > longestPresetNameBytes)
        return "that name is too long (the limit is " + juce::String (longestPresetNameBytes)
             + " bytes - accented or emoji characters cost 2-4 bytes each).";

    if (containsControlCharacter (t))
        return "names cannot contain control characters.";

    if (t.startsWithChar ('.'))
        return "a leading dot makes a hidden file the browser cannot show.";

    if (t.startsWithChar ('~'))
        return "names cannot start with ~ (it reads as a folder path).";

    // A preset with such a name could not be told from the temporary file of a save.
    if (hasTempSuffix (t))
        return "names cannot end with _temp and a hex number (a save uses that form).";

    if (t.endsWithChar ('.'))
        return "names cannot end with a dot.";

    const auto upper = asciiUpperCase (t);
    // The part before the first dot is tested too, and trimmed, so "con.mix" and "nul .a" are both
    // refused.
    const auto beforeDot = trimAnyLocale (upper.upToFirstOccurrenceOf (".", false, false));
    if (isReservedDeviceName (upper) || isReservedDeviceName (beforeDot))
        return "that name is reserved on Windows.";

    return {};
}

bool hasTempSuffix (const juce::String& name)
{
    // The last occurrence counts, so "a_temp1_temp2f" is judged by "2f". An index of 0 means there
    // is no stem before the suffix, and -1 means no suffix at all.
    const int i = name.lastIndexOf ("_temp");
    if (i <= 0)
        return false;

    const auto digits = name.substring (i + 5);
    // The lower bound is needed because containsOnly accepts an empty text. Eight digits are the
    // most a 32-bit number can give. "Bass_temp1f" matches, while "Bass_tempo" and "Bass_temp1F"
    // do not.
    if (digits.length() < 1 || digits.length() > 8)
        return false;

    return digits.containsOnly ("0123456789abcdef");
}

juce::String checkTag (const juce::String& tag)
{
    const auto t = trimAnyLocale (tag);
    // Tags are measured in characters, not in bytes as names are, so accents cost nothing extra.
    const int n = t.length();

    if (t.isEmpty())
        return "a tag cannot be empty.";

    // This can fire for a tag checked alone; tags from checkTagList were already split at their
    // commas.
    if (t.containsChar (','))
        return "a tag cannot contain a comma - the comma is what separates one tag from the next.";

    if (containsControlCharacter (t))
        return "a tag cannot contain control characters.";

    if (t.startsWithChar ('#'))
        return "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", "
               "so a tag that started with one could never be searched for.";

    if (n > maximumTagLength)
        return "that tag is " + juce::String (n - maximumTagLength) + " character" + plural (n - maximumTagLength)
             + " too long (the limit is " + juce::String (maximumTagLength) + ").";

    return {};
}

juce::String checkTagList (const juce::String& commaSeparatedTags)
{
    // Empty pieces are gone by now, so stray commas do not count towards the limit.
    const auto tags = splitTags (commaSeparatedTags);

    if (tags.size() > maximumTagsPerPreset)
        return "that is " + juce::String (tags.size()) + " tags; the limit is " + juce::String (maximumTagsPerPreset) + ".";

    for (int i = 0; i < tags.size(); ++i)
    {
        const auto error = checkTag (tags[i]);
        if (error.isNotEmpty())
            return error;

        // Comparing with the earlier tags tests each pair once. For "Warm, Bass, warm" the match
        // comes at i = 2, j = 0, and the message names the later spelling first.
        for (int j = 0; j < i; ++j)
            if (equalsIgnoreCaseAnyLocale (tags[i], tags[j]))
                return "\"" + tags[i] + "\" and \"" + tags[j] + "\" are the same tag (case does not make two). Remove one.";
    }

    return {};
}

juce::StringArray splitTags (const juce::String& text)
{
    juce::StringArray tags;
    auto pieceStart = text.getCharPointer();

    // The terminator is treated as one more separator, so the last piece is added by the same code
    // as the others. The loop must leave right after it, as p then points past the end of the
    // text. "a, ,b" gives "a" and "b".
    for (auto p = pieceStart;; )
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        if (c == ',' || c == 0)
        {
            const auto piece = trimAnyLocale (juce::String (pieceStart, here));
            if (piece.isNotEmpty())
                tags.add (piece);
            if (c == 0)
                break;
            pieceStart = p;
        }
    }

    return tags;
}

juce::String joinTags (const juce::StringArray& tags)
{
    // Joining before splitting breaks up an entry that itself holds a comma: the two entries "a,b"
    // and " c " become "a, b, c".
    return splitTags (tags.joinIntoString (",")).joinIntoString (", ");
}

juce::String checkDescriptionLength (const juce::String& description)
{
    // Blanks at the ends are free. Exactly 200 characters pass, and 201 are reported as "1
    // character over".
    const int n = trimAnyLocale (description).length();
    if (n <= maximumDescriptionLength)
        return {};

    return "description is " + juce::String (n - maximumDescriptionLength) + " character" + plural (n - maximumDescriptionLength)
         + " over; the strip shows " + juce::String (maximumDescriptionLength) + ".";
}

juce::String capitaliseFirstLetter (const juce::String& text)
{
    // Without this return, the advance below would step past the terminator of an empty text.
    if (text.isEmpty())
        return text;

    auto rest = text.getCharPointer();
    const auto first = rest.getAndAdvance();
    return juce::String::charToString (toUpperCaseAnyLocale (first)) + juce::String (rest);
}

juce::String cleanDisplayText (const juce::String& text) noexcept
{
    try
    {
        juce::String kept;
        // A starting size only, capped so that a huge text does not reserve its full length up
        // front; the string grows when more is kept.
        kept.preallocateBytes (juce::jmin ((size_t) 256, text.getNumBytesAsUTF8()));

        for (auto p = text.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            // Dropped characters leave no gap: a tab between two words joins them.
            if (! isHiddenOrDirectionCharacter (c))
                kept += c;
        }

        // Trimming comes after the filter, since a hidden mark at either end would shield the
        // blanks behind it. The cut comes last so that dropped characters do not use up the byte
        // limit.
        return cutToUtf8Bytes (trimAnyLocale (kept), maximumDisplayTextBytes);
    }
    catch (...)
    {
        // Out of memory: show nothing rather than let a name take the host down.
        return {};
    }
}

juce::String foldForSearch (const juce::String& text)
{
    // Built once, on the first call; C++ makes that initialisation thread-safe, and the table is
    // only read afterwards.
    static const LatinBaseLetters latin;

    juce::String folded;
    folded.preallocateBytes (text.getNumBytesAsUTF8());

    // The two-letter cases must be tested before the table range, because their code points lie
    // inside it and have no entry there. "Straße" becomes "strasse" and "Café" becomes "cafe".
    // Characters outside the listed cases are just put in lower case.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x80)
            folded += (juce::juce_wchar) ((c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c);
        else if (c == 0xdf)
            folded += "ss";
        else if (c == 0xc6 || c == 0xe6)
            folded += "ae";
        else if (c == 0x152 || c == 0x153)
            folded += "oe";
        else if (c >= 0xc0 && c <= 0x17f)
        {
            // With no entry in the table, the character stays as it is.
            const char letter = latin.letters[(size_t) (c - 0xc0)];
            folded += letter != 0 ? (juce::juce_wchar) letter : c;
        }
        else if (c == 0x2018 || c == 0x2019 || c == 0x201b)
            folded += (juce::juce_wchar) '\'';
        else if (c == 0x201c || c == 0x201d || c == 0x201e)
            folded += (juce::juce_wchar) '"';
        else if ((c >= 0x2010 && c <= 0x2015) || c == 0x2212)
            folded += (juce::juce_wchar) '-';
        else if (c == 0xa0 || c == 0x2007 || c == 0x202f)
            folded += (juce::juce_wchar) ' ';
        else
            folded += toLowerCaseAnyLocale (c);
    }

    return folded;
}

juce::StringArray splitSearchTerms (const juce::String& text)
{
    // Folding first turns no-break spaces into plain blanks, so they separate words as well.
    const auto folded = foldForSearch (text);
    juce::StringArray terms;
    auto pieceStart = folded.getCharPointer();

    for (auto p = pieceStart;; )
    {
        const auto here = p;
        const auto c = p.getAndAdvance();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0)
        {
            const auto piece = trimAnyLocale (juce::String (pieceStart, here));
            if (piece.isNotEmpty())
                terms.add (piece);
            if (c == 0)
                break;
            pieceStart = p;
        }
    }

    return terms;
}

juce::String applyModeNote (const juce::String& note)
{
    auto t = trimAnyLocale (note);

    for (size_t i = 0; i < roleNames.size(); ++i)
    {
        // The match is exact, including letter case and the final dot, and counts only at the
        // start of the note.
        const auto sentence = "Saved in " + juce::String (roleNames[i]) + " mode.";
        if (t.startsWith (sentence))
        {
            t = trimAnyLocale (t.substring (sentence.length()));
            // The increment wraps this back to 0. Starting again handles stacked sentences in any
            // order: "Saved in L mode. Saved in MID mode. Bright" loses L, then MID, and leaves
            // "Bright". Each match shortens the text, so the loop ends.
            i = (size_t) -1;   // start again from the first role
        }
    }

    return t;
}

juce::String applyRoleSuffix (const juce::String& name)
{
    static const auto suffixes = []
    {
        juce::StringArray list;
        for (auto* role : roleNames)
            list.add (" " + emDash() + " " + role);
        return list;
    }();

    // Only the end is trimmed here, because a suffix begins with a blank. A name made of nothing
    // but " — MID" would otherwise lose that blank and no longer match.
    auto t = trimEndAnyLocale (name);

    for (int i = 0; i < suffixes.size(); ++i)
    {
        if (t.endsWith (suffixes[i]))
        {
            t = trimEndAnyLocale (t.dropLastCharacters (suffixes[i].length()));
            // The increment makes this 0, so "Pad — L — MID" loses MID, then L, and ends as "Pad".
            i = -1;   // start again from the first suffix
        }
    }

    return trimAnyLocale (t);
}
}
