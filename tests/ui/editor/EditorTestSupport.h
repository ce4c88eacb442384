#pragma once

#include "processor/PluginProcessor.h"
#include "support/GestureLog.h"
#include "support/StateNotices.h"
#include "support/UiTest.h"
#include "ui/editor/DisplayForComponent.h"
#include "ui/editor/PluginEditor.h"

#include <memory>
#include <optional>

namespace q85test
{
    /** A display large enough that the editor's limits are its largest, 3120 x 2308. */
    inline juce::Displays::Display largeDisplay()
    {
        return q85p::ScopedDisplayOverride::withUserArea ({ 0, 0, 3840, 2880 });
    }

    /** An editor on a real processor in the test's own root, with the help lines off, the
        clock in the test's hands and a large display whatever the window server has (tests
        with real windows reset `display`). */
    class EditorTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            display.emplace (largeDisplay());
            PluginProcessor::tooltipsEnabled = 0;
            processor = std::make_unique<PluginProcessor>();
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
            display.reset();
            PluginProcessor::tooltipsEnabled = 0;
            UiTest::TearDown();
        }

        PluginEditor& openEditor()
        {
            editor.reset();
            editor = std::make_unique<PluginEditor> (*processor);
            return *editor;
        }

        void tick (int timerId) { editor->timerCallback (timerId); }

        /** One tick of the 100 ms timer that keeps the help line tidy. */
        void tickHelpLine() { tick (PluginEditor::hostStateTimer); }

        juce::RangedAudioParameter& parameter (const char* id) { return *processor->valueTreeState.getParameter (id); }

        float plainValue (const char* id)
        {
            auto& p = parameter (id);
            return p.convertFrom0to1 (p.getValue());
        }

        void setPlainValue (const char* id, float value)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        /** A point inside the help strip, in the editor's coordinates. */
        juce::Point<float> stripPoint() const
        {
            const auto& strip = editor->getTooltipStrip();
            return strip.getBounds().toFloat().transformedBy (strip.getTransform()).getCentre();
        }

        std::optional<q85p::ScopedDisplayOverride> display;
        std::unique_ptr<PluginProcessor> processor;
        std::unique_ptr<PluginEditor> editor;
    };
}
