#pragma once

#include "HostedInstance.h"
#include "RenderMonitor.h"
#include "TestSignals.h"

namespace q85validate
{
    /** A standard checked render: hot input through three segments (processing, BYPASS on,
        processing again), DRIVE and TRIM moved before every block, each segment long enough
        for the steady rules to see a good part of it. */
    struct RenderPlan
    {
        juce::String where;
        double sampleRate = 48000.0;
        int blockSize = 512;
        bool doublePrecision = false;
        bool offline = true;
        Material material = Material::hotMix;
        bool bypassSegment = true;
        bool moveGains = true;
        double minimumSegmentSeconds = 0.1;
    };

    /** Prepares the instance for the plan and renders it with a RenderMonitor; fails the trial
        when a steady rule found no sample to look at. */
    void runPlan (TrialContext& context, HostedInstance& instance, const RenderPlan& plan);

    /** Samples per segment of a plan: long enough for two blocks and two settle windows. */
    int segmentLength (double sampleRate, int blockSize, double minimumSeconds);

    /** Moves DRIVE and TRIM as a host's automation does before a block: DRIVE in small steps
        over its range, TRIM near 0 dB, each sometimes to a range end or beyond it. */
    void moveGains (HostedInstance& instance, juce::Random& random);

    /** A normalised value for random automation: in range, at the ends, or beyond them. */
    float randomAutomationValue (juce::Random& random);

    /** Renders `samples` samples of `material` in blocks of `blockSize` through the monitor. */
    void renderMaterial (RenderMonitor& monitor, SignalSource& source, juce::AudioBuffer<double>& scratch,
                         juce::int64 samples, int blockSize, Material material,
                         HostedInstance* gainsToMove = nullptr, juce::Random* random = nullptr);

    /** Sets every control to its default value from the host side. */
    void setDefaults (HostedInstance& instance);

    /** "48 kHz", "88.2 kHz". */
    juce::String rateText (double sampleRate);
}
