// A fresh instance writes the factory Default into the (redirected) preset bank when there is
// none, and only then: later instances leave that very file alone.

#include "PluginUnderTest.h"
#include "Sandbox.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    // Compared with the stored note character for character, so a new wording in the plug-in needs
    // the same change here.
    const char* const factoryNote = "Loaded on every new instance of Q85 Tarv. Each install replaces it with the "
                                    "factory Default; save your own start point under a new name.";

    // Gives the value of the first EXTRA with this id. A missing entry reads as empty text, which
    // then fails the comparison with the expected non-empty text.
    juce::String extraValue (const juce::XmlElement& root, const juce::String& id)
    {
        for (const auto* child : root.getChildWithTagNameIterator ("EXTRA"))
            if (child->getStringAttribute ("id") == id)
                return child->getStringAttribute ("value");
        return {};
    }

    // Lists folders as well as files at every depth, relative to the bank, so a stray backup,
    // temporary file or subfolder shows up by name in the final check.
    juce::StringArray bankContents (const juce::File& bank)
    {
        juce::StringArray names;
        for (const auto& entry : bank.findChildFiles (juce::File::findFilesAndDirectories, true, "*",
                                                      juce::File::FollowSymlinks::no))
            names.add (entry.getRelativePathFrom (bank));
        return names;
    }

    void checkDefaultPreset (TrialContext& context)
    {
        const auto bank = context.sandbox.getRoot().getChildFile ("Documents/Vennox Traskel/Q85 Tarv/Presets");
        const auto defaultFile = bank.getChildFile ("Default.Q85Preset");

        // The scan may already have made it; start from a bank without one either way.
        defaultFile.deleteFile();
        {
            // The inner scope destroys the instance before the file is looked at, so what is read
            // is what the instance leaves behind.
            auto instance = context.createInstance (48000.0, 512);
            if (instance == nullptr)
                return;
        }

        if (! context.check (defaultFile.existsAsFile(), "no Default was created at " + defaultFile.getFullPathName()))
            return;

        // These bytes serve twice: parsed for the content checks now, and kept as the reference
        // for the comparison after the later instances.
        juce::MemoryBlock bytes;
        defaultFile.loadFileAsData (bytes);
        // Gives null unless the bytes carry JUCE's binary header in front of the XML text, so a
        // bare XML file fails here.
        const auto root = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
        if (! context.check (root != nullptr, "the Default is not in the preset file layout"))
            return;

        context.checkEqual ("root element", "Q85Tarv", root->getTagName());
        context.checkEqual ("stored name", "Default", extraValue (*root, "vt_q85_presetname"));
        context.checkEqual ("stored note", factoryNote, extraValue (*root, "vt_q85_presetnote"));
        int parameters = 0;
        // Only a PARAM that has a value attribute counts, so an entry without one leaves the total
        // short of four.
        for (const auto* param : root->getChildWithTagNameIterator ("PARAM"))
            parameters += param->hasAttribute ("value") ? 1 : 0;
        context.checkEqual ("stored parameter values", 4, parameters);

        // More instances, alive together as in a session with several inserts.
        const auto identity = defaultFile.getFileIdentifier();
        {
            // The vector keeps every instance alive until the scope ends, so each starts while the
            // earlier ones still run.
            std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
            for (int i = 0; i < 6; ++i)
                if (auto instance = context.createInstance (48000.0, 512))
                    instances.push_back (std::move (instance));
        }

        // The identifier belongs to the file, not its content: a new file moved over the old one
        // shows here even if its bytes are equal. The byte comparison below covers a rewrite in
        // place.
        context.check (defaultFile.getFileIdentifier() == identity, "a later instance replaced the existing Default");
        // Stays empty if the file has gone, which then differs from the first reading.
        juce::MemoryBlock after;
        defaultFile.loadFileAsData (after);
        context.check (after == bytes, "a later instance changed the existing Default");
        context.checkEqual ("bank contents", "Default.Q85Preset", bankContents (bank).joinIntoString (", "));
    }

    const TrialRegistration defaultPresetTrial ({ "default-preset", "a fresh instance creates the factory Default once",
                                                  { Format::vst3, Format::lv2 }, checkDefaultPreset });
}
}
