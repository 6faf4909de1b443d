#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
#include <span>
#include <vector>

// The ticker's per-frame pixel work at whole device pixels, without a
// painter: a painter costs more to set up than the few thousand pixels of a
// frame, and a frame runs from cold caches every interval. Results are the
// painter's own, to the bit.
namespace FramePixels {

// Source-over of a premultiplied picture onto a premultiplied surface, the
// picture's top-left corner at (x, y) in device pixels; what falls outside
// the surface is left out.
void blend(QImage& surface, const QImage& picture, std::int64_t x, std::int64_t y);

// Fills device pixels [left, right) x [top, bottom) of the surface with an
// opaque colour, clipped to the surface.
void fill(QImage& surface, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
          std::uint32_t rgb);

// Where a composed frame differs from what the window shows: as it is
// (changed), and as it would be after moving the window's pixels `shift`
// to the left, the rightmost `shift` columns left as they were (movedOff
// flags each differing column, movedTop..movedBottom the rows).
struct Differences {
    QRect changed;
    int movedTop = 0;
    int movedBottom = -1;
};

// out = frame (premultiplied) over skin (opaque); all four images have the
// same size, out and shown are RGB32. shift 0 leaves movedOff empty.
Differences compose(const QImage& frame, const QImage& skin, QImage& out, const QImage& shown, int shift,
                    std::vector<std::uint8_t>& movedOff);

// The parts to send after the move: the differing columns of movedOff, in
// runs over the rows movedTop..movedBottom; runs a few columns apart go as
// one, and many runs as their bounding box, as a request costs more than a
// few pixels. Returns their area (0 and no parts when nothing differs).
qint64 movedParts(const Differences& differences, const std::vector<std::uint8_t>& movedOff, std::vector<QRect>& parts);

// One thing a frame draws at whole device pixels: a premultiplied picture
// with its top-left corner at (x, y), or an opaque fill of the rectangle.
struct Drawing {
    // Null for a fill.
    const QImage* picture = nullptr;
    // The picture's cacheKey(), or the fill's 0xRRGGBB: equal keys draw
    // equal pixels.
    qint64 key = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Draws the drawings in order onto a surface whose column 0 stands for
// device column `left` of the frame.
void draw(QImage& surface, std::span<const Drawing> drawings, std::int64_t left = 0);

// A run of device columns [begin, end).
struct Columns {
    int begin = 0;
    int end = 0;
    bool operator==(const Columns&) const = default;
};

// The columns c of the skin where some row differs from column c + shift:
// where moving the window's pixels would move the skin with them.
void skinMoves(const QImage& skin, int shift, std::vector<Columns>& runs);

// Which columns of a frame `width` wide can differ from the previous frame
// moved `shift` columns to the left: those that scrolled in at the right,
// those in `alsoFresh`, and wherever a drawing came, went or changed.
// Drawings that moved exactly `shift` to the left, in the same order, draw
// what they drew before. Runs a few columns apart join. Returns the number
// of columns.
int freshColumns(std::span<const Drawing> now, std::span<const Drawing> before, int shift, int width,
                 std::span<const Columns> alsoFresh, std::vector<Columns>& runs);

// out's columns [left, left + part.width()) = part (premultiplied) over the
// same columns of skin (opaque); out is RGB32, skin and out alike in size.
void overSkin(const QImage& part, const QImage& skin, QImage& out, int left);

} // namespace FramePixels
