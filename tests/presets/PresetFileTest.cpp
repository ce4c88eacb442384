/*
 * Pins down the preset file format and the rules for reading, writing and editing it. A file holds
 * the four characters VC2!, a four-byte length, one line of UTF-8 XML of that length and a final 0
 * byte. The layout tests fix what the writer produces; the read tests feed damaged, cut or
 * oversized bytes to loadPresetFile, which must either fill the snapshot completely or leave it
 * alone. The write and edit tests check that a refused save changes nothing on disk and that an
 * edit keeps the parts it was not asked to change. Text helpers build the XML, and a sentinel
 * snapshot reveals any partial load.
 */
#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "presets/PresetTestFiles.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace q85p;
using namespace presettest;

namespace
{
    // A plain const char* is taken as ASCII by juce::String, so text with escaped UTF-8 bytes has
    // to go through this pointer type.
    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    juce::String xmlTextOf (const juce::File& file)
    {
        const auto bytes = readBytes (file);
        // Eight bytes of header and the final 0 make nine. In a shorter file the length below
        // would be negative, which fromUTF8 takes to mean "read up to the next 0".
        if (bytes.getSize() < 9)
            return {};
        return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 8, (int) bytes.getSize() - 9);
    }

    // The depth counts the root: nestedBody (64) is the root with 63 elements nested inside it.
    juce::String nestedBody (int depth)
    {
        juce::String s = "<Q85Tarv fmt=\"1\">";
        for (int i = 1; i < depth; ++i) s += "<_>";
        for (int i = 1; i < depth; ++i) s += "</_>";
        return s + "</Q85Tarv>";
    }

    // The note goes into the attribute as it is, so a caller has to escape characters such as &
    // and < beforehand.
    juce::String presetWithNote (const juce::String& note)
    {
        return "<Q85Tarv fmt=\"1\"><PARAM id=\"vt_q85_drive_s\" value=\"6.0\"/><EXTRA id=\"vt_q85_presetnote\" value=\""
             + note + "\"/></Q85Tarv>";
    }

    // A valid preset padded (inside a note) to exactly the given file size.
    juce::MemoryBlock presetOfSize (size_t totalBytes)
    {
        // Measures the file with an empty note; each space then adds one byte, so the result has
        // exactly the size asked for. The size must not be below this frame, or the unsigned
        // subtraction would wrap round.
        const size_t frame = presetBytes (wrapPresetXml (presetWithNote (""))).getSize();
        return presetBytes (wrapPresetXml (presetWithNote (juce::String::repeatedString (" ", (int) (totalBytes - frame)))));
    }

    // A failed load has to leave this name and value in place, and a successful one has to replace
    // the name and drop the value "x".
    PresetSnapshot sentinelSnapshot()
    {
        PresetSnapshot s;
        s.name = "untouched";
        s.values["x"] = 42.0f;
        return s;
    }
}

//==============================================================================
TEST (PresetFileLayout, FactoryDefaultIsExactlyTheseBytes)
{
    PluginProcessor processor;
    const auto file = getDefaultPresetFile();
    // The write below may only create a file, not replace one, so an existing Default has to go
    // first.
    file.deleteFile();

    PresetSnapshot snapshot;
    snapshot.name = "Default";
    snapshot.note = factoryDefaultNote;
    snapshot.values = { { "vt_q85_bypass_btn", 0.0f }, { "vt_q85_drive_s", 0.0f },
                        { "vt_q85_flavor_s", 1.0f }, { "vt_q85_trim_s", 0.0f } };
    // With a processor the bypass and flavor values are written as whole numbers ("0", "1").
    // Without one every value gets a decimal point, as in ChildrenInTheirOrder, where bypass is
    // "1.0".
    ASSERT_TRUE (writePresetFile (file, snapshot, &processor, true));

    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Q85Tarv fmt=\"1\">"
        "<PARAM id=\"vt_q85_bypass_btn\" value=\"0\"/><PARAM id=\"vt_q85_drive_s\" value=\"0.0\"/>"
        "<PARAM id=\"vt_q85_flavor_s\" value=\"1\"/><PARAM id=\"vt_q85_trim_s\" value=\"0.0\"/>"
        "<EXTRA id=\"vt_q85_presetname\" value=\"Default\"/>"
        "<EXTRA id=\"vt_q85_presetnote\" value=\"Loaded on every new instance of Q85 Tarv. Each install replaces it "
        "with the factory Default; save your own start point under a new name.\"/>"
        "<EXTRA id=\"vt_q85_presettags\" value=\"\"/><EXTRA id=\"vt_q85_versioncode\" value=\"66053\"/></Q85Tarv>";

    const auto bytes = readBytes (file);
    // 534 bytes of text, 8 of header and the final 0.
    EXPECT_EQ (bytes.getSize(), 543u);
    EXPECT_EQ (bytes, presetBytes (expected));
    EXPECT_EQ (xmlTextOf (file), expected);
}

TEST (PresetFileLayout, HeaderLengthAndTerminator)
{
    const auto file = makeFolder ("layout").getChildFile ("Pad.Q85Preset");
    PresetSnapshot s;
    // The literal is split because a hex escape takes as many hex digits as follow, and the letter
    // d would be read as part of it. The two-byte character makes byte count and character count
    // differ, so a length given in characters would be caught.
    s.name = utf8 ("P\xc3\xa4" "d");
    ASSERT_TRUE (writePresetFile (file, s, nullptr, true));

    const auto bytes = readBytes (file);
    const auto* raw = static_cast<const unsigned char*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 9u);
    EXPECT_EQ (std::memcmp (raw, "VC2!", 4), 0);
    // The length is stored with its lowest byte first. Each byte is widened before shifting, since
    // moving a large byte up by 24 bits could overflow an int.
    const auto length = (size_t) raw[4] | ((size_t) raw[5] << 8) | ((size_t) raw[6] << 16) | ((size_t) raw[7] << 24);
    EXPECT_EQ (length, bytes.getSize() - 9);
    EXPECT_EQ (raw[bytes.getSize() - 1], 0);
    EXPECT_EQ (std::memchr (raw + 8, '\n', length), nullptr) << "one line";
}

TEST (PresetFileLayout, ChildrenInTheirOrder)
{
    const auto file = makeFolder ("order").getChildFile ("Pad.Q85Preset");
    PresetSnapshot s;
    s.name = "Pad";
    // The writer keeps a leading "Saved in MID mode." sentence; setPresetNoteAndTags is the call
    // that takes such a sentence off.
    s.note = "Saved in MID mode. kept as it is";
    // Tags are split at commas, trimmed, and dropped when empty: these three entries become "warm,
    // dark, x".
    s.tags = { " warm", "", "dark ,x" };
    // Given out of order to show that the file lists parameters sorted by id.
    s.values = { { "vt_q85_trim_s", 2.0f }, { "vt_q85_bypass_btn", 1.0f }, { "vt_q85_drive_s", 6.5f } };
    // Only extras with a known session value id are written, so the second entry vanishes without
    // failing the save.
    s.extras = { { "vt_q85_intensity_s", "70" }, { "unknown_extra", "dropped" } };
    ASSERT_TRUE (writePresetFile (file, s, nullptr, true));

    EXPECT_EQ (xmlTextOf (file), wrapPresetXml (
        "<Q85Tarv fmt=\"1\">"
        "<PARAM id=\"vt_q85_bypass_btn\" value=\"1.0\"/><PARAM id=\"vt_q85_drive_s\" value=\"6.5\"/>"
        "<PARAM id=\"vt_q85_trim_s\" value=\"2.0\"/>"
        "<EXTRA id=\"vt_q85_presetname\" value=\"Pad\"/>"
        "<EXTRA id=\"vt_q85_presetnote\" value=\"Saved in MID mode. kept as it is\"/>"
        "<EXTRA id=\"vt_q85_presettags\" value=\"warm, dark, x\"/>"
        "<EXTRA id=\"vt_q85_intensity_s\" value=\"70\"/>"
        "<EXTRA id=\"vt_q85_versioncode\" value=\"66053\"/></Q85Tarv>"));
}

TEST (PresetFileLayout, DefaultCarriesItsStoredWidthOnly)
{
    const auto file = getDefaultPresetFile();
    PresetSnapshot s;
    s.values = { { "vt_q85_drive_s", 3.0f } };
    // The width in the snapshot must be ignored: what the Default keeps is the width already
    // stored in its old file.
    s.extras = { { "vt_q85_intensity_s", "55" }, { "vt_q85_wwidth", "999" } };

    // Widths from 390 to 16384 are carried over, both ends included; 389 and 16385 are dropped.
    // The first pair is spelled out because the compiler cannot deduce the element type from the
    // braces alone.
    for (const auto& [stored, written] : { std::pair<const char*, const char*> { "", nullptr }, { "389", nullptr },
                                           { "390", "390" }, { "1200", "1200" }, { "16384", "16384" }, { "16385", nullptr } })
    {
        file.deleteFile();
        if (*stored != 0)
            writePresetText (file, "<Q85Tarv fmt=\"1\"><EXTRA id=\"vt_q85_wwidth\" value=\"" + juce::String (stored) + "\"/></Q85Tarv>");
        // The flag is false so that the existing file may be replaced. Its stored width has to be
        // picked up before that happens.
        ASSERT_TRUE (writePresetFile (file, s, nullptr, false)) << stored;

        const auto tree = readPresetXml (file);
        ASSERT_NE (tree, nullptr);
        const auto* last = tree->getChildElement (tree->getNumChildElements() - 1);
        const auto* beforeLast = tree->getChildElement (tree->getNumChildElements() - 2);
        if (written == nullptr)
        {
            EXPECT_EQ (last->getStringAttribute ("id"), "vt_q85_versioncode") << stored;
        }
        else
        {
            // A width that is kept comes after the version code, as the very last child.
            EXPECT_EQ (beforeLast->getStringAttribute ("id"), "vt_q85_versioncode") << stored;
            EXPECT_EQ (last->getStringAttribute ("id"), "vt_q85_wwidth") << stored;
            EXPECT_EQ (last->getStringAttribute ("value"), written) << stored;
        }
        EXPECT_TRUE (xmlTextOf (file).contains ("<EXTRA id=\"vt_q85_intensity_s\" value=\"55\"/>"));
        EXPECT_FALSE (xmlTextOf (file).contains ("999"));
    }

    // Anywhere else the width is no session value and is not written.
    const auto other = makeFolder ("notdefault").getChildFile ("Default.Q85Preset");
    // This file is called Default as well, so it is the full path and not the name that decides.
    ASSERT_TRUE (writePresetFile (other, s, nullptr, true));
    EXPECT_FALSE (xmlTextOf (other).contains ("vt_q85_wwidth"));
}

//==============================================================================
TEST (PresetFileRead, RoundTrip)
{
    const auto file = makeFolder ("roundtrip").getChildFile ("Kick hard.Q85Preset");
    PresetSnapshot s;
    s.name = "stored name is not read back";
    // Covers a line break, quotes, markup characters and characters of three and four bytes. All
    // must survive the escaping in an attribute on a single line of XML.
    s.note = utf8 ("Line one\nline \"two\" & <three> \xe2\x80\x94 \xf0\x9f\x98\x80");
    s.tags = { "warm", "Warm", "dark" };
    // 0.1 has no exact binary form, so comparing for equality below demands that enough digits are
    // written to get the same float back.
    s.values = { { "vt_q85_drive_s", 0.1f }, { "vt_q85_flavor_s", 2.0f }, { "vt_q85_trim_s", -7.25f } };
    s.extras = { { "vt_q85_intensity_s", "33.5" } };
    ASSERT_TRUE (writePresetFile (file, s, nullptr, true));

    PresetSnapshot back;
    ASSERT_TRUE (loadPresetFile (file, back));
    // The name comes from the file name, so a preset renamed on disk shows its new name even
    // though the stored one is older.
    EXPECT_EQ (back.name, "Kick hard");
    EXPECT_EQ (back.note, s.note);
    EXPECT_EQ (back.tags, s.tags);   // duplicates kept
    EXPECT_EQ (back.values, s.values);
    EXPECT_EQ (back.extras, s.extras);
    EXPECT_EQ (back.format, 1);
}

TEST (PresetFileRead, ChildrenAsTheReaderTakesThem)
{
    const auto file = makeFolder ("reader").getChildFile ("x.Q85Preset");
    writePresetText (file,
        "<Q85Tarv fmt=\"7\">"
        "<param id=\"a\" value=\"1\"/><PARAM id=\"a\" value=\"2\"/>"        // tag ignoring case, later wins
        "<PARAM id=\"\" value=\"3\"/><PARAM id=\"b\"/>"                       // no id, no value
        "<PARAM id=\"nan\" value=\"nan\"/><PARAM id=\"inf\" value=\"-inf\"/>"
        "<PARAM id=\"huge\" value=\"1e39\"/><PARAM id=\"junk\" value=\"abc\"/><PARAM id=\"lead\" value=\" 2.5xyz\"/>"
        "<PARAM id=\"max\" value=\"3.40282346638529e+38\"/>"
        "<extra id=\"vt_q85_presettags\" value=\" a,,b ,a\"/>"
        "<EXTRA id=\"VT_Q85_PRESETNOTE\" value=\"wrong case id\"/>"
        "<EXTRA id=\"vt_q85_intensity_s\" value=\"10\"/><EXTRA id=\"vt_q85_intensity_s\" value=\"20\"/>"
        "<EXTRA id=\"vt_q85_wwidth\" value=\"800\"/><EXTRA id=\"vt_q85_versioncode\" value=\"-5\"/>"
        "<OTHER id=\"a\" value=\"9\"/>"
        "</Q85Tarv>");

    PresetSnapshot s;
    ASSERT_TRUE (loadPresetFile (file, s));
    EXPECT_EQ (s.format, 7);
    // Values that are not finite are skipped, including 1e39, which is too large for a float. Text
    // without a number reads as 0, and trailing junk is ignored. The "max" text is slightly above
    // the largest float when read as a double but rounds to it, so it must be kept.
    EXPECT_EQ (s.values, (ParameterValueMap { { "a", 2.0f }, { "junk", 0.0f }, { "lead", 2.5f },
                                              { "max", std::numeric_limits<float>::max() } }));
    EXPECT_EQ (s.tags, juce::StringArray ({ "a", "b", "a" }));
    // Tag names match in any letter case, but ids do not, so the upper-case note id is not taken
    // as the note.
    EXPECT_EQ (s.note, "");
    // The later of two equal ids wins. The width and the version code are not handed out as
    // extras.
    EXPECT_EQ (s.extras, (ExtraValueMap { { "vt_q85_intensity_s", "20" } }));
}

TEST (PresetFileRead, HostileFiles)
{
    const auto folder = makeFolder ("hostile");
    const auto file = folder.getChildFile ("h.Q85Preset");
    // Serves as the intact base from which the header cases further down each change a few bytes.
    const auto valid = presetBytes (wrapPresetXml (presetWithNote ("n")));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        bool loads;
    };

    std::vector<Case> cases;
    cases.push_back ({ "0 bytes", {}, false });
    // The size limit is inclusive: 1048576 bytes load, and one byte more is refused.
    cases.push_back ({ "exactly 1 MiB", presetOfSize (1048576), true });
    cases.push_back ({ "1 MiB + 1", presetOfSize (1048577), false });
    // The same goes for nesting: 64 levels load and 65 do not.
    cases.push_back ({ "depth 64", presetBytes (wrapPresetXml (nestedBody (64))), true });
    cases.push_back ({ "depth 65", presetBytes (wrapPresetXml (nestedBody (65))), false });
    // The entity refers to itself twice, so expanding it would never end.
    cases.push_back ({ "entity bomb", presetBytes ("<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><Q85Tarv>&e;</Q85Tarv>"), false });
    cases.push_back ({ "wrong-case root", presetBytes (wrapPresetXml ("<q85tarv fmt=\"1\"/>")), false });
    cases.push_back ({ "other root", presetBytes (wrapPresetXml ("<Preset/>")), false });
    cases.push_back ({ "no PARAM", presetBytes (wrapPresetXml ("<Q85Tarv fmt=\"1\"/>")), true });
    cases.push_back ({ "instruction then text", presetBytes (wrapPresetXml ("<Q85Tarv><?x?>text</Q85Tarv>")), false });
    cases.push_back ({ "unknown entity", presetBytes (wrapPresetXml ("<Q85Tarv>&<Q85Tarv><_><_>;</Q85Tarv>")), false });
    cases.push_back ({ "not XML", presetBytes ("just text"), false });
    // The 50 bytes are the 49 of the text and its closing 0, so what this file lacks is the
    // header.
    cases.push_back ({ "XML without the header", juce::MemoryBlock (wrapPresetXml ("<Q85Tarv/>").toRawUTF8(), 50), false });

    auto wrongMagic = valid;
    static_cast<char*> (wrongMagic.getData())[0] = 'W';
    cases.push_back ({ "wrong magic", wrongMagic, false });

    auto zeroLength = valid;
    // Bytes 4 to 7 are the length field; the text behind them stays intact in this case and the
    // next two.
    std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
    cases.push_back ({ "length 0", zeroLength, false });

    auto hugeLength = valid;
    std::memset (static_cast<char*> (hugeLength.getData()) + 4, 0xff, 4);
    cases.push_back ({ "length beyond the data", hugeLength, false });

    auto shortLength = valid;
    // The real length is 147, below 256, so changing the lowest byte is enough to make it 40,
    // which ends just after the root tag opens.
    static_cast<unsigned char*> (shortLength.getData())[4] = 40;
    cases.push_back ({ "length inside the text", shortLength, false });

    for (const auto& c : cases)
    {
        writeBytes (file, c.bytes);
        // A new sentinel for each case, so that a load which succeeds cannot affect the checks of
        // the next one.
        auto s = sentinelSnapshot();
        EXPECT_EQ (loadPresetFile (file, s), c.loads) << c.what;
        if (! c.loads)
        {
            EXPECT_EQ (s.name, "untouched") << c.what;
        }
        else
        {
            EXPECT_EQ (s.name, "h") << c.what;
            EXPECT_EQ (s.values.count ("x"), 0u) << c.what;
        }
    }
}

TEST (PresetFileRead, TruncatedFilesNeverLoadHalfAPreset)
{
    const auto file = makeFolder ("truncated").getChildFile ("t.Q85Preset");
    // Already escaped, because presetWithNote inserts it unchanged. The two-byte letters make some
    // of the cuts fall inside a character.
    const auto note = utf8 ("\xc3\xa9t\xc3\xa9 &amp; &lt;x&gt;");
    const auto text = wrapPresetXml (presetWithNote (note));
    const auto full = presetBytes (text);

    PresetSnapshot whole;
    writeBytes (file, full);
    ASSERT_TRUE (loadPresetFile (file, whole));

    // Only the whole file loads: without its final 0 byte it was cut too.
    for (size_t length = 0; length <= full.getSize(); ++length)
    {
        writeBytes (file, juce::MemoryBlock (full.getData(), length));
        auto s = sentinelSnapshot();
        const bool loaded = loadPresetFile (file, s);
        EXPECT_EQ (loaded, length == full.getSize()) << length;
        if (loaded)
        {
            EXPECT_EQ (s.note, whole.note) << length;
            EXPECT_EQ (s.values, whole.values) << length;
        }
    }
}

// A preset as the writer saves it, cut anywhere: as a file that lost its end, and as a whole
// file written around a text that was already cut (its header names the cut length). Neither
// may load; the parser alone would hand back the part before the cut.
TEST (PresetFileRead, EveryPrefixOfASavedPresetIsRefused)
{
    const auto folder = makeFolder ("prefixes");
    const auto saved = folder.getChildFile ("Kick hard.Q85Preset");
    PresetSnapshot s;
    s.note = utf8 ("A note with \"quotes\" & <brackets> \xe2\x80\x94");
    s.tags = { "warm", "dark" };
    s.values = { { "vt_q85_drive_s", 9.0f }, { "vt_q85_flavor_s", 2.0f }, { "vt_q85_trim_s", 4.5f } };
    s.extras = { { "vt_q85_intensity_s", "33.5" } };
    ASSERT_TRUE (writePresetFile (saved, s, nullptr, true));
    const auto full = readBytes (saved);
    const std::string text (static_cast<const char*> (full.getData()) + 8, full.getSize() - 9);
    // Makes sure no white space follows the root, so that each shorter text really is incomplete
    // XML.
    ASSERT_EQ (text.back(), '>');

    const auto file = folder.getChildFile ("cut.Q85Preset");
    std::vector<size_t> loaded;
    auto tryBytes = [&] (const juce::MemoryBlock& bytes, size_t length)
    {
        writeBytes (file, bytes);
        auto snapshot = sentinelSnapshot();
        // Counts as loaded not just when the call returns true but also when it changed the
        // sentinel, which holds one name and one value.
        if (loadPresetFile (file, snapshot) || snapshot.name != "untouched" || snapshot.values.size() != 1)
            loaded.push_back (length);
    };

    for (size_t length = 0; length < full.getSize(); ++length)
        tryBytes (juce::MemoryBlock (full.getData(), length), length);
    EXPECT_EQ (loaded, std::vector<size_t> {}) << "file prefixes (bytes) that loaded";

    loaded.clear();
    // Here the length field and the final 0 agree with the cut text, so the header gives no hint
    // and the XML itself has to be found incomplete.
    for (size_t length = 0; length < text.size(); ++length)
    {
        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        out.write ("VC2!", 4);
        // JUCE's writeInt puts the lowest byte first, which matches the layout of the length
        // field.
        out.writeInt ((int) length);
        out.write (text.data(), length);
        out.writeByte (0);
        // The stream may reserve more than was written; flushing trims the block to the real size,
        // without which stray bytes would follow the final 0.
        out.flush();
        tryBytes (bytes, length);
    }
    EXPECT_EQ (loaded, std::vector<size_t> {}) << "texts cut before the header was written (text bytes) that loaded";

    PresetSnapshot back;
    writeBytes (file, full);
    // The uncut bytes load from the same path, so the refusals above come from the cuts and not
    // from the file or its name.
    ASSERT_TRUE (loadPresetFile (file, back));
    EXPECT_EQ (back.values, s.values);
}

TEST (PresetFileRead, LongNotesAreCutToTheirFirst800Characters)
{
    const auto file = makeFolder ("note").getChildFile ("n.Q85Preset");
    // 801 letters of two bytes each are 1602 bytes; the limit of 800 counts characters, so exactly
    // one letter is lost.
    const auto note = juce::String::repeatedString (utf8 ("\xc3\xa9"), 801);
    writePresetText (file, presetWithNote (note));

    PresetSnapshot s;
    ASSERT_TRUE (loadPresetFile (file, s));
    EXPECT_EQ (s.note, note.substring (0, 800));
    EXPECT_EQ (s.note.length(), 800);
}

TEST (PresetFileRead, WhatIsNotAReadableFile)
{
    const auto folder = makeFolder ("notfiles");
    // One sentinel serves all the calls, as each of them must fail and leave it as it is; the last
    // line checks that.
    auto s = sentinelSnapshot();

    EXPECT_FALSE (loadPresetFile ({}, s));
    EXPECT_FALSE (loadPresetFile (folder.getChildFile ("missing.Q85Preset"), s));

    const auto asFolder = folder.getChildFile ("folder.Q85Preset");
    asFolder.createDirectory();
    EXPECT_FALSE (loadPresetFile (asFolder, s));

    // A pipe is never opened, so the reader cannot block on it.
    const auto pipe = folder.getChildFile ("pipe.Q85Preset");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_FALSE (loadPresetFile (pipe, s));

    const auto device = folder.getChildFile ("zero.Q85Preset");
    // The device delivers zeros without end, so reading it to its end would never finish. The link
    // gives it an ordinary preset name.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (device, true));
    EXPECT_FALSE (loadPresetFile (device, s));

    EXPECT_EQ (s.name, "untouched");
}

//==============================================================================
TEST (PresetFileWrite, CreatesAMissingFolder)
{
    // Neither a nor b exists yet, so the writer has to create more than one level.
    const auto target = makeFolder ("newfolder").getChildFile ("a").getChildFile ("b").getChildFile ("p.Q85Preset");
    EXPECT_TRUE (writePresetFile (target, {}, nullptr, true));
    EXPECT_TRUE (target.existsAsFile());
}

TEST (PresetFileWrite, BlockersAndTheirTexts)
{
    const auto folder = makeFolder ("blockers");

    const auto asFolder = folder.getChildFile ("Lead.Q85Preset");
    asFolder.createDirectory();
    // The text for a folder names it with its extension, while the one for a locked preset uses
    // the bare preset name.
    EXPECT_EQ (describeWriteBlocker (asFolder), "\"Lead.Q85Preset\" is a folder on disk, not a preset. Move it or remove it, then try again.");
    EXPECT_FALSE (writePresetFile (asFolder, {}, nullptr, false));
    EXPECT_TRUE (asFolder.isDirectory());

    // Read-only by its mode bits; the super-user would pass any access check.
    const auto locked = folder.getChildFile ("Pad.Q85Preset");
    writePresetText (locked, presetWithNote ("mine"));
    const auto before = readBytes (locked);
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0444), 0);
    EXPECT_EQ (describeWriteBlocker (locked), "\"Pad\" is locked (read-only). Unlock it, then save again.");
    EXPECT_FALSE (writePresetFile (locked, {}, nullptr, false));
    EXPECT_EQ (readBytes (locked), before);
    // A refused save must not leave a temporary file beside the preset.
    EXPECT_TRUE (temporaryFiles (folder).isEmpty());

    EXPECT_EQ (describeWriteBlocker (folder.getChildFile ("free.Q85Preset")), "");
    // Nothing but the mode changes here, so the blocker text depends on the current state of the
    // file and not on an earlier answer.
    ASSERT_EQ (::chmod (locked.getFullPathName().toRawUTF8(), 0644), 0);
    EXPECT_EQ (describeWriteBlocker (locked), "");
}

TEST (PresetFileWrite, OverwriteKeepsTheFileWritableAndItsMode)
{
    const auto file = makeFolder ("modes").getChildFile ("m.Q85Preset");
    writePresetText (file, presetWithNote ("old"));
    // A mode without access for others, which a freshly created file would not usually have, shows
    // that the old mode is carried over.
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0640), 0);

    PresetSnapshot s;
    s.note = "new";
    ASSERT_TRUE (writePresetFile (file, s, nullptr, false));
    EXPECT_EQ (modeOf (file), 0640);
    EXPECT_FALSE (platform::isReadOnly (file));

    PresetSnapshot back;
    ASSERT_TRUE (loadPresetFile (file, back));
    EXPECT_EQ (back.note, "new");
}

TEST (PresetFileWrite, SaveAsNeverReplaces)
{
    const auto file = makeFolder ("saveas").getChildFile ("Taken.Q85Preset");
    writePresetText (file, presetWithNote ("theirs"));
    const auto before = readBytes (file);

    // The file is writable and would be replaced if the last argument were false; true makes an
    // existing file a reason to fail.
    EXPECT_FALSE (writePresetFile (file, {}, nullptr, true));
    EXPECT_EQ (readBytes (file), before);
    EXPECT_TRUE (temporaryFiles (file.getParentDirectory()).isEmpty());
}

//==============================================================================
TEST (PresetFileEdit, ExtraValues)
{
    juce::XmlElement root ("Q85Tarv");
    // Carries the same id as the extras below but is a PARAM, so the edit has to pass over it.
    root.createNewChildElement ("PARAM")->setAttribute ("id", "w");
    auto* a = root.createNewChildElement ("extra");
    a->setAttribute ("id", "w");
    a->setAttribute ("value", "1");
    auto* other = root.createNewChildElement ("EXTRA");
    other->setAttribute ("id", "W");
    root.createNewChildElement ("EXTRA")->setAttribute ("id", "w");

    // Of the two extras with id "w" the first gets the value, even with its lower-case tag, and
    // the second is removed, taking the root from four children to three. The one with id "W"
    // stays untouched.
    setXmlExtraValue (root, "w", 800);
    EXPECT_EQ (root.getNumChildElements(), 3);
    EXPECT_EQ (root.getChildElement (1)->getStringAttribute ("value"), "800");
    EXPECT_FALSE (root.getChildElement (2)->hasAttribute ("value"));

    setXmlExtraValue (root, "new", juce::String ("v"));
    const auto* added = root.getChildElement (3);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (added->getTagName(), "EXTRA");
    // Checks the attribute order too, because the layout tests compare saved files byte by byte.
    EXPECT_EQ (added->getAttributeName (0), "id");
    EXPECT_EQ (added->getAttributeName (1), "value");
    EXPECT_EQ (added->getStringAttribute ("value"), "v");
}

TEST (PresetFileEdit, NoteAndTagsAndInfo)
{
    const auto file = makeFolder ("edits").getChildFile ("e.Q85Preset");
    PresetSnapshot s;
    s.note = "old";
    s.values = { { "vt_q85_drive_s", 4.0f } };
    ASSERT_TRUE (writePresetFile (file, s, nullptr, true));

    // The note is trimmed and loses its leading "Saved in L mode." sentence; "a, b" is split into
    // two tags and the blank one is dropped.
    ASSERT_TRUE (setPresetNoteAndTags (file, "  Saved in L mode. Fresh ", { "a, b", " ", "c" }));
    PresetSnapshot back;
    ASSERT_TRUE (loadPresetFile (file, back));
    EXPECT_EQ (back.note, "Fresh");
    EXPECT_EQ (back.tags, juce::StringArray ({ "a", "b", "c" }));
    EXPECT_EQ (back.values, s.values);

    PresetSnapshot info;
    info.name = "Renamed";
    info.note = "Saved in L mode. kept";
    info.tags = { "x" };
    // Unlike the edit above, this call stores the note as given, with the mode sentence, and also
    // writes the name.
    ASSERT_TRUE (setPresetInfo (file, info));
    ASSERT_TRUE (loadPresetFile (file, back));
    EXPECT_EQ (back.note, "Saved in L mode. kept");
    EXPECT_EQ (back.tags, juce::StringArray ({ "x" }));
    // Looks at the raw text because loadPresetFile takes the name from the file and would not show
    // the stored one.
    EXPECT_TRUE (xmlTextOf (file).contains ("<EXTRA id=\"vt_q85_presetname\" value=\"Renamed\"/>"));

    // setPresetInfo wants the root exactly; the description edit takes it in any case.
    writePresetText (file, "<q85TARV fmt=\"1\"/>");
    EXPECT_FALSE (setPresetInfo (file, info));
    EXPECT_TRUE (setPresetNoteAndTags (file, "n", {}));
    EXPECT_FALSE (setPresetNoteAndTags (makeFolder ("edits2").getChildFile ("missing.Q85Preset"), "n", {}));
}

TEST (PresetFileTables, SessionValuesAndAliases)
{
    ASSERT_EQ (getSessionValueSpecs().size(), 1u);
    EXPECT_STREQ (getSessionValueSpecs()[0].id, "vt_q85_intensity_s");
    EXPECT_FALSE (getSessionValueSpecs()[0].preservedInDefault);
    // The result is a pointer into the table itself, or null when the id is not listed; letter
    // case counts.
    EXPECT_EQ (isSessionValueId ("vt_q85_intensity_s"), &getSessionValueSpecs()[0]);
    EXPECT_EQ (isSessionValueId ("VT_Q85_INTENSITY_S"), nullptr);
    EXPECT_EQ (isSessionValueId ("vt_q85_wwidth"), nullptr);
    EXPECT_EQ (mapParameterId ("vt_q85_drive_s"), "vt_q85_drive_s");
    // An id without an alias comes back unchanged, so a caller gets no sign here that the
    // parameter is unknown.
    EXPECT_EQ (mapParameterId ("anything"), "anything");
}
