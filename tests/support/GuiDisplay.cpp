#include "GuiDisplay.h"

#include "MessagePump.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <dlfcn.h>

namespace q85test
{
    bool hasDisplay()
    {
        // Asked of Xlib itself (loaded as JUCE loads it), so that a stale DISPLAY counts as none.
        static const bool available = [] {
            const char* name = std::getenv ("DISPLAY");
            if (name == nullptr || *name == 0)
                return false;
            void* xlib = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            if (xlib == nullptr)
                return false;
            using OpenDisplay = void* (*) (const char*);
            using CloseDisplay = int (*) (void*);
            auto open = reinterpret_cast<OpenDisplay> (::dlsym (xlib, "XOpenDisplay"));
            auto close = reinterpret_cast<CloseDisplay> (::dlsym (xlib, "XCloseDisplay"));
            bool opened = false;
            if (open != nullptr && close != nullptr)
                if (void* display = open (name))
                {
                    opened = true;
                    close (display);
                }
            ::dlclose (xlib);
            return opened;
        }();
        return available;
    }

    namespace
    {
        // JUCE reads its X connection only when the socket is readable; events that an Xlib call
        // pulled in on the way (a reply it waited for) sit in Xlib's queue until more bytes come.
        // Under load a window's MapNotify can wait there for good, so every 50 ms a second
        // connection sends each window an event of no meaning, which wakes the reading.
        void nudgeOpenWindows()
        {
            struct Xlib
            {
                using OpenDisplay = Display* (*) (const char*);
                using InternAtom = Atom (*) (Display*, const char*, Bool);
                using SendEvent = Status (*) (Display*, Window, Bool, long, XEvent*);
                using Flush = int (*) (Display*);

                Display* display = nullptr;
                Atom wake = None;
                SendEvent send = nullptr;
                Flush flush = nullptr;

                Xlib()
                {
                    void* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
                    if (library == nullptr)
                        return;
                    auto open = reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay"));
                    auto intern = reinterpret_cast<InternAtom> (::dlsym (library, "XInternAtom"));
                    send = reinterpret_cast<SendEvent> (::dlsym (library, "XSendEvent"));
                    flush = reinterpret_cast<Flush> (::dlsym (library, "XFlush"));
                    if (open == nullptr || intern == nullptr || send == nullptr || flush == nullptr)
                        return;
                    display = open (std::getenv ("DISPLAY"));
                    if (display != nullptr)
                        wake = intern (display, "_Q85_TEST_WAKE", False);
                }
            };
            static Xlib xlib;   // kept open for the process: the display outlives every window
            static juce::uint32 last = 0;

            const auto now = juce::Time::getMillisecondCounter();
            if (xlib.display == nullptr || now - last < 50)
                return;
            last = now;
            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            {
                XEvent event {};
                event.xclient.type = ClientMessage;
                event.xclient.window = (Window) (std::uintptr_t) juce::ComponentPeer::getPeer (i)->getNativeHandle();
                event.xclient.message_type = xlib.wake;
                event.xclient.format = 32;
                // An empty mask sends the event to the client that made the window: JUCE.
                xlib.send (xlib.display, event.xclient.window, False, 0, &event);
            }
            xlib.flush (xlib.display);
        }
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
