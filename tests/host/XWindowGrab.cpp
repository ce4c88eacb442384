/*
 * Finds, photographs and clicks windows through the X server, and measures whether a picture shows
 * the editor. Each X function opens its own short-lived connection, so window ids are the only
 * thing carried from one call to the next. A caller typically finds a window by name, grabs it,
 * has the picture examined, and uses the resulting facts to judge it or to pick the point to
 * click. The examination works on pixels alone and needs no display.
 */
#include "XWindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace q85host
{
    namespace
    {
        struct DisplayCloser
        {
            void operator() (Display* display) const { XCloseDisplay (display); }
        };
        using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

        // A null name makes Xlib use the DISPLAY environment variable; the result is null when no
        // server answers.
        DisplayConnection openDisplay() { return DisplayConnection (XOpenDisplay (nullptr)); }

        /** Windows of other programs come and go while they are looked at: an error about a
            window that went away is expected, not fatal (Xlib's own handler ends the process).
            The previous handler (JUCE's, in a host) is put back afterwards. */
        class IgnoredXErrors
        {
        public:
            // Xlib keeps one error handler for the whole process, not one per connection, so the
            // old one is remembered here. Declare this object after the DisplayConnection it
            // watches: it is then destroyed first, while the connection its destructor syncs is
            // still open.
            explicit IgnoredXErrors (Display* displayToWatch)
                : display (displayToWatch), previous (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; }))
            {
            }

            ~IgnoredXErrors()
            {
                XSync (display, False);   // errors of the requests made meanwhile arrive now
                // Restoring before the sync would hand late errors to the previous handler, which
                // may end the process.
                XSetErrorHandler (previous);
            }

        private:
            Display* display;
            XErrorHandler previous;
        };

        /** The contribution of one channel mask to an 8-bit value. */
        juce::uint8 channel (unsigned long pixel, unsigned long mask)
        {
            // An empty mask has no lowest set bit, so the loop below would never find one.
            if (mask == 0)
                return 0;
            int shift = 0;
            while (((mask >> shift) & 1) == 0)
                ++shift;
            const auto maximum = mask >> shift;
            // Scales the channel's own range to 0 to 255. Mask 0xf800 gives shift 11 and maximum
            // 31, so a channel value of 16 becomes 16 * 255 / 31 = 131; an 8-bit mask leaves
            // values unchanged.
            return (juce::uint8) (((pixel & mask) >> shift) * 255 / maximum);
        }

        // Walks the window tree depth first, carrying the best match so far in best and bestArea.
        // Both must start at 0, so that any viewable match beats the start value. The comparison
        // is strict, so of two equally large windows the one met first stays.
        void collectNamed (Display* display, Window window, const juce::String& name, Window& best, long& bestArea)
        {
            // Read as bytes: JUCE sets the name as UTF8_STRING, which XFetchName does not return.
            XTextProperty property {};
            if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
            {
                const auto windowName = juce::String::fromUTF8 ((const char*) property.value, (int) property.nitems);
                XWindowAttributes attributes {};
                if (windowName == name && XGetWindowAttributes (display, window, &attributes) != 0
                    && attributes.map_state == IsViewable && (long) attributes.width * attributes.height > bestArea)
                {
                    best = window;
                    bestArea = (long) attributes.width * attributes.height;
                }
                XFree (property.value);
            }

            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int numChildren = 0;
            // The query fails when the window has gone since its parent listed it; that branch is
            // then skipped and the rest of the search goes on.
            if (XQueryTree (display, window, &root, &parent, &children, &numChildren) == 0)
                return;
            for (unsigned int i = 0; i < numChildren; ++i)
                collectNamed (display, children[i], name, best, bestArea);
            if (children != nullptr)
                XFree (children);
        }
    }

    bool hasXDisplay()
    {
        return openDisplay() != nullptr;
    }

    bool isXWindowViewable (std::uintptr_t window)
    {
        auto display = openDisplay();
        if (display == nullptr || window == 0)
            return false;
        const IgnoredXErrors ignored (display.get());
        XSync (display.get(), False);
        XWindowAttributes attributes {};
        // A mapped window under an unmapped ancestor reports IsUnviewable, so this one comparison
        // covers the ancestors too.
        return XGetWindowAttributes (display.get(), (Window) window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    juce::Image grabXWindow (std::uintptr_t window)
    {
        auto display = openDisplay();
        if (display == nullptr || window == 0)
            return {};

        const IgnoredXErrors ignored (display.get());
        XSync (display.get(), False);
        XWindowAttributes attributes {};
        // Asking for the image of an unmapped window is an X error, so the state is checked before
        // the request.
        if (XGetWindowAttributes (display.get(), (Window) window, &attributes) == 0 || attributes.map_state != IsViewable
            || attributes.width < 1 || attributes.height < 1)
            return {};

        auto* picture = XGetImage (display.get(), (Window) window, 0, 0, (unsigned int) attributes.width,
                                   (unsigned int) attributes.height, AllPlanes, ZPixmap);
        // The window can still vanish or shrink after its attributes were read; the request then
        // fails and gives null.
        if (picture == nullptr)
            return {};

        // The image starts uncleared, which is fine because the loops write every pixel.
        juce::Image image (juce::Image::ARGB, attributes.width, attributes.height, false);
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    const auto pixel = XGetPixel (picture, x, y);
                    // Colours built from three channels are fully opaque, which lets
                    // examineEditorPicture compare whole ARGB values with editorBaseArgb.
                    pixels.setPixelColour (x, y, juce::Colour (channel (pixel, picture->red_mask),
                                                               channel (pixel, picture->green_mask),
                                                               channel (pixel, picture->blue_mask)));
                }
        }
        // Frees the pixel data along with the XImage structure.
        XDestroyImage (picture);
        return image;
    }

    bool clickXWindowAt (std::uintptr_t window, juce::Point<int> position)
    {
        auto display = openDisplay();
        if (display == nullptr || window == 0)
            return false;

        const IgnoredXErrors ignored (display.get());
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0;
        // A button event carries its position relative to the root window as well, so the server
        // translates the point.
        XTranslateCoordinates (display.get(), (Window) window, DefaultRootWindow (display.get()),
                               position.x, position.y, &rootX, &rootY, &child);
        root = DefaultRootWindow (display.get());

        bool sent = true;
        for (const bool press : { true, false })
        {
            XEvent event {};
            auto& button = event.xbutton;
            // The type is the first member of every struct in the XEvent union, so setting it here
            // sets it for the whole event.
            button.type = press ? ButtonPress : ButtonRelease;
            button.display = display.get();
            button.window = (Window) window;
            button.root = root;
            button.subwindow = None;
            button.time = CurrentTime;
            button.x = position.x;
            button.y = position.y;
            button.x_root = rootX;
            button.y_root = rootY;
            // The state field describes the buttons just before the event: none for the press,
            // button 1 still held for the release.
            button.state = press ? 0 : Button1Mask;
            button.button = Button1;
            button.same_screen = True;
            const long mask = press ? ButtonPressMask : ButtonReleaseMask;
            // The call stands before "&& sent" so that the release goes out even if the press
            // failed. A non-zero result means only that the event could be encoded, not that the
            // window acted on it.
            sent = XSendEvent (display.get(), (Window) window, True, mask, &event) != 0 && sent;
        }
        XSync (display.get(), False);
        return sent;
    }

    std::uintptr_t findXWindowNamed (const juce::String& name)
    {
        auto display = openDisplay();
        if (display == nullptr)
            return 0;
        const IgnoredXErrors ignored (display.get());
        Window best = 0;
        long bestArea = 0;
        collectNamed (display.get(), DefaultRootWindow (display.get()), name, best, bestArea);
        return (std::uintptr_t) best;
    }

    namespace
    {
        // The help line's text band in the editor's 700-unit layout: x 40 to 660, y 490 to 512.
        constexpr float helpTextLeft = 40.0f, helpTextRight = 660.0f, helpTextTop = 490.0f, helpTextBottom = 512.0f;
        // This comes to 497 in the same 700-unit layout, inside the text band above.
        constexpr float helpStripCentreY = 476.0f + 21.0f;
    }

    EditorPictureFacts examineEditorPicture (const juce::Image& image)
    {
        EditorPictureFacts facts;
        if (! image.isValid())
            return facts;

        facts.width = image.getWidth();
        facts.height = image.getHeight();
        long base = 0;
        // The box starts inside out, so the first base-coloured pixel sets all four edges; right
        // stays -1 if there is none.
        int left = facts.width, top = facts.height, right = -1, bottom = -1;
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < facts.height; ++y)
            for (int x = 0; x < facts.width; ++x)
            {
                if (pixels.getPixelColour (x, y).getARGB() != editorBaseArgb)
                {
                    ++facts.otherPixels;
                    continue;
                }
                ++base;
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        // The share is of the whole picture, not of editorArea, so surroundings in other colours
        // lower it.
        facts.baseShare = (double) base / ((double) facts.width * facts.height);
        if (right < 0)
            return facts;

        facts.editorArea = { left, top, right - left + 1, bottom - top + 1 };
        // The layout scales with the width. A box 1400 wide gives scale 2, so the text band covers
        // x 80 to 1320 and y 980 to 1024 from the box's corner.
        const float scale = (float) facts.editorArea.getWidth() / 700.0f;
        const auto band = juce::Rectangle<float> (helpTextLeft, helpTextTop, helpTextRight - helpTextLeft, helpTextBottom - helpTextTop)
                              * scale;
        // Clipping to the picture keeps the pixel reads in range when the editor is cut off at an
        // edge.
        const auto inPicture = band.translated ((float) left, (float) top).toNearestInt().getIntersection (image.getBounds());
        for (int y = inPicture.getY(); y < inPicture.getBottom(); ++y)
            for (int x = inPicture.getX(); x < inPicture.getRight(); ++x)
                if (pixels.getPixelColour (x, y).getARGB() != editorBaseArgb)
                    ++facts.helpLinePixels;
        return facts;
    }

    juce::Point<int> EditorPictureFacts::helpStripCentre() const
    {
        // With a box 1400 wide the point lies 700 right of and 994 below its corner. Without a box
        // the scale is 0 and the result is the origin, so check looksLikeTheEditor first.
        const float scale = (float) editorArea.getWidth() / 700.0f;
        return editorArea.getPosition() + juce::Point<int> (editorArea.getWidth() / 2, juce::roundToInt (helpStripCentreY * scale));
    }

    juce::String EditorPictureFacts::describe() const
    {
        return juce::String (width) + " x " + juce::String (height) + ", "
             + juce::String (baseShare * 100.0, 1) + " % base colour, " + juce::String (otherPixels) + " other pixels, "
             + juce::String (helpLinePixels) + " in the help line";
    }

    bool writePicture (const juce::Image& picture, const juce::File& file)
    {
        // FileOutputStream appends to an existing file, so old content has to go first.
        file.deleteFile();
        if (! picture.isValid())
            return false;
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        return out.openedOk() && png.writeImageToStream (picture, out);
    }
}
