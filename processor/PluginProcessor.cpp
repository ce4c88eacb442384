/*
 * Connects the host to the signal path and the preset session. The constructor builds the
 * parameter tree, listens to it, applies the default preset except under AAX, and reports a first
 * latency. prepareToPlay copies the current parameter values into the signal path before preparing
 * it with the rate, block size and layout. The process callbacks then forward each buffer with a
 * freshly built block context. The other methods answer questions about layouts, names and the
 * system.
 */
#include "processor/PluginProcessor.h"

#include "processor/ChannelLayouts.h"
#include "processor/ProcessSettings.h"
#include "processor/ProcessTeardown.h"
#include "shared/PluginIdentity.h"

std::atomic<int> PluginProcessor::tooltipsEnabled { 0 };
std::atomic<int> PluginProcessor::mouseWheelEnabled { 1 };

// Members initialise in header order, not in the order of this list: signalPath and
// listenedParameterIds come before valueTreeState, whose createParameterLayout call uses both, and
// session comes after the tree it is given.
PluginProcessor::PluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      valueTreeState (*this, nullptr, q85p::ids::stateType, createParameterLayout()),
      session (*this, valueTreeState, [this] { signalPath.requestRampSnap(); })
{
    q85p::processorCreated();
    q85p::readProcessSettingsOnce();

    bypassParameter = valueTreeState.getParameter (q85p::ids::bypass);

    // Listening starts before the default preset is applied, so parameter changes it makes also
    // reach the signal path.
    for (const auto& id : listenedParameterIds)
        valueTreeState.addParameterListener (id, this);

    versionText = q85p::identity::versionString;
    wrapperTypeName = describeWrapperType (wrapperType);
    osName = describeOperatingSystem();

    session.writeDefaultPresetIfMissing();
    if (wrapperType != wrapperType_AAX)
        session.applyDefaultPreset();  // under AAX the first editor applies it to a fresh instance

    // Precision and latency are set here so that a host asking before prepareToPlay gets an
    // answer. The host may still choose single precision, and prepareToPlay compares the latency
    // again.
    setProcessingPrecision (doublePrecision);
    setLatencySamples (signalPath.getLatencySamples());
}

PluginProcessor::~PluginProcessor()
{
    session.slotSeeder.detach(); // no seeding may run on the message thread while this one is torn down
    // The tree holds plain pointers to its listeners, so the processor takes itself off the list
    // before its members are destroyed.
    for (const auto& id : listenedParameterIds)
        valueTreeState.removeParameterListener (id, this);
    q85p::processorDestroyed();
}

const juce::String PluginProcessor::getName() const
{
    return q85p::identity::productName;
}

// Giving the host this parameter lets its bypass control and the plug-in's own share one value.
// The pointer is looked up in the constructor and belongs to the tree.
juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return bypassParameter;
}

// createEditor is defined with the editor (ui/editor/CreateEditor.cpp): the processor's floor
// never includes the interface.

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Input and output must be the same set, so stereo in with mono out is refused even if both
    // formats are accepted on their own.
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();
    return input == output && q85p::isAcceptedLayout (input);
}

q85p::LayoutFlags PluginProcessor::getLayoutFlags() const
{
    // The same roles the signal path gives the channels when it is prepared on this layout.
    const auto layout = getChannelLayoutOfBus (true, 0);
    return q85p::layoutFlagsOf (layout, q85p::ChannelRoles::forLayout (layout, getTotalNumInputChannels()));
}

juce::String PluginProcessor::getChannelFormatLabel() const
{
    const auto* bus = getBus (true, 0);
    if (bus == nullptr)
        return "-";

    // A bus that exists but is disabled has an empty layout, so it gets the same "-" as a missing
    // bus.
    const auto layout = bus->getCurrentLayout();
    if (layout.size() == 0)
        return "-";

    if (const auto* label = q85p::findLayoutLabel (layout))
        return label;

    // The same split the signal path makes: LFE and LFE2 both count as LFE.
    const auto roles = q85p::ChannelRoles::fromChannelSet (layout);
    // The first count is the total with LFE channels included: a set of seven channels with one
    // LFE passes 7 and 1.
    return q85p::describeChannelCounts (layout.size(), (int) roles.lfeChannels.size());
}

juce::String PluginProcessor::describeWrapperType (WrapperType type)
{
    switch (type)
    {
        case wrapperType_Undefined:   return "Undefined";
        case wrapperType_VST:         return "VST";
        case wrapperType_VST3:        return "VST3";
        case wrapperType_AudioUnit:   return "AU";
        case wrapperType_AudioUnitv3: return "AUv3";
        case wrapperType_AAX:         return "AAX";
        case wrapperType_Standalone:  return "Standalone";
        case wrapperType_Unity:       return "Unity";
        case wrapperType_LV2:         return "LV2";
    }
    // The switch has no default, so a compiler can warn when JUCE adds a wrapper type; a value
    // without a case gives an empty string.
    return {};
}

juce::String PluginProcessor::describeOperatingSystem()
{
    using OS = juce::SystemStats::OperatingSystemType;
    switch (juce::SystemStats::getOperatingSystemType())
    {
        case OS::Windows11:   return "Windows 11";
        case OS::Windows10:   return "Windows 10";
        case OS::Windows8_1:  return "Windows 8.1";
        case OS::Windows8_0:  return "Windows 8.0";
        case OS::Windows7:    return "Windows 7";
        case OS::WinVista:    return "Windows Vista";
        case OS::WinXP:       return "Windows XP";
        case OS::Win2000:     return "Windows 2000";
        case OS::Linux:       return "Linux";
        default:              break;
    }
    return "Unknown OS";
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The raw values as the parameters hold them now (this re-evaluates MATCH too).
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto* raw = valueTreeState.getRawParameterValue (ranged->getParameterID()))
                parameterChanged (ranged->getParameterID(), raw->load());

    // The raw values are already up to date at this point, so prepare can rely on them.
    // inputChannels counts the channels of all input buses, while mainBusChannels is the larger
    // side of the main bus alone.
    q85p::SignalPath::Setup setup;
    setup.sampleRate = sampleRate;
    setup.maximumBlockSize = maximumExpectedSamplesPerBlock;
    setup.layout = getChannelLayoutOfBus (true, 0);
    setup.inputChannels = getTotalNumInputChannels();
    setup.mainBusChannels = juce::jmax (getMainBusNumInputChannels(), getMainBusNumOutputChannels());
    signalPath.prepare (setup);

    // Read after prepare, and passed to the host only if it differs from the figure reported
    // before.
    if (getLatencySamples() != signalPath.getLatencySamples())
        setLatencySamples (signalPath.getLatencySamples());
}

void PluginProcessor::releaseResources()
{
    signalPath.reset();
}

q85p::SignalPath::BlockContext PluginProcessor::blockContext() noexcept
{
    // Built anew for each block because the host may switch to offline rendering between blocks,
    // and a play head may be queried only during the process callback.
    return { getSampleRate(), isNonRealtime(), getPlayHead(), getTotalNumInputChannels(), getTotalNumOutputChannels() };
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    signalPath.process (buffer, blockContext());
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    signalPath.process (buffer, blockContext());
}

// JUCE's default would pass the input through undelayed, out of step with the latency the host
// compensates for. Both bypassed overloads therefore go through the signal path as well.
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    signalPath.processBypassed (buffer, blockContext());
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    signalPath.processBypassed (buffer, blockContext());
}
