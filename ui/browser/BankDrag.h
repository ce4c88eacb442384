#pragma once

#include <juce_core/juce_core.h>

/** What a drag text names in the bank: a preset dragged from "files" (its full path) or a
    folder other than the root dragged from "cats" ("Q85FOLDER:" + its full path). Any
    component of the process can offer a text, so only one that names a place inside the bank
    exactly as its bank key names it is taken: a relative path, "~", "." or ".." parts, a path
    outside the bank or one its key would read back differently give an empty item. */
struct BankDrag
{
    juce::File item;
    bool isFolder = false;

    bool isValid() const { return item != juce::File(); }

    static BankDrag resolve (const juce::String& description);
};
