/*
 * Shows a plug-in's editor in a native X window, so that a trial can wait for it to appear and
 * read its picture. The constructor takes the size from the editor before it creates the native
 * window, and waitUntilShowing() then pumps messages until the X server reports that window
 * viewable. canOpenWindows() is meant to be asked first, since all of this needs a display.
 */
#pragma once

#include "HostTrial.h"
#include "XWindowGrab.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>

namespace q85host
{
    /** The host's window around the plug-in's editor. */
    class HostWindow : public juce::Component
    {
    public:
        explicit HostWindow (juce::AudioProcessorEditor& editorToShow, juce::Point<int> position = { 80, 80 }) : editor (editorToShow)
        {
            setOpaque (true);
            addAndMakeVisible (editor);
            setBounds (editor.getBounds().withPosition (position));
            addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
            setVisible (true);
        }

        ~HostWindow() override { removeFromDesktop(); }

        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
        /* Keeps the window at the editor's size when the editor resizes itself. */
        void childBoundsChanged (juce::Component*) override { setSize (editor.getWidth(), editor.getHeight()); }

        bool waitUntilShowing()
        {
            /* The peer is tested first because nativeWindow() dereferences it. */
            return q85test::pumpMessagesWithin (5000, [this] { return getPeer() != nullptr && isXWindowViewable (nativeWindow()); });
        }

        std::uintptr_t nativeWindow() { return (std::uintptr_t) getPeer()->getNativeHandle(); }

    private:
        /* Not owned. It may be deleted before the window once it has been removed as a child. */
        juce::AudioProcessorEditor& editor;
    };

    /** True when there is a display to open the editor on; without one, a failure on CI and a
        note elsewhere. */
    inline bool canOpenWindows (TrialContext& context)
    {
        if (hasXDisplay())
            return true;
        /* An empty CI variable counts as unset. */
        const char* ci = std::getenv ("CI");
        if (ci != nullptr && *ci != 0)
            context.fail ("no X display (run the tests through scripts/test.sh)");
        else
            context.note ("no X display: nothing to open the editor on");
        return false;
    }
}
