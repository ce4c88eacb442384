/*
 * Tests the text keys that stand for files in the bank: a key is the path relative to the bank
 * root, with "/" between its parts. getBankKeyForFile and getFileForBankKey have to be exact
 * inverses, and what cannot make the round trip is refused with an empty key or an empty File.
 * Most checks work on paths alone, so the files need not exist. The last test covers the order in
 * which preset paths are sorted.
 */
#include "presets/BankFolder.h"
#include "presets/BankKeys.h"

#include <gtest/gtest.h>

using namespace q85p;

namespace
{
    // Joined as text, because getChildFile takes a name with a leading "~" for an absolute path
    // and would leave the bank.
    juce::File inBank (const juce::String& relative)
    {
        return juce::File (getBankRoot().getFullPathName() + "/" + relative);
    }
}

TEST (BankKeys, FilesInsideTheBankGetTheirRelativePath)
{
    EXPECT_EQ (getBankKeyForFile (inBank ("name.Q85Preset")), "name.Q85Preset");
    EXPECT_EQ (getBankKeyForFile (inBank ("A/B/name.Q85Preset")), "A/B/name.Q85Preset");
    // A key is not tied to the preset extension: a folder gets one in the same way.
    EXPECT_EQ (getBankKeyForFile (inBank ("Drums")), "Drums");
}

TEST (BankKeys, TheRootAndFilesOutsideHaveNoKey)
{
    const auto root = getBankRoot();
    // The root gives the same empty key as a file outside. An empty key resolves to no file, so it
    // cannot be mistaken for the root.
    EXPECT_EQ (getBankKeyForFile (root), "");
    EXPECT_EQ (getBankKeyForFile ({}), "");
    EXPECT_EQ (getBankKeyForFile (root.getParentDirectory().getChildFile ("x.Q85Preset")), "");
    // A sibling whose name merely starts with the root's name is not inside.
    EXPECT_EQ (getBankKeyForFile (juce::File (root.getFullPathName() + "2/x.Q85Preset")), "");
    EXPECT_EQ (getBankKeyForFile (juce::File ("/tmp/x.Q85Preset")), "");
}

TEST (BankKeys, HostileNamesGetNoKeyAndEveryKeyLeadsBackToItsFile)
{
    // Legal file names on this system that could not be stored and resolved back safely.
    const char* refused[] = { "back\\slash.Q85Preset", "A\\B/x.Q85Preset", "drive:x.Q85Preset",
                              "line\nfeed.Q85Preset", "Folder\n/x.Q85Preset", "tab\there.Q85Preset",
                              "cr\r.Q85Preset", "del\x7f.Q85Preset", "~home.Q85Preset", "~/x.Q85Preset",
                              "A/..", "A/." };
    // Backslashes, colons and control characters are refused in folder names as well as in file
    // names. A "~" is refused only at the start of the whole key; "A/~x.Q85Preset" below is kept.
    for (const auto* name : refused)
        EXPECT_EQ (getBankKeyForFile (inBank (name)), "") << juce::String (name).quoted();

    // Unusual names that round-trip exactly.
    const char* kept[] = { "a b/c.Q85Preset", "\xc3\xbc/\xc3\xb1.Q85Preset", "a./b.Q85Preset", ".../x",
                           "a~b.Q85Preset", "A/~x.Q85Preset", ".hidden.Q85Preset", "<a/>x.Q85Preset",
                           "Pad.Q85Preset", "pad.Q85Preset", " lead.Q85Preset" };
    // Goes from key to file and back. Parts such as "..." and "a." contain dots but are neither
    // "." nor "..", so they are ordinary names. "Pad" and "pad" must each return in their own
    // spelling.
    for (const auto* raw : kept)
    {
        const auto key = juce::String::fromUTF8 (raw);
        const auto file = getFileForBankKey (key);
        ASSERT_NE (file, juce::File()) << key.quoted();
        EXPECT_TRUE (file.isAChildOf (getBankRoot())) << key.quoted();
        EXPECT_EQ (getBankKeyForFile (file), key);
    }
}

TEST (BankKeys, RefusedKeysResolveToNothing)
{
    const char* refused[] = { "", "A//b.Q85Preset", "/b.Q85Preset", "a/", "../x", "./x", "C:/x",
                              "a/../../x", "a/./b", "..", ".", "~/x", "~", "~root/x", "a\\..\\..\\x",
                              "a\nb", "/", "//x", "a/b:c" };
    // A bad key is refused, not tidied up: "a/./b" does not turn into "a/b", and "A//b.Q85Preset"
    // does not lose its empty part.
    for (const auto* key : refused)
        EXPECT_EQ (getFileForBankKey (key), juce::File()) << juce::String (key).quoted();
}

TEST (BankKeys, LetterCaseNamesTwoFilesOnThisSystem)
{
    const auto lower = getFileForBankKey ("a/b.Q85Preset");
    const auto upper = getFileForBankKey ("A/B.Q85Preset");
    EXPECT_EQ (lower, getBankRoot().getChildFile ("a").getChildFile ("b.Q85Preset"));
    EXPECT_NE (lower, upper);
    // Comparing keys has to follow the same rule as the files do, or two different presets would
    // pass for one.
    EXPECT_FALSE (bankKeysEqual ("Pad.Q85Preset", "pad.Q85Preset"));
    EXPECT_TRUE (bankKeysEqual ("Pad.Q85Preset", "Pad.Q85Preset"));
}

// Whatever text arrives (a host state, a drop, a hand-edited settings file), the file is
// inside the bank or there is none.
TEST (BankKeys, NoKeyEverResolvesOutsideTheBank)
{
    // The dot and the slash are listed twice, which makes "..", "//" and "/../" more likely in
    // such short texts.
    const juce::juce_wchar alphabet[] = { 'a', 'B', '.', '.', '/', '/', '~', '\\', ':', ' ', '\n' };
    // The fixed seed gives the same keys on each run, so a failure can be repeated.
    juce::Random random (85);
    const auto root = getBankRoot();

    for (int round = 0; round < 20000; ++round)
    {
        juce::String key;
        // Gives 0 to 8 characters, so the empty key is tried too.
        const int length = random.nextInt (9);
        for (int i = 0; i < length; ++i)
            key += juce::String::charToString (alphabet[random.nextInt ((int) std::size (alphabet))]);

        const auto file = getFileForBankKey (key);
        if (file == juce::File())
            continue;

        ASSERT_TRUE (file.isAChildOf (root)) << key.quoted() << " -> " << file.getFullPathName();
        // Getting the same key back also means that no two accepted keys lead to the same file.
        ASSERT_EQ (getBankKeyForFile (file), key) << key.quoted();
    }
}

TEST (BankKeys, PathsSortPartByPartInNaturalOrder)
{
    // In each pair, first has to sort before second. Digits count as numbers, so 9 comes before
    // 10, and an earlier folder decides before a later part: "x2/z" precedes "x10/a" although "a"
    // precedes "z".
    struct Case { const char* first; const char* second; };
    const Case ordered[] = {
        { "/b/Pad 9.Q85Preset", "/b/Pad 10.Q85Preset" },
        { "/b/pad.Q85Preset", "/b/Pad 2.Q85Preset" },   // whole, "." against " " would reverse it
        { "/b/Pad.Q85Preset", "/b/pad 2.Q85Preset" },
        { "/b/A/B/y.Q85Preset", "/b/A/x.Q85Preset" },  // "B" before "x.Q85Preset"
        { "/b/A/B", "/b/A/B/y.Q85Preset" },            // fewer parts first
        { "/b/alpha.Q85Preset", "/b/Beta.Q85Preset" }, // letter case ignored
        { "/b/x2/z", "/b/x10/a" },
        { "/b/Pad.Q85Preset", "/b/pad.Q85Preset" },   // two files here: still a fixed order
    };
    // Checked in both directions, since a sort needs a comparison that changes its sign when the
    // arguments are swapped.
    for (const auto& c : ordered)
    {
        EXPECT_LT (comparePresetPaths (c.first, c.second), 0) << c.first << " vs " << c.second;
        EXPECT_GT (comparePresetPaths (c.second, c.first), 0) << c.second << " vs " << c.first;
    }
    // Only the identical path compares as equal here; the pair above that differs in letter case
    // alone does not.
    EXPECT_EQ (comparePresetPaths ("/b/A/x.Q85Preset", "/b/A/x.Q85Preset"), 0);
}
