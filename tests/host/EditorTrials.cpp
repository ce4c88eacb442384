// The editor as a host opens it: in a window of the host's, at its default size, drawing the
// product's background and rules, and going away cleanly, also while audio renders on another
// thread. The picture is read back from the X server, since the plug-in draws into a child
// window of its own.

#include "HostWindow.h"
#include "PluginUnderTest.h"
#include "TrialSupport.h"
#include "XWindowGrab.h"
#include "tests/support/MessagePump.h"

#include <atomic>
#include <thread>

namespace q85host
{
namespace
{
    /** Blocks of silence on a thread of its own until it is stopped. */
    class RenderThread
    {
    public:
        RenderThread (juce::AudioPluginInstance& instanceToRun, int blockSizeToUse)
            : instance (instanceToRun), blockSize (blockSizeToUse), thread ([this] { run(); })
        {
        }

        ~RenderThread() { stop(); }

        void stop()
        {
            running = false;
            if (thread.joinable())
                thread.join();
        }

        int blocksRendered() const noexcept { return blocks.load(); }

    private:
        void run()
        {
            const auto channels = juce::jmax (instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::MidiBuffer midi;
            while (running)
            {
                buffer.clear();
                instance.processBlock (buffer, midi);
                ++blocks;
                std::this_thread::yield();
            }
        }

        juce::AudioPluginInstance& instance;
        const int blockSize;
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread thread;
    };

    /** Opens the editor, looks at it, and deletes it; true when it could be looked at. */
    bool openLookAndClose (TrialContext& context, juce::AudioPluginInstance& instance, const juce::String& pictureName)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
        if (! context.check (editor != nullptr, "the plug-in made no editor"))
            return false;

        context.checkEqual ("editor width", 780, editor->getWidth());
        context.checkEqual ("editor height", 577, editor->getHeight());

        bool looked = false;
        {
            HostWindow window (*editor);
            if (context.check (window.waitUntilShowing(), "the editor's window was never mapped"))
            {
                // The plug-in paints on its own timers: wait until the picture shows the editor.
                juce::Image picture;
                EditorPictureFacts facts;
                q85test::pumpMessagesWithin (5000, [&]
                {
                    picture = grabXWindow (window.nativeWindow());
                    facts = examineEditorPicture (picture);
                    return facts.looksLikeTheEditor();
                });

                // A picture that could not be taken fails the checks below.
                const auto file = context.outputFolder.getChildFile (pictureName + ".png");
                context.check (writePicture (picture, file) || ! picture.isValid(), "could not write " + file.getFullPathName());
                context.note (pictureName + ": " + facts.describe() + ", " + file.getFullPathName());
                context.checkEqual ("picture width", 780, facts.width);
                context.checkEqual ("picture height", 577, facts.height);
                context.check (facts.looksLikeTheEditor(),
                               "the editor's picture is not mostly its base colour with something drawn on it: " + facts.describe());
                looked = true;
            }

            // As hosts do: the editor goes first, then the window it was embedded in (JUCE's
            // embedding fails on an X error when the window goes first, whatever the editor).
            window.removeChildComponent (editor.get());
            editor.reset();
            q85test::pumpMessagesFor (50);   // what the editor left queued runs while the instance lives
        }
        return looked;
    }

    void checkEditor (TrialContext& context)
    {
        if (! canOpenWindows (context))
            return;

        const auto format = juce::String (formatKey (context.getFormat()));
        {
            auto instance = context.createInstance (48000.0, 512);
            if (instance == nullptr)
                return;
            context.check (instance->hasEditor(), "the plug-in says it has no editor");
            openLookAndClose (context, *instance, "editor-" + format);
        }

        // Opened and closed while a host thread renders, twice, as a user does while playing.
        auto instance = context.createInstance (48000.0, 512);
        if (instance == nullptr)
            return;
        prepare (*instance, 48000.0, 512);
        {
            RenderThread rendering (*instance, 512);
            for (int round = 0; round < 2; ++round)
                openLookAndClose (context, *instance, "editor-" + format + "-rendering-" + juce::String (round + 1));
            rendering.stop();
            context.check (rendering.blocksRendered() > 0, "no block was rendered meanwhile");
        }
        instance->releaseResources();
    }

    const TrialRegistration editorTrial ({ "editor", "the editor opens in a host window at 780 x 577 and closes cleanly, also while rendering",
                                           { Format::vst3, Format::lv2 }, checkEditor });
}
}
