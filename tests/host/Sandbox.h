#pragma once

#include <juce_core/juce_core.h>

namespace q85host
{
    /** A fresh temporary folder holding the plug-in's redirect root and a fake home folder.
        Created before any plug-in is loaded, so that loading one can never touch the real
        user's documents or settings; removed again on destruction unless kept. */
    class Sandbox
    {
    public:
        /** Creates the folders and points Q85TARV_ROOT, HOME and the XDG folders at them. */
        Sandbox();
        ~Sandbox();

        bool isValid() const noexcept { return base.isDirectory(); }
        juce::File getRoot() const { return base.getChildFile ("root"); }
        juce::File getHome() const { return base.getChildFile ("home"); }
        juce::File getBase() const { return base; }

        /** Keeps the folders on disk after the run, for inspection. */
        void keep() noexcept { keepOnDisk = true; }

        /** Every file and folder under the fake home, relative to it. */
        juce::StringArray listHomeContents() const;

    private:
        juce::File base;
        bool keepOnDisk = false;
    };
}
