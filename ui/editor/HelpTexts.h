#pragma once

#include <juce_core/juce_core.h>

// The help lines the controls report to the editor's help strip, written once. A hover line
// names the control (in capitals for the controls), then " -- ", what it is or shows, then two
// blanks and the advice; the buttons' lines are sentences. Built when the library loads and
// never changed.
namespace q85p::help
{
    // The top strip.
    extern const juce::String menuButton;
    extern const juce::String title;
    extern const juce::String channelFormat;
    extern const juce::String abToggle;
    extern const juce::String copyIntoA;          // the copy button on slot B ("B→A")
    extern const juce::String copyIntoB;          // the copy button on slot A ("A→B")

    // The utility row.
    extern const juce::String intensity;
    extern const juce::String matchButton;
    extern const juce::String bypassButton;

    // The drive dial, by zone.
    extern const juce::String zeroDbfsMark;       // the outer ring within 8 degrees of the 0 dBFS mark
    extern const juce::String signalArc;          // the rest of the outer ring
    extern const juce::String clipRingActive;     // the clip ring while the clip depth is above 0.001
    extern const juce::String clipRingDark;
    extern const juce::String driveIdle;          // the centre, DRIVE at or below 0.005 dB
    extern const juce::String driveActive;

    // The flavour selector, by segment.
    extern const juce::String vintage;
    extern const juce::String modern;
    extern const juce::String sharp;

    // The readout panel, by zone.
    extern const juce::String resetPill;
    extern const juce::String clipDepthAlarm;
    extern const juce::String tpMaxAlarm;
    extern const juce::String lufsIAlarm;
    extern const juce::String readoutHeading;
    extern const juce::String alarmLampLit;
    extern const juce::String alarmLampIdle;
    extern const juce::String pkIn;
    extern const juce::String clipDepth;
    extern const juce::String clipPercent;
    extern const juce::String trimRow;
    extern const juce::String truePeak;
    extern const juce::String truePeakMax;
    extern const juce::String lufsI;
    extern const juce::String drift;              // the DRIFT/MATCH row while MATCH is engaged
    extern const juce::String matchRow;           // the same row while MATCH is off
    extern const juce::String loudnessRange;
    extern const juce::String lfePeak;
    extern const juce::String clipBalance;

    // The TRIM knob.
    extern const juce::String trimKnob;

    // The editor itself.
    extern const juce::String bankBar;
    extern const juce::String helpStrip;

    /** What the strip shows while help lines are on and nothing is hovered. */
    extern const juce::String introLine;
}
