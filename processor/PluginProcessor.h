#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ABSlots.h"
#include "processor/ParameterText.h"
#include "shared/PresetSnapshot.h"
#include "signal/ChannelRoles.h"
#include "signal/DryDelay.h"
#include "signal/GainRamp.h"
#include "signal/GainSmoother.h"
#include "signal/LfeDelay.h"
#include "signal/MeterReadouts.h"
#include "signal/Oversampler.h"
#include "signal/SignalMeters.h"
#include "signal/StabilizingClipper.h"

#include <array>
#include <cstdint>
#include <vector>

#include <atomic>
#include <memory>
#include <mutex>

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
    std::atomic<int> restoredWidth { 0 };  // written by restores on host threads, read by the editor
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

    /** Seeds the A/B slots on the message thread after a restore on another thread.
        Hosts may delete the processor on their own thread while the message thread is about
        to seed, so the posted call holds only a shared link that detach() cuts: a seeding in
        progress finishes first, and none starts afterwards. */
    class SlotSeeder
    {
    public:
        explicit SlotSeeder (PluginProcessor& ownerProcessor);
        ~SlotSeeder();

        /** Any thread: one seeding on the message thread for any number of calls. */
        void triggerAsyncUpdate();
        /** Message thread: runs a pending seeding now. */
        void handleUpdateNowIfNeeded();
        void cancelPendingUpdate() noexcept;
        bool isUpdatePending() const noexcept;
        /** Any thread: waits for a seeding in progress; no seeding runs after it. */
        void detach();

        /** The seeding itself; message thread. */
        void handleAsyncUpdate();

    private:
        struct Link
        {
            std::mutex lock;
            SlotSeeder* seeder = nullptr;
            std::atomic<bool> pending { false };
        };

        PluginProcessor& owner;
        std::shared_ptr<Link> link;
    };

    ABSlots abSlots { *this };
    // Hand-over from a restore on a host thread to slotSeeder (locked).
    juce::String pendingSeedName;
    ParameterValueMap pendingBaseline, pendingPreRestoreValues;
    bool seedPending = false;
    ParameterValueMap publishedBaseline;  // locked
    SlotSeeder slotSeeder { *this };

    //==============================================================================
    // Signal path: the audio thread's stages and the calls other threads make into them.

    /** Any thread: at the next host block DRIVE and TRIM jump to their parameter values with
        a 5 ms gain ramp instead of gliding (after a state restore or a preset load). */
    void requestRampSnap() noexcept { gainSmoother.requestSnap(); }

    /** Any thread (the editor's Shift-drag): while held, DRIVE and TRIM moves are linked. */
    void setGainLinkRequest (bool held) noexcept { gainSmoother.setLinkRequest (held); }

    /** Any thread (the editor): the meters restart at the next sub-block; MATCH is kept. */
    void requestMeterReset() noexcept { meterResetRequest.store (1, std::memory_order_relaxed); }

    /** Loudness, true peak and clip statistics. The audio thread owns it; its MATCH values
        and short-term loudness are relaxed atomics that any thread may read. */
    q85p::SignalMeters meters;

    /** Published by the audio thread once per full-path sub-block; read by the editor. */
    q85p::MeterReadouts readouts;

    /** Test seam: told of every sub-block before it is processed (audio thread). */
    struct SubBlockTap
    {
        virtual ~SubBlockTap() = default;
        virtual void subBlockStarted (int offsetInHostBlock, int length) noexcept = 0;
    };

private:
    // Audio thread, allocation- and lock-free.
    void beginHostBlock (int n) noexcept;
    void processInSubBlocks (juce::AudioBuffer<double>& chunk, int chunkOffset) noexcept;
    void processSubBlock (juce::AudioBuffer<double>& block) noexcept;
    bool updateBlockParameters (int n) noexcept;
    void captureDelayedDry (const juce::AudioBuffer<double>& block, int n, int channels) noexcept;
    void runDryDelay (juce::AudioBuffer<double>& block, int n, int channels, bool replace) noexcept;
    void applyMatchGain (juce::AudioBuffer<double>& buffer, int samples, int channels, bool dry) noexcept;
    double* makeOversampledDriveCurve (int samples, int oversampledSamples, double* out) const noexcept;
    void processOversampledClip (juce::AudioBuffer<double>& block, int n) noexcept;
    void applyOutputCeiling (juce::AudioBuffer<double>& block, int n) noexcept;
    bool applyTrimGlide (juce::AudioBuffer<double>& block, int channels, int samples, float snapGain) noexcept;
    float applyTrimGain (juce::AudioBuffer<double>& block, int channels, int samples) noexcept;
    void applyLfeGain (juce::AudioBuffer<double>& block, int n, const q85p::GainRamp& trimBefore, float trimTarget) noexcept;
    void publishReadouts (const juce::AudioBuffer<double>& block, int n) noexcept;
    void applyCrossfade (juce::AudioBuffer<double>& block, int n, int channels) noexcept;

    // Breaks in the stream (audio thread).
    void checkBlockTiming (int n) noexcept;
    void detectTransportJump (int n, const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    void resetSignalPath() noexcept;
    void startFadeIn (bool fromDry) noexcept;
    double fadeFactor (int k) const noexcept;
    void advanceFadeIn (int n) noexcept;

    /** Prepare thread: the main and LFE channels of the bus layout; allocates. */
    void updateChannelMaps();

    // Sizes and rates, set by prepareToPlay.
    double processRate = 44100.0;      // the host rate, or a safe one when the host's is unusable
    int preparedBlockSize = 0;         // at least 1 once prepared
    int hostBlockLength = 0;
    int subBlockOffset = 0;
    int latencySamples = q85p::oversamplingLatency();

    q85p::GainSmoother gainSmoother;
    q85p::GainRamp trimRamp, matchWetRamp, matchDryRamp, lfeDriveFollower;
    q85p::Oversampler oversampler;
    q85p::StabilizingClipper clipper;
    q85p::DryDelay dryDelay;
    q85p::LfeDelay lfeDelay;
    juce::AudioBuffer<double> dryBuffer;   // the delayed dry signal of the current sub-block
    juce::AudioBuffer<double> scratch;     // the float entry's double copy of a chunk
    std::array<double, 256> driveCurve {}; // the 8x DRIVE gains of one glided sub-block

    // Crossfade between the processed (1) and the dry (0) signal.
    double mixPosition = 1.0, mixTarget = 1.0, mixStep = 0.0;
    bool dryPathNeeded = false;
    int latchedFlavor = 1;
    bool rampSnapRequest = true;
    bool bypassSettled = false;

    // Meter state.
    bool metersActive = true;
    bool fullPathRan = false;
    std::atomic<std::uint8_t> meterResetRequest { 0 };

    // Channel maps.
    q85p::ChannelRoles channelRoles;
    q85p::ClipBalanceLayout clipBalance;
    int firstLfeChannel = -1;
    bool hasLfe = false, moreThanFourChannels = false, hasHeight = false;

    // Block clock, transport and fade-in.
    std::atomic<int> resetRequest { 0 };
    bool haveExpectedStart = false;
    double expectedBlockStartMs = 0.0;
    bool wasNonRealtime = false, hadPosition = false, inSync = false, wasPlaying = false;
    juce::int64 lastPosition = 0, expectedPosition = 0;
    bool fadeActive = false, fadeFromDry = true;
    int fadeCounter = 0, fadeWait = 0, fadeLength = 1;

    SubBlockTap* subBlockTap = nullptr;
    friend struct SignalPathProbe;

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
