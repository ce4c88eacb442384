#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Interface tests paint into ARGB images and probe their pixels. A probe that fails saves the
// image as <build>/ui-snapshots/<suite>/<case>.png so the failure can be looked at; tests save
// the states worth seeing the same way on request.
namespace q85test
{
    using Painter = std::function<void (juce::Graphics&)>;

    /** A new ARGB image of ceil (width x scale) by ceil (height x scale) pixels, filled with the
        background, with the painter drawn into it at that scale. */
    juce::Image paintPicture (int width, int height, float scale, juce::Colour background, const Painter& painter);

    /** The component and its children painted as on screen, at a scale, over the background. */
    juce::Image paintComponent (juce::Component& component, float scale = 1.0f,
                                juce::Colour background = juce::Colour (0xff000000));

    /** The exact ARGB (not premultiplied) of one pixel. */
    juce::uint32 argbAt (const juce::Image& image, int x, int y);

    /** The smallest box holding every pixel that differs from the background (empty when none). */
    juce::Rectangle<int> boxDifferingFrom (const juce::Image& image, juce::Colour background);

    /** How many pixels of two images of one size differ (every pixel when the sizes differ). */
    int countDifferingPixels (const juce::Image& a, const juce::Image& b);

    // Probes: each saves the current test's snapshot when it fails.
    ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::uint32 expectedArgb);
    ::testing::AssertionResult boxIs (const juce::Image& image, juce::Colour background, juce::Rectangle<int> expected);
    ::testing::AssertionResult imagesEqual (const juce::Image& actual, const juce::Image& expected);

    /** <build>/ui-snapshots. */
    juce::File snapshotFolder();

    /** Saves <build>/ui-snapshots/<suite>/<name>.png and returns the file. */
    juce::File saveSnapshot (const juce::Image& image, const juce::String& suite, const juce::String& name);

    /** Saves the running test's snapshot as <suite>/<case>.png, or <suite>/<case>-<state>.png. */
    juce::File saveSnapshot (const juce::Image& image, const juce::String& state = {});
}
