// Writes a few presets into the bank of the plug-in root this process sees (Q85TARV_ROOT), with
// the product's own preset writer, so that an outside host finds a small real bank there.
// usage: q85_write_bank NAME...   each preset gets a drive of its own; exit 1 if one failed

#include "presets/BankFolder.h"
#include "presets/PresetFile.h"
#include "shared/ParameterIds.h"

#include <iostream>

int main (int argc, char** argv)
{
    const auto bank = q85p::getBankRoot();
    for (int i = 1; i < argc; ++i)
    {
        PresetSnapshot snapshot;
        snapshot.name = juce::String::fromUTF8 (argv[i]);
        snapshot.values[q85p::ids::drive] = 2.0f * (float) i;
        const auto target = bank.getChildFile (snapshot.name + q85p::presetExtension);
        if (! q85p::writePresetFile (target, snapshot, nullptr, true))
        {
            std::cout << "could not write " << target.getFullPathName() << '\n';
            return 1;
        }
        std::cout << target.getFullPathName() << '\n';
    }
    return 0;
}
