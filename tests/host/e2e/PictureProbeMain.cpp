// Pixel probes on window pictures (PNG) for the end-to-end script.
//   q85_picture_probe area PICTURE                  prints "x y w" of the editor in the picture
//                                                   (exit 1 when the picture is not the editor)
//   q85_picture_probe drawn PICTURE X Y W H         prints how many pixels of the box are not
//                                                   the editor's base colour
//   q85_picture_probe changed BEFORE AFTER X Y W H  prints how many pixels of the box differ
// Exit 2 on a command-line error or an unreadable picture.

#include "../XWindowGrab.h"

#include <iostream>

namespace
{
    juce::Image load (const char* path)
    {
        return juce::ImageFileFormat::loadFrom (juce::File::getCurrentWorkingDirectory().getChildFile (path));
    }

    juce::Rectangle<int> boxFrom (char** argv, const juce::Image& image)
    {
        return juce::Rectangle<int> (std::atoi (argv[0]), std::atoi (argv[1]), std::atoi (argv[2]), std::atoi (argv[3]))
            .getIntersection (image.getBounds());
    }

    template <typename Test>
    int countIn (const juce::Image& image, juce::Rectangle<int> box, Test&& test)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int count = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                count += test (x, y, pixels.getPixelColour (x, y).getARGB()) ? 1 : 0;
        return count;
    }
}

int main (int argc, char** argv)
{
    const juce::String command (argc > 1 ? argv[1] : "");
    if (command == "area" && argc == 3)
    {
        const auto picture = load (argv[2]);
        if (! picture.isValid())
            return 2;
        const auto facts = q85host::examineEditorPicture (picture);
        const auto area = facts.editorArea;
        std::cout << area.getX() << ' ' << area.getY() << ' ' << area.getWidth() << '\n';
        return facts.looksLikeTheEditor() ? 0 : 1;
    }
    if (command == "drawn" && argc == 7)
    {
        const auto picture = load (argv[2]);
        if (! picture.isValid())
            return 2;
        std::cout << countIn (picture, boxFrom (argv + 3, picture),
                              [] (int, int, juce::uint32 argb) { return argb != q85host::editorBaseArgb; })
                  << '\n';
        return 0;
    }
    if (command == "changed" && argc == 8)
    {
        const auto before = load (argv[2]);
        const auto after = load (argv[3]);
        if (! before.isValid() || ! after.isValid())
            return 2;
        const juce::Image::BitmapData old (before, juce::Image::BitmapData::readOnly);
        const auto box = boxFrom (argv + 4, after).getIntersection (before.getBounds());
        std::cout << countIn (after, box, [&old] (int x, int y, juce::uint32 argb) { return old.getPixelColour (x, y).getARGB() != argb; })
                  << '\n';
        return 0;
    }
    std::cout << "usage: q85_picture_probe area PICTURE | drawn PICTURE X Y W H | changed BEFORE AFTER X Y W H\n";
    return 2;
}
