// libFuzzer target: arbitrary bytes as a preset file. Beyond "no crash, no hang" it checks
// the promises the reader makes: the nesting guard never counts less than the parser nests,
// whatever was accepted writes back into bytes that are accepted again, a snapshot survives
// a write and a read unchanged, and the file path answers as the in-memory one does.

#include "FuzzSupport.h"
#include "presets/PresetFile.h"
#include "tests/support/XmlTreeDepth.h"

#include <cstdint>

namespace
{
    juce::File* presetFile = nullptr;

    [[noreturn]] void fail (const char* what) { q85fuzz::stop ("preset file", what); }

    bool sameSnapshot (const PresetSnapshot& a, const PresetSnapshot& b)
    {
        return a.name == b.name && a.note == b.note && a.tags == b.tags && a.values == b.values && a.extras == b.extras;
    }
}


extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    const auto root = q85fuzz::useTemporaryRoot ("preset file");
    presetFile = new juce::File (juce::File (root).getChildFile ("Fuzz.Q85Preset"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const int measured = q85p::measureXmlDepth (data, size);
    const auto tree = q85p::parsePresetBytes (data, size);

    PresetSnapshot fromMemory;
    bool loadsFromMemory = false;

    if (tree != nullptr)
    {
        if (measured > q85p::deepestPresetXml || q85test::xmlTreeDepth (*tree) > measured)
            fail ("the parser nested deeper than the guard counted");

        juce::MemoryBlock again;
        q85p::serialisePresetXml (*tree, again);
        if (q85p::parsePresetBytes (again.getData(), again.getSize()) == nullptr)
            fail ("an accepted tree written back was refused");

        loadsFromMemory = q85p::readSnapshotFromXml (*tree, "Fuzz", fromMemory);
        if (loadsFromMemory)
        {
            const auto written = q85p::createPresetXml ({}, fromMemory, nullptr);
            juce::MemoryBlock bytes;
            q85p::serialisePresetXml (*written, bytes);
            const auto back = q85p::parsePresetBytes (bytes.getData(), bytes.getSize());
            PresetSnapshot reread;
            if (back == nullptr || ! q85p::readSnapshotFromXml (*back, "Fuzz", reread) || ! sameSnapshot (fromMemory, reread))
                fail ("a loaded snapshot did not survive a write and a read");
        }
    }

    // The same bytes through a file.
    if (size > 0)
        presetFile->replaceWithData (data, size);
    else
        presetFile->deleteFile();

    PresetSnapshot fromFile;
    const bool loadsFromFile = q85p::loadPresetFile (*presetFile, fromFile);
    if (loadsFromFile != loadsFromMemory || (loadsFromFile && ! sameSnapshot (fromFile, fromMemory)))
        fail ("the file and the bytes read differently");

    return 0;
}
