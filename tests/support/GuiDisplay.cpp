#include "GuiDisplay.h"

#include "MessagePump.h"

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
