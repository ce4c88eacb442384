#pragma once

#include "processor/PluginProcessor.h"
#include "support/GestureLog.h"
#include "support/UiTest.h"
#include "ui/editor/PluginEditor.h"

#include <memory>

namespace q85test
{
    /** An editor on a real processor in the test's own root, with the help lines off and the
        clock in the test's hands. */
    class EditorTest : public UiTest
    {
    protected:
        void SetUp() override
        {
            UiTest::SetUp();
            PluginProcessor::tooltipsEnabled = 0;
            processor = std::make_unique<PluginProcessor>();
        }

        void TearDown() override
        {
            editor.reset();
            processor.reset();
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

        std::unique_ptr<PluginProcessor> processor;
        std::unique_ptr<PluginEditor> editor;
    };
}
