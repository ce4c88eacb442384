#pragma once

// Small helpers shared by the snapshot, A/B slot and host-state tests.

#include "shared/ParameterIds.h"
#include "processor/PluginProcessor.h"

#include "support/MainBuses.h"
#include "support/OutputWatch.h"
#include "support/ProcessorParameters.h"
#include "support/TestNoise.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace statetest
{
    namespace ids = q85p::ids;

    using q85test::get;
    using q85test::parameter;
    using q85test::set;
    using q85test::valueForText;

    /** A processor on the layout (in and out), prepared as a host prepares it. */
    inline std::unique_ptr<PluginProcessor> preparedProcessor (const juce::AudioChannelSet& layout = juce::AudioChannelSet::stereo(),
                                                               double rate = 48000.0, int blockSize = 512)
    {
        auto p = std::make_unique<PluginProcessor>();
        EXPECT_TRUE (p->setBusesLayout (q85test::mainBuses (layout))) << layout.getDescription();
        p->setRateAndBufferSizeDetails (rate, blockSize);
        p->prepareToPlay (rate, blockSize);
        return p;
    }

    using q85test::noise;
    using q85test::OutputWatch;

    /** The slots as a new processor has them, whatever the Default did at construction. */
    inline void clearSlots (PluginProcessor& p)
    {
        auto& s = p.abSlots;
        for (int i = 0; i < 2; ++i)
        {
            s.slot[i] = {};
            s.filled[i] = false;
            s.startedFrom[i] = "INIT";
            s.baseline[i].clear();
            s.preset[i] = {};
        }
        s.active = 0;
    }

    /** A test of a new processor whose A/B slots are blank, whatever the Default did. */
    struct ProcessorWithBlankSlots : ::testing::Test
    {
        ProcessorWithBlankSlots() { clearSlots (p); }
        PluginProcessor p;
    };

    /** Counts what the host hears: value changes and gesture starts. */
    struct HostEars : juce::AudioProcessorListener
    {
        explicit HostEars (PluginProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostEars() override { processor.removeListener (this); }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }

        PluginProcessor& processor;
        int changes = 0;
        int gestures = 0;
    };

    inline juce::MemoryBlock save (PluginProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return block;
    }

    inline void restore (PluginProcessor& p, const juce::MemoryBlock& block)
    {
        p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
    }

    /** The chunk layout a host stores: magic, text length, the text, a 0 byte. */
    inline juce::MemoryBlock chunkFromText (const std::string& xmlText)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356);
        out.writeInt (static_cast<int> (xmlText.size()));
        out.write (xmlText.data(), xmlText.size());
        out.writeByte (0);
        out.flush();
        return block;
    }

    inline std::unique_ptr<juce::XmlElement> parseChunk (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), static_cast<int> (block.getSize()));
    }

    inline juce::MemoryBlock chunkFromXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }
}
