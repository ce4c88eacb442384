/*
 * Paints into images in memory, measures them pixel by pixel and turns a mismatch into a test
 * failure with the picture on disk. The measuring functions read through argbAt, and the probes
 * compare their results with what the test expects. A failing probe leaves through
 * failedWithSnapshot, which saves under the running test's name, so a second failure in one test
 * replaces the first one's file.
 */
#include "UiPainting.h"

#include <cmath>

#ifndef Q85_UI_SNAPSHOT_DIR
 #error "Q85_UI_SNAPSHOT_DIR must name the snapshot folder in the build tree"
#endif

namespace q85test
{
    namespace
    {
        // The two strings pair up by position and must stay equally long. A suite named Sizes/Knob
        // becomes Sizes_Knob, so its slash makes no subfolder.
        juce::String fileSafe (const char* name)
        {
            return juce::String (name).replaceCharacters ("/\\: ", "____");
        }

        ::testing::AssertionResult failedWithSnapshot (const juce::Image& image, const juce::String& message)
        {
            const auto file = saveSnapshot (image);
            return ::testing::AssertionFailure() << message << " (snapshot: " << file.getFullPathName() << ")";
        }

        juce::String hex (juce::uint32 argb)
        {
            return "0x" + juce::String::toHexString ((juce::int64) argb).paddedLeft ('0', 8);
        }
    }

    juce::Image paintPicture (int width, int height, float scale, juce::Colour background, const Painter& painter)
    {
        // Rounding up keeps a partly covered last column: width 101 at scale 1.5 gives 152 pixels.
        // The minimum of 1 keeps the image valid for a component without a size.
        juce::Image image (juce::Image::ARGB,
                           std::max (1, (int) std::ceil ((float) width * scale)),
                           std::max (1, (int) std::ceil ((float) height * scale)),
                           true);
        juce::Graphics g (image);
        g.fillAll (background);
        g.addTransform (juce::AffineTransform::scale (scale));
        painter (g);
        return image;
    }

    juce::Image paintComponent (juce::Component& component, float scale, juce::Colour background)
    {
        // True ignores the component's own alpha, so a faded component is painted at full
        // strength.
        return paintPicture (component.getWidth(), component.getHeight(), scale, background,
                             [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
    }

    // ARGB images hold premultiplied pixels, so a translucent colour can come back slightly off
    // through rounding. Outside the image the answer is transparent black.
    juce::uint32 argbAt (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getARGB();
    }

    juce::Rectangle<int> boxDifferingFrom (const juce::Image& image, juce::Colour background)
    {
        const auto backgroundArgb = background.getARGB();
        // The edges start inside out, so the first differing pixel sets all four, and right stays
        // -1 when none differs.
        int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (argbAt (image, x, y) != backgroundArgb)
                {
                    left = std::min (left, x);
                    right = std::max (right, x);
                    top = std::min (top, y);
                    bottom = std::max (bottom, y);
                }
        // Both far edges are inclusive: columns 3 to 7 give width 5.
        return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
    }

    int countDifferingPixels (const juce::Image& a, const juce::Image& b)
    {
        // Taking the larger area keeps the count above zero against a null image: null against 4
        // by 4 gives 16.
        if (a.getBounds() != b.getBounds())
            return std::max (a.getWidth() * a.getHeight(), b.getWidth() * b.getHeight());
        int count = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                count += argbAt (a, x, y) != argbAt (b, x, y) ? 1 : 0;
        return count;
    }

    ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::uint32 expectedArgb)
    {
        // Checked first, because a read outside gives 0 and would match an expected 0x00000000.
        if (! image.getBounds().contains (x, y))
            return failedWithSnapshot (image, "(" + juce::String (x) + ", " + juce::String (y) + ") is outside the image");
        const auto actual = argbAt (image, x, y);
        if (actual == expectedArgb)
            return ::testing::AssertionSuccess();
        return failedWithSnapshot (image, "pixel (" + juce::String (x) + ", " + juce::String (y) + ") is " + hex (actual)
                                              + ", expected " + hex (expectedArgb));
    }

    ::testing::AssertionResult boxIs (const juce::Image& image, juce::Colour background, juce::Rectangle<int> expected)
    {
        // The comparison includes position, so a test that expects nothing painted must pass the
        // default rectangle at 0, 0.
        const auto actual = boxDifferingFrom (image, background);
        if (actual == expected)
            return ::testing::AssertionSuccess();
        return failedWithSnapshot (image, "the painted box is " + actual.toString() + ", expected " + expected.toString());
    }

    ::testing::AssertionResult imagesEqual (const juce::Image& actual, const juce::Image& expected)
    {
        const auto differing = countDifferingPixels (actual, expected);
        if (differing == 0)
            return ::testing::AssertionSuccess();
        // The suffix keeps this file apart from the actual picture, which is saved next under the
        // bare test name.
        const auto expectedFile = saveSnapshot (expected, "expected");
        return failedWithSnapshot (actual, juce::String (differing) + " pixels differ from " + expectedFile.getFullPathName());
    }

    juce::File snapshotFolder()
    {
        return juce::File (Q85_UI_SNAPSHOT_DIR);
    }

    juce::File saveSnapshot (const juce::Image& image, const juce::String& suite, const juce::String& name)
    {
        const auto folder = snapshotFolder().getChildFile (suite);
        folder.createDirectory();
        const auto file = folder.getChildFile (name + ".png");
        // FileOutputStream appends to an existing file, so without this the new PNG would land
        // behind the old one.
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            ADD_FAILURE() << "could not write " << file.getFullPathName();
        return file;
    }

    juce::File saveSnapshot (const juce::Image& image, const juce::String& state)
    {
        // Null outside a running test; the picture then goes to the no-test folder.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto suite = test != nullptr ? fileSafe (test->test_suite_name()) : juce::String ("no-test");
        const auto name = test != nullptr ? fileSafe (test->name()) : juce::String ("image");
        return saveSnapshot (image, suite, state.isEmpty() ? name : name + "-" + state);
    }
}
