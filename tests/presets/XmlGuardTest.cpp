#include "presets/PresetFile.h"
#include "presets/XmlGuard.h"
#include "presets/PresetTestFiles.h"
#include "support/XmlTreeDepth.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>
#include <functional>

using namespace q85p;

namespace
{
    int measure (const juce::String& text)
    {
        return measureXmlDepth (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }

    int measureBytes (const juce::MemoryBlock& block)
    {
        return measureXmlDepth (block.getData(), block.getSize());
    }

    using q85test::xmlTreeDepth;

    juce::String utf8 (const char* text)
    {
        return juce::String (juce::CharPointer_UTF8 (text));
    }

    // depth copies of open, then depth copies of close.
    juce::String nested (const juce::String& open, const juce::String& close, int depth)
    {
        juce::String s;
        for (int i = 0; i < depth; ++i) s += open;
        for (int i = 0; i < depth; ++i) s += close;
        return s;
    }

    struct NestingForm
    {
        const char* name;
        juce::String open, close;
    };

    // The forms that slipped past a count that only knew ASCII letters after "<" and took
    // every "/>" for the end of an element.
    std::vector<NestingForm> nestingForms()
    {
        return {
            { "letters", "<a>", "</a>" },
            { "underscore", "<_>", "</_>" },
            { "digit", "<1>", "</1>" },
            { "non-ASCII", utf8 ("<\xc3\xa9>"), utf8 ("</\xc3\xa9>") },
            { "blank after <", "< a>", "</a>" },
            { "/> in a value", "<a v=\"/>\">", "</a>" },
            { "/> in a single-quoted value", "<a v='/>'>", "</a>" },
            { "/> in text", "<a>/>", "</a>" },
        };
    }
}

TEST (XmlGuard, EveryBypassFormCountsItsRealDepth)
{
    for (const auto& form : nestingForms())
    {
        for (int depth : { 1, 64, 65 })
        {
            const auto text = nested (form.open, form.close, depth);
            EXPECT_EQ (measure (text), depth) << form.name;
            EXPECT_EQ (measureBytes (presettest::presetBytes (presettest::wrapPresetXml (text))), depth) << form.name;
        }
    }
}

TEST (XmlGuard, DeepFilesInEveryFormAreRefusedBeforeParsing)
{
    const auto folder = presettest::makeFolder ("guard");
    for (const auto& form : nestingForms())
    {
        const auto file = folder.getChildFile ("deep.Q85Preset");

        presettest::writePresetText (file, "<Q85Tarv fmt=\"1\">" + nested (form.open, form.close, 64) + "</Q85Tarv>");
        EXPECT_EQ (readPresetXml (file), nullptr) << form.name << ": 65 with the root";

        presettest::writePresetText (file, "<Q85Tarv fmt=\"1\">" + nested (form.open, form.close, 63) + "</Q85Tarv>");
        const auto tree = readPresetXml (file);
        if (juce::String (form.name) != "non-ASCII")   // the parser's idea of a letter follows the locale
        {
            ASSERT_NE (tree, nullptr) << form.name << ": 64 with the root";
            EXPECT_EQ (xmlTreeDepth (*tree), 64) << form.name;
        }
    }
}

TEST (XmlGuard, TwentyThousandNestedUnderscoresAreRefused)
{
    const auto text = "<Q85Tarv>" + nested ("<_>", "", 20000) + "</Q85Tarv>";
    EXPECT_LT (text.getNumBytesAsUTF8(), 61440u);
    const auto bytes = presettest::presetBytes (presettest::wrapPresetXml (text));
    EXPECT_EQ (measureBytes (bytes), 20001);
    EXPECT_EQ (parsePresetBytes (bytes.getData(), bytes.getSize()), nullptr);
}

TEST (XmlGuard, RefusesWhatTheWriterNeverEmits)
{
    const char* refusedTexts[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>",   // the entity bomb
        "<a><!-- <!doctype x> --></a>",
        "<a><!ENTITY e \"x\"></a>",
        "<a><!FOO></a>",
        "<a>&e;</a>",
        "<a v=\"&e;\"/>",
        "<a>&#x;</a>",
        "<a>&#;</a>",
        "<a>&#x110000;</a>",
        "<a>&#1114112;</a>",
        "<a>&#12345678;</a>",
        "<a v=\"&#x\"/>",
        "<a>&amp</a>",
        "<a>&</a>",
        "<a v=\"<b>\"/>",
        "<a v='</a>'/>",
        "<a><?x?>t</a>",            // the parser would loop for ever on this one
        "<a><?pi </a></a> ?><b/></a>",
        "<a <? /> ?>><b/></a>",
        "<Q85Tarv><P i<![CDATA[x<?8\"?>v y</Q85Tarv>", // led past the markup walk; the parser hangs
        "<a>\xc3</a>",
        "<a>\xf0<b/></a>",
        "<a>\xc0\xaf</a>",
        "<a>\xed\xa0\x80</a>",
        "<a>\xff</a>",
    };

    for (const char* text : refusedTexts)
    {
        const auto length = std::strlen (text);
        EXPECT_EQ (measureXmlDepth (text, length), INT_MAX) << text;
        EXPECT_FALSE (isXmlNestingAcceptable (text, length, 64)) << text;
    }

    const auto bytes = presettest::presetBytes (refusedTexts[0]);
    EXPECT_EQ (parsePresetBytes (bytes.getData(), bytes.getSize()), nullptr);
}

TEST (XmlGuard, AcceptsWhatTheWriterEmits)
{
    EXPECT_EQ (measure ("<a v=\"&amp;&lt;&gt;&quot;&apos;&AMP;&#233;&#x1F600;&#X41;\"/>"), 1);
    EXPECT_EQ (measure (utf8 ("<a v=\"\xc3\xa9\xe2\x80\x94\xf0\x9f\x98\x80\">t&#10;</a>")), 1);
    EXPECT_EQ (measure ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <a><b/><b/><c><d x='1' y=\"2\"/></c></a>"), 3);
    EXPECT_EQ (measure (""), 0);

    // Comments, CDATA and processing instructions hide nothing from the count and add nothing.
    EXPECT_EQ (measure ("<a><!-- </a></a><b> --><b/></a>"), 2);
    EXPECT_EQ (measure ("<a><![CDATA[</a></a>]]><b><c/></b></a>"), 3);
    EXPECT_EQ (measure ("<?xml version=\"1.0\"?><?other </a> ?> <a/>"), 1);
    EXPECT_EQ (measure ("<a <!-- / --> x=\"1\"><b/></a>"), 2);
    EXPECT_EQ (measure ("<a><!-- c -->t<!-- </a> -->u</a>"), 1);
    const auto commentsAndText = presettest::presetBytes ("<a><!-- c -->t<!-- </a> -->u</a>");
    EXPECT_NE (parsePresetBytes (commentsAndText.getData(), commentsAndText.getSize()), nullptr);

    // Whatever the writer makes of a tree reads back.
    juce::XmlElement root ("Q85Tarv");
    auto* e = root.createNewChildElement ("EXTRA");
    e->setAttribute ("value", utf8 ("<\"&'> \xc3\xa9 \x01 /> </x> <!DOCTYPE"));
    juce::MemoryBlock written;
    juce::AudioProcessor::copyXmlToBinary (root, written);
    EXPECT_EQ (measureBytes (written), 2);
    const auto back = parsePresetBytes (written.getData(), written.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_TRUE (back->isEquivalentTo (&root, false));
}

TEST (XmlGuard, CountsOnlyTheTextTheHeaderNames)
{
    // A length whose bytes read "<!" must not be taken for a declaration.
    juce::String body = "<Q85Tarv v=\"";
    const int wanted = 0x213c;
    body += juce::String::repeatedString ("x", wanted - 38 - 1 - (int) body.length() - 3) + "\"/>";
    const auto text = presettest::wrapPresetXml (body);
    ASSERT_EQ ((int) text.getNumBytesAsUTF8(), wanted);
    auto bytes = presettest::presetBytes (text);
    ASSERT_EQ (static_cast<const char*> (bytes.getData())[4], '<');
    ASSERT_EQ (static_cast<const char*> (bytes.getData())[5], '!');
    EXPECT_EQ (measureBytes (bytes), 1);
    EXPECT_NE (parsePresetBytes (bytes.getData(), bytes.getSize()), nullptr);

    // A length that ends inside a character would hand the parser a broken last character.
    auto accented = presettest::presetBytes (utf8 ("<a>\xc3\xa9</a>"));
    auto* raw = static_cast<unsigned char*> (accented.getData());
    raw[4] = 4;   // "<a>" and the first byte of the two
    EXPECT_EQ (measureBytes (accented), INT_MAX);

    // Nothing after the text's 0 byte reaches the parser.
    const char afterZero[] = "<a/>\0<b><c><d>";
    EXPECT_EQ (measureXmlDepth (afterZero, sizeof (afterZero) - 1), 1);
}

// Where a cut text can end, and the texts that look cut but are whole.
TEST (XmlGuard, TellsAWholeDocumentFromOneCutShort)
{
    struct Case { const char* text; bool whole; };
    const Case cases[] {
        { "<a/>", true },
        { "<a></a>", true },
        { "<?xml version=\"1.0\"?> <a x=\"1\"><b/><!-- c --><![CDATA[d]]>e</a>", true },
        { "<a/> \n", true },                         // white space after the root
        { "<a><b/></a><!-- after -->", true },
        { "", false },
        { "<?xml version=\"1.0\"?> ", false },      // no root at all
        { "<?xml version=\"1.0\"?> <a", false },    // inside the root's start tag
        { "<a x=\"1", false },                       // inside a value
        { "<a x=\"1\"", false },
        { "<a x=\"1\"/", false },
        { "<a>", false },                             // the root never closes
        { "<a><b/>", false },
        { "<a><b>text", false },
        { "<a><b></b", false },                       // inside a closing tag
        { "<a><b></b></a", false },
        { "<a><!-- c", false },                       // inside a comment
        { "<a><![CDATA[d", false },                   // inside CDATA
        { "<?xml version", false },                   // inside the declaration
        { "<a/><b", false },                          // a second element cut short
        { "<!DOCTYPE a><a/>", false },                // refused by the guard anyway
    };
    for (const auto& c : cases)
    {
        const juce::String text (c.text);
        EXPECT_EQ (isWholeXmlDocument (text.toRawUTF8(), text.getNumBytesAsUTF8()), c.whole) << c.text;
    }

    // The binary layout: the text the header names and the 0 byte after it must all be there;
    // what follows the 0 byte (a host's padding) is not looked at.
    const auto bytes = presettest::presetBytes ("<a><b/></a>");
    EXPECT_TRUE (isWholeXmlDocument (bytes.getData(), bytes.getSize()));
    EXPECT_FALSE (isWholeXmlDocument (bytes.getData(), bytes.getSize() - 1)) << "the text whole, its 0 byte missing";
    EXPECT_FALSE (isWholeXmlDocument (bytes.getData(), bytes.getSize() - 2));
    auto padded = bytes;
    padded.append ("\0\0<", 3);
    EXPECT_TRUE (isWholeXmlDocument (padded.getData(), padded.getSize()));
    auto unterminated = bytes;
    static_cast<char*> (unterminated.getData())[bytes.getSize() - 1] = ' ';
    EXPECT_FALSE (isWholeXmlDocument (unterminated.getData(), unterminated.getSize())) << "a blank where the 0 byte belongs";
    EXPECT_FALSE (isWholeXmlDocument (bytes.getData(), 8));
    EXPECT_FALSE (isWholeXmlDocument (nullptr, 0));
    const auto cut = presettest::presetBytes ("<a><b/></");
    EXPECT_FALSE (isWholeXmlDocument (cut.getData(), cut.getSize()));
}

// A small deterministic fuzz of fragments known to confuse counts: whatever the guard lets
// through must parse no deeper than it said.
TEST (XmlGuard, NeverCountsLessThanTheParserNests)
{
    const char* fragments[] = { "<a", "<_", "< b", "<1", "<\xc3\xa9", ">", "/>", "</a>", "</",
                                "\"", "'", "=", " x", "x=", "<!--", "-->", "<?", "?>", "<![CDATA[", "]]>",
                                "&amp;", "&#60;", " ", "t", "\n" };
    std::vector<std::string> pieces;
    for (auto* f : fragments)
        pieces.emplace_back (f);

    juce::Random random (12345);
    int parsed = 0;
    for (int round = 0; round < 40000; ++round)
    {
        std::string text;
        const int count = 1 + random.nextInt (120);
        for (int i = 0; i < count; ++i)
            text += pieces[(size_t) random.nextInt ((int) pieces.size())];

        const int depth = measureXmlDepth (text.data(), text.size());
        if (depth > 64)
            continue;

        const auto bytes = presettest::presetBytes (juce::String::fromUTF8 (text.data(), (int) text.size()));
        if (auto tree = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize()))
        {
            ++parsed;
            ASSERT_LE (xmlTreeDepth (*tree), depth) << text;
        }
    }
    EXPECT_GT (parsed, 100);
}
