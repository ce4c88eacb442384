#pragma once

#include <juce_core/juce_core.h>

namespace q85host
{
    /** A test program's arguments: flags such as "--list", and options followed by their value
        such as "--format vst3". */
    class CommandLine
    {
    public:
        CommandLine (int argc, char** argv)
        {
            for (int i = 1; i < argc; ++i)
                args.add (juce::String::fromUTF8 (argv[i]));
        }

        bool has (const char* flag) const { return args.contains (flag); }

        /** The argument after the option; empty when the option is missing or ends the line. */
        juce::String valueOf (const char* option) const
        {
            const auto index = args.indexOf (option);
            return index >= 0 && index + 1 < args.size() ? args[index + 1] : juce::String();
        }

    private:
        juce::StringArray args;
    };
}
