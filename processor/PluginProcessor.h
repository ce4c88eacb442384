#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ABSlots.h"
#include "processor/ParameterText.h"
#include "processor/PresetSnapshot.h"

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

    //==============================================================================
    // Preset snapshots. Capture reads the parameters' atomics and may run on any thread;
    // application begins and ends host gestures and writes the A/B slots: message thread only.
    PresetSnapshot captureSnapshot (const juce::String& name, const juce::String& note) const;
    /** What an A/B slot stores: no BYPASS, no action parameters, no session values. */
    PresetSnapshot captureSlotState() const;
    /** One host gesture per changed value, then the gain ramps jump to the new values. */
    void setParametersFromSnapshot (const PresetSnapshot& snapshot);
    /** Takes the display intensity from the snapshot when it is a number in 0..100. */
    void applyExtraValues (const PresetSnapshot& snapshot);
    /** Missing parameters go to their defaults, BYPASS stays unless the snapshot has it. */
    void applySnapshot (const PresetSnapshot& snapshot, const juce::String& name);
    /** Loads the Default preset into this instance, at most once per instance. */
    void applyDefaultPreset();
    /** True until a state with an editor width or a display intensity arrives. */
    bool isFreshInstance() const;

    // Loaded-preset record and orphan pair: any thread, each call takes the processor lock.
    LoadedPresetInfo getLoadedPresetInfo() const;
    juce::String getLoadedPresetPath() const;
    juce::String getLoadedPresetName() const;
    juce::int64 getLoadedPresetTime() const;
    void setLoadedPreset (const juce::File& file, const juce::String& name);
    void setLoadedPresetWithTime (const juce::File& file, const juce::String& name, juce::int64 timeMs);
    /** Forgets the file, its time and the orphan pair; the name stays. */
    void clearLoadedPresetFile();
    void setOrphanedPreset (const juce::String& path, const juce::String& name);
    /** The orphaned path while the orphan's name is still the loaded name, else empty. */
    juce::String getOrphanedPresetPath() const;

    // A/B slots (message thread).
    /** A renamed or moved bank folder (or file): slot preset paths follow, names and times stay. */
    void followBankRename (const juce::String& oldPath, const juce::String& newPath);
    /** Seeds the slots from a restored state; before holds the values from just before it. */
    void seedSlotsAfterRestore (const juce::String& name, const ParameterValueMap& restoredBaseline,
                                const ParameterValueMap& before);

    // Host state: the published baseline the editor marks modifications against.
    ParameterValueMap getPublishedBaseline() const;                                        // message thread
    void updatePublishedBaseline (const ParameterValueMap& values, int generation);        // message thread
    void publishActiveBaseline();                                                          // message thread
    /** Every parameter's current plain value, the action parameters included; any thread. */
    ParameterValueMap captureParameterValues() const;

    /** Seeds the A/B slots on the message thread after a restore on another thread. */
    class SlotSeeder : public juce::AsyncUpdater
    {
    public:
        explicit SlotSeeder (PluginProcessor& ownerProcessor) : owner (ownerProcessor) {}
        ~SlotSeeder() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override;

    private:
        PluginProcessor& owner;
    };

    ABSlots abSlots { *this };
    // Hand-over from a restore on a host thread to slotSeeder (locked).
    juce::String pendingSeedName;
    ParameterValueMap pendingBaseline, pendingPreRestoreValues;
    bool seedPending = false;
    ParameterValueMap publishedBaseline;  // locked
    SlotSeeder slotSeeder { *this };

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
