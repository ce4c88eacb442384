// Hosts create and delete instances in quick succession (a plug-in scan, undo of an insert,
// a session load). Each must come and go cleanly, also while work it queued is still pending.

#include "PluginUnderTest.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    void checkLifecycle (TrialContext& context)
    {
        constexpr int rounds = 20;
        for (int round = 0; round < rounds; ++round)
        {
            // Deleted straight away, as a scan does.
            if (context.createInstance (48000.0, 512) == nullptr)
                return;

            // Played, its state saved and given back, then deleted at once.
            auto instance = createPreparedInstance (context, 48000.0, 512);
            if (instance == nullptr)
                return;
            processSilence (*instance, 1, 512);
            juce::MemoryBlock state;
            instance->getStateInformation (state);
            instance->setStateInformation (state.getData(), (int) state.getSize());
            processSilence (*instance, 1, 512);
            instance->releaseResources();
        }
        context.note (juce::String (rounds * 2) + " instances created and deleted");
    }

    const TrialRegistration lifecycleTrial ({ "lifecycle", "instances created and deleted in quick succession",
                                              { Format::vst3, Format::lv2 }, checkLifecycle });
}
}
