// The host state as a host keeps it: saved from one instance, restored into a new one.

#include "PluginUnderTest.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    // Carries a changed Drive value from one instance to another through the saved state alone.
    // The first instance lives in the inner scope and is destroyed before the second is created,
    // so only the memory block passes between them.
    void checkStateRestoresIntoANewInstance (TrialContext& context)
    {
        constexpr double sampleRate = 48000.0;
        constexpr int blockSize = 512;
        const auto format = context.getFormat();

        juce::MemoryBlock state;
        {
            auto first = createPreparedInstance (context, sampleRate, blockSize);
            if (first == nullptr)
                return;

            auto* drive = findParameterByName (*first, format, "Drive");
            if (! context.check (drive != nullptr, "no parameter named \"Drive\""))
                return;

            drive->beginChangeGesture();
            drive->setValueNotifyingHost (drive->getValueForText ("12"));
            drive->endChangeGesture();
            // Runs blocks before saving, so that the change has reached the plug-in and is part of
            // the state it hands out.
            processSilence (*first, 2, blockSize);
            // Shows that the value was in place before the save, so a failure at the end points to
            // saving or restoring.
            context.checkEqual ("Drive before saving", "12.0 dB", drive->getCurrentValueAsText());

            first->getStateInformation (state);
            context.check (state.getSize() > 0, "the saved state is empty");
            first->releaseResources();
        }

        auto second = createPreparedInstance (context, sampleRate, blockSize);
        if (second == nullptr)
            return;

        auto* drive = findParameterByName (*second, format, "Drive");
        if (! context.check (drive != nullptr, "no parameter named \"Drive\" in the new instance"))
            return;
        // Noted without a check. If it already read 12.0 dB, the last comparison could not tell a
        // restored value from the default.
        context.note ("Drive of the new instance before restoring: " + drive->getCurrentValueAsText());

        second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        processSilence (*second, 2, blockSize);
        context.checkEqual ("Drive after restoring", "12.0 dB", drive->getCurrentValueAsText());
        second->releaseResources();
    }

    const TrialRegistration stateTrial ({ "state-round-trip", "set Drive to 12, save the host state, restore it into a new instance",
                                          { Format::vst3 }, checkStateRestoresIntoANewInstance });
}
}
