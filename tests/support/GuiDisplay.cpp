#include "GuiDisplay.h"

#include "MessagePump.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <dlfcn.h>

namespace q85test
{
    namespace
    {
        /** The few Xlib calls the tests make themselves, loaded as JUCE loads Xlib (no link-time
            dependency); all null when the library is missing. */
        struct Xlib
        {
            Display* (*open) (const char*) = nullptr;
            int (*close) (Display*) = nullptr;
            Atom (*intern) (Display*, const char*, Bool) = nullptr;
            Status (*send) (Display*, Window, Bool, long, XEvent*) = nullptr;
            int (*flush) (Display*) = nullptr;

            static const Xlib& get()
            {
                static const Xlib loaded = []
                {
                    Xlib x;
                    void* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
                    if (library == nullptr)
                        return x;
                    x.open = reinterpret_cast<decltype (x.open)> (::dlsym (library, "XOpenDisplay"));
                    x.close = reinterpret_cast<decltype (x.close)> (::dlsym (library, "XCloseDisplay"));
                    x.intern = reinterpret_cast<decltype (x.intern)> (::dlsym (library, "XInternAtom"));
                    x.send = reinterpret_cast<decltype (x.send)> (::dlsym (library, "XSendEvent"));
                    x.flush = reinterpret_cast<decltype (x.flush)> (::dlsym (library, "XFlush"));
                    if (x.open == nullptr || x.close == nullptr || x.intern == nullptr || x.send == nullptr || x.flush == nullptr)
                        return Xlib {};
                    return x;
                }();
                return loaded;
            }
        };

        // JUCE reads its X connection only when the socket is readable; events that an Xlib call
        // pulled in on the way (a reply it waited for) sit in Xlib's queue until more bytes come.
        // Under load a window's MapNotify can wait there for good, so every 50 ms a second
        // connection sends each window an event of no meaning, which wakes the reading.
        void nudgeOpenWindows()
        {
            const auto& xlib = Xlib::get();
            // Kept open for the process: the display outlives every window.
            static Display* const display = xlib.open != nullptr ? xlib.open (std::getenv ("DISPLAY")) : nullptr;
            static const Atom wake = display != nullptr ? xlib.intern (display, "_Q85_TEST_WAKE", False) : None;
            static juce::uint32 last = 0;

            const auto now = juce::Time::getMillisecondCounter();
            if (display == nullptr || now - last < 50)
                return;
            last = now;
            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            {
                XEvent event {};
                event.xclient.type = ClientMessage;
                event.xclient.window = (Window) (std::uintptr_t) juce::ComponentPeer::getPeer (i)->getNativeHandle();
                event.xclient.message_type = wake;
                event.xclient.format = 32;
                // An empty mask sends the event to the client that made the window: JUCE.
                xlib.send (display, event.xclient.window, False, 0, &event);
            }
            xlib.flush (display);
        }
    }

    bool hasDisplay()
    {
        // Asked of Xlib itself, so that a stale DISPLAY counts as none.
        static const bool available = [] {
            const char* name = std::getenv ("DISPLAY");
            const auto& xlib = Xlib::get();
            if (name == nullptr || *name == 0 || xlib.open == nullptr)
                return false;
            Display* display = xlib.open (name);
            if (display == nullptr)
                return false;
            xlib.close (display);
            return true;
        }();
        return available;
    }

    bool runsUnderCi()
    {
        const char* ci = std::getenv ("CI");
        return ci != nullptr && *ci != 0;
    }

    void DesktopWindow::Frame::resized()
    {
        for (auto* child : getChildren())
            child->setBounds (getLocalBounds());
    }

    DesktopWindow::DesktopWindow (juce::Component& contentToShow, juce::Rectangle<int> screenBounds)
        : content (contentToShow)
    {
        frame.setOpaque (true);
        frame.addAndMakeVisible (content);
        frame.setBounds (screenBounds);
        frame.addToDesktop (juce::ComponentPeer::windowHasTitleBar | juce::ComponentPeer::windowAppearsOnTaskbar);
        frame.setVisible (true);
        nudgeWindowEvents = &nudgeOpenWindows;
    }

    DesktopWindow::~DesktopWindow()
    {
        frame.removeFromDesktop();
        frame.removeChildComponent (&content);
    }

    bool DesktopWindow::waitUntilShowing()
    {
        return pumpMessagesWithin (5000, [this] { return frame.getPeer() != nullptr && frame.mapped; });
    }
}
