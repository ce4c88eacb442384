#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VTBankBrowser;

/** The model of the folder list "cats": Favorites, Search, then the bank's folders. With no
    browser it has no rows and does nothing. Message thread. */
class CatModel : public juce::ListBoxModel
{
public:
    explicit CatModel (VTBankBrowser* owner) : browser (owner) {}

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void backgroundClicked (const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;

    VTBankBrowser* browser;
};
