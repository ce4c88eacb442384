/*
 * Shows files and opens URLs by listing desktop commands in order of preference and walking down
 * the list until one works. The walk moves on at once when a command cannot be started, and later,
 * from the exit handler, when a started one reports failure. The public functions check the target
 * before any command is built. A false result means nothing was started, so onFailure is not
 * called as well; true says only that some program started.
 */
#include "platform/Opener.h"

#include "platform/FileSystem.h"
#include "platform/FileUri.h"
#include "platform/Spawn.h"

#include <memory>
#include <vector>

namespace platform
{
namespace
{
    using Commands = std::vector<juce::StringArray>;

    // Starts the first command that can be started; when it ends in failure, the ones after it
    // are tried in turn, and onFailure hears when none is left.
    bool startFirstThatWorks (std::shared_ptr<const Commands> commands, size_t first, LaunchFailureHandler onFailure)
    {
        for (auto index = first; index < commands->size(); ++index)
        {
            // The handler keeps its own share of the command list, because it runs long after
            // launch() has returned.
            auto onExit = [commands, index, onFailure] (bool succeeded)
            {
                // The order of these tests matters: a success ends the chain, and a failure tries
                // the later commands before anyone is told. If one of them starts, its own handler
                // takes over the duty to report, so onFailure is called at most once.
                if (! succeeded && ! startFirstThatWorks (commands, index + 1, onFailure) && onFailure)
                    onFailure();
            };
            if (startProcess ((*commands)[index], std::move (onExit)))
                return true;
        }
        return false;
    }

    bool launch (Commands commands, LaunchFailureHandler onFailure)
    {
        return startFirstThatWorks (std::make_shared<const Commands> (std::move (commands)), 0, std::move (onFailure));
    }

    Commands defaultApplicationCommands (const juce::String& target)
    {
        return { { "xdg-open", target }, { "gio", "open", target } };
    }

    // A URL that names its scheme (RFC 3986: a letter, then letters, digits, "+", "-", "."),
    // with something after the colon.
    bool isFullUrl (const juce::String& text)
    {
        const auto colon = text.indexOfChar (':');
        // The colon's index is -1 for "readme" and 0 for ":x", so one test refuses both; "https:"
        // is refused because its colon comes last.
        if (colon < 1 || colon == text.length() - 1 || ! juce::CharacterFunctions::isLetter (text[0]))
            return false;
        for (int i = 1; i < colon; ++i)
            if (! juce::CharacterFunctions::isLetterOrDigit (text[i]) && ! juce::String ("+-.").containsChar (text[i]))
                return false;
        return true;
    }
}

bool revealInFileManager (const juce::File& item, LaunchFailureHandler onFailure)
{
    if (item.getFullPathName().isEmpty() || ! pathExists (item))
        return false;

    const bool isFolder = item.isDirectory();
    // The fallback commands can open a folder but not select an item, so for /a/b.txt they are
    // given /a.
    const auto folder = isFolder ? item : item.getParentDirectory();
    const juce::StringArray askFileManager { "dbus-send", "--session", "--print-reply",
                                             "--dest=org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                             isFolder ? "org.freedesktop.FileManager1.ShowFolders"
                                                      : "org.freedesktop.FileManager1.ShowItems",
                                             "array:string:" + fileUri (item), "string:" };

    auto commands = defaultApplicationCommands (folder.getFullPathName());
    commands.insert (commands.begin(), askFileManager);
    return launch (std::move (commands), std::move (onFailure));
}

bool openWithDefaultApplication (const juce::String& fileOrUrl, LaunchFailureHandler onFailure)
{
    if (isAbsolutePath (fileOrUrl))
    {
        const juce::File file (fileOrUrl);
        if (! pathExists (file))
            return false;
        return launch (defaultApplicationCommands (file.getFullPathName()), std::move (onFailure));
    }
    if (! isFullUrl (fileOrUrl))
        return false;
    return launch (defaultApplicationCommands (fileOrUrl), std::move (onFailure));
}

bool openWithDefaultApplication (const juce::File& file, LaunchFailureHandler onFailure)
{
    return openWithDefaultApplication (file.getFullPathName(), std::move (onFailure));
}
}
