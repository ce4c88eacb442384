#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterText.h"

#include <atomic>

/** The object the host talks to: parameters, layouts, state, and the audio path. */
class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    // Audio thread; no allocation, no locks.
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    bool supportsDoublePrecisionProcessing() const override { return true; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    /** Any thread: asks the audio thread to reset the signal path at its next block. */
    void reset() override;

    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Value-tree listener: copies the five listened parameters into their raw atomics. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** The label of the main input layout: "STEREO", "5.1", ... or "-" with no channels. */
    juce::String getChannelFormatLabel() const;

    //==============================================================================
    // Parameters and session values
    static bool isActionParameterId (const juce::String& parameterID);

    /** Under the processor lock: the "value" text of the first EXTRA child with this id. */
    juce::String getExtraValue (const juce::String& id) const;

    /** Under the processor lock: sets every matching child, or appends one. */
    void setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type);

    /** Under the processor lock: the first matching child's "value", or the text "-1". */
    juce::var getExtraValueObject (const juce::String& id, const juce::Identifier& type) const;

    //==============================================================================
    // Process-wide switches of the editor, read once per process from the settings file.
    static std::atomic<int> tooltipsEnabled;
    static std::atomic<int> mouseWheelEnabled;

    /** The processor lock: re-entrant, never taken on the audio thread. Order: this lock,
        then the value-tree state's own. */
    juce::CriticalSection processorLock;

    bool hostStateDirty = false;       // message thread only
    bool browserInFavorites = false;   // message thread only

    // Loaded-preset record and its orphan pair (locked).
    juce::String loadedPath;
    juce::int64 loadedTime = 0;
    juce::String loadedName;
    juce::String orphanedPath, orphanedName;

    std::atomic<int> restoreGeneration { 0 };
    int restoredWidth = 0;
    juce::String pendingMessage;  // locked; left by a failed Default write

    juce::String wrapperTypeName, osName, versionText;

    // Raw parameter values, written by parameterChanged and read by the audio thread.
    std::atomic<float> rawDrive { 0.0f };
    std::atomic<float> rawFlavor { 1.0f };
    std::atomic<float> rawTrim { 0.0f };
    std::atomic<float> rawBypass { 0.0f };
    std::atomic<float> rawMatch { 0.0f };

    juce::StringArray listenedParameterIds;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::RangedAudioParameter* bypassParameter = nullptr;
    bool defaultApplied = false;

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const char* id, const juce::String& name, std::atomic<float>* rawValue,
                            float start, float end, float interval, float skew,
                            q85p::ValueTextFunction valueText, q85p::TextValueFunction textToValue);

    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const char* id, const juce::String& name, std::atomic<float>* rawValue,
                           q85p::ValueTextFunction valueText, q85p::TextValueFunction textToValue);

    /** Writes the factory Default into the bank when it is missing (construction step). */
    void writeDefaultPresetIfMissing();

    static juce::String describeWrapperType (WrapperType type);
    static juce::String describeOperatingSystem();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
