// The editor's size as a host sees it: it opens at the width a state stored, a host's resize
// keeps 780:577 within the limits, a restored width is followed in the first two seconds after
// opening and not later, and a resize of the user's reaches the host as a change of state that
// the saved state then holds. The plug-in's size is read from the X server's picture, since in
// LV2 hosts the rest of a larger host window stays black.

#include "HostWindow.h"
#include "Lv2BundleFacts.h"
#include "PluginUnderTest.h"
#include "TrialSupport.h"
#include "tests/support/StateNotices.h"

#include <cmath>

namespace q85host
{
namespace
{
    constexpr int blockSize = 512;

    /** The instance's editor in a host window at the screen's corner, with the time it opened. */
    class OpenEditor
    {
    public:
        explicit OpenEditor (juce::AudioPluginInstance& instanceToShow)
            : instance (instanceToShow), editor (instance.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            window = std::make_unique<HostWindow> (*editor, juce::Point<int> (0, 0));   // the largest size still fits the screen
            shown = window->waitUntilShowing();
        }

        ~OpenEditor()
        {
            // As hosts do: the editor goes first, then its window.
            if (window != nullptr)
                window->removeChildComponent (editor.get());
            editor.reset();
            q85test::pumpMessagesFor (50);
            window.reset();
        }

        bool isShowing() const noexcept { return shown; }
        juce::uint32 millisecondsOpen() const { return juce::Time::getMillisecondCounter() - openedAt; }

        /** The host sets its editor's size, as a user dragging the host's window corner would. */
        void hostResize (int width, int height) { editor->setSize (width, height); }

        /** The plug-in's editor as the screen shows it, or an empty area. */
        juce::Rectangle<int> pluginArea()
        {
            picture = grabXWindow (window->nativeWindow());
            const auto facts = examineEditorPicture (picture);
            // Not the share of the base colour: in LV2 hosts the rest of a larger window is black.
            // Nothing of the editor is smaller than 300 x 200, even clipped by a host's window.
            const bool drawn = facts.otherPixels >= 200 && facts.editorArea.getWidth() >= 300 && facts.editorArea.getHeight() >= 200;
            return drawn ? facts.editorArea : juce::Rectangle<int>();
        }

        /** Writes the last picture looked at into the folder, as name.png. */
        void savePicture (TrialContext& context, const juce::String& name) const
        {
            const auto file = context.outputFolder.getChildFile (name + ".png");
            context.check (writePicture (picture, file), "could not write " + file.getFullPathName());
        }

        /** Pumps messages and runs silent blocks (LV2 instances send their notices from their
            audio) until the predicate holds or the time is up; true when it held. */
        bool waitFor (int milliseconds, const std::function<bool()>& done)
        {
            return q85test::pumpMessagesWithin (milliseconds, done, [this] { processSilence (instance, 1, blockSize); });
        }

        /** The plug-in's size once it has changed from `before` (given a second for that) and
            then stopped changing; the last one seen when it does not settle. */
        juce::Rectangle<int> settledArea (juce::Rectangle<int> before = {}, int milliseconds = 3000)
        {
            if (! before.isEmpty())
                waitFor (1000, [&] { const auto now = pluginArea(); return ! now.isEmpty() && now != before; });
            // Half a second unchanged: a large editor takes a while to paint all of itself.
            juce::Rectangle<int> last, now;
            auto changedAt = juce::Time::getMillisecondCounter();
            waitFor (milliseconds, [&]
            {
                now = pluginArea();
                if (now.isEmpty() || now != last)
                    changedAt = juce::Time::getMillisecondCounter();
                last = now;
                return juce::Time::getMillisecondCounter() - changedAt >= 500;
            });
            return now;
        }

    private:
        juce::AudioPluginInstance& instance;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<HostWindow> window;
        juce::Image picture;
        const juce::uint32 openedAt = juce::Time::getMillisecondCounter();
        bool shown = false;
    };

    juce::String sizeText (juce::Rectangle<int> r) { return juce::String (r.getWidth()) + " x " + juce::String (r.getHeight()); }

    std::unique_ptr<juce::AudioPluginInstance> preparedInstance (TrialContext& context)
    {
        auto instance = context.createInstance (48000.0, blockSize);
        if (instance != nullptr)
            prepare (*instance, 48000.0, blockSize);
        return instance;
    }

    void checkEditorSize (TrialContext& context)
    {
        if (! canOpenWindows (context))
            return;

        if (context.getFormat() == Format::lv2)
            if (const auto& facts = context.plugin.getLv2Facts())
                context.check (facts->uiResizes, "the LV2 UI does not list ui:resize, so hosts will not resize it");

        // The limits the plug-in takes from this screen.
        const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        if (! context.check (display != nullptr, "the host sees no display"))
            return;
        const int maxWidth = juce::jmin (3120, (int) (0.9f * (float) display->userArea.getWidth()));
        const int maxHeight = juce::jmin (2308, (int) (0.9f * (float) display->userArea.getHeight()));

        juce::MemoryBlock resizedState;
        int resizedWidth = 0;
        {
            auto instance = preparedInstance (context);
            if (instance == nullptr)
                return;
            q85test::StateNotices notices (*instance);
            OpenEditor view (*instance);
            if (! context.check (view.isShowing(), "the editor's window was never mapped"))
                return;
            auto opened = view.settledArea();
            context.check (opened.getWidth() == 780 && opened.getHeight() == 577, "opened at " + sizeText (opened) + ", not 780 x 577");

            // Host sizes off the aspect and past the limits: the plug-in keeps its aspect and limits.
            struct HostSize { const char* what; int width, height; };
            const HostSize hostSizes[] = { { "wide", 1200, 700 }, { "tall", 500, 800 },
                                           { "past the largest", maxWidth + 10, maxHeight + 8 }, { "below the least", 200, 150 } };
            for (const auto& size : hostSizes)
            {
                // An LV2 host's window clips an editor larger than itself, so the picture cannot show it.
                if (context.getFormat() == Format::lv2 && size.width < 410)
                    continue;
                view.hostResize (size.width, size.height);
                const auto area = view.settledArea (opened);
                opened = area;
                const auto what = juce::String ("host size ") + size.what + " (" + juce::String (size.width) + " x "
                                + juce::String (size.height) + "): the plug-in is " + sizeText (area);
                context.note (what);
                view.savePicture (context, "editor-size-" + juce::String (formatKey (context.getFormat())) + "-" + juce::String (size.width));
                context.check (std::abs (area.getWidth() * 577.0 / 780.0 - area.getHeight()) <= 1.0, what + ", off 780:577");
                context.check (area.getWidth() >= 410 && area.getHeight() >= 303 && area.getWidth() <= maxWidth
                                   && area.getHeight() <= maxHeight,
                               what + ", outside 410 x 303 to " + juce::String (maxWidth) + " x " + juce::String (maxHeight));
            }

            // Later than two seconds after opening a resize is the user's, and the host hears of it.
            view.waitFor (5000, [&] { return view.millisecondsOpen() > 2300; });
            const int noticesBefore = notices.count;
            view.hostResize (1000, 739);
            resizedWidth = view.settledArea (opened).getWidth();
            context.check (std::abs (resizedWidth - 1000) <= 1, "a host size of 1000 x 739 gave a width of " + juce::String (resizedWidth));
            context.check (view.waitFor (3000, [&] { return notices.count > noticesBefore; }),
                           "the host heard of no change of state after the resize");
            instance->getStateInformation (resizedState);
        }

        // The saved state holds the width: an instance given it opens at it.
        {
            auto instance = preparedInstance (context);
            if (instance == nullptr)
                return;
            instance->setStateInformation (resizedState.getData(), (int) resizedState.getSize());
            OpenEditor view (*instance);
            if (context.check (view.isShowing(), "the editor's window was never mapped"))
                context.checkEqual ("width opened from the saved state", resizedWidth, view.settledArea().getWidth());
        }

        // A restore at once after opening is followed within two seconds; one later is not.
        struct Restore { const char* what; int afterMs; bool followed; };
        for (const auto& restore : { Restore { "a restore at once", 0, true }, Restore { "a restore after 2.5 s", 2500, false } })
        {
            auto instance = preparedInstance (context);
            if (instance == nullptr)
                return;
            OpenEditor view (*instance);
            if (! context.check (view.isShowing(), "the editor's window was never mapped"))
                return;
            view.waitFor (5000, [&] { return view.millisecondsOpen() >= (juce::uint32) restore.afterMs && view.pluginArea().getWidth() == 780; });
            instance->setStateInformation (resizedState.getData(), (int) resizedState.getSize());
            context.note (juce::String (restore.what) + " at " + juce::String ((int) view.millisecondsOpen()) + " ms, the plug-in at "
                          + sizeText (view.pluginArea()));
            const bool reached = view.waitFor (2000, [&] { return view.pluginArea().getWidth() == resizedWidth; });
            if (restore.followed)
                context.check (reached, juce::String (restore.what) + " was not followed within 2 s");
            context.checkEqual (juce::String (restore.what) + ": width", restore.followed ? resizedWidth : 780,
                                view.settledArea().getWidth());
        }
    }

    const TrialRegistration editorSizeTrial ({ "editor-size", "the editor opens at the stored width, keeps 780:577 in the limits "
                                               "on host resizes, follows a restored width only at first, and hands a later width to the host",
                                               { Format::vst3, Format::lv2 }, checkEditorSize });
}
}
