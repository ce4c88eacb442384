// The palette-owner registry: each component paints with the palette of the editor it is in.

#include "processor/PluginProcessor.h"
#include "ui/editor/PaletteOwners.h"
#include "ui/theme/Palette.h"

#include <gtest/gtest.h>

namespace
{
    // Stands in for an editor: its own palette, marked by entry 0, and a child that paints.
    struct FakeEditor : juce::Component
    {
        explicit FakeEditor (juce::uint32 mark)
        {
            palette[0] = juce::Colour (mark);
            addAndMakeVisible (child);
            // A safe pointer turns null when the component is destroyed, so an activator that
            // outlives this editor does nothing instead of reading a freed palette.
            juce::Component::SafePointer<FakeEditor> self (this);
            q85p::registerPaletteOwner (this, [self] {
                if (self != nullptr)
                    q85p::sharedPalette() = self->palette;
            });
            // Running the fallback at once loads the newest owner's palette, which here is the one
            // just registered.
            if (auto& fallback = q85p::fallbackPaletteActivator())
                fallback();
        }

        ~FakeEditor() override { q85p::unregisterPaletteOwner (this); }

        Palette palette;
        juce::Component child;
    };

    class PaletteOwners : public ::testing::Test
    {
    protected:
        // The registry and the shared palette outlive a test, so each test empties the list and
        // puts the default palette back; otherwise the next one would start with this one's marks.
        void TearDown() override
        {
            q85p::paletteOwners().clear();
            q85p::purgePaletteOwners();
            q85p::sharedPalette() = Palette();
        }

        static juce::uint32 shared() { return q85p::sharedPalette()[0].getARGB(); }
        static void paintWithPalette (juce::Component* component) { q85p::activatePaletteFor (component); }
    };
}

TEST_F (PaletteOwners, AComponentGetsThePaletteOfItsOwnEditor)
{
    FakeEditor first (0xff111111), second (0xff222222);
    EXPECT_EQ (shared(), 0xff222222u);   // the newest editor's palette after it opened

    // Two levels below the owner and never registered itself, so its palette can be found only by
    // going up through its parents.
    juce::Component grandchild;
    first.child.addAndMakeVisible (grandchild);
    paintWithPalette (&grandchild);
    EXPECT_EQ (shared(), 0xff111111u);
    paintWithPalette (&second.child);
    EXPECT_EQ (shared(), 0xff222222u);
    paintWithPalette (&first);
    EXPECT_EQ (shared(), 0xff111111u);
}

TEST_F (PaletteOwners, ComponentsOutsideEveryEditorGetTheNewestLiveEditorsPalette)
{
    juce::Component detached;
    paintWithPalette (&detached);
    paintWithPalette (nullptr);
    EXPECT_EQ (shared(), Palette()[0].getARGB());   // no editor: nothing changes

    auto older = std::make_unique<FakeEditor> (0xff111111);
    auto newer = std::make_unique<FakeEditor> (0xff222222);
    // Loads the older palette first, so that the newer one's mark below must come from painting
    // the detached component and not from the constructors.
    paintWithPalette (&older->child);
    paintWithPalette (&detached);
    EXPECT_EQ (shared(), 0xff222222u);

    newer.reset();   // closing the newest hands the fallback to the next newest
    paintWithPalette (&detached);
    EXPECT_EQ (shared(), 0xff111111u);

    older.reset();
    EXPECT_TRUE (q85p::paletteOwners().empty());
    EXPECT_FALSE (q85p::fallbackPaletteActivator());
    // A mark that no editor used: if it is still there after painting, no activator ran and no
    // default was restored.
    q85p::sharedPalette()[0] = juce::Colour (0xff333333);
    paintWithPalette (&detached);
    EXPECT_EQ (shared(), 0xff333333u);
}

TEST_F (PaletteOwners, RegisteringAgainReplacesTheEntryAndInvalidCallsAreIgnored)
{
    FakeEditor editor (0xff111111);
    // The constructor has already registered this key, so a second entry would make the size 2.
    q85p::registerPaletteOwner (&editor, [] { q85p::sharedPalette()[0] = juce::Colour (0xff444444); });
    ASSERT_EQ (q85p::paletteOwners().size(), 1u);
    paintWithPalette (&editor.child);
    EXPECT_EQ (shared(), 0xff444444u);

    // Each of these calls has one half missing, the first its key and the second its function, and
    // neither adds an entry.
    q85p::registerPaletteOwner (nullptr, [] {});
    q85p::registerPaletteOwner (&editor.child, {});
    EXPECT_EQ (q85p::paletteOwners().size(), 1u);
    EXPECT_EQ (q85p::paletteOwners().front().key, static_cast<void*> (static_cast<juce::Component*> (&editor)));
}

TEST_F (PaletteOwners, AnOwnerGoneWithoutUnregisteringIsSkippedAndPurged)
{
    auto gone = std::make_unique<juce::Component>();
    q85p::registerPaletteOwner (gone.get(), [] { q85p::sharedPalette()[0] = juce::Colour (0xff999999); });
    gone.reset();   // never unregistered

    juce::Component detached;
    paintWithPalette (&detached);
    EXPECT_EQ (shared(), Palette()[0].getARGB());

    FakeEditor editor (0xff111111);
    // One entry, not two: the destroyed component's is gone by the time the live editor has
    // registered.
    EXPECT_EQ (q85p::paletteOwners().size(), 1u);
    paintWithPalette (&detached);
    EXPECT_EQ (shared(), 0xff111111u);
}

TEST_F (PaletteOwners, HelpLinesHookFollowsTheProcessWideSwitch)
{
    EXPECT_FALSE (q85p::helpLinesEnabledHook());
    q85p::installHelpLinesEnabledHook();
    // The switch is static and shared by every processor, so its value is kept here and put back
    // at the end, where the hook is emptied too; the check above relies on finding it empty.
    const auto before = PluginProcessor::tooltipsEnabled.load();

    PluginProcessor::tooltipsEnabled.store (1);
    EXPECT_TRUE (q85p::helpLinesEnabledHook()());
    PluginProcessor::tooltipsEnabled.store (0);
    EXPECT_FALSE (q85p::helpLinesEnabledHook()());

    PluginProcessor::tooltipsEnabled.store (before);
    q85p::helpLinesEnabledHook() = nullptr;
}
