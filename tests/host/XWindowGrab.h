#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

// Pictures of windows as the X server shows them. Hosted editors live in child windows of the
// host's (XEmbed), which the host's own component snapshots never contain, so the screen is read
// back from the server itself.
namespace q85host
{
    /** True when an X display can be opened. */
    bool hasXDisplay();

    /** True while the window is mapped and all its ancestors are. */
    bool isXWindowViewable (std::uintptr_t window);

    /** The window's contents with its child windows, or an invalid image when it cannot be read
        (not mapped, gone, no display). */
    juce::Image grabXWindow (std::uintptr_t window);

    /** A left click at a point of the window, sent to it as the server would send one. */
    bool clickXWindowAt (std::uintptr_t window, juce::Point<int> position);

    /** The largest mapped window whose name is exactly this, or 0. */
    std::uintptr_t findXWindowNamed (const juce::String& name);

    /** What a picture of the editor shows: the share of pixels in the editor's base colour and
        how many pixels differ from it (rules, text); where the editor is (the box of its base
        colour), and how much is drawn where its help line's text goes. */
    struct EditorPictureFacts
    {
        int width = 0, height = 0;
        double baseShare = 0.0;
        int otherPixels = 0;
        juce::Rectangle<int> editorArea;
        int helpLinePixels = 0;

        /** The middle of the help strip, in the picture's coordinates. */
        juce::Point<int> helpStripCentre() const;
        bool showsAHelpLine() const noexcept { return helpLinePixels >= 50; }

        /** Mostly the base colour, and something drawn on it. */
        bool looksLikeTheEditor() const noexcept { return baseShare >= 0.5 && otherPixels >= 200; }
        juce::String describe() const;
    };

    EditorPictureFacts examineEditorPicture (const juce::Image& image);

    /** Writes the picture as a PNG file in place of whatever the file held; false when the
        picture is invalid (the file is then gone) or cannot be written. */
    bool writePicture (const juce::Image& picture, const juce::File& file);

    /** The editor's background colour. */
    inline constexpr juce::uint32 editorBaseArgb = 0xff0a0800;
}
