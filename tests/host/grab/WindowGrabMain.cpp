// Waits for a window of another program to show the editor, saves its picture as a PNG file and
// says what it shows. Exit code 0 when the picture looks like the editor (and shows or lacks a
// help line as asked), 1 when it does not or the window never came, 2 on a command-line error.
//
// usage: q85_window_grab WINDOW_NAME OUTPUT_PNG [--timeout MS] [--click-help-strip] [--help-line on|off]
//   --click-help-strip   clicks the middle of the editor's help strip once the editor shows
//   --help-line on|off   waits until the help line shows text (on) or none (off)

#include "../XWindowGrab.h"

#include <iostream>
#include <optional>

namespace
{
    struct Options
    {
        juce::String name;
        juce::File output;
        int timeoutMs = 30000;
        bool clickHelpStrip = false;
        std::optional<bool> helpLine;
    };

    std::optional<Options> parse (int argc, char** argv)
    {
        if (argc < 3)
            return std::nullopt;
        Options options;
        options.name = juce::String::fromUTF8 (argv[1]);
        options.output = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[2]));
        for (int i = 3; i < argc; ++i)
        {
            const juce::String arg (argv[i]);
            const juce::String next (i + 1 < argc ? argv[i + 1] : "");
            if (arg == "--timeout" && next.containsOnly ("0123456789") && next.isNotEmpty())
                options.timeoutMs = next.getIntValue(), ++i;
            else if (arg == "--click-help-strip")
                options.clickHelpStrip = true;
            else if (arg == "--help-line" && (next == "on" || next == "off"))
                options.helpLine = next == "on", ++i;
            else
                return std::nullopt;
        }
        return options;
    }

    /** Looks at the window until the test passes or the time is up; the last picture stays. */
    bool lookUntil (const Options& options, juce::uint32 end, std::uintptr_t& window, juce::Image& picture,
                    q85host::EditorPictureFacts& facts, const std::function<bool()>& test)
    {
        while (true)
        {
            window = q85host::findXWindowNamed (options.name);
            if (window != 0)
            {
                picture = q85host::grabXWindow (window);
                facts = q85host::examineEditorPicture (picture);
                if (test())
                    return true;
            }
            if (juce::Time::getMillisecondCounter() >= end)
                return false;
            juce::Thread::sleep (100);   // the other program maps and paints in its own time
        }
    }
}

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    if (! options.has_value())
    {
        std::cout << "usage: q85_window_grab WINDOW_NAME OUTPUT_PNG [--timeout MS] [--click-help-strip] [--help-line on|off]\n";
        return 2;
    }
    if (! q85host::hasXDisplay())
    {
        std::cout << "no X display\n";
        return 1;
    }

    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) options->timeoutMs;
    std::uintptr_t window = 0;
    juce::Image picture;
    q85host::EditorPictureFacts facts;

    bool ok = lookUntil (*options, end, window, picture, facts, [&] { return facts.looksLikeTheEditor(); });
    if (ok && options->clickHelpStrip)
        ok = q85host::clickXWindowAt (window, facts.helpStripCentre());
    if (ok && options->helpLine.has_value())
        ok = lookUntil (*options, end, window, picture, facts, [&]
        {
            return facts.looksLikeTheEditor() && facts.showsAHelpLine() == *options->helpLine;
        });

    if (window == 0)
    {
        std::cout << "no window named \"" << options->name << "\" within " << options->timeoutMs << " ms\n";
        return 1;
    }

    if (picture.isValid())
    {
        options->output.getParentDirectory().createDirectory();
        options->output.deleteFile();
        juce::FileOutputStream out (options->output);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (picture, out))
        {
            std::cout << "could not write " << options->output.getFullPathName() << '\n';
            return 1;
        }
    }

    std::cout << "window \"" << options->name << "\": " << facts.describe() << ", " << options->output.getFullPathName() << '\n';
    return ok ? 0 : 1;
}
