#pragma once

#include <QImage>
#include <QRect>

#include <cstdint>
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

} // namespace FramePixels
