#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterText.h"
#include "processor/PresetSession.h"
#include "shared/ParameterIds.h"
#include "signal/SignalPath.h"

#include <atomic>

/** The object the host talks to: the parameters and their value-tree state, the accepted
    layouts and the host state, over two parts that do the work: the signal path (audio) and
    the preset session (the loaded preset, the A/B slots, the baselines and their lock). The
    names the editor and the browser know from the processor forward to those parts. */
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
    void reset() override { signalPath.requestReset(); }

    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    /** Host control threads, under the processor lock. */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Value-tree listener: copies the five listened parameters into the signal path's raw
        values (MATCH through its capture). */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Message thread: the label of the main input layout: "STEREO", "5.1", ... or "-". */
    juce::String getChannelFormatLabel() const;

    /** Message thread: whether the current main bus layout has an LFE channel, more than four
        channels, height channels; valid before the first prepare. */
    q85p::LayoutFlags getLayoutFlags() const;

    static bool isActionParameterId (const juce::String& parameterID) { return q85p::ids::isActionParameterId (parameterID); }

    // Process-wide switches of the editor, read once per process from the settings file.
    static std::atomic<int> tooltipsEnabled;
    static std::atomic<int> mouseWheelEnabled;

    //==============================================================================
    /** The audio path, its meters and readouts. */
    q85p::SignalPath signalPath;

    // The raw parameter values live in the signal path; the parameter layout reads them.
    std::atomic<float>& rawDrive = signalPath.raw.drive;
    std::atomic<float>& rawFlavor = signalPath.raw.flavor;
    std::atomic<float>& rawTrim = signalPath.raw.trim;
    std::atomic<float>& rawBypass = signalPath.raw.bypass;
    std::atomic<float>& rawMatch = signalPath.raw.match;

    juce::StringArray listenedParameterIds;
    juce::AudioProcessorValueTreeState valueTreeState;
    juce::RangedAudioParameter* bypassParameter = nullptr;

    /** The loaded preset, the A/B slots, the baselines, the restore hand-over, their lock. */
    PresetSession session;

    juce::String wrapperTypeName, osName, versionText;

    //==============================================================================
    // The signal path's calls from other threads.
    void requestRampSnap() noexcept { signalPath.requestRampSnap(); }
    void setGainLinkRequest (bool held) noexcept { signalPath.setGainLinkRequest (held); }
    void requestMeterReset() noexcept { signalPath.requestMeterReset(); }
    q85p::SignalMeters& meters = signalPath.meters;
    q85p::MeterReadouts& readouts = signalPath.readouts;

    //==============================================================================
    // The session's members and operations under the names the editor and browser use.
    using SlotSeeder = PresetSession::SlotSeeder;
    juce::CriticalSection& processorLock = session.lock;
    bool& hostStateDirty = session.hostStateDirty;
    bool& browserInFavorites = session.browserInFavorites;
    juce::String& loadedPath = session.loadedPath;
    juce::int64& loadedTime = session.loadedTime;
    juce::String& loadedName = session.loadedName;
    juce::String& orphanedPath = session.orphanedPath;
    juce::String& orphanedName = session.orphanedName;
    std::atomic<int>& restoreGeneration = session.restoreGeneration;
    std::atomic<int>& restoredWidth = session.restoredWidth;
    juce::String& pendingMessage = session.pendingMessage;
    bool& defaultApplied = session.defaultApplied;
    ABSlots& abSlots = session.abSlots;
    juce::String& pendingSeedName = session.pendingSeedName;
    ParameterValueMap& pendingBaseline = session.pendingBaseline;
    ParameterValueMap& pendingPreRestoreValues = session.pendingPreRestoreValues;
    bool& seedPending = session.seedPending;
    ParameterValueMap& publishedBaseline = session.publishedBaseline;
    SlotSeeder& slotSeeder = session.slotSeeder;

    juce::String getExtraValue (const juce::String& id) const { return session.getExtraValue (id); }
    void setExtraValue (const juce::var& value, const juce::String& id, const juce::Identifier& type) { session.setExtraValue (value, id, type); }
    juce::var getExtraValueObject (const juce::String& id, const juce::Identifier& type) const { return session.getExtraValueObject (id, type); }

    PresetSnapshot captureSnapshot (const juce::String& name, const juce::String& note) const { return session.captureSnapshot (name, note); }
    PresetSnapshot captureSlotState() const { return session.captureSlotState(); }
    void setParametersFromSnapshot (const PresetSnapshot& snapshot) { session.setParametersFromSnapshot (snapshot); }
    void applyExtraValues (const PresetSnapshot& snapshot) { session.applyExtraValues (snapshot); }
    void applySnapshot (const PresetSnapshot& snapshot, const juce::String& name) { session.applySnapshot (snapshot, name); }
    void applyDefaultPreset() { session.applyDefaultPreset(); }
    bool isFreshInstance() const { return session.isFreshInstance(); }

    LoadedPresetInfo getLoadedPresetInfo() const { return session.getLoadedPresetInfo(); }
    juce::String getLoadedPresetPath() const { return session.getLoadedPresetPath(); }
    juce::String getLoadedPresetName() const { return session.getLoadedPresetName(); }
    juce::int64 getLoadedPresetTime() const { return session.getLoadedPresetTime(); }
    void setLoadedPreset (const juce::File& file, const juce::String& name) { session.setLoadedPreset (file, name); }
    void setLoadedPresetWithTime (const juce::File& file, const juce::String& name, juce::int64 timeMs) { session.setLoadedPresetWithTime (file, name, timeMs); }
    void clearLoadedPresetFile() { session.clearLoadedPresetFile(); }
    void setOrphanedPreset (const juce::String& path, const juce::String& name) { session.setOrphanedPreset (path, name); }
    juce::String getOrphanedPresetPath() const { return session.getOrphanedPresetPath(); }

    void followBankRename (const juce::String& oldPath, const juce::String& newPath) { session.followBankRename (oldPath, newPath); }
    void seedSlotsAfterRestore (const juce::String& name, const ParameterValueMap& restoredBaseline, const ParameterValueMap& before)
    {
        session.seedSlotsAfterRestore (name, restoredBaseline, before);
    }

    ParameterValueMap getPublishedBaseline() const { return session.getPublishedBaseline(); }
    void updatePublishedBaseline (const ParameterValueMap& values, int generation) { session.updatePublishedBaseline (values, generation); }
    void publishActiveBaseline() { session.publishActiveBaseline(); }
    ParameterValueMap captureParameterValues() const { return session.captureParameterValues(); }

private:
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    void addFloatParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                            const char* id, const juce::String& name, std::atomic<float>* rawValue,
                            juce::NormalisableRange<float> range,
                            q85p::ValueTextFunction valueText, q85p::TextValueFunction textToValue);

    void addBoolParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                           const char* id, const juce::String& name, std::atomic<float>* rawValue,
                           q85p::ValueTextFunction valueText, q85p::TextValueFunction textToValue);

    /** What the host says about the block it renders. */
    q85p::SignalPath::BlockContext blockContext() noexcept;

    static juce::String describeWrapperType (WrapperType type);
    static juce::String describeOperatingSystem();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
