#include "ticker/FramePixels.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

namespace {

// Premultiplied pixels of every kind a text picture holds: clear, solid and
// the antialiased edges between, in runs.
QImage randomPremultiplied(int w, int h, std::mt19937& random)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int k = kind(random);
            const int a = k < 2 ? 0 : k < 4 ? 255 : byte(random);
            const auto channel = [&] { return a == 0 ? 0 : byte(random) * a / 255; };
            image.setPixel(x, y, qRgba(channel(), channel(), channel(), a));
        }
    }
    return image;
}

QImage randomOpaque(int w, int h, std::mt19937& random)
{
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
    for (const Place place : {Place{5, 3}, Place{-7, -2}, Place{30, 8}, Place{-230, 0}, Place{250, 0}, Place{0, 12},
                              Place{-(std::int64_t{1} << 40), 0}, Place{std::int64_t{1} << 40, 1}}) {
        SCOPED_TRACE(testing::Message() << place.x << "," << place.y);
        // Half the time over the clear surface a frame starts with.
        QImage surface = randomPremultiplied(250, 12, random);
        if (place.y % 2 == 0)
            surface.fill(Qt::transparent);
        QImage expected = surface;
        FramePixels::blend(surface, picture, place.x, place.y);
        if (place.x > -1000 && place.x < 1000) {
            QPainter painter(&expected);
            painter.drawImage(QPoint(static_cast<int>(place.x), static_cast<int>(place.y)), picture);
        }
        ASSERT_EQ(surface, expected);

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
            for (int k = 0; k < 3; ++k)
                shown.setPixel(column(random), row(random), 0xff123456U);
            QImage out(w, h, QImage::Format_RGB32);
            std::vector<std::uint8_t> movedOff;
            const FramePixels::Differences d = FramePixels::compose(frame, skin, out, shown, shift, movedOff);
            ASSERT_EQ(out, expected);

            QRect changed;
            std::vector<std::uint8_t> moved(shift > 0 ? static_cast<std::size_t>(w) : 0, 0);
            int top = h;
            int bottom = -1;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    if (out.pixel(x, y) != shown.pixel(x, y))
                        changed |= QRect(x, y, 1, 1);
                    if (shift > 0 && out.pixel(x, y) != shown.pixel(x + shift < w ? x + shift : x, y)) {
                        moved[static_cast<std::size_t>(x)] = 1;
                        top = std::min(top, y);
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
        differences.movedTop = row.parts.empty() ? 5 : 2;
        differences.movedBottom = row.parts.empty() ? -1 : 4;
        std::vector<QRect> parts{QRect(1, 1, 1, 1)};
        const qint64 area = FramePixels::movedParts(differences, flags(row.columns), parts);
        EXPECT_EQ(parts, row.parts);
        qint64 expected = 0;
        for (const QRect& part : row.parts)
            expected += static_cast<qint64>(part.width()) * part.height();
        EXPECT_EQ(area, expected);
    }
}
