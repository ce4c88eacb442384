/*
 * Works out the base folders once, the first time a folder is asked for, and gives the same
 * answers for the rest of the process. One environment variable can put documents, config and data
 * under a single root; without it each comes from its own XDG variable, with a fallback in the
 * home folder. For documents, the user-dirs.dirs file is consulted between those two. The product,
 * settings and Trash folders only append names to these bases, and no folder is created here.
 */
#include "platform/Folders.h"

#include "shared/PluginIdentity.h"

#include <cstdlib>

namespace platform
{
namespace
{
    juce::String environmentValue (const char* name)
    {
        const char* value = std::getenv (name);
        // An unset variable and an empty one both come back as an empty string, which the
        // absolute-path tests of the callers reject.
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }

    juce::File homeFolder()
    {
        const auto home = environmentValue ("HOME");
        return juce::File::isAbsolutePath (home) ? juce::File (home)
                                                 : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    }

    // An XDG base folder: the variable when it holds an absolute path, else the fallback in $HOME.
    juce::File xdgBaseFolder (const char* variable, const char* fallback)
    {
        const auto value = environmentValue (variable);
        if (juce::File::isAbsolutePath (value))
            return juce::File (value);
        return homeFolder().getChildFile (fallback);
    }

    // XDG_DOCUMENTS_DIR from user-dirs.dirs: a line XDG_DOCUMENTS_DIR="$HOME/Documents".
    juce::File xdgDocumentsFolder()
    {
        const auto fromEnvironment = environmentValue ("XDG_DOCUMENTS_DIR");
        if (juce::File::isAbsolutePath (fromEnvironment))
            return juce::File (fromEnvironment);

        const auto userDirs = xdgBaseFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("user-dirs.dirs");
        juce::StringArray lines;
        // A file that is missing or unreadable loads as an empty string, so the loop finds no
        // match and the Documents fallback applies.
        lines.addLines (userDirs.loadFileAsString());

        for (auto line : lines)
        {
            line = line.trim();
            if (! line.startsWith ("XDG_DOCUMENTS_DIR="))
                continue;

            auto value = line.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
            // No shell expands the value, so the prefix is replaced by hand: "$HOME/Papers/Work"
            // loses its first 6 characters and "Papers/Work" is looked up in the home folder. A
            // value that is neither under $HOME nor absolute is passed over and the search goes
            // on.
            if (value.startsWith ("$HOME/"))
                return homeFolder().getChildFile (value.substring (6));
            if (value == "$HOME")
                break; // documents in the home folder itself: use the fallback instead
            if (juce::File::isAbsolutePath (value))
                return juce::File (value);
        }

        return homeFolder().getChildFile ("Documents");
    }

    struct Roots
    {
        juce::File root, documents, config, data;
    };

    const Roots& roots()
    {
        // A function-local static, so the first caller resolves everything, even if several
        // threads arrive together, and later changes to the environment have no effect.
        static const Roots resolved = []
        {
            Roots r;
            const auto value = environmentValue (rootVariableName());
            if (juce::File::isAbsolutePath (value))
            {
                r.root = juce::File (value);
                r.documents = r.root.getChildFile ("Documents");
                r.config = r.root.getChildFile ("config");
                r.data = r.root.getChildFile ("data");
            }
            else
            {
                // The root stays a default File here, which is how redirectRoot() tells its
                // callers that no redirect is in force.
                r.documents = xdgDocumentsFolder();
                r.config = xdgBaseFolder ("XDG_CONFIG_HOME", ".config");
                r.data = xdgBaseFolder ("XDG_DATA_HOME", ".local/share");
            }
            return r;
        }();
        return resolved;
    }
}

const char* rootVariableName() noexcept { return Q85_ROOT_VARIABLE; }

juce::File redirectRoot()     { return roots().root; }
juce::File documentsFolder()  { return roots().documents; }
juce::File configFolder()     { return roots().config; }
juce::File dataFolder()       { return roots().data; }

juce::File productDocumentsFolder()
{
    return documentsFolder().getChildFile (q85p::identity::companyName)
                            .getChildFile (q85p::identity::productName);
}

juce::File presetBankFolder()  { return productDocumentsFolder().getChildFile ("Presets"); }
juce::File userGuidesFolder()  { return productDocumentsFolder().getChildFile ("User Guides"); }

juce::File settingsFolder()
{
    return configFolder().getChildFile (q85p::identity::companyName)
                         .getChildFile (q85p::identity::productName)
                         .getChildFile ("Settings");
}

juce::File trashFolder()       { return dataFolder().getChildFile ("Trash"); }

const char* fileManagerName() noexcept { return "the file manager"; }
}
