#include "StateTestSupport.h"

#include "presets/BankFolder.h"
#include "presets/BankKeys.h"
#include "shared/NumberText.h"

#include <clocale>
#include <locale>
#include <atomic>
#include <thread>

using namespace statetest;

namespace
{
    juce::File makeBankFile (const juce::String& relative)
    {
        auto f = q85p::getBankRoot().getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        return f;
    }

    /** A valid saved state with one hook for extra text inside the root element. */
    std::string stateText (const std::string& inner, const std::string& rootAttributes = {},
                           const char* root = "Q85Tarv")
    {
        return std::string ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <") + root + rootAttributes + ">"
             + "<PARAM id=\"vt_q85_drive_s\" value=\"9\"/><PARAM id=\"vt_q85_flavor_s\" value=\"2\"/>"
             + inner + "</" + root + ">";
    }

    std::string repeat (const std::string& s, int n)
    {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    }

    /** Elements nested `levels` deep below the root, each opened with `open` and closed with `close`. */
    std::string nest (int levels, const std::string& open = "<n>", const std::string& close = "</n>")
    {
        return repeat (open, levels) + repeat (close, levels);
    }

    juce::MemoryBlock padded (juce::MemoryBlock block, size_t size)
    {
        const auto old = block.getSize();
        block.setSize (size, false);
        if (size > old)
            std::memset (static_cast<char*> (block.getData()) + old, 0, size - old);
        return block;
    }

    /** A valid state whose whole chunk is exactly `size` bytes, filled by an unknown attribute. */
    juce::MemoryBlock stateChunkOfSize (size_t size)
    {
        const auto base = stateText ({}, " filler=\"\"");
        const auto fill = size - (base.size() + 9);
        return chunkFromText (stateText ({}, " filler=\"" + std::string (fill, 'f') + "\""));
    }

    struct Snapshot
    {
        explicit Snapshot (PluginProcessor& p)
            : values (p.captureParameterValues()), name (p.getLoadedPresetName()), path (p.getLoadedPresetPath()),
              baseline (p.getPublishedBaseline()), generation (p.restoreGeneration.load()), width (p.restoredWidth.load()),
              state (p.valueTreeState.copyState().toXmlString())
        {
        }

        bool operator== (const Snapshot& o) const
        {
            return values == o.values && name == o.name && path == o.path && baseline == o.baseline
                && generation == o.generation && width == o.width && state == o.state;
        }

        ParameterValueMap values;
        juce::String name, path;
        ParameterValueMap baseline;
        int generation, width;
        juce::String state;
    };
}

TEST (HostState, RoundTripIntoAFreshInstance)
{
    const auto preset = makeBankFile ("Bass/Warm Glue.Q85Preset");

    PluginProcessor a;
    set (a, ids::drive, 12.0f);
    set (a, ids::flavor, 2.0f);
    set (a, ids::trim, 3.5f);
    set (a, ids::bypass, 1.0f);
    a.setLoadedPresetWithTime (preset, "Warm Glue", 1234567890123);
    a.valueTreeState.state.setProperty (ids::windowWidth, 900, nullptr);
    a.setExtraValue (55.0, ids::intensity, ids::extraTag);
    auto baseline = a.captureParameterValues();
    baseline[ids::drive] = 10.0f;
    a.updatePublishedBaseline (baseline, a.restoreGeneration.load());

    const auto chunk = save (a);

    PluginProcessor b;
    restore (b, chunk);

    EXPECT_EQ (b.captureParameterValues(), a.captureParameterValues());
    EXPECT_FLOAT_EQ (get (b, ids::drive), 12.0f);
    EXPECT_EQ (b.getLoadedPresetName(), "Warm Glue");
    EXPECT_EQ (b.getLoadedPresetPath(), preset.getFullPathName());
    EXPECT_EQ (b.getLoadedPresetTime(), 1234567890123);
    EXPECT_EQ (b.getPublishedBaseline(), baseline);
    EXPECT_EQ (b.restoreGeneration.load(), 1);
    EXPECT_EQ (b.restoredWidth.load(), 900);
    EXPECT_DOUBLE_EQ (b.getExtraValue (ids::intensity).getDoubleValue(), 55.0);
    EXPECT_FALSE (b.isFreshInstance());
    EXPECT_EQ (b.abSlots.startedFrom[0], "Warm Glue");
    EXPECT_EQ (b.abSlots.startedFrom[1], "Warm Glue");

    // Saving again gives the same published baseline after a second restore.
    PluginProcessor c;
    restore (c, save (b));
    EXPECT_EQ (c.getPublishedBaseline(), baseline);
    EXPECT_EQ (c.getLoadedPresetPath(), preset.getFullPathName());
}

TEST (HostState, TheChunkCarriesItsKeysAndOnlyTheBaselineEntriesThatDiffer)
{
    PluginProcessor p;
    p.setLoadedPresetWithTime (makeBankFile ("Drums/Kick.Q85Preset"), "Kick", 77);
    set (p, ids::trim, 0.1f);
    auto baseline = p.captureParameterValues();
    baseline[ids::drive] = 0.1f;
    baseline[ids::match] = 1.0f;
    p.updatePublishedBaseline (baseline, 0);

    const auto xml = parseChunk (save (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Q85Tarv");
    EXPECT_EQ (xml->getStringAttribute ("vt_q85_loadedname"), "Kick");
    EXPECT_EQ (xml->getStringAttribute ("vt_q85_loadedpath"), "Drums/Kick.Q85Preset");
    EXPECT_EQ (xml->getStringAttribute ("vt_q85_loadedmtime"), "77");
    EXPECT_EQ (xml->getStringAttribute ("vt_q85fmt"), "1");
    EXPECT_EQ (xml->getStringAttribute ("vt_q85_versioncode"), "66053");
    EXPECT_EQ (xml->getChildByName ("ABSlots"), nullptr);

    auto* last = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (last, nullptr);
    ASSERT_EQ (last->getTagName(), "PresetBaseline");
    ASSERT_EQ (last->getNumChildElements(), 1) << last->toString();
    EXPECT_EQ (last->getChildElement (0)->getStringAttribute ("id"), ids::drive);
    EXPECT_EQ (last->getChildElement (0)->getStringAttribute ("v"), "0.100000001") << "printf %.9g of 0.1f";
}

TEST (HostState, RefusedChunksChangeNothing)
{
    const auto deep = [] (int levels) { return chunkFromText (stateText (nest (levels))); };

    struct Case { const char* what; juce::MemoryBlock chunk; };
    std::vector<Case> cases;
    cases.push_back ({ "65537 bytes", padded (chunkFromText (stateText ({})), 65537) });
    cases.push_back ({ "65537 bytes of state", stateChunkOfSize (65537) });
    cases.push_back ({ "depth 65", deep (64) });
    cases.push_back ({ "depth 65 hidden by \"/>\" in attributes",
                       chunkFromText (stateText (nest (64, "<n a=\"/>\">"))) });
    cases.push_back ({ "depth 65 hidden by closers in a comment",
                       chunkFromText (stateText ("<!--" + repeat ("</", 200) + "-->" + nest (64))) });
    cases.push_back ({ "depth 65 hidden by closers in CDATA",
                       chunkFromText (stateText ("<c><![CDATA[" + repeat ("</", 200) + "]]></c>" + nest (64))) });
    cases.push_back ({ "depth 65 hidden by closers in text",
                       chunkFromText (stateText (nest (64, "<n>x/>"))) });
    cases.push_back ({ "a processing instruction followed by text inside an element (hangs the XML parser)",
                       chunkFromText (stateText ("<c><?x?>text</c>")) });
    cases.push_back ({ "the shortest such hang", chunkFromText ("<a><??>v") });
    cases.push_back ({ "such a hang behind a CDATA opener inside a broken tag",
                       chunkFromText (stateText ("<P i<![CDATA[x<?8\"?>v y")) });
    cases.push_back ({ "root in lower case", chunkFromText (stateText ({}, {}, "q85tarv")) });
    cases.push_back ({ "root in upper case", chunkFromText (stateText ({}, {}, "Q85TARV")) });
    cases.push_back ({ "not XML", chunkFromText ("this is not xml <<<") });
    cases.push_back ({ "wrong magic", [] { auto b = chunkFromText (stateText ({})); static_cast<char*> (b.getData())[0] = 'X'; return b; }() });
    cases.push_back ({ "entity bomb",
                       chunkFromText ("<?xml version=\"1.0\"?><!DOCTYPE Q85Tarv [<!ENTITY a \"aaaaaaaaaa\">"
                                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                                      "<Q85Tarv vt_q85_loadedname=\"&d;&d;&d;&d;\"><PARAM id=\"vt_q85_drive_s\" value=\"9\"/></Q85Tarv>") });
    cases.push_back ({ "an entity declared without a doctype",
                       chunkFromText ("<?xml version=\"1.0\"?><!ENTITY a \"x\"><Q85Tarv><PARAM id=\"vt_q85_drive_s\" value=\"9\"/></Q85Tarv>") });

    for (const auto& c : cases)
    {
        PluginProcessor p;
        set (p, ids::drive, 5.0f);
        p.setLoadedPresetWithTime (juce::File ("/elsewhere/Keep.Q85Preset"), "Keep", 3);
        const Snapshot before (p);

        restore (p, c.chunk);
        EXPECT_TRUE (Snapshot (p) == before) << c.what;
        EXPECT_EQ (p.restoreGeneration.load(), 0) << c.what;
    }

    PluginProcessor p;
    set (p, ids::drive, 5.0f);
    const Snapshot before (p);
    const auto valid = chunkFromText (stateText ({}));
    p.setStateInformation (nullptr, 0);
    p.setStateInformation (valid.getData(), 0);
    p.setStateInformation (valid.getData(), -1);
    EXPECT_TRUE (Snapshot (p) == before);
}

// A chunk cut short anywhere (a host that stored or handed back too few bytes), down to one that
// lacks only its final 0 byte, is refused as a whole, and so is a whole chunk whose text was cut
// before its header was written. The parser
// would otherwise hand back what it had read: cut inside the root's start tag, every parameter
// goes back to its default and the loaded preset is forgotten; cut inside the last closing
// tags, the baseline is lost.
TEST (HostState, EveryPrefixOfASavedChunkIsRefused)
{
    PluginProcessor saved;
    set (saved, ids::drive, 12.0f);
    set (saved, ids::flavor, 2.0f);
    set (saved, ids::trim, 3.5f);
    saved.setLoadedPresetWithTime (makeBankFile ("Bass/Warm Glue.Q85Preset"), "Warm Glue", 1234567890123);
    saved.setExtraValue (55.0, ids::intensity, ids::extraTag);
    auto baseline = saved.captureParameterValues();
    baseline[ids::drive] = 10.0f;
    saved.updatePublishedBaseline (baseline, saved.restoreGeneration.load());
    const auto chunk = save (saved);
    const auto* bytes = static_cast<const char*> (chunk.getData());
    const std::string text (bytes + 8, chunk.getSize() - 9);
    ASSERT_EQ (text.back(), '>');

    auto fresh = []
    {
        auto p = std::make_unique<PluginProcessor>();
        set (*p, ids::drive, 5.0f);
        p->setLoadedPresetWithTime (juce::File ("/elsewhere/Keep.Q85Preset"), "Keep", 3);
        return p;
    };
    auto p = fresh();
    const Snapshot before (*p);

    std::vector<size_t> changedBy;
    auto tryChunk = [&] (const juce::MemoryBlock& block, size_t length)
    {
        p->setStateInformation (block.getData(), (int) length);
        if (! (Snapshot (*p) == before))
        {
            changedBy.push_back (length);
            p = fresh();
        }
    };
    for (size_t length = 0; length < chunk.getSize(); ++length)
        tryChunk (chunk, length);
    EXPECT_EQ (changedBy, std::vector<size_t> {}) << changedBy.size() << " of " << chunk.getSize() << " chunk prefixes changed the state (their lengths above)";

    changedBy.clear();
    for (size_t length = 0; length < text.size(); ++length)
    {
        const auto cut = chunkFromText (text.substr (0, length));
        tryChunk (cut, cut.getSize());
    }
    EXPECT_EQ (changedBy, std::vector<size_t> {}) << changedBy.size() << " of " << text.size() << " texts cut before the header was written changed the state";

    restore (*p, chunk);
    EXPECT_EQ (p->getPublishedBaseline(), baseline);
    EXPECT_EQ (p->getLoadedPresetName(), "Warm Glue");
}

TEST (HostState, ChunksAtTheLimitsAreParsed)
{
    const auto accepted = [] (const juce::MemoryBlock& chunk)
    {
        PluginProcessor p;
        restore (p, chunk);
        return p.restoreGeneration.load() == 1 && get (p, ids::drive) == 9.0f;
    };

    EXPECT_TRUE (accepted (stateChunkOfSize (65536)));
    EXPECT_TRUE (accepted (padded (chunkFromText (stateText ({})), 65536)));
    EXPECT_TRUE (accepted (chunkFromText (stateText (nest (63))))) << "depth 64 is allowed";
    EXPECT_TRUE (accepted (stateChunkOfSize (0x13c + 9))) << "a \"<\" in the length field is no element";
    EXPECT_TRUE (accepted (chunkFromText (stateText ("<!-- a comment -->" + nest (63))))) << "comments are fine";
}

TEST (HostState, ANonFiniteParameterValueLeavesThatParameterAlone)
{
    for (const char* text : { "nan", "NaN", "inf", "-inf", "1e999", "-1e40" })
    {
        PluginProcessor p;
        set (p, ids::drive, 7.0f);
        set (p, ids::trim, 4.0f);
        restore (p, chunkFromText ("<Q85Tarv><PARAM id=\"vt_q85_drive_s\" value=\"" + std::string (text)
                                   + "\"/><PARAM id=\"vt_q85_flavor_s\" value=\"2\"/>"
                                     "<PARAM id=\"vt_q85_trim_s\" value=\"6\"/></Q85Tarv>"));
        ASSERT_EQ (p.restoreGeneration.load(), 1) << text;
        EXPECT_FLOAT_EQ (get (p, ids::drive), 7.0f) << text;
        EXPECT_FLOAT_EQ (get (p, ids::flavor), 2.0f) << text;
        EXPECT_FLOAT_EQ (get (p, ids::trim), 6.0f) << text;
    }

    // The value-tree state reads a parameter from any child whose id names it, not only PARAM.
    for (const char* tag : { "EXTRA", "PARAM:", "Other" })
    {
        PluginProcessor p;
        set (p, ids::drive, 7.0f);
        restore (p, chunkFromText (std::string ("<Q85Tarv><") + tag + " id=\"vt_q85_drive_s\" value=\"nan\"/></Q85Tarv>"));
        ASSERT_EQ (p.restoreGeneration.load(), 1) << tag;
        EXPECT_FLOAT_EQ (get (p, ids::drive), 7.0f) << tag;
        EXPECT_TRUE (std::isfinite (p.rawDrive.load())) << tag;
    }
}

TEST (HostState, NonFiniteOrUnknownBaselineEntriesAreDroppedAndActionEntriesNotSavedAgain)
{
    PluginProcessor p;
    restore (p, chunkFromText (stateText ("<PresetBaseline><V id=\"vt_q85_drive_s\" v=\"nan\"/>"
                                          "<V id=\"vt_q85_trim_s\" v=\"4.5\"/><V id=\"nothing\" v=\"1\"/>"
                                          "<V id=\"vt_q85_flavor_s\"/><V id=\"vt_q85_match_btn\" v=\"1\"/></PresetBaseline>")));
    const auto baseline = p.getPublishedBaseline();
    EXPECT_FLOAT_EQ (baseline.at (ids::drive), 9.0f) << "the live value";
    EXPECT_FLOAT_EQ (baseline.at (ids::trim), 4.5f);
    EXPECT_FLOAT_EQ (baseline.at (ids::match), 1.0f);
    EXPECT_EQ (baseline.count ("nothing"), 0u);

    const auto xml = parseChunk (save (p));
    const auto* saved = xml->getChildByName ("PresetBaseline");
    ASSERT_NE (saved, nullptr);
    ASSERT_EQ (saved->getNumChildElements(), 1) << saved->toString();
    EXPECT_EQ (saved->getChildElement (0)->getStringAttribute ("id"), ids::trim);
}

TEST (HostState, TheRestoredBaselineSeedsTheSlotsOnlyWhenTheStateHasOne)
{
    PluginProcessor p;
    clearSlots (p);
    restore (p, chunkFromText (stateText ("<PresetBaseline><V id=\"vt_q85_trim_s\" v=\"4.5\"/></PresetBaseline>")));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_FLOAT_EQ (p.abSlots.baseline[i].at (ids::trim), 4.5f);
        EXPECT_FLOAT_EQ (p.abSlots.baseline[i].at (ids::drive), 9.0f);
        EXPECT_EQ (p.abSlots.startedFrom[i], "INIT");
    }

    PluginProcessor q;
    clearSlots (q);
    restore (q, chunkFromText (stateText ({})));
    EXPECT_TRUE (q.abSlots.filled[0] && q.abSlots.filled[1]);
    EXPECT_EQ (q.abSlots.baseline[0], q.captureParameterValues());
    EXPECT_EQ (q.getPublishedBaseline(), q.captureParameterValues());
}

TEST (HostState, TheNameComesFromTheStoredPresetNameWhenTheStateHasNone)
{
    struct Case { const char* stored; const char* expected; };
    const Case cases[] {
        { "Bass/Warm Glue.q85preset", "Warm Glue" },
        { "C:\\Presets\\Pad.Q85PRESET", "Pad" },
        { "Lead", "Lead" },
        { "-1", "" },
        { "Folder/", "" },
        { "  Tab&#9;bed  ", "Tabbed" },
    };

    for (const auto& c : cases)
    {
        PluginProcessor p;
        restore (p, chunkFromText (stateText (std::string ("<EXTRA id=\"vt_q85_presetname\" value=\"") + c.stored + "\"/>")));
        EXPECT_EQ (p.getLoadedPresetName(), juce::String (c.expected)) << c.stored;
    }

    PluginProcessor p;
    restore (p, chunkFromText (stateText ("<EXTRA id=\"vt_q85_presetname\" value=\"Other\"/>",
                                          " vt_q85_loadedname=\" Shown&#8238; \"")));
    EXPECT_EQ (p.getLoadedPresetName(), "Shown") << "the stored name wins, cleaned for display";
}

TEST (HostState, ADeletedLoadedPresetBecomesAnOrphanAndSavesTheSameKey)
{
    makeBankFile ("Keys/Folder Now.Q85Preset/inner.txt");

    for (const char* key : { "Gone/Missing.Q85Preset", "Keys/Folder Now.Q85Preset" })
    {
        PluginProcessor p;
        restore (p, chunkFromText (stateText ({}, std::string (" vt_q85_loadedname=\"Missing\" vt_q85_loadedpath=\"")
                                                      + key + "\" vt_q85_loadedmtime=\"55\"")));
        EXPECT_EQ (p.getLoadedPresetName(), "Missing") << key;
        EXPECT_EQ (p.getLoadedPresetPath(), "") << key;
        EXPECT_EQ (p.getLoadedPresetTime(), 0) << key;
        EXPECT_EQ (p.getOrphanedPresetPath(), q85p::getFileForBankKey (key).getFullPathName()) << key;

        const auto xml = parseChunk (save (p));
        EXPECT_EQ (xml->getStringAttribute ("vt_q85_loadedpath"), key);
    }

    // A key that is refused gives neither a path nor an orphan.
    PluginProcessor p;
    restore (p, chunkFromText (stateText ({}, " vt_q85_loadedname=\"X\" vt_q85_loadedpath=\"../../etc/passwd\"")));
    EXPECT_EQ (p.getLoadedPresetPath(), "");
    EXPECT_EQ (p.getOrphanedPresetPath(), "");
}

TEST (HostState, TheSlotsAreNeverSavedAndARestoredSlotsChildIsDropped)
{
    PluginProcessor p;
    p.valueTreeState.state.appendChild (juce::ValueTree ("ABSlots"), nullptr);
    EXPECT_EQ (parseChunk (save (p))->getChildByName ("ABSlots"), nullptr);

    PluginProcessor q;
    restore (q, chunkFromText (stateText ("<ABSlots><slot/></ABSlots>")));
    ASSERT_EQ (q.restoreGeneration.load(), 1);
    EXPECT_FALSE (q.valueTreeState.state.getChildWithName ("ABSlots").isValid());
}

TEST (HostState, ARestoreOnAHostThreadSeedsTheSlotsLaterWithTheFirstBeforeValues)
{
    PluginProcessor p;
    clearSlots (p);
    set (p, ids::drive, 3.0f);
    p.abSlots.storeActive ("Mine");
    p.abSlots.copyToOther();

    const auto first = chunkFromText (stateText ({}, " vt_q85_loadedname=\"First\""));
    const auto second = chunkFromText ("<Q85Tarv vt_q85_loadedname=\"Second\"><PARAM id=\"vt_q85_drive_s\" value=\"11\"/></Q85Tarv>");
    std::thread host ([&] { restore (p, first); restore (p, second); });
    host.join();

    EXPECT_EQ (p.restoreGeneration.load(), 2);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Mine") << "nothing seeded off the message thread";
    EXPECT_TRUE (p.seedPending);

    p.slotSeeder.handleUpdateNowIfNeeded();

    // The values before the first restore matched both slots, so both take the last state;
    // the values between the restores (drive 9) would have made only one slot follow.
    EXPECT_FALSE (p.seedPending);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (p.abSlots.startedFrom[i], "Second");
        EXPECT_FLOAT_EQ (p.abSlots.slot[i].values.at (ids::drive), 11.0f);
    }
    EXPECT_TRUE (p.pendingPreRestoreValues.empty());
}

TEST (HostState, ARestoreOnTheMessageThreadSeedsAtOnce)
{
    PluginProcessor p;
    clearSlots (p);
    restore (p, chunkFromText (stateText ({}, " vt_q85_loadedname=\"Now\"")));
    EXPECT_FALSE (p.seedPending);
    EXPECT_EQ (p.abSlots.startedFrom[0], "Now");
    EXPECT_EQ (p.abSlots.startedFrom[1], "Now");
}

TEST (HostState, UnknownContentTravelsWhileItFitsAndIsDroppedBeforeTheChunkOutgrowsTheLimit)
{
    PluginProcessor small;
    restore (small, chunkFromText (stateText ("<Future a=\"1\"/>", " future=\"yes\"")));
    const auto kept = parseChunk (save (small));
    EXPECT_EQ (kept->getStringAttribute ("future"), "yes");
    EXPECT_NE (kept->getChildByName ("Future"), nullptr);

    // A chunk at the limit is accepted; with a loaded preset its own save would be larger.
    PluginProcessor p;
    restore (p, stateChunkOfSize (65536));
    ASSERT_EQ (p.restoreGeneration.load(), 1);
    set (p, ids::trim, 2.5f);
    p.setLoadedPresetWithTime (makeBankFile ("Long/" + juce::String::repeatedString ("n", 200) + ".Q85Preset"),
                               "Long name", 9);
    p.setExtraValue (40.0, ids::intensity, ids::extraTag);
    p.valueTreeState.state.setProperty (ids::windowWidth, 1200, nullptr);

    const auto chunk = save (p);
    EXPECT_LE (chunk.getSize(), 65536u);

    PluginProcessor q;
    restore (q, chunk);
    ASSERT_EQ (q.restoreGeneration.load(), 1) << "our own output must always restore";
    EXPECT_EQ (q.captureParameterValues(), p.captureParameterValues());
    EXPECT_EQ (q.getLoadedPresetName(), "Long name");
    EXPECT_EQ (q.getLoadedPresetPath(), p.getLoadedPresetPath());
    EXPECT_EQ (q.restoredWidth.load(), 1200);
    EXPECT_DOUBLE_EQ (q.getExtraValue (ids::intensity).getDoubleValue(), 40.0);
    EXPECT_FALSE (q.valueTreeState.state.hasProperty ("filler"));
}

TEST (HostState, ACommaDecimalLocaleWritesAndReadsTheSameChunk)
{
    struct CommaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    const auto previous = std::locale::global (std::locale (std::locale::classic(), new CommaDecimal));
    bool cLocaleSet = false;
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" })
        if (std::setlocale (LC_ALL, name) != nullptr)
        {
            cLocaleSet = true;
            break;
        }

    PluginProcessor a;
    set (a, ids::trim, 3.5f);
    auto baseline = a.captureParameterValues();
    baseline[ids::drive] = 0.5f;
    a.updatePublishedBaseline (baseline, 0);
    const auto chunk = save (a);
    const auto text = parseChunk (chunk)->toString();

    PluginProcessor b;
    restore (b, chunk);

    std::setlocale (LC_ALL, "C");
    std::locale::global (previous);

    EXPECT_TRUE (text.contains ("v=\"0.5\"")) << text;
    EXPECT_TRUE (text.contains ("value=\"3.5\"")) << text;
    EXPECT_FLOAT_EQ (get (b, ids::trim), 3.5f);
    EXPECT_FLOAT_EQ (b.getPublishedBaseline().at (ids::drive), 0.5f);
    if (! cLocaleSet)
        std::cout << "(no comma-decimal C locale installed; the C++ global locale was used)\n";
}

TEST (HostState, NumberTextsReadAsJuceReadsThemWithoutItsOverflow)
{
    struct Case { const char* text; double expected; };
    const Case cases[] {
        { "3.5", 3.5 }, { "  -2", -2.0 }, { "+7", 7.0 }, { "abc", 0.0 }, { "", 0.0 }, { "12 dB", 12.0 },
        { "1e2", 100.0 }, { ".5", 0.5 }, { "1e-400", 0.0 }, { "0e99999999999", 0.0 }, { "0x10", 0.0 }, { "--1", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (q85p::readNumberText (c.text), c.expected) << c.text;

    EXPECT_TRUE (std::isinf (q85p::readNumberText ("1e99999999999")));
    EXPECT_TRUE (std::isinf (q85p::readNumberText ("-inf")));
    EXPECT_TRUE (std::isnan (q85p::readNumberText ("NaN")));

    // A parameter text with an exponent too long for JUCE's reader keeps the parameter.
    PluginProcessor p;
    set (p, ids::trim, 4.0f);
    restore (p, chunkFromText ("<Q85Tarv><PARAM id=\"vt_q85_trim_s\" value=\"1e6666666666666\"/></Q85Tarv>"));
    ASSERT_EQ (p.restoreGeneration.load(), 1);
    EXPECT_FLOAT_EQ (get (p, ids::trim), 4.0f);
}

TEST (ConcurrentHostState, AHostThreadSavesAndRestoresWhileTheMessageThreadWorksOnTheSameProcessor)
{
    PluginProcessor p;
    const auto a = chunkFromText (stateText ({}, " vt_q85_loadedname=\"A\""));
    const auto b = chunkFromText ("<Q85Tarv vt_q85_loadedname=\"B\"><PARAM id=\"vt_q85_drive_s\" value=\"3\"/>"
                                  "<PresetBaseline><V id=\"vt_q85_drive_s\" v=\"4\"/></PresetBaseline></Q85Tarv>");
    constexpr int rounds = 300;

    std::atomic<bool> done { false };
    std::thread host ([&]
    {
        for (int i = 0; i < rounds; ++i)
        {
            restore (p, i % 2 == 0 ? a : b);
            juce::MemoryBlock saved;
            p.getStateInformation (saved);
        }
        done = true;
    });

    int work = 0;
    while (! done.load() || work < 50)
    {
        ++work;
        p.slotSeeder.handleUpdateNowIfNeeded();
        p.updatePublishedBaseline (p.captureParameterValues(), p.restoreGeneration.load());
        (void) p.getPublishedBaseline();
        (void) p.getLoadedPresetInfo();
        (void) p.isFreshInstance();
        p.abSlots.switchTo (1 - p.abSlots.active);
        p.setLoadedPresetWithTime (juce::File ("/bank/Mine.Q85Preset"), "Mine", work);
    }
    host.join();
    p.slotSeeder.handleUpdateNowIfNeeded();

    EXPECT_EQ (p.restoreGeneration.load(), rounds);
    EXPECT_FALSE (p.seedPending);

    PluginProcessor q;
    restore (q, save (p));
    EXPECT_EQ (q.restoreGeneration.load(), 1);
    EXPECT_EQ (q.captureParameterValues(), p.captureParameterValues());
}
