#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Showing things to the user with the desktop's own programs: a file in the file manager, a
// guide in its viewer, a page in the web browser. Each tries the desktop's ways in turn, each
// started through startProcess (Spawn.h): no shell, so no name can run a command.
namespace platform
{
    /** Called on the message thread when a launch that had started turned out to fail. Pass
        it through a CallbackScope (Spawn.h) so it falls silent once its owner is gone. */
    using LaunchFailureHandler = std::function<void()>;

    /** Message thread. Shows an item in the file manager: a file (or link) selected in its
        folder, a folder opened. Asks the file manager over D-Bus (org.freedesktop.FileManager1),
        and when that fails opens the folder with xdg-open, then with gio open. Returns false
        when nothing is at the path or no way could be started; onFailure is called when every
        way that started ended in failure within a few seconds. Never blocks. */
    bool revealInFileManager (const juce::File& item, LaunchFailureHandler onFailure = {});

    /** Message thread. Opens an existing file (a folder too) or a URL with the desktop's
        default application, through xdg-open, else gio open. The target must be an absolute
        path or a full URL with its scheme ("https:", "file:"); anything else (a relative path,
        a word that could read as an option) is refused. A program file is opened as a
        document, never run. Returns false when refused or when nothing could be started;
        onFailure as for revealInFileManager. Never blocks. */
    bool openWithDefaultApplication (const juce::String& fileOrUrl, LaunchFailureHandler onFailure = {});
    bool openWithDefaultApplication (const juce::File& file, LaunchFailureHandler onFailure = {});
}
