/*
 * Exercises the favourites list, which lives as one bank key per line in a single global setting;
 * a key is the path of a preset below the bank root, with forward slashes. A test seeds that
 * setting with raw text or through saveFavorites, lets one operation (toggle, remove, move or
 * prune) rewrite it, and reads the outcome back with loadFavorites. The bank folder and the
 * settings file are shared state on disk, so the order of steps within a test matters: presets
 * must exist before a call that looks for them.
 */
#include "presets/BankFolder.h"
#include "presets/BankKeys.h"
#include "presets/Favorites.h"
#include "presets/GlobalSettings.h"

#include <gtest/gtest.h>

using namespace q85p;

namespace
{
    juce::File inBank (const juce::String& relative)
    {
        // Joins the path as plain text because getChildFile would interpret parts of the relative
        // path, such as "..", instead of taking the name as given.
        return juce::File (getBankRoot().getFullPathName() + "/" + relative);
    }

    juce::File makePreset (const juce::String& key)
    {
        const auto file = inBank (key);
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("preset");
        return file;
    }

    void storeRaw (const juce::String& text)
    {
        // A failed ASSERT leaves this helper only, so the calling test runs on and fails at its
        // own comparison.
        ASSERT_TRUE (writeGlobalSetting (settingsKeys::favourites, text));
    }

    juce::StringArray list (std::initializer_list<const char*> keys)
    {
        juce::StringArray result;
        for (const auto* key : keys)
            result.add (key);
        return result;
    }

    // Lists compare as one text so that a failure prints the entries.
    juce::String joined (const juce::StringArray& keys)
    {
        return keys.joinIntoString ("|");
    }
}

TEST (Favorites, LoadDropsBlankLinesAndLaterDuplicatesKeepingFileOrder)
{
    // Mixes all three line endings. The empty line, the line of three spaces and the second B/y
    // go, while the tab and the space around C/z stay, because keys are not trimmed.
    storeRaw ("B/y.Q85Preset\r\n\r\n   \r\nA/x.Q85Preset\rB/y.Q85Preset\n\tC/z.Q85Preset \n");
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "B/y.Q85Preset", "A/x.Q85Preset", "\tC/z.Q85Preset " })));
}

TEST (Favorites, KeysDifferingInLetterCaseAreTwoFavouritesHere)
{
    storeRaw ("Pad.Q85Preset\npad.Q85Preset\nPad.Q85Preset");
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "Pad.Q85Preset", "pad.Q85Preset" })));

    // The first of each exact spelling stays in its place: a, A, a, b, A loses its third and fifth
    // entries.
    juce::StringArray keys = list ({ "a", "A", "a", "b", "A" });
    removeDuplicateKeys (keys);
    EXPECT_EQ (joined (keys), "a|A|b");
}

TEST (Favorites, ListsThatLookLikeXmlSurviveTheSettingsFile)
{
    // JUCE's PropertiesFile stores a value that parses as XML as a nested element and writes it
    // out afresh when reading. A list that happens to be well-formed XML could therefore come back
    // altered, so each of these must return character for character.
    const juce::StringArray lists[] = {
        list ({ "<a/>x.Q85Preset", "B/y.Q85Preset" }),
        list ({ "<a/>" }),
        list ({ " <a>b</a>" }),
        list ({ "<?xml version=\"1.0\"?><a/>", "c.Q85Preset" }),
        list ({ "<!-- c --><a/>", "<b/>" }),
        list ({ "plain.Q85Preset", "<a/>" }),
    };
    for (const auto& keys : lists)
    {
        ASSERT_TRUE (saveFavorites (keys));
        EXPECT_EQ (joined (loadFavorites()), joined (keys)) << keys.joinIntoString ("|");
    }

    // Starring such a preset keeps the others too.
    storeRaw ("");
    // The slash inside the name is a real separator: this creates a folder "<a" holding
    // ">odd.Q85Preset", and the resulting key starts like an XML element.
    const auto odd = makePreset ("<a/>odd.Q85Preset");
    const auto plain = makePreset ("plain.Q85Preset");
    juce::String error;
    ASSERT_TRUE (toggleFavorite (odd, error));
    ASSERT_TRUE (toggleFavorite (plain, error));
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "<a/>odd.Q85Preset", "plain.Q85Preset" })));
}

TEST (Favorites, ToggleStarsAndUnstarsByBankKey)
{
    const auto pad = makePreset ("Synth/Pad.Q85Preset");
    const auto lower = makePreset ("Synth/pad.Q85Preset");
    // Old text in the variable shows that a successful toggle resets it.
    juce::String error = "stale";

    // The return value is the new state, not success: true once starred, false once unstarred.
    EXPECT_TRUE (toggleFavorite (pad, error));
    EXPECT_EQ (error, "");
    EXPECT_TRUE (toggleFavorite (lower, error));
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "Synth/Pad.Q85Preset", "Synth/pad.Q85Preset" })));

    EXPECT_FALSE (toggleFavorite (pad, error));
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "Synth/pad.Q85Preset" })));
}

TEST (Favorites, APresetWithoutAKeyCannotBeStarred)
{
    storeRaw ("A/x.Q85Preset");
    // A line feed would split one stored key into two lines, a backslash is refused as well, and
    // the last file lies outside the bank root.
    const juce::File noKey[] = { inBank ("Line\nFeed/x.Q85Preset"), inBank ("back\\slash.Q85Preset"),
                                 getBankRoot().getParentDirectory().getChildFile ("outside.Q85Preset") };
    for (const auto& file : noKey)
    {
        juce::String error;
        // False is also what a normal unstarring returns, so callers must look at the error text
        // to tell a refusal from it.
        EXPECT_FALSE (toggleFavorite (file, error));
        EXPECT_EQ (error, favoriteWithoutKeyText);
    }
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "A/x.Q85Preset" })));
}

TEST (Favorites, AFailedSaveKeepsTheListAndReportsTheOldState)
{
    const auto preset = makePreset ("A/x.Q85Preset");
    juce::String error;
    ASSERT_TRUE (toggleFavorite (preset, error));

    // The settings file is damaged: it must not be replaced by one holding a fresh list.
    const auto file = getGlobalSettingsFile();
    const auto whole = file.loadFileAsString();
    // Keeps the text up to and including "A/x", so the closing tags are gone and the XML no longer
    // parses.
    ASSERT_TRUE (file.replaceWithText (whole.upToFirstOccurrenceOf ("A/x", true, false)));
    const auto damaged = file.loadFileAsString();

    // B/y was not starred before, so the old state reported here is false; the error text is what
    // marks the failure.
    EXPECT_FALSE (toggleFavorite (makePreset ("B/y.Q85Preset"), error));
    EXPECT_EQ (error, favoritesSaveFailedText);
    EXPECT_EQ (removeFavoritesUnder (inBank ("A"), error), 0); // nothing readable to remove
    EXPECT_EQ (file.loadFileAsString(), damaged);
}

TEST (Favorites, RemovingAFolderDropsEverythingBelowItOnly)
{
    storeRaw ("A/x.Q85Preset\nAb/z.Q85Preset\nA/C/y.Q85Preset\nA\nB/w.Q85Preset\na/v.Q85Preset");
    juce::String error;
    // A/x, A/C/y and A itself make three. Ab/z merely shares the first letter, and a/v differs in
    // case.
    EXPECT_EQ (removeFavoritesUnder (inBank ("A"), error), 3);
    EXPECT_EQ (error, "");
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "Ab/z.Q85Preset", "B/w.Q85Preset", "a/v.Q85Preset" })));
    // Naming the bank root removes nothing, rather than emptying the whole list.
    EXPECT_EQ (removeFavoritesUnder (getBankRoot(), error), 0);
}

TEST (Favorites, KeysWithinAFolder)
{
    // A folder counts as within itself. Otherwise the folder key must be followed by a slash,
    // which is what keeps Ab/z out of A.
    EXPECT_TRUE (isKeyWithin ("A", "A"));
    EXPECT_TRUE (isKeyWithin ("A/x.Q85Preset", "A"));
    EXPECT_TRUE (isKeyWithin ("A/C/y.Q85Preset", "A/C"));
    EXPECT_FALSE (isKeyWithin ("Ab/z.Q85Preset", "A"));
    EXPECT_FALSE (isKeyWithin ("a/x.Q85Preset", "A"));
    EXPECT_FALSE (isKeyWithin ("A/x.Q85Preset", ""));
}

TEST (Favorites, MovingAFolderTakesItsStarsAlong)
{
    storeRaw ("A/x.Q85Preset\nAb/z.Q85Preset\nA/C/y.Q85Preset\nB/x.Q85Preset\nA");
    juce::String error;
    // The count is of entries whose key changed (A/x, A/C/y and A), including the one that then
    // merges with an existing star.
    EXPECT_EQ (moveFavorites (inBank ("A"), inBank ("B"), error), 3);
    EXPECT_EQ (error, "");
    // A/x became B/x, which was already starred: the duplicate goes.
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "B/x.Q85Preset", "Ab/z.Q85Preset", "B/C/y.Q85Preset", "B" })));
}

TEST (Favorites, AMoveToAPlaceWithoutAKeyChangesNothing)
{
    storeRaw ("A/x.Q85Preset\nA/C/y.Q85Preset\nAb/z.Q85Preset");
    juce::String error;
    // A target without a key gives -2, which callers can tell from 0, the result when there was
    // nothing to move.
    EXPECT_EQ (moveFavorites (inBank ("A"), inBank ("Bad\nName"), error), -2);
    EXPECT_EQ (moveFavorites (inBank ("A"), getBankRoot().getParentDirectory().getChildFile ("Out"), error), -2);
    EXPECT_EQ (moveFavorites (inBank ("A"), inBank ("A"), error), 0);
    // The bank root as the source moves nothing, just as it removes nothing in
    // removeFavoritesUnder.
    EXPECT_EQ (moveFavorites (getBankRoot(), inBank ("B"), error), 0);
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "A/x.Q85Preset", "A/C/y.Q85Preset", "Ab/z.Q85Preset" })));
}

TEST (Favorites, RenamingAPresetFollowsIt)
{
    // The .bak entry begins with the whole old key, but no slash follows it, so it is neither the
    // preset nor something below it.
    storeRaw ("A/old.Q85Preset\nA/old.Q85Preset.bak");
    juce::String error;
    EXPECT_EQ (moveFavorites (inBank ("A/old.Q85Preset"), inBank ("A/New.Q85Preset"), error), 1);
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "A/New.Q85Preset", "A/old.Q85Preset.bak" })));
}

TEST (Favorites, FavoriteFilesAreTheExistingPresetsInBankOrder)
{
    makePreset ("Pad 10.Q85Preset");
    makePreset ("Pad 9.Q85Preset");
    makePreset ("A/B/y.Q85Preset");
    makePreset ("A/x.Q85Preset");
    inBank ("Folder").createDirectory();
    // Stored out of bank order on purpose. Gone has no file, Folder is a directory and ../x leads
    // out of the bank, so those three yield no file.
    storeRaw ("Pad 10.Q85Preset\nA/x.Q85Preset\nGone.Q85Preset\nFolder\nPad 9.Q85Preset\nA/B/y.Q85Preset\n../x");

    juce::StringArray keys;
    for (const auto& file : getFavoriteFiles())
        keys.add (getBankKeyForFile (file));
    // Folders come before files at each level, and digits compare as numbers, which puts Pad 9
    // ahead of Pad 10.
    EXPECT_EQ (joined (keys), "A/B/y.Q85Preset|A/x.Q85Preset|Pad 9.Q85Preset|Pad 10.Q85Preset");
}

TEST (Favorites, PruningRemovesAFewMissingButNotHalfOrMore)
{
    struct Case { int total, missing, removed; };
    // Four of ten missing are pruned, but five of ten are not. A single missing entry goes even
    // when it is half of the list or all of it, as with 1 of 2 and 1 of 1.
    const Case cases[] = { { 10, 4, 4 }, { 10, 5, 0 }, { 10, 6, 0 }, { 1, 1, 1 }, { 2, 1, 1 }, { 3, 2, 0 }, { 5, 0, 0 } };

    for (const auto& c : cases)
    {
        juce::StringArray keys;
        for (int i = 0; i < c.total; ++i)
        {
            // The numbers of the case are part of the folder name, so presets made for an earlier
            // case cannot stand in for the missing ones of this case.
            const auto key = "Set " + juce::String (c.total) + "-" + juce::String (c.missing) + "/p" + juce::String (i) + ".Q85Preset";
            // The first c.missing keys get no file; for 10 and 4 those are p0 to p3.
            if (i >= c.missing)
                makePreset (key);
            keys.add (key);
        }
        ASSERT_TRUE (saveFavorites (keys));

        // With false the call must leave the list alone even where the same list would be pruned
        // with true.
        EXPECT_EQ (pruneMissingFavorites (false), 0);
        EXPECT_EQ (joined (loadFavorites()), joined (keys));

        EXPECT_EQ (pruneMissingFavorites (true), c.removed) << c.total << " with " << c.missing << " missing";
        EXPECT_EQ (loadFavorites().size(), c.total - c.removed);
    }
}

TEST (Favorites, ARefusedKeyCountsAsMissing)
{
    makePreset ("a.Q85Preset");
    makePreset ("b.Q85Preset");
    storeRaw ("a.Q85Preset\n../escape.Q85Preset\nb.Q85Preset");
    // One of three entries is missing, since a and b have files, so the limit on pruning does not
    // hold it back.
    EXPECT_EQ (pruneMissingFavorites (true), 1);
    EXPECT_EQ (joined (loadFavorites()), joined (list ({ "a.Q85Preset", "b.Q85Preset" })));
}
