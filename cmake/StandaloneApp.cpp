// The Standalone application of the plug-in: JUCE's own window around the processor, started
// only where there is a display to put it on. Without one JUCE's window looks up the primary
// display, finds none and dereferences the null it gets; this application says what is missing
// and ends instead. Built into the Standalone target alone, which defines
// JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP so that JUCE's own application class is left out.

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <cstdio>

namespace
{
    /** The exit status when there is no display: the program could not do its job. */
    constexpr int noDisplayStatus = 2;

    class StandaloneApp final : public juce::JUCEApplication
    {
    public:
        StandaloneApp()
        {
            juce::PropertiesFile::Options options;
            options.applicationName = getApplicationName();
            options.filenameSuffix = ".settings";
            options.folderName = "~/.config";
            properties.setStorageParameters (options);
        }

        const juce::String getApplicationName() override    { return juce::CharPointer_UTF8 (JucePlugin_Name); }
        const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
        bool moreThanOneInstanceAllowed() override          { return true; }
        void anotherInstanceStarted (const juce::String&) override {}

        void initialise (const juce::String&) override
        {
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            {
                std::fprintf (stderr, "%s: no display to open the window on (is DISPLAY set?). "
                                      "The LV2 and VST3 plug-ins do not need one.\n",
                              getApplicationName().toRawUTF8());
                setApplicationReturnValue (noDisplayStatus);
                quit();
                return;
            }

            window = std::make_unique<juce::StandaloneFilterWindow> (
                getApplicationName(),
                juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
                properties.getUserSettings(), false);
            window->setVisible (true);
        }

        void shutdown() override
        {
            window = nullptr;
            properties.saveIfNeeded();
        }

        void systemRequestedQuit() override
        {
            if (window != nullptr)
                window->pluginHolder->savePluginState();
            quit();
        }

    private:
        juce::ApplicationProperties properties;
        std::unique_ptr<juce::StandaloneFilterWindow> window;
    };
}

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new StandaloneApp(); }
