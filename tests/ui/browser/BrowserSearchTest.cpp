// The search over the bank index: words and tag words, folding, the star filter, presets the
// browser removed meanwhile, the count label, and the hint that sums the result up.

#include "BrowserTestBank.h"

#include "presets/Favorites.h"
#include "presets/PresetRules.h"

namespace
{
    using namespace browsertest;

    // Runs queries directly against the browser's own members. A test must call makeBrowser()
    // first, because the helpers dereference the fixture's browser pointer.
    class BrowserSearch : public BrowserTest
    {
    protected:
        void search (const juce::String& query)
        {
            // Passing false keeps the box from announcing the change, so the query runs once,
            // through the direct call below, and its results are ready when search() returns.
            browser->searchBox.setText (query, false);
            browser->runSearch();
        }

        juce::StringArray listedNames() const
        {
            // Names come out in row order, so comparing them with an expected list checks the
            // sorting as well as the matches. The folder is dropped with the rest of the path.
            juce::StringArray names;
            for (const auto& path : browser->rowPaths)
                names.add (juce::File (path).getFileNameWithoutExtension());
            return names;
        }

        /** An index of count presets named P0000 ... in the bank root, read or not. */
        static BankIndexPtr craftedIndex (int count, int unread)
        {
            auto index = std::make_shared<BankIndex>();
            for (int i = 0; i < count; ++i)
            {
                BankIndex::Entry entry;
                const auto name = "P" + juce::String (i).paddedLeft ('0', 4);
                // Nothing is written to disk; the entry just carries the path such a file would
                // have.
                entry.path = bankFile (name + ".Q85Preset").getFullPathName();
                // The unread entries come first: with count 2500 and unread 500, P0000 to P0499
                // are unread and P0500 to P2499 are read.
                entry.readAttempted = entry.readOk = i >= unread;
                entry.searchText = q85p::foldForSearch (name + " " + (entry.readOk ? "a plain preset" : ""));
                // The map holds the entry's position in the vector, so it has to equal the index
                // at which the entry is pushed next.
                index->byPath[entry.path] = i;
                index->entries.push_back (entry);
            }
            index->unreadCount = unread;
            return index;
        }
    };

    juce::StringArray names (std::initializer_list<const char*> items)
    {
        // The literals hold raw UTF-8 bytes for accented letters, so they are decoded explicitly;
        // the plain juce::String constructor expects ASCII.
        juce::StringArray result;
        for (const auto* item : items)
            result.add (juce::String::fromUTF8 (item));
        return result;
    }
}

TEST_F (BrowserSearch, EveryWordMustMatchNamesFoldersDescriptionsOrTags)
{
    writePreset (bankFile ("Warm Pad.Q85Preset"), "Soft and wide.", { "warm", "pads" });
    writePreset (bankFile (juce::String::fromUTF8 ("A/Lead Caf\xc3\xa9.Q85Preset")), "Bright lead.", { "Bright" });
    writePreset (bankFile ("A/B/Bass.Q85Preset"), juce::String::fromUTF8 ("Deep \xe2\x80\x9cround\xe2\x80\x9d bass."));
    writePreset (bankFile ("Keys.Q85Preset"), {}, { "warm" });
    juce::String error;
    q85p::toggleFavorite (bankFile ("Keys.Q85Preset"), error);

    auto& b = makeBrowser();
    runPass (b);
    // The searches below need the index that the finished pass delivered, so the test stops here
    // without one.
    ASSERT_NE (b.bankIndex, nullptr);

    struct Case
    {
        const char* query;
        bool star;
        juce::StringArray listed;
    };
    // Expected names stand in row order: for "#", the preset in folder A comes before the two in
    // the root. In "#war pad", "#war" is found in the tag "warm" of both Keys and Warm Pad, but
    // "pad" then rules out Keys.
    const Case cases[] = {
        { "pad", false, names ({ "Warm Pad" }) },
        { "warm", false, names ({ "Keys", "Warm Pad" }) },                // a name and a tag
        { "pad  warm\t", false, names ({ "Warm Pad" }) },                 // every word, in any order
        { "#warm", false, names ({ "Keys", "Warm Pad" }) },
        { "#war pad", false, names ({ "Warm Pad" }) },                    // a tag word is contained in a tag
        { "#", false, names ({ "Lead Caf\xc3\xa9", "Keys", "Warm Pad" }) },  // any tagged preset
        { "#soft", false, {} },                                           // descriptions are not tags
        { "CAF\xc3\x89", false, names ({ "Lead Caf\xc3\xa9" }) },         // folded both sides
        { "#bright", false, names ({ "Lead Caf\xc3\xa9" }) },
        { "\"round\"", false, names ({ "Bass" }) },                       // typographic quotes fold
        { "a/b", false, names ({ "Bass" }) },                             // the folder it lives in
        { "warm", true, names ({ "Keys" }) },                             // the star keeps favourites only
        { "nothing", false, {} },
    };
    for (const auto& c : cases)
    {
        const auto query = juce::String::fromUTF8 (c.query);
        SCOPED_TRACE (query);
        // Set before the search, which takes the star into account when it picks its rows.
        b.starFilter = c.star;
        search (query);
        const auto& expected = c.listed;
        EXPECT_EQ (listedNames(), expected);
        EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::search);
        EXPECT_EQ (b.matchCount, expected.size());
        // The label reads listed / matched. Both numbers agree here because these results are far
        // below the list's limit, and no match gives "0 / 0".
        EXPECT_EQ (b.searchCountLabel.getText(), juce::String (expected.size()) + " / " + juce::String (expected.size()));
    }

    b.starFilter = false;
    search ("pad");
    EXPECT_EQ (b.searchHintText(), "1 match for \"pad\" - the folder each one lives in is on the right.");
    search ("warm");
    EXPECT_EQ (b.searchHintText(), "2 matches for \"warm\" - the folder each one lives in is on the right.");
    // The hint quotes the query without its surrounding spaces.
    search ("  nothing ");
    EXPECT_EQ (b.searchHintText(), "nothing matches \"nothing\". Descriptions and tags are searched too; type #tag to search tags only.");
    b.starFilter = true;
    search ("nothing");
    EXPECT_EQ (b.searchHintText(), "nothing matches \"nothing\". Descriptions and tags are searched too; type #tag to search tags "
                                   "only. The star is lit, so only favorites were considered.");
    // With the star still lit, Warm Pad, which is no favourite, would be missing from the searches
    // below.
    b.starFilter = false;

    // Removed by the browser since the last pass: gone from the results at once.
    b.addPendingRemovedPath (bankFile ("Keys.Q85Preset").getFullPathName());
    // No pass runs in between, so the index still holds Keys; the pending removal alone hides it.
    search ("warm");
    EXPECT_EQ (listedNames(), names ({ "Warm Pad" }));
    b.addPendingRemovedFolder (bankFile ("A"));
    // A removed folder hides what lies below it, here Lead Café, and Keys stays hidden from the
    // step before.
    search ("#");
    EXPECT_EQ (listedNames(), names ({ "Warm Pad" }));

    // No words: back to the folder the view came from.
    search ("   ");
    EXPECT_EQ (b.listMode, VTBankBrowser::ListMode::folder);
    EXPECT_EQ (b.searchCountLabel.getText(), "");
    EXPECT_EQ (b.searchHintText(), "hover a preset to read what it does. Click loads; double-click loads and closes.");
}

TEST_F (BrowserSearch, ManyMatchesAreAllCountedButFiveHundredListed)
{
    auto& b = makeBrowser();
    b.bankIndex = craftedIndex (1300, 0);
    auto withOthers = std::make_shared<BankIndex> (*b.bankIndex);
    // Replacing the whole search text takes away both the name and "a plain preset", so no "p" is
    // left in these 66 entries and 1300 - 66 = 1234 still match.
    for (int i = 1234; i < 1300; ++i)
        withOthers->entries[(size_t) i].searchText = "other";
    b.bankIndex = withOthers;

    search ("p");
    EXPECT_EQ (b.rowPaths.size(), 500);
    // Counting goes on past the 500 rows that are listed.
    EXPECT_EQ (b.matchCount, 1234);
    EXPECT_EQ (b.searchCountLabel.getText(), "500 / 1234");
    EXPECT_EQ (b.searchHintText(), "showing the first 500 of 1234 matches - type another word.");
    EXPECT_EQ (b.getNumRows(), 500);
}

TEST_F (BrowserSearch, TheHintSaysWhenTheBankIsStillBeingRead)
{
    auto& b = makeBrowser();
    b.bankIndex = nullptr;
    search ("pad");
    EXPECT_TRUE (b.rowPaths.isEmpty());
    EXPECT_EQ (b.searchHintText(), "still reading the bank - \"pad\" will be answered as soon as the first pass finishes.");

    // 2500 presets of which 500 are not read yet: unread ones match by name only.
    b.bankIndex = craftedIndex (2500, 500);
    search ("zzz");
    EXPECT_EQ (b.searchHintText(), "no match yet for \"zzz\" - still reading 500 of 2500 presets.");
    // P2000 is a read entry, so its text holds both words, and no other name contains "p2000".
    search ("plain p2000");
    EXPECT_EQ (b.searchHintText(), "1 match for \"plain p2000\" - the folder each one lives in is on the right. Still reading 500 presets.");
    // P0001 is among the unread entries: its text lacks "plain", so the two words together fail
    // while the name alone is found below.
    search ("plain p0001");
    EXPECT_EQ (b.matchCount, 0);
    search ("p0001");
    EXPECT_EQ (b.matchCount, 1);
}
