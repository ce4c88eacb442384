// Every test process gets a fresh temporary root for the plug-in's folders (bank, settings,
// guides, Trash) before anything reads them, and removes it afterwards.

#include "platform/Folders.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/q85-test-XXXXXX";
    if (::mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("mkdtemp");
        return 2;
    }
    ::setenv (platform::rootVariableName(), pattern.c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (std::getenv ("Q85_KEEP_TEST_ROOT") == nullptr)
        juce::File (pattern).deleteRecursively();

    return result;
}
