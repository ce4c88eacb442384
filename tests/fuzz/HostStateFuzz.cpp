// libFuzzer target: arbitrary bytes as a host state chunk. An input that starts with "<" is
// XML text and gets the chunk's binary header around it, so the fuzzer can work on the XML
// itself; anything else goes to the restore as it is. Beyond "no crash, no hang" it checks
// two promises: a refused chunk changes nothing, and whatever was accepted saves again into
// a chunk that restores.

#include "FuzzSupport.h"
#include "processor/PluginProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace
{
    struct Observed
    {
        explicit Observed (PluginProcessor& p)
            : values (p.captureParameterValues()), record (p.getLoadedPresetInfo()), baseline (p.getPublishedBaseline()),
              width (p.restoredWidth.load()), state (p.valueTreeState.copyState().toXmlString())
        {
        }

        bool operator== (const Observed& o) const
        {
            return values == o.values && record.path == o.record.path && record.name == o.record.name
                && record.mtime == o.record.mtime && baseline == o.baseline && width == o.width && state == o.state;
        }

        ParameterValueMap values;
        LoadedPresetInfo record;
        ParameterValueMap baseline;
        int width;
        juce::String state;
    };

    PluginProcessor* processor = nullptr;

    [[noreturn]] void fail (const char* what) { q85fuzz::stop ("host state", what); }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Everything the processor writes goes below a temporary root.
    q85fuzz::useTemporaryRoot ("host state");

    juce::MessageManager::getInstance();  // this thread is the message thread
    processor = new PluginProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 70000)
        return 0;

    juce::MemoryBlock chunk;
    if (size > 0 && data[0] == '<')
    {
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);  // "VC2!"
        out.writeInt (static_cast<int> (size));
        out.write (data, size);
        out.writeByte (0);
    }
    else
    {
        chunk.append (data, size);
    }

    auto& p = *processor;
    const Observed before (p);
    const auto generation = p.restoreGeneration.load();

    p.setStateInformation (chunk.getData(), static_cast<int> (chunk.getSize()));

    if (p.restoreGeneration.load() == generation)
    {
        if (! (Observed (p) == before))
            fail ("a refused chunk changed the processor");
        return 0;
    }

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    if (saved.getSize() > 65536)
        fail ("an accepted chunk saved into one too large to restore");

    const auto accepted = p.restoreGeneration.load();
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    if (p.restoreGeneration.load() != accepted + 1)
        fail ("the processor's own output was refused");

    return 0;
}
