/*
 * Turns preset files into snapshots and back. Loading reads the bytes under a size limit, has them
 * checked as a whole XML document of limited depth, parses them and copies the known elements into
 * a fresh snapshot. Writing builds a complete tree from the snapshot, makes sure the folder exists
 * and hands the tree to the safe writer. The note, tag and name edits instead change an existing
 * file's tree in place, so its other elements stay. One table of session values steers both
 * directions, and the Default preset is special: its window width and preserved values come from
 * what is stored, not from the snapshot.
 */
#include "presets/PresetFile.h"

#include "platform/FileSystem.h"
#include "presets/BankFolder.h"
#include "presets/LocaleFreeText.h"
#include "presets/PresetRules.h"
#include "shared/NumberText.h"
#include "shared/PluginIdentity.h"

#include <cmath>
#include <limits>
#include <map>

namespace q85p
{
namespace
{
    // Every double below this rounds to a finite float (the largest float plus half its step).
    const double largestFloatReadable = (double) std::numeric_limits<float>::max() + std::ldexp (1.0, 103);

    // Element tags match in any letter case, while the IDs inside the elements are compared
    // exactly.
    bool isElement (const juce::XmlElement& element, const char* tag)
    {
        return equalsIgnoreCaseAnyLocale (element.getTagName(), tag);
    }

    // Appends without looking for an existing element of the same ID, so callers must rule out
    // duplicates. The root owns the returned element.
    juce::XmlElement* addExtra (juce::XmlElement& root, const juce::String& id, const juce::String& value)
    {
        auto* extra = root.createNewChildElement (presetIds::extra);
        extra->setAttribute (presetIds::id, id);
        extra->setAttribute (presetIds::value, value);
        return extra;
    }

    // The first match in document order, the same one that setXmlExtraValue keeps. The pointer
    // belongs to root and is valid only as long as that tree is.
    const juce::XmlElement* findExtra (const juce::XmlElement& root, const juce::String& id)
    {
        for (auto* child : root.getChildIterator())
            if (isElement (*child, presetIds::extra) && child->getStringAttribute (presetIds::id) == id)
                return child;
        return nullptr;
    }

    // Compares paths, so it also works for a target that does not exist yet. The empty check keeps
    // an unknown Default location from matching an empty path.
    bool isDefaultPresetFile (const juce::File& file)
    {
        const auto defaultFile = getDefaultPresetFile();
        return defaultFile.getFullPathName().isNotEmpty()
            && platform::pathsAreEqual (file.getFullPathName(), defaultFile.getFullPathName());
    }
}

const std::vector<SessionValueSpec>& getSessionValueSpecs()
{
    // Built on first use and constant afterwards, so threads may share it and pointers to its rows
    // stay valid.
    static const std::vector<SessionValueSpec> specs { { ids::intensity, false } };
    return specs;
}

const SessionValueSpec* isSessionValueId (const juce::String& id)
{
    for (const auto& spec : getSessionValueSpecs())
        if (id == spec.id)
            return &spec;
    return nullptr;
}

juce::String mapParameterId (const juce::String& storedId)
{
    // Stored IDs of earlier versions and the IDs they became; none so far.
    static const std::map<juce::String, juce::String> aliases;
    // One lookup only: the result is not looked up again, so an entry has to name the current ID
    // directly, not another old one.
    const auto found = aliases.find (storedId);
    return found != aliases.end() ? found->second : storedId;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> parsePresetBytes (const void* data, size_t numBytes)
{
    // The size test comes before the scans, which bounds their work, and it makes the later
    // conversion of numBytes to int lossless.
    if (data == nullptr || numBytes == 0 || numBytes > (size_t) largestPresetFileBytes)
        return nullptr;
    // A truncated file (shorter than its header says, or with a text that stops inside its
    // root) would parse as far as it goes, and a file cut inside its root's start tag would
    // load as an empty preset that resets every parameter.
    if (! isWholeXmlDocument (data, numBytes) || measureXmlDepth (data, numBytes) > deepestPresetXml)
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (data, (int) numBytes);
}

std::unique_ptr<juce::XmlElement> readPresetXml (const juce::File& file)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return nullptr;

    juce::MemoryBlock bytes;
    // The whole file is in memory before checking starts, so the guard and the parser see the same
    // bytes even if the file is replaced meanwhile.
    if (! platform::readWholeFile (file, largestPresetFileBytes, bytes))
        return nullptr;

    return parsePresetBytes (bytes.getData(), bytes.getSize());
}

bool readSnapshotFromXml (const juce::XmlElement& root, const juce::String& name, PresetSnapshot& snapshot)
{
    if (root.getTagName() != presetRootTag)
        return false;

    // Filled separately and moved over at the end. The caller's snapshot is thus replaced as a
    // whole: values the file lacks do not survive from before.
    PresetSnapshot loaded;
    // Without the attribute, format keeps the value a new PresetSnapshot has.
    if (root.hasAttribute (presetIds::format))
        loaded.format = readIntegerText (root.getStringAttribute (presetIds::format));
    loaded.name = name;

    for (auto* child : root.getChildIterator())
    {
        if (isElement (*child, presetIds::param))
        {
            const auto id = mapParameterId (child->getStringAttribute (presetIds::id));
            // A PARAM without an ID or a value is skipped on its own and the rest of the preset
            // still loads.
            if (id.isEmpty() || ! child->hasAttribute (presetIds::value))
                continue;

            // A value beyond the float range would load as an infinity: skipped like one.
            const double value = readNumberText (child->getStringAttribute (presetIds::value));
            // Written as "less than" so that NaN fails too. 1e39 is skipped, while a double just
            // above the largest float still rounds down to it. If an ID occurs twice, the later
            // value wins.
            if (std::abs (value) < largestFloatReadable)
                loaded.values[id] = (float) value;
        }
        else if (isElement (*child, presetIds::extra))
        {
            const auto id = child->getStringAttribute (presetIds::id);
            const auto value = child->getStringAttribute (presetIds::value);

            // Cuts a longer note to its first 800 characters. A missing value attribute gives an
            // empty note.
            if (id == presetIds::note)
                loaded.note = value.substring (0, longestStoredNote);
            else if (id == presetIds::tags)
                loaded.tags = splitTags (value);
            else if (isSessionValueId (id) != nullptr)
                loaded.extras[id] = value;
            // The version code is read by nothing yet; other IDs are ignored.
        }
    }

    snapshot = std::move (loaded);
    return true;
}

bool loadPresetFile (const juce::File& file, PresetSnapshot& snapshot)
{
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return false;

    auto tree = readPresetXml (file);
    // One more try, and only while the file is still there. A damaged file just fails twice.
    if (tree == nullptr && file.existsAsFile())
        tree = readPresetXml (file);   // another instance may be replacing it right now
    if (tree == nullptr)
        return false;

    return readSnapshotFromXml (*tree, file.getFileNameWithoutExtension(), snapshot);
}

//==============================================================================
std::unique_ptr<juce::XmlElement> createPresetXml (const juce::File& target, const PresetSnapshot& snapshot,
                                                   const juce::AudioProcessor* processor)
{
    auto root = std::make_unique<juce::XmlElement> (presetRootTag);
    root->setAttribute (presetIds::format, juce::String (presetFormatNumber));

    for (const auto& [id, value] : snapshot.values)
    {
        auto* param = root->createNewChildElement (presetIds::param);
        param->setAttribute (presetIds::id, id);
        // The processor may be null here. It is passed on so that a parameter's range can decide
        // how its number is written.
        param->setAttribute (presetIds::value, formatParameterValue (processor, id, value));
    }

    addExtra (*root, presetIds::name, snapshot.name);
    addExtra (*root, presetIds::note, snapshot.note);
    addExtra (*root, presetIds::tags, joinTags (snapshot.tags));

    const bool isDefault = isDefaultPresetFile (target);

    for (const auto& spec : getSessionValueSpecs())
    {
        // These rows are added from the stored Default further down. Writing them here as well
        // would give two elements with the same ID.
        if (isDefault && (spec.preservedInDefault || juce::String (spec.id) == presetIds::windowWidth))
            continue;
        // A session value the snapshot does not hold gets no element, rather than an empty one.
        const auto found = snapshot.extras.find (spec.id);
        if (found != snapshot.extras.end())
            addExtra (*root, spec.id, found->second);
    }

    addExtra (*root, presetIds::versionCode, juce::String (identity::versionNumber));

    if (isDefault)
    {
        // Only a positive width is stored; otherwise the element is left out.
        const int width = readDefaultWindowWidth();
        if (width > 0)
            addExtra (*root, presetIds::windowWidth, juce::String (width));

        std::unique_ptr<juce::XmlElement> oldDefault;
        // Kept apart from the pointer, because null can also mean that the read failed. The old
        // file is read at most once, and only if a row needs it.
        bool oldDefaultRead = false;
        for (const auto& spec : getSessionValueSpecs())
        {
            if (! spec.preservedInDefault || juce::String (spec.id) == presetIds::windowWidth)
                continue;
            if (! oldDefaultRead)
            {
                oldDefault = readPresetXml (target);
                oldDefaultRead = true;
            }
            // With no readable old Default there is nothing to preserve, and the snapshot's value
            // is not used in its place.
            if (oldDefault == nullptr)
                break;
            if (const auto* kept = findExtra (*oldDefault, spec.id))
                addExtra (*root, spec.id, kept->getStringAttribute (presetIds::value));
        }
    }

    return root;
}

namespace
{
    bool writeTree (const juce::File& target, const PresetSnapshot& snapshot, const juce::AudioProcessor* processor,
                    juce::int64 expectedTimeMs, juce::int64 expectedSize, bool asNewFile)
    {
        if (target.getFullPathName().isEmpty())
            return false;

        // Must happen before the write, because for the Default it reads the very file that is
        // about to be replaced.
        const auto tree = createPresetXml (target, snapshot, processor);

        const auto folder = target.getParentDirectory();
        // A folder that cannot be created ends the save before the preset itself is touched.
        if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
            if (createBankFolder (folder).failed())
                return false;

        return writePresetXmlSafely (target, *tree, expectedTimeMs, expectedSize, asNewFile);
    }
}

bool writePresetFile (const juce::File& target, const PresetSnapshot& snapshot,
                      const juce::AudioProcessor* processor, bool asNewFile)
{
    // No expected time or size: whatever stands at target is not compared with an earlier state.
    return writeTree (target, snapshot, processor, 0, -1, asNewFile);
}

bool writePresetFile (const juce::File& target, const PresetSnapshot& snapshot,
                      const juce::AudioProcessor* processor, juce::int64 expectedTimeMs, juce::int64 expectedSize)
{
    // A time of 0 would switch the check off: such a file cannot be the one the plan saw.
    if (expectedTimeMs == 0)
        return false;
    return writeTree (target, snapshot, processor, expectedTimeMs, expectedSize, false);
}

//==============================================================================
void setXmlExtraValue (juce::XmlElement& root, const juce::String& id, const juce::String& value)
{
    juce::XmlElement* first = nullptr;

    for (auto* child = root.getFirstChildElement(); child != nullptr;)
    {
        // Fetched first, because removing the child deletes it together with its link to the next
        // one.
        auto* next = child->getNextElement();
        if (isElement (*child, presetIds::extra) && child->getStringAttribute (presetIds::id) == id)
        {
            if (first == nullptr)
            {
                first = child;
                // The first match keeps its place in the tree and its other attributes. Of three
                // elements with this ID, the first gets the value and the other two are deleted,
                // so later readers find just one.
                first->setAttribute (presetIds::value, value);
            }
            else
            {
                root.removeChildElement (child, true);
            }
        }
        child = next;
    }

    if (first == nullptr)
        addExtra (root, id, value);
}

void setXmlExtraValue (juce::XmlElement& root, const juce::String& id, int value)
{
    setXmlExtraValue (root, id, juce::String (value));
}

bool setPresetNoteAndTags (const juce::File& file, const juce::String& note, const juce::StringArray& tags)
{
    // The callback edits the parsed tree directly, so parameters and unknown elements remain. It
    // answers false before changing anything if the root is a different one.
    return rewritePresetFile (file, [&] (juce::XmlElement& root)
    {
        if (! equalsIgnoreCaseAnyLocale (root.getTagName(), presetRootTag))
            return false;
        setXmlExtraValue (root, presetIds::note, applyModeNote (note));
        setXmlExtraValue (root, presetIds::tags, joinTags (tags));
        return true;
    });
}

bool setPresetInfo (const juce::File& file, const PresetSnapshot& snapshot)
{
    // Takes only name, note and tags from the snapshot; its parameter values are not written.
    // Unlike setPresetNoteAndTags, the note goes in exactly as the snapshot holds it.
    return rewritePresetFile (file, [&] (juce::XmlElement& root)
    {
        if (root.getTagName() != presetRootTag)
            return false;
        setXmlExtraValue (root, presetIds::name, snapshot.name);
        setXmlExtraValue (root, presetIds::note, snapshot.note);
        setXmlExtraValue (root, presetIds::tags, joinTags (snapshot.tags));
        return true;
    });
}
}
