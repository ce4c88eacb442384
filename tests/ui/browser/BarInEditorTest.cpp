// The bank bar and the browser together in the editor: a click on the name opens the
// browser, a load names the preset in the bar and puts its description in the help line,
// the arrows step and wrap, and moving DRIVE marks the bar as modified.

#include "BrowserEditorTest.h"

namespace
{
    using namespace browsertest;
    using BarInEditor = BrowserEditorTest;
}

TEST_F (BarInEditor, LoadsAndStepsNameThePresetAndDriveMarksItModified)
{
    writeSampleBank();
    openEditor();
    auto& bar = *editor->getBankBar();
    auto& b = browser();

    bar.mouseDown (q85test::mouseEventAt (bar, bar.nameBox.getCentre().toFloat()));
    ASSERT_TRUE (b.isVisible());
    runPass (b);
    b.showFolder (b.indexOfFolder (bankFile ("Bass")));
    const auto round = b.rowPaths.indexOf (bankFile ("Bass/Round.Q85Preset").getFullPathName());
    b.loadRow (round, true);
    EXPECT_FALSE (b.isVisible());
    EXPECT_EQ (bar.getPresetName(), "Round");
    EXPECT_EQ (editor->getTooltipStrip().getRequested(), "Round and warm.");
    EXPECT_FALSE (bar.isModified());

    // The arrows walk the bank folder by folder and wrap at its ends.
    const auto clickArrow = [&bar] (bool right)
    {
        const auto area = right ? bar.rightArrow : bar.leftArrow;
        bar.mouseDown (q85test::mouseEventAt (bar, area.getCentre().toFloat()));
    };
    clickArrow (true);
    EXPECT_EQ (bar.getPresetName(), "Sub");
    clickArrow (false);
    EXPECT_EQ (bar.getPresetName(), "Round");
    juce::StringArray walk;
    for (const auto& path : b.bankWalkList())
        walk.add (juce::File (path).getFileNameWithoutExtension());
    b.loadRow (-1, false);
    for (int k = 0; k < walk.size(); ++k)
        clickArrow (true);
    EXPECT_EQ (bar.getPresetName(), "Round") << "once round the bank: " << walk.joinIntoString (", ");

    setPlainValue (q85p::ids::drive, plainValue (q85p::ids::drive) + 3.0f);
    tickHelpLine();
    EXPECT_TRUE (bar.isModified());
    q85test::saveSnapshot (q85test::paintComponent (*editor), "bankbar", "editor-modified");
}
