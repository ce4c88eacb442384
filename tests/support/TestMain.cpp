// Every test process gets a fresh temporary root for the plug-in's folders (bank, settings,
// guides, Trash) before anything reads them, and removes it afterwards. Each test starts with
// that root empty and no help-line hook, so a binary run whole behaves as CTest's
// one-test-per-process runs do (state read once per process is the exception).

#include "platform/Folders.h"
#include "ui/editor/PaletteOwners.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
    // Before each test: every file and test-made folder under the root goes; the program's own
    // folders stay (empty, writable), since the program makes them once per process.
    class FreshStatePerTest : public testing::EmptyTestEventListener
    {
    public:
        void OnTestStart (const testing::TestInfo&) override
        {
            const juce::Array<juce::File> kept { platform::presetBankFolder(), platform::userGuidesFolder(),
                                                 platform::settingsFolder(), platform::trashFolder() };
            empty (platform::redirectRoot(), kept);
            q85p::helpLinesEnabledHook() = nullptr;   // an editor installs it for the process
        }

    private:
        static void empty (const juce::File& folder, const juce::Array<juce::File>& kept)
        {
            folder.setReadOnly (false);
            for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                            juce::File::FollowSymlinks::no))
            {
                const bool holdsKept = std::any_of (kept.begin(), kept.end(), [&] (const juce::File& k) {
                    return k == child || k.isAChildOf (child);
                });
                if (holdsKept && child.isDirectory() && ! child.isSymbolicLink())
                    empty (child, kept);
                else
                    child.deleteRecursively (false);
            }
        }
    };
}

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
    testing::UnitTest::GetInstance()->listeners().Append (new FreshStatePerTest());

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (std::getenv ("Q85_KEEP_TEST_ROOT") == nullptr)
        juce::File (pattern).deleteRecursively();

    return result;
}
