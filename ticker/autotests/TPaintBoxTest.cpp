#include "ticker/TPaintBox.h"
#include "platform/AppFonts.h"
#include "platform/Colours.h"
#include "ticker/TickerFrame.h"
#include "ticker/autotests/PaintBoxFixtures.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace PaintBoxFixtures;

// What the screen shows: the retained surface over the strip colour that
// lies under the paint box.
QImage onStrip(const QImage& surface)
{
    QImage out(surface.size(), QImage::Format_RGB32);
    out.fill(Colours::Strip);
    QPainter painter(&out);
    painter.drawImage(QPoint(0, 0), surface);
    return out;
}

// The entries a frame has just drawn, drawn once each on a clean surface:
// from the leftmost at PozycjaX, every entry whose erase position (its
// place plus the step) lay left of the right edge.
QImage cleanRender(const WordListState& stan, std::int32_t piksele, int width)
{
    TPaintBox clean;
    prepare(clean, width);
    std::int64_t x = stan.PozycjaX;
    std::int32_t i = stan.PierwszeSlowo;
    do {
        const std::string t = entryText(stan.Slowa[static_cast<std::size_t>(i)]);
        clean.drawEntryText(static_cast<int>(x), stan.PozycjaY, t, Ticker::TextColour);
        clean.drawSeparator(static_cast<int>(x) - 18, stan.PozycjaY + 3);
        x += clean.textWidth(t) + 20;
        if (++i == stan.LiczbaSlow) {
            x += 100;
            i = 0;
        }
    } while (x + piksele < width);
    return onStrip(clean.surface());
}

// The first pixel where two pictures differ, for the failure message.
std::string firstDifference(const QImage& a, const QImage& b)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("(%1,%2) %3 instead of %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(a.pixel(x, y)).name(), QColor(b.pixel(x, y)).name())
                    .toStdString();
    return "none";
}

struct Residue {
    const char* name;
    Entries entries;
    std::int32_t piksele;
    // Widths the box takes in turn, each for an equal share of the frames.
    std::vector<int> widths;
};

void PrintTo(const Residue& w, std::ostream* os)
{
    *os << w.name;
}

const std::vector<std::pair<const char*, const char*>> kSingle{{"kot", "cat"}};
const std::vector<std::pair<const char*, const char*>> kWide{
    {"przedsiębiorstwo państwowe gospodarki komunalnej", "state-owned municipal services enterprise"}, {"ćma", "moth"}};

} // namespace

class Residues : public ::testing::TestWithParam<Residue> {};

// Many frames of erase and redraw leave exactly the picture of the texts in
// their latest places: no residue pixel, nothing missing.
TEST_P(Residues, SurfaceEqualsACleanRenderAfterEveryFrame)
{
    const Residue& r = GetParam();
    TPaintBox box;
    prepare(box, r.widths.front());
    WordListState stan = lista(r.entries);
    stan.PozycjaY = (17 - QFontMetrics(AppFonts::windowFont()).height()) / 2;
    stan.PozycjaX = 402;
    std::int64_t cycle = 100;
    for (const auto& slowo : stan.Slowa)
        cycle += box.textWidth(entryText(slowo)) + 20;
    const int frames = static_cast<int>((402 + 2 * cycle) / r.piksele) + 10;
    const int share = frames / static_cast<int>(r.widths.size()) + 1;
    for (int k = 0; k < frames; ++k) {
        const int width = r.widths[static_cast<std::size_t>(k / share)];
        if (box.width() != width)
            box.resize(width, 17);
        Ticker::WyswietlSlowa(stan, r.piksele, box);
        const QImage shown = onStrip(box.surface());
        const QImage expected = cleanRender(stan, r.piksele, width);
        ASSERT_EQ(shown, expected) << "frame " << k << ", first difference " << firstDifference(shown, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    TPaintBox, Residues,
    ::testing::Values(Residue{"several_step1", kSeveral, 1, {306}}, Residue{"several_step2", kSeveral, 2, {306}},
                      Residue{"several_step7", kSeveral, 7, {306}}, Residue{"single_step1", kSingle, 1, {306}},
                      Residue{"single_step2", kSingle, 2, {306}}, Residue{"single_step7", kSingle, 7, {306}},
                      Residue{"wide_step1", kWide, 1, {306}}, Residue{"wide_step2", kWide, 2, {306}},
                      Residue{"wide_step7", kWide, 7, {306}},
                      // Steps wider than short entries retire several at once.
                      Residue{"several_step100", kSeveral, 100, {306}},
                      // The window is narrowed and widened between frames.
                      Residue{"resized_step2", kSeveral, 2, {306, 140, 520, 96, 306}},
                      Residue{"resized_step7", kWide, 7, {402, 200, 600, 306}}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts are bold and antialiased; a frame starts clean, so a text drawn in
// the strip colour (the erase) leaves nothing behind.
TEST(TPaintBox, TextIsBoldAntialiasedAndFramesStartClean)
{
    TPaintBox box;
    prepare(box, 300);
    EXPECT_TRUE(box.tickerFont().bold());
    box.newFrame();
    box.drawEntryText(3, 0, cp("Zażółć gęślą jaźń- Quick"), Ticker::TextColour);
    int ink = 0;
    int edge = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 300; ++x) {
            const int alpha = qAlpha(box.surface().pixel(x, y));
            ink += alpha == 255;
            edge += alpha > 0 && alpha < 255;
        }
    EXPECT_GT(ink, 100);
    EXPECT_GT(edge, 50) << "no antialiased glyph edges";
    box.newFrame();
    box.drawEntryText(3, 0, cp("Zażółć gęślą jaźń- Quick"), Ticker::BandColour);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(box.surface().pixel(x, y), 0u) << x << "," << y;
}

// Over 3000 frames the surface draws each text exactly where the ticker's
// frame places it, computed here the plain way: one retirement per frame,
// erase at the previous place, draw one step to the left.
TEST(TPaintBox, TextsStayAtTheFramesPositionsOver3000Frames)
{
    const std::vector<std::pair<const char*, const char*>> entries{{"przedsiębiorstwo", "enterprise"},
                                                                   {"zażółć gęślą jaźń", "a quick brown fox"},
                                                                   {"Łódź", "a long boat trip"},
                                                                   {"kot", "cat on a hot tin roof"}};
    for (const std::int32_t piksele : {1, 2, 7, 100}) {
        SCOPED_TRACE(piksele);
        TPaintBox box;
        prepare(box, 306);
        WordListState stan = lista(entries);
        stan.PozycjaX = 402;
        std::int64_t modelX = 402;
        std::int32_t modelI = 0;
        const std::int32_t n = stan.LiczbaSlow;
        auto w = [&](std::int32_t i) { return std::int64_t{box.textWidth(entryText(stan.Slowa[i]))}; };
        for (int k = 0; k < 3000; ++k) {
            ASSERT_GE(w(modelI) + 20, piksele) << "one retirement a frame must keep up";
            std::vector<TPaintBox::DrawnText> expected;
            if (modelX + w(modelI) + 20 < 0) {
                modelX += w(modelI) + 20;
                if (++modelI == n) {
                    modelX += 100;
                    modelI = 0;
                }
            }
            std::int64_t x = modelX;
            std::int32_t i = modelI;
            do {
                expected.push_back({static_cast<int>(x - piksele), 0, entryText(stan.Slowa[i])});
                x += w(i) + 20;
                if (++i == n) {
                    x += 100;
                    i = 0;
                }
            } while (x < 306);
            modelX -= piksele;

            Ticker::WyswietlSlowa(stan, piksele, box);
            ASSERT_EQ(box.drawnTexts(), expected) << "frame " << k;
        }
    }
}

TEST(TPaintBox, FillLeavesOutTheRightAndBottomEdges)
{
    TPaintBox box;
    prepare(box, 40);
    box.fillArea(2, 3, 16, 16, Ticker::BandColour);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 2 && x < 16 && y >= 3 && y < 16;
            EXPECT_EQ(box.surface().pixel(x, y), inside ? Colours::Strip.rgb() : 0u) << x << "," << y;
        }
}

TEST(TPaintBox, SeparatorKeyColourIsLeftOut)
{
    const QImage picture = separator();
    ASSERT_EQ(picture.size(), QSize(14, 13));
    TPaintBox box;
    prepare(box, 40);
    box.fillArea(0, 0, 40, 17, Ticker::TextColour);
    box.drawSeparator(5, 3);
    int keyed = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 14; ++x) {
            const QRgb source = picture.pixel(x, y);
            const QRgb shown = box.surface().pixel(5 + x, 3 + y);
            EXPECT_EQ(shown, qAlpha(source) == 0 ? 0xFFFFFFFFu : source) << x << "," << y;
            keyed += qAlpha(source) == 0;
        }
    // The bottom-left pixel is the key.
    EXPECT_EQ(box.surface().pixel(5, 15), 0xFFFFFFFFu);
    EXPECT_GT(keyed, 0);
}

TEST(TPaintBox, DrawsBeforeItIsShownAndPaintsOnlyItsSurface)
{
    TPaintBox box;
    prepare(box, 120);
    box.drawEntryText(0, 0, "A", Ticker::TextColour);
    EXPECT_EQ(box.surface().size(), QSize(120, 17));
    QImage screen(120, 17, QImage::Format_RGB32);
    screen.fill(Qt::red);
    box.render(&screen, QPoint(), QRegion(), QWidget::DrawChildren);
    // Where nothing was drawn, what lies under the box shows through.
    EXPECT_EQ(screen.pixel(119, 16), QColor(Qt::red).rgb());
    int white = 0;
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 20; ++x)
            white += screen.pixel(x, y) == 0xFFFFFFFFu;
    EXPECT_GT(white, 10);
    box.clearAll();
    EXPECT_EQ(box.surface().pixel(2, 8), 0u);
}
