#pragma once

#include <cstdint>
#include <string_view>

// The drawing surface a ticker frame works on: the paint box in the program,
// a recorder or a plain image in tests. Origin at the top-left corner,
// everything outside the bounds clipped. Texts are Windows-1250 bytes drawn
// in the ticker font; colours are 0xRRGGBB.
class Canvas {
public:
    virtual ~Canvas() = default;

    // A frame begins. A surface that shows each frame afresh, rather than
    // erasing the previous one's drawing, drops it here.
    virtual void newFrame() {}
    // Width of the surface now; it follows the window between frames.
    [[nodiscard]] virtual int surfaceWidth() const = 0;
    [[nodiscard]] virtual int textWidth(std::string_view text) = 0;
    // The top-left corner of the text's line at (x, y); glyph pixels only.
    virtual void drawEntryText(int x, int y, std::string_view text, std::uint32_t colour) = 0;
    // From (left, top) to (right, bottom), right and bottom edges excluded.
    virtual void fillArea(int left, int top, int right, int bottom, std::uint32_t colour) = 0;
    // The separator picture with its top-left corner at (x, y), its key
    // colour left out.
    virtual void drawSeparator(int x, int y) = 0;

protected:
    Canvas() = default;
    Canvas(const Canvas&) = default;
    Canvas& operator=(const Canvas&) = default;
};
