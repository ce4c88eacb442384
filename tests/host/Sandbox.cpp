#include "Sandbox.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace q85host
{
    Sandbox::Sandbox()
    {
        const char* tmp = std::getenv ("TMPDIR");
        const std::string parent = tmp != nullptr && *tmp != 0 ? tmp : "/tmp";
        // The test runner points TMPDIR into the build tree, so a crashed run leaves its
        // sandbox there rather than in /tmp.
        juce::File (juce::String::fromUTF8 (parent.c_str())).createDirectory();
        std::string pattern = parent + "/q85-host-XXXXXX";
        if (::mkdtemp (pattern.data()) == nullptr)
            return;

        base = juce::File (juce::String::fromUTF8 (pattern.c_str()));
        getRoot().createDirectory();
        getHome().createDirectory();

        // The plug-in reads the root variable once, at its first folder look-up; everything that
        // might bypass it would land in the fake home, where the user-files trial looks.
        ::setenv ("Q85TARV_ROOT", getRoot().getFullPathName().toRawUTF8(), 1);
        ::setenv ("HOME", getHome().getFullPathName().toRawUTF8(), 1);
        for (const char* variable : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR", "XDG_CACHE_HOME", "LV2_PATH" })
            ::unsetenv (variable);

        // A desktop session has a runtime folder; without one, the settings tool that JUCE asks
        // about the theme on opening the display keeps its run-time file in ~/.cache instead.
        const auto runtime = base.getChildFile ("runtime");
        if (runtime.createDirectory())
        {
            ::chmod (runtime.getFullPathName().toRawUTF8(), 0700);
            ::setenv ("XDG_RUNTIME_DIR", runtime.getFullPathName().toRawUTF8(), 1);
        }
    }

    Sandbox::~Sandbox()
    {
        if (isValid() && ! keepOnDisk)
            base.deleteRecursively();
    }

    juce::StringArray Sandbox::listHomeContents() const
    {
        juce::StringArray result;
        const auto home = getHome();
        // Hidden entries count too: a settings folder under ~/.config is exactly what to catch.
        for (const auto& entry : juce::RangedDirectoryIterator (home, true, "*", juce::File::findFilesAndDirectories))
            result.add (entry.getFile().getRelativePathFrom (home));
        result.sort (false);
        return result;
    }
}
