/*
 * Checks the text rules for presets: which names, tags and descriptions are accepted, and how text
 * is tidied for display, folded for search and freed of mode and role marks. The rule checks
 * return an empty string for good input and the user's message otherwise, so most tests are tables
 * of input and exact result. Several tests switch the process-wide C locale, because case folding
 * has to give the same answer in each; those that depend on a locale set it themselves first.
 */
#include "presets/LocaleFreeText.h"
#include "presets/PresetRules.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>

using namespace q85p;

namespace
{
    // juce::String expects plain ASCII from a bare char pointer, so literals with bytes above 0x7f
    // have to pass through CharPointer_UTF8.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    juce::String repeated (const juce::String& piece, int times)
    {
        juce::String s;
        for (int i = 0; i < times; ++i)
            s += piece;
        return s;
    }

    // For the rule checks an empty expected text means that the input is accepted; for search
    // folding it holds the folded text.
    struct RuleCase
    {
        juce::String input;
        juce::String expected;
    };
}

TEST (PresetNameRules, EachRuleGivesItsOwnText)
{
    // A reserved word is matched in any letter case against the part before the first dot, and
    // that part is trimmed, so " com1 .txt" is refused. Longer words such as CONSOLE or COM10
    // pass. Where two rules apply, the order decides the message: "a|b\tc" reports the forbidden
    // character, not the tab.
    const RuleCase cases[] = {
        { "  Lead  ", "" },
        { "", "the name is empty." },
        { "   ", "the name is empty." },
        { "a/b", "names cannot contain  / \\ : * ? \" < > |" },
        { "a|b\tc", "names cannot contain  / \\ : * ? \" < > |" },   // forbidden before control
        { "tab\there", "names cannot contain control characters." },
        { ".hidden", "a leading dot makes a hidden file the browser cannot show." },
        { "~home", "names cannot start with ~ (it reads as a folder path)." },
        { "Lead_temp1a2b", "names cannot end with _temp and a hex number (a save uses that form)." },
        { "Lead.", "names cannot end with a dot." },
        { "con", "that name is reserved on Windows." },
        { "Con.backup", "that name is reserved on Windows." },
        { "LPT9.x", "that name is reserved on Windows." },
        { " com1 .txt", "that name is reserved on Windows." },
        { "CONSOLE", "" },
        { "COM10", "" },
        { "COM0", "" },
        { "Lead_temp1A2B", "" },
        { "_temp12", "" },
        { "Lead_temp123456789", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (checkPresetName (c.input), c.expected) << c.input;
}

TEST (PresetNameRules, LengthLimitIsInUtf8Bytes)
{
    const auto tooLong = juce::String ("that name is too long (the limit is 232 bytes - accented or emoji characters cost 2-4 bytes each).");

    EXPECT_EQ (checkPresetName (repeated ("a", 232)), "");
    EXPECT_EQ (checkPresetName (repeated ("a", 233)), tooLong);
    // This character takes two bytes, so 116 of them make exactly 232 bytes and 117 make 234,
    // though both are far below 232 characters.
    EXPECT_EQ (checkPresetName (repeated (utf8 ("\xc3\xa9"), 116)), "");
    EXPECT_EQ (checkPresetName (repeated (utf8 ("\xc3\xa9"), 117)), tooLong);
    EXPECT_EQ (checkPresetName ("  " + repeated ("a", 232) + "  "), "") << "the rules apply to the trimmed name";
}

TEST (PresetNameRules, TempSuffixIsExactlyTheSafeWriteForm)
{
    // The form is "_temp" plus one to eight lower-case hex digits at the very end, with something
    // in front of it. Eight digits are enough for the 32-bit number that makeTemporarySibling puts
    // there, so nine digits make an ordinary name.
    EXPECT_TRUE (hasTempSuffix ("x_temp0"));
    EXPECT_TRUE (hasTempSuffix ("x_tempdeadbeef"));
    EXPECT_TRUE (hasTempSuffix ("a_temp_tempff"));      // the last "_temp" counts
    EXPECT_FALSE (hasTempSuffix ("x_temp"));
    EXPECT_FALSE (hasTempSuffix ("x_tempg"));
    EXPECT_FALSE (hasTempSuffix ("x_temp1ff_x"));
    EXPECT_FALSE (hasTempSuffix ("x_temp123456789"));
    EXPECT_FALSE (hasTempSuffix ("_temp1"));
    EXPECT_FALSE (hasTempSuffix ("x_TEMP1"));
}

TEST (TagRules, SingleTags)
{
    // Tags are trimmed before they are judged, and the length message switches between "character"
    // and "characters" at an excess of one.
    const RuleCase cases[] = {
        { "warm", "" },
        { "  warm  ", "" },
        { "", "a tag cannot be empty." },
        { "  ", "a tag cannot be empty." },
        { "a,b", "a tag cannot contain a comma - the comma is what separates one tag from the next." },
        { "a\nb", "a tag cannot contain control characters." },
        { "#warm", "a tag cannot start with # - typing #warm in the search box means \"the tag warm\", so a tag that started with one could never be searched for." },
        { repeated ("t", 24), "" },
        { repeated ("t", 25), "that tag is 1 character too long (the limit is 24)." },
        { repeated ("t", 26), "that tag is 2 characters too long (the limit is 24)." },
        { repeated (utf8 ("\xc3\xa9"), 24), "" },   // characters, not bytes
    };

    for (const auto& c : cases)
        EXPECT_EQ (checkTag (c.input), c.expected) << c.input;
}

TEST (TagRules, Lists)
{
    // The tags run from t0 to t12; taking one away leaves twelve, which is exactly the limit and
    // passes.
    juce::StringArray thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen.add ("t" + juce::String (i));

    EXPECT_EQ (checkTagList (thirteen.joinIntoString (",")), "that is 13 tags; the limit is 12.");
    thirteen.remove (0);
    EXPECT_EQ (checkTagList (thirteen.joinIntoString (",")), "");
    // The message names the later tag first and keeps the letter case of both as typed.
    EXPECT_EQ (checkTagList ("warm, Warm"), "\"Warm\" and \"warm\" are the same tag (case does not make two). Remove one.");
    // Empty pieces between commas are skipped instead of being reported as empty tags, while a bad
    // tag in a list gives the same message as it does alone.
    EXPECT_EQ (checkTagList ("a,,b"), "");
    EXPECT_EQ (checkTagList ("a, #b"), checkTag ("#b"));
    EXPECT_EQ (checkTagList (""), "");
}

TEST (TagRules, DuplicatesIgnoringCaseInAnyLocale)
{
    // Beyond ASCII the C library folds nothing in the C locale; the rule must not care.
    std::setlocale (LC_ALL, "C");
    // Both pairs differ only in the case of letters outside ASCII, accented Latin here and Greek
    // below, so a comparison that leans on the C library would miss them.
    EXPECT_NE (checkTagList (utf8 ("\xc3\x89t\xc3\xa9, \xc3\xa9t\xc3\xa9")), "");
    EXPECT_NE (checkTagList (utf8 ("\xce\x91\xce\xb2, \xce\xb1\xce\xb2")), "");
}

TEST (TagRules, SplitAndJoin)
{
    // Splitting trims and drops empty pieces but keeps order and repeats; finding duplicates is
    // left to checkTagList.
    EXPECT_EQ (splitTags (" a ,, b,a ,"), juce::StringArray ({ "a", "b", "a" }));
    EXPECT_TRUE (splitTags ("").isEmpty());
    EXPECT_TRUE (splitTags (" , ,").isEmpty());
    // A comma inside one item works as a separator, so "b ,c" comes out as two tags.
    EXPECT_EQ (joinTags ({ " a", "", "b ,c", "a" }), "a, b, c, a");
    EXPECT_EQ (joinTags ({}), "");
}

TEST (DescriptionRules, LimitInCharacters)
{
    EXPECT_EQ (checkDescriptionLength (repeated ("d", 200)), "");
    EXPECT_EQ (checkDescriptionLength ("  " + repeated ("d", 200) + "  "), "");
    EXPECT_EQ (checkDescriptionLength (repeated ("d", 201)), "description is 1 character over; the strip shows 200.");
    // The excess is counted in characters: 203 of them take 406 bytes, yet the text is 3 over.
    EXPECT_EQ (checkDescriptionLength (repeated (utf8 ("\xc3\xa9"), 203)), "description is 3 characters over; the strip shows 200.");
}

TEST (DisplayText, Capitalise)
{
    EXPECT_EQ (capitaliseFirstLetter ("the name is empty."), "The name is empty.");
    EXPECT_EQ (capitaliseFirstLetter (""), "");
    std::setlocale (LC_ALL, "C");
    EXPECT_EQ (capitaliseFirstLetter (utf8 ("\xc3\xa9t\xc3\xa9")), utf8 ("\xc3\x89t\xc3\xa9"));
}

TEST (DisplayText, CleanDropsHiddenAndDirectionCharacters)
{
    // The literal is split after \xae because a hex escape swallows all hex digits that follow,
    // and d, a and b are such digits. The space before the last hidden character shows that
    // trimming must also happen after the removal, or "Paddab " would be left.
    EXPECT_EQ (cleanDisplayText (utf8 ("  Pad\xe2\x80\xae" "dab\xe2\x80\x8f\x01 \xef\xbb\xbf ")), "Paddab");
    EXPECT_EQ (cleanDisplayText (utf8 ("a\xc2\x85" "b\xd8\x9c" "c\xe2\x81\xa6" "d\x7f" "e")), "abcde");
    EXPECT_EQ (cleanDisplayText (utf8 ("keep \xe2\x80\x94 dash")), utf8 ("keep \xe2\x80\x94 dash"));
}

TEST (DisplayText, CleanCutsOnCharacterBoundaries)
{
    // The limit is 1024 bytes, which holds 512 of these two-byte characters.
    const auto twoByte = repeated (utf8 ("\xc3\xa9"), 1000);   // 2000 bytes
    const auto cut = cleanDisplayText (twoByte);
    EXPECT_EQ (cut.getNumBytesAsUTF8(), 1024u);
    EXPECT_EQ (cut.length(), 512);

    const auto odd = "a" + twoByte;   // the cut would fall inside a character
    const auto cutOdd = cleanDisplayText (odd);
    // One byte for "a" and 511 pairs make 1023; one more character would end at 1025, so the cut
    // falls back to the last whole one.
    EXPECT_EQ (cutOdd.getNumBytesAsUTF8(), 1023u);
    EXPECT_TRUE (cutOdd.startsWith ("a"));
}

TEST (SearchFolding, Table)
{
    // Folding can lengthen the text, as one ligature may become two letters. Some signs stay as
    // they are: the multiplication and division signs, which sit among the accented letters in
    // Latin-1, the low single quote, and a letter from beyond the 16-bit plane.
    const RuleCase cases[] = {
        { utf8 ("\xc3\x86ther Stra\xc3\x9f" "e"), "aether strasse" },
        { utf8 ("\xc5\x92uvre"), "oeuvre" },
        { utf8 ("\xc4\xb2ssel"), "jssel" },
        { utf8 ("\xc3\x80\xc3\xa7\xc4\x8e\xc3\xb0\xc5\x81\xc3\xbe\xc5\xbf\xc5\xb8"), "acddltsy" },
        { utf8 ("2\xc3\x97" "3\xc3\xb7"), utf8 ("2\xc3\x97" "3\xc3\xb7") },
        { utf8 ("\xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\x9e"), "\"q\" \"" },
        { utf8 ("\xe2\x80\x98it\xe2\x80\x99s\xe2\x80\x9b \xe2\x80\x9a"), utf8 ("'it's' \xe2\x80\x9a") },
        { utf8 ("a\xe2\x80\x93" "b\xe2\x88\x92" "c\xe2\x80\x90"), "a-b-c-" },
        { utf8 ("a\xc2\xa0" "b\xe2\x80\x87" "c\xe2\x80\xaf" "d"), "a b c d" },
        { utf8 ("\xce\x91\xce\x92\xd0\x96"), utf8 ("\xce\xb1\xce\xb2\xd0\xb6") },
        { utf8 ("\xf0\x9d\x90\x80"), utf8 ("\xf0\x9d\x90\x80") },
        { "MiXeD 123!", "mixed 123!" },
    };

    for (const char* locale : { "C", "C.UTF-8" })
    {
        std::setlocale (LC_ALL, locale);
        for (const auto& c : cases)
            EXPECT_EQ (foldForSearch (c.input), c.expected) << locale << ": " << c.input;
    }
}

TEST (SearchFolding, FoldingBeyondLatinIsLocaleFree)
{
    // Every code point of the plane folds the same way in the C locale as in a UTF-8 one.
    juce::String all;
    // The range 0xd800 to 0xdfff is left out because surrogates are not characters on their own.
    for (juce::juce_wchar c = 0x180; c < 0x10000; ++c)
        if (c < 0xd800 || c > 0xdfff)
            all += c;

    std::setlocale (LC_ALL, "C");
    const auto inC = foldForSearch (all);
    std::setlocale (LC_ALL, "C.UTF-8");
    EXPECT_EQ (foldForSearch (all), inC);

    // towlower follows the current locale, so this loop needs the UTF-8 locale set just above; in
    // the C locale it could not judge letters beyond ASCII.
    for (auto p = inC.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        ASSERT_EQ ((juce::juce_wchar) towlower ((wint_t) c), c) << "not lower-cased: " << (int) c;
    }
}

TEST (SearchFolding, Terms)
{
    // The no-break space separates terms too, and the # stays on its term, so a tag search can
    // still be told from a plain word. Repeated terms are kept.
    EXPECT_EQ (splitSearchTerms (utf8 ("  Warm\t\tPAD\r\n#Bass\xc2\xa0x ")),
               juce::StringArray ({ "warm", "pad", "#bass", "x" }));
    EXPECT_EQ (splitSearchTerms ("a a"), juce::StringArray ({ "a", "a" }));
    EXPECT_TRUE (splitSearchTerms (" \t ").isEmpty());
}

TEST (RoleDecorations, ModeNotes)
{
    // Notes are taken off the front one after another, with or without a space between them. The
    // match is exact in letter case, and a mode such as NONE is left in the text.
    EXPECT_EQ (applyModeNote ("Saved in MID mode. Saved in SIDE mode. Bright"), "Bright");
    EXPECT_EQ (applyModeNote ("  Saved in R mode.Saved in L mode.  Warm  "), "Warm");
    EXPECT_EQ (applyModeNote ("Saved in NONE mode. Bright"), "Saved in NONE mode. Bright");
    EXPECT_EQ (applyModeNote ("saved in MID mode. Bright"), "saved in MID mode. Bright");
    EXPECT_EQ (applyModeNote ("Bright"), "Bright");
    EXPECT_EQ (applyModeNote ("Saved in MID mode."), "");
}

TEST (RoleDecorations, RoleSuffixes)
{
    const auto dash = utf8 (" \xe2\x80\x94 ");
    // Suffixes come off the end repeatedly, so both L and R go. A plain hyphen or a lower-case
    // role is not a suffix.
    EXPECT_EQ (applyRoleSuffix ("Pad" + dash + "L" + dash + "R"), "Pad");
    EXPECT_EQ (applyRoleSuffix ("  Pad" + dash + "SIDE  "), "Pad");
    EXPECT_EQ (applyRoleSuffix ("Pad" + dash + "mid"), "Pad" + dash + "mid");
    EXPECT_EQ (applyRoleSuffix ("Pad - MID"), "Pad - MID");
    EXPECT_EQ (applyRoleSuffix (""), "");
    // trimStart removes the space before the dash, so the full separator is not there and the text
    // stays whole.
    EXPECT_EQ (applyRoleSuffix (dash.trimStart() + "MID"), dash.trimStart() + "MID");
}

TEST (LocaleFreeText, CaseTablesMatchTheUnicodeLocale)
{
    // Here the C library is the reference for the tables, and it only knows case beyond ASCII in a
    // UTF-8 locale.
    std::setlocale (LC_ALL, "C.UTF-8");
    for (juce::juce_wchar c = 0; c < 0x10000; ++c)
    {
        ASSERT_EQ (toLowerCaseAnyLocale (c), (juce::juce_wchar) towlower ((wint_t) c)) << (int) c;
        ASSERT_EQ (toUpperCaseAnyLocale (c), (juce::juce_wchar) towupper ((wint_t) c)) << (int) c;
    }
    // Back in the C locale, the answers below cannot come from the C library's own case tables.
    std::setlocale (LC_ALL, "C");
    EXPECT_EQ (toLowerCaseAnyLocale (0x391), 0x3b1);
    EXPECT_TRUE (equalsIgnoreCaseAnyLocale (utf8 ("\xc3\x89T\xc3\x89"), utf8 ("\xc3\xa9t\xc3\xa9")));
    EXPECT_FALSE (equalsIgnoreCaseAnyLocale ("ab", "abc"));
    EXPECT_EQ (trimAnyLocale (utf8 ("\xe3\x80\x80 x \xe2\x80\x83")), "x");
    EXPECT_EQ (trimAnyLocale (utf8 ("\xc2\xa0x")), utf8 ("\xc2\xa0x")) << "a no-break space is not trimmed";
}
