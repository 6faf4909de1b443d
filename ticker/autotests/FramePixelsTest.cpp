/*
 * Checks FramePixels' pixel routines against QPainter and against brute-force scans of random
 * images. Random premultiplied pictures play text and random opaque images play the skin. blend
 * and fill are compared with the painter at many placements. compose's output, changed rectangle,
 * moved-off columns and moved row span are recomputed pixel by pixel, and movedParts is tried on
 * hand-drawn column patterns. freshColumns is checked by drawing two frames with draw and overSkin
 * and requiring every column it leaves out to equal the old window shifted left; fixed seeds give
 * every run the same images.
 */
#include "ticker/FramePixels.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

namespace {

// Premultiplied pixels of every kind a text picture holds: clear, solid and
// the antialiased edges between, in runs.
QImage randomPremultiplied(int w, int h, std::mt19937& random)
{
    // Premultiplied format, so no colour channel may exceed alpha; the channel lambda keeps that
    // rule.
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = kind(random);
            // k of 0 or 1 gives a clear pixel, 2 or 3 a solid one, and 4 or 5 a random alpha, so
            // about a third of the pixels fall in each group.
            const int a = k < 2 ? 0 : k < 4 ? 255 : byte(random);
            // The byte is scaled by alpha with integer division, so it never passes alpha: for
            // example, a = 128 and byte 200 give 200 * 128 / 255 = 100.
            const auto channel = [&] { return a == 0 ? 0 : byte(random) * a / 255; };
            image.setPixel(x, y, qRgba(channel(), channel(), channel(), a));
        }
    }
    return image;
}

QImage randomOpaque(int w, int h, std::mt19937& random)
{
    // Opaque format, with alpha forced to 0xff below, so the skin compares pixel for pixel with
    // composed RGB32 output.
    QImage image(w, h, QImage::Format_RGB32);
    std::uniform_int_distribution<std::uint32_t> rgb(0, 0xffffff);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, 0xff000000U | rgb(random));
    return image;
}

} // namespace

// Pictures placed inside, across every edge and wholly outside the surface
// blend and fill to the very pixels Qt's painter gives.
TEST(FramePixels, BlendAndFillGiveThePaintersPixels)
{
    std::mt19937 random(7);
    const QImage picture = randomPremultiplied(230, 9, random);
    struct Place {
        std::int64_t x;
        std::int64_t y;
    };
    // The places lie inside, over the left and top edges, over the right and bottom edges, and
    // just outside on the left (-230 is the picture's width), on the right (250 is the surface's
    // width) and below (12 is its height). The ±2^40 places need 64-bit coordinates.
    for (const Place place : {Place{5, 3}, Place{-7, -2}, Place{30, 8}, Place{-230, 0}, Place{250, 0}, Place{0, 12},
                              Place{-(std::int64_t{1} << 40), 0}, Place{std::int64_t{1} << 40, 1}}) {
        SCOPED_TRACE(testing::Message() << place.x << "," << place.y);
        // Half the time over the clear surface a frame starts with.
        QImage surface = randomPremultiplied(250, 12, random);
        // C++ gives -2 % 2 == 0, so the negative even row also takes the clear surface.
        if (place.y % 2 == 0)
            surface.fill(Qt::transparent);
        QImage expected = surface;
        FramePixels::blend(surface, picture, place.x, place.y);
        // The ±2^40 places cannot be cast to int for the painter, so expected stays as it was and
        // blend must leave the surface unchanged there.
        if (place.x > -1000 && place.x < 1000) {
            QPainter painter(&expected);
            painter.drawImage(QPoint(static_cast<int>(place.x), static_cast<int>(place.y)), picture);
        }
        ASSERT_EQ(surface, expected);

        // The corner pair is end-exclusive: x to x + 9 and y to y + 4 cover the same pixels as a 9
        // by 4 QRect at x, y.
        FramePixels::fill(surface, place.x, place.y, place.x + 9, place.y + 4, 0x1a99cc);
        if (place.x > -1000 && place.x < 1000) {
            QPainter painter(&expected);
            painter.fillRect(QRect(static_cast<int>(place.x), static_cast<int>(place.y), 9, 4), QColor(0x1a99cc));
        }
        ASSERT_EQ(surface, expected);
    }
}

// A frame over the skin is the painter's picture; what differs from the
// window, as it is and after a move of `shift` columns, is found exactly.
TEST(FramePixels, ComposeGivesThePaintersPictureAndEveryDifference)
{
    std::mt19937 random(11);
    for (const int w : {1, 3, 4, 5, 17, 306}) {
        for (const int shift : {0, 1, 2, 3, 7}) {
            SCOPED_TRACE(testing::Message() << "width " << w << ", shift " << shift);
            const int h = 6;
            const QImage frame = randomPremultiplied(w, h, random);
            const QImage skin = randomOpaque(w, h, random);
            // The window shows the frame itself but for a few pixels.
            QImage expected = skin;
            {
                QPainter painter(&expected);
                painter.drawImage(QPoint(0, 0), frame);
            }
            QImage shown = expected.copy();
            std::uniform_int_distribution<int> column(0, w - 1);
            std::uniform_int_distribution<int> row(0, h - 1);
            // The three marked pixels may coincide or already hold that colour; the scan below
            // finds whatever really differs, so either case is fine.
            for (int k = 0; k < 3; ++k)
                shown.setPixel(column(random), row(random), 0xff123456U);
            // Left uninitialised on purpose, because compose must write every pixel for the
            // comparison with expected to pass.
            QImage out(w, h, QImage::Format_RGB32);
            std::vector<std::uint8_t> movedOff;
            const FramePixels::Differences d = FramePixels::compose(frame, skin, out, shown, shift, movedOff);
            ASSERT_EQ(out, expected);

            QRect changed;
            // With a shift, one flag per column; with no shift, compose is expected to leave
            // movedOff empty.
            std::vector<std::uint8_t> moved(shift > 0 ? static_cast<std::size_t>(w) : 0, 0);
            int top = h;
            int bottom = -1;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (out.pixel(x, y) != shown.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
                    // Columns whose source x + shift falls past the right edge are compared with
                    // themselves. For w = 5 and shift 3, columns 0 and 1 are checked against 3 and
                    // 4, and columns 2 to 4 in place.
                    if (shift > 0 && out.pixel(x, y) != shown.pixel(x + shift < w ? x + shift : x, y)) {
                        moved[static_cast<std::size_t>(x)] = 1;
                        top = std::min(top, y);
                        // Rows are scanned downward, so the last assignment is the lowest row with
                        // a moved difference.
                        bottom = y;
                    }
                }
            }
            EXPECT_EQ(d.changed, changed);
            EXPECT_EQ(movedOff, moved);
            if (bottom >= 0) {
                EXPECT_EQ(d.movedTop, top);
                EXPECT_EQ(d.movedBottom, bottom);
            } else {
                // With no moved difference, only an empty span is required (bottom above top);
                // this includes every shift of 0.
                EXPECT_LT(d.movedBottom, d.movedTop);
            }
        }
    }
}

// After a move, the columns that still differ go as a few rectangles over
// the differing rows: runs up to 8 columns apart as one, more than 8 runs
// as their bounding box.
TEST(FramePixels, MovedPartsJoinNearbyColumnsAndFewRuns)
{
    struct Row {
        const char* columns; // '#' differs
        std::vector<QRect> parts;
    };
    const auto flags = [](const char* columns) {
        std::vector<std::uint8_t> off;
        for (const char* c = columns; *c != 0; ++c)
            off.push_back(*c == '#' ? 1 : 0);
        return off;
    };
    // Columns 0 and 8 are 8 apart and join; 0 and 10 stay apart. In the fifth row, runs 2–3 and
    // 5–7 join into 2..7 (width 6), while 19 stays alone. The last row has ten single columns, 10
    // apart, which is more than 8 runs, so it gives one bounding box 0..90 (width 91).
    const std::vector<Row> rows{
        {"..........", {}},
        {"........##", {QRect(8, 2, 2, 3)}},
        {"#.......##", {QRect(0, 2, 10, 3)}},
        {"#.........##", {QRect(0, 2, 1, 3), QRect(10, 2, 2, 3)}},
        {"..##.###...........#", {QRect(2, 2, 6, 3), QRect(19, 2, 1, 3)}},
        {"#.........#.........#.........#.........#.........#.........#.........#.........#.........#",
         {QRect(0, 2, 91, 3)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.columns);
        FramePixels::Differences differences;
        // Rows 2 to 4 give every part y 2 and height 3; a pattern with no parts gets an empty
        // span, top 5 below bottom -1.
        differences.movedTop = row.parts.empty() ? 5 : 2;
        differences.movedBottom = row.parts.empty() ? -1 : 4;
        // A stray rectangle beforehand shows that movedParts replaces the list rather than
        // appending to it.
        std::vector<QRect> parts{QRect(1, 1, 1, 1)};
        // The returned value must equal the summed areas of the parts, computed below from the
        // expected rectangles.
        const qint64 area = FramePixels::movedParts(differences, flags(row.columns), parts);
        EXPECT_EQ(parts, row.parts);
        qint64 expected = 0;
        for (const QRect& part : row.parts)
            expected += static_cast<qint64>(part.width()) * part.height();
        EXPECT_EQ(area, expected);
    }
}

namespace {

// A frame's drawings over a skin, as the window would show them.
QImage shownOver(const QImage& skin, const std::vector<FramePixels::Drawing>& drawings)
{
    // Drawings go onto a clear premultiplied frame, which overSkin then lays over the skin from
    // column 0, as the window would be built.
    QImage frame(skin.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    FramePixels::draw(frame, drawings);
    QImage out(skin.size(), QImage::Format_RGB32);
    FramePixels::overSkin(frame, skin, out, 0);
    return out;
}

} // namespace

// Outside the fresh columns, the frame is the last one moved left: drawings
// that came, went, changed or moved otherwise, and a skin that differs
// along the rows, all land in fresh columns. A plain move leaves only what
// scrolled in.
TEST(FramePixels, FreshColumnsHoldAllThatTheMoveDoesNotShow)
{
    std::mt19937 random(11);
    constexpr int w = 120;
    constexpr int h = 9;
    std::vector<QImage> pictures;
    for (int i = 0; i < 6; ++i)
        pictures.push_back(randomPremultiplied(7 + 5 * i, 5, random));
    const QImage flat = [] {
        QImage skin(w, h, QImage::Format_RGB32);
        skin.fill(0xff1a99ccU);
        return skin;
    }();
    // A black column at x = 40 makes the banded skin differ from itself when shifted, so skinMoves
    // has runs to report.
    QImage banded = flat;
    for (int y = 0; y < h; ++y)
        banded.setPixel(40, y, 0xff000000U);
    std::uniform_int_distribution<int> pick(0, 5);
    // Places from -30 to w + 10 let drawings straddle either edge or lie wholly outside.
    std::uniform_int_distribution<int> place(-30, w + 10);
    std::uniform_int_distribution<int> change(0, 9);
    // The shift cycles 0 to 3, and every fifth round uses the banded skin.
    for (int round = 0; round < 400; ++round) {
        const int shift = round % 4;
        const QImage& skin = round % 5 == 0 ? banded : flat;
        std::vector<FramePixels::Drawing> before;
        // pick gives 0 to 5, so each frame has one to six drawings.
        for (int i = pick(random); i >= 0; --i) {
            const int p = pick(random);
            // One drawing in ten has no picture, a key made from p and a 9 by 4 size. The others
            // point at a picture and take its cacheKey and width.
            if (change(random) == 0)
                before.push_back({nullptr, 0x123456 + p, place(random), 2, 9, 4});
            else
                before.push_back({&pictures[static_cast<std::size_t>(p)],
                                  pictures[static_cast<std::size_t>(p)].cacheKey(), place(random), 2,
                                  pictures[static_cast<std::size_t>(p)].width(), 5});
        }
        std::vector<FramePixels::Drawing> now;
        bool plainMove = true;
        // Each copy first moves left by the shift, as a plain scroll would. Change values 0 to 3
        // each alter it one time in ten, and any alteration clears plainMove.
        for (FramePixels::Drawing d : before) {
            d.x -= shift;
            switch (change(random)) {
            case 0:
                plainMove = false;
                continue; // went
            case 1:
                plainMove = false;
                d.x += 1; // moved otherwise
                break;
            case 2:
                plainMove = false;
                d.y += 1;
                break;
            case 3:
                plainMove = false;
                // Came: a new drawing is added before this one, and this one is still kept.
                now.push_back({nullptr, 0xabcdef, place(random), 0, 6, 9}); // came
                break;
            default:
                break;
            }
            now.push_back(d);
        }
        std::vector<FramePixels::Columns> skinRuns;
        FramePixels::skinMoves(skin, shift, skinRuns);
        std::vector<FramePixels::Columns> runs;
        // The returned count must equal the summed widths of the runs.
        const int count = FramePixels::freshColumns(now, before, shift, w, skinRuns, runs);
        const QImage was = shownOver(skin, before);
        const QImage is = shownOver(skin, now);
        std::vector<bool> fresh(w, false);
        int total = 0;
        for (const auto& run : runs) {
            ASSERT_LT(run.begin, run.end);
            total += run.end - run.begin;
            for (int x = run.begin; x < run.end; ++x)
                fresh[static_cast<std::size_t>(x)] = true;
        }
        ASSERT_EQ(count, total);
        for (int x = 0; x < w; ++x) {
            if (fresh[static_cast<std::size_t>(x)])
                continue;
            // Nothing of the old window scrolls into the last shift columns, so they must be
            // fresh.
            ASSERT_LT(x + shift, w) << "what scrolled in is fresh";
            for (int y = 0; y < h; ++y)
                ASSERT_EQ(is.pixel(x, y), was.pixel(x + shift, y)) << "round " << round << " at " << x << "," << y;
        }
        if (plainMove && &skin == &flat && shift > 0) {
            // For example, shift 3 gives the single run 117..120.
            ASSERT_EQ(runs, (std::vector<FramePixels::Columns>{{w - shift, w}})) << "round " << round;
        }
    }
}

// Columns of the window built from a part of the frame are those of the
// whole frame composed at once.
TEST(FramePixels, OverSkinOfColumnsMatchesTheWholeFrame)
{
    std::mt19937 random(5);
    const QImage frame = randomPremultiplied(64, 11, random);
    const QImage skin = randomOpaque(64, 11, random);
    QImage whole(64, 11, QImage::Format_RGB32);
    const QImage nothingShown(64, 11, QImage::Format_RGB32);
    std::vector<std::uint8_t> movedOff;
    // Only the composed window is used here. nothingShown stays uninitialised, and the differences
    // and movedOff are ignored.
    FramePixels::compose(frame, skin, whole, nothingShown, 0, movedOff);
    QImage out(64, 11, QImage::Format_RGB32);
    // Black beforehand, so columns that overSkin must not touch can be checked.
    out.fill(0xff000000U);
    // A 29-column part starting at frame column 13, placed at offset 13, covers window columns 13
    // to 41.
    FramePixels::overSkin(frame.copy(13, 0, 29, 11), skin, out, 13);
    EXPECT_EQ(out.copy(13, 0, 29, 11), whole.copy(13, 0, 29, 11));
    QImage untouched(13, 11, QImage::Format_RGB32);
    untouched.fill(0xff000000U);
    EXPECT_EQ(out.copy(0, 0, 13, 11), untouched);
    // Columns 42 to 63 must stay black. The 13-column black image, stretched to 22 columns, is
    // still all black.
    EXPECT_EQ(out.copy(42, 0, 22, 11), untouched.copy(0, 0, 13, 11).scaled(22, 11)) << "columns beyond the part";
}
