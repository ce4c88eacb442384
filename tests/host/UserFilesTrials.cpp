// Loading the plug-in must keep to the folder root it is given: nothing may appear in the
// user's documents or settings.

#include "PluginUnderTest.h"
#include "Sandbox.h"
#include "TrialSupport.h"

namespace q85host
{
namespace
{
    void checkUserFiles (TrialContext& context)
    {
        {
            // A host's whole round: scan, load, play, change a parameter, save and restore the
            // session, close.
            auto instance = createPreparedInstance (context, 48000.0, 512);
            if (instance == nullptr)
                return;
            processSilence (*instance, 4, 512);
            if (auto* drive = findParameterByName (*instance, context.getFormat(), "Drive"))
                drive->setValueNotifyingHost (0.5f);
            processSilence (*instance, 2, 512);
            juce::MemoryBlock state;
            instance->getStateInformation (state);
            instance->setStateInformation (state.getData(), (int) state.getSize());
            instance->releaseResources();
        }

        const auto home = context.sandbox.getHome();
        for (const char* folder : { "Documents/Vennox Traskel", ".config/Vennox Traskel", ".local/share/Vennox Traskel" })
            context.check (! home.getChildFile (folder).exists(),
                           juce::String ("the plug-in created $HOME/") + folder + " although its root was set to "
                               + context.sandbox.getRoot().getFullPathName());

        const auto created = context.sandbox.listHomeContents();
        context.check (created.isEmpty(), "files appeared in the (fake) home folder: " + created.joinIntoString (", "));
    }

    const TrialRegistration userFilesTrial ({ "user-files", "nothing is written outside the plug-in's redirected root",
                                              { Format::vst3, Format::lv2 }, checkUserFiles });
}
}
