/*
 * Defines the texts that the help strip can show, one constant String for each situation a control
 * reports. Nothing is chosen here: where a part has several states, such as the clip ring lit or
 * dark, each state has its own constant and the choice lies with the control. Including the header
 * matters, since its extern declarations give these const objects external linkage; without them
 * the names would be private to this file. The Strings are built at run time, so another file's
 * static initialiser can't count on them being ready.
 */
#include "ui/editor/HelpTexts.h"

namespace q85p::help
{
    // Literals with "·" or "→" are UTF-8 and must be read as such.
    const juce::String menuButton     = "Help Menu";
    // The bytes c2 b7 are the middle dot in UTF-8. The blank after them ends the hex escape, and
    // fromUTF8 is needed because String's plain char constructor expects ASCII.
    const juce::String title          = juce::String::fromUTF8 ("Q85 TARV \xc2\xb7 Stabilizing A/D Clipper");
    const juce::String channelFormat  = "Channel format -- current bus configuration";
    const juce::String abToggle       = "A/B slots. Click to switch. Not saved in presets.";
    const juce::String copyIntoA      = "Copies this setting into A.";
    const juce::String copyIntoB      = "Copies this setting into B.";

    const juce::String intensity      = "INTENSITY -- display brightness only  does not affect the sound";
    const juce::String matchButton    = "MATCH -- equal-loudness bypass reference  press in playback, re-press to re-capture";
    const juce::String bypassButton   = "BYPASS -- take TARV out of the path  pair with MATCH for a level-matched check";

    const juce::String zeroDbfsMark   = "0 dBFS -- the tarv  anything above this line is shaped by the clipper";
    const juce::String signalArc      = "Signal arc -- peak level approaching the tarv  0 dBFS is the tarv itself";
    const juce::String clipRingActive = "Clip ring -- how deep the signal is into the clipper  2-3 dB is a strong setting";
    const juce::String clipRingDark   = "Clip ring -- dark until the signal crosses the tarv, then shows the depth";
    // With 0 dB of DRIVE the level stays as it came in, so by this text peaks already over the 0
    // dBFS mark are still clipped.
    const juce::String driveIdle      = "DRIVE -- no drive added  a hot program is still clipped at its peaks";
    const juce::String driveActive    = "DRIVE -- push peaks into the clipper, aim 2-3 dB  Shift drag holds level";

    const juce::String vintage        = "VINTAGE -- asymmetric warmth and harmonic richness  reach for body and width";
    const juce::String modern         = "MODERN -- cleanest response, minimal coloration  reach for transparent loudness";
    const juce::String sharp          = "SHARP -- defined edge, presence and transient focus  reach for snap and energy";

    const juce::String resetPill      = "reset -- clears all accumulating readouts at once";
    // The limits of 3 dB, 0 dBFS and -8 LUFS are plain words in these three texts, not values read
    // from the alarm code, so a changed limit needs its text changed by hand.
    const juce::String clipDepthAlarm = "CLIP DEPTH alarm -- clipping deeper than 3 dB  ease DRIVE back";
    const juce::String tpMaxAlarm     = "TP MAX alarm -- true-peak above 0 dBFS  check level and downstream chain";
    const juce::String lufsIAlarm     = "LUFS-I alarm -- loudness above -8 LUFS  check your delivery target";
    const juce::String readoutHeading = "Readout -- live clipper and output measurements  RESET clears the held values";
    const juce::String alarmLampLit   = "Alarm -- a readout has exceeded its limits  check the readout panel";
    const juce::String alarmLampIdle  = "Alarm -- lights when any readout exceeds its threshold";
    // By these texts the readings follow one path: PK IN after DRIVE, CLIP DEPTH at the clipper,
    // TP after TRIM. More attenuation at TRIM therefore lowers TP and leaves CLIP DEPTH as it was.
    const juce::String pkIn           = "PK IN -- peak level reaching the clipper after DRIVE";
    const juce::String clipDepth      = "CLIP DEPTH -- how far peaks go past the tarv  2-3 dB strong, ease off past 3";
    const juce::String clipPercent    = "CLIP % -- share of the program touching the clipper  about 1% is normal";
    const juce::String trimRow        = "TRIM -- attenuate the clipped output to set level, no change to the clipping";
    const juce::String truePeak       = "TP -- running true-peak at the output after TRIM";
    const juce::String truePeakMax    = "TP MAX -- highest true-peak since reset  keep at or below your ceiling";
    const juce::String lufsI          = "LUFS-I -- integrated loudness since reset  match to your delivery target";
    const juce::String drift          = "DRIFT -- how far the held match has drifted since press  re-press to re-capture";
    const juce::String matchRow       = "MATCH -- input minus output  what MATCH captures if you press now";
    const juce::String loudnessRange  = "LRA -- loudness range of the output  lower means more compressed dynamics";
    const juce::String lfePeak        = "LFE PEAK -- low-frequency channel level at the output  TRIM beyond DRIVE lowers it";
    const juce::String clipBalance    = "CLIP BAL -- clip spread across front, surround and height groups";

    const juce::String trimKnob       = "TRIM -- attenuate output after the clipper  moves with Shift drag on DRIVE";

    const juce::String bankBar        = "Click to browse presets. Arrows step through them.";
    const juce::String helpStrip      = "Click here to turn these help lines off.";

    const juce::String introLine      = "Q85 TARV. Hover over any control to see what it does.";
}
