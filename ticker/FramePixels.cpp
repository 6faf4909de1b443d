/*
 * Composes ticker frames on 32-bit pixels whose colour bytes are already scaled by alpha, as the
 * blending in over() assumes. Drawings are blended or filled into a clear surface, which is then
 * laid over the skin into an opaque output. That output is compared with the image on show, both
 * in place and as if the shown image had moved left by shift columns. The remaining code turns
 * those comparisons into repaint rectangles and finds the column spans to redraw after such a
 * move.
 */
#include "ticker/FramePixels.h"

#include <algorithm>
#include <bit>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// x * a / 255 for each byte of x, rounded the way Qt's raster engine rounds.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a)
{
    // Bytes 0 and 2 are multiplied together; each product is at most 255 × 255 = 65025 and fits
    // its 16-bit lane, so the two never mix.
    std::uint32_t t = (x & 0xff00ffU) * a;
    // Adding t / 256 and 128 before the shift turns division by 256 into a rounded division by
    // 255: byte 255 times a = 128 gives 32640, then (32640 + 127 + 128) >> 8 = 128.
    t = (t + ((t >> 8) & 0xff00ffU) + 0x800080U) >> 8;
    t &= 0xff00ffU;
    x = ((x >> 8) & 0xff00ffU) * a;
    x = x + ((x >> 8) & 0xff00ffU) + 0x800080U;
    x &= 0xff00ff00U;
    return x | t;
}

inline std::uint32_t over(std::uint32_t source, std::uint32_t destination)
{
    const std::uint32_t a = source >> 24;
    if (a == 255)
        return source;
    if (a == 0)
        return destination;
    // Source over destination: the source, already scaled by its alpha, plus the destination
    // scaled by what the source lets through.
    return source + byteMul(destination, 255 - a);
}

std::uint32_t* rowOf(QImage& image, int y)
{
    return reinterpret_cast<std::uint32_t*>(image.scanLine(y));
}

const std::uint32_t* rowOf(const QImage& image, int y)
{
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
}

// The part of [from, from + length) inside [0, limit), as offsets into it.
struct Span {
    int skip = 0;
    int begin = 0;
    int end = 0;
};

// Works in 64 bits so from + length cannot overflow int; e.g. from = -3, length = 10, limit = 5
// gives skip 3, begin 0, end 5, and a span wholly outside gives all zeros.
Span clip(std::int64_t from, std::int64_t length, int limit)
{
    const std::int64_t begin = std::max<std::int64_t>(from, 0);
    const std::int64_t end = std::min<std::int64_t>(from + length, limit);
    if (end <= begin)
        return {};
    return {static_cast<int>(begin - from), static_cast<int>(begin), static_cast<int>(end)};
}

} // namespace

namespace FramePixels {

void blend(QImage& surface, const QImage& picture, std::int64_t x, std::int64_t y)
{
    const Span columns = clip(x, picture.width(), surface.width());
    const Span rows = clip(y, picture.height(), surface.height());
    if (columns.end <= columns.begin || rows.end <= rows.begin)
        return;
    for (int r = rows.begin; r < rows.end; ++r) {
        auto* target = rowOf(surface, r) + columns.begin;
        const auto* source = rowOf(picture, r - rows.begin + rows.skip) + columns.skip;
        const int n = columns.end - columns.begin;
        int c = 0;
#ifdef __SSE2__
        // Most of a text's picture is clear or solid, four pixels at a time.
        const __m128i zero = _mm_setzero_si128();
        for (; c + 4 <= n; c += 4) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + c));
            // Shifting each pixel right by 24 leaves its alpha; the byte mask has four bits per
            // pixel, so 0xffff means all four are clear and the surface keeps its pixels, as
            // over() would.
            const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), zero));
            if (clear == 0xffff)
                continue;
            // Over the clear surface a frame starts with, or where the
            // picture is solid, the picture's pixels are the result.
            const __m128i under = _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + c));
            // A zero destination adds nothing to the source, and a solid source ignores the
            // destination, so in both cases over() would give the source itself.
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(under, zero)) == 0xffff ||
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(pixels, 24), _mm_set1_epi32(0xff))) == 0xffff) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + c), pixels);
                continue;
            }
            for (int i = c; i < c + 4; ++i)
                target[i] = over(source[i], target[i]);
        }
#endif
        for (; c < n; ++c)
            target[c] = over(source[c], target[c]);
    }
}

void fill(QImage& surface, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
          std::uint32_t rgb)
{
    const Span columns = clip(left, right - left, surface.width());
    const Span rows = clip(top, bottom - top, surface.height());
    const std::uint32_t pixel = 0xff000000U | rgb;
    for (int r = rows.begin; r < rows.end; ++r) {
        auto* target = rowOf(surface, r);
        std::fill(target + columns.begin, target + columns.end, pixel);
    }
}

// Reads w pixels of each of out's h rows from frame, skin and shown, so all three must be at least
// out's size. movedOff flags columns where out differs from shown moved left by shift.
Differences compose(const QImage& frame, const QImage& skin, QImage& out, const QImage& shown, int shift,
                    std::vector<std::uint8_t>& movedOff)
{
    const int w = out.width();
    const int h = out.height();
    // Flags are only ever set, so a column differing in any row stays flagged; with no shift the
    // vector is empty and never read.
    movedOff.assign(shift > 0 ? static_cast<std::size_t>(w) : 0, 0);
    Differences result;
    result.movedTop = h;
    for (int y = 0; y < h; ++y) {
        const auto* p = rowOf(frame, y);
        const auto* s = rowOf(skin, y);
        const auto* was = rowOf(shown, y);
        auto* o = rowOf(out, y);
        int first = w;
        int last = -1;
        bool moved = false;
        // Where the picture would stand after the move.
        const auto afterMove = [&](int x) { return x + shift < w ? was[x + shift] : was[x]; };
        int x = 0;
#ifdef __SSE2__
        // Four pixels at a time: runs of bare skin or of solid text need no
        // blending.
        const __m128i zero = _mm_setzero_si128();
        const __m128i solid = _mm_set1_epi32(0xff);
        for (; x + 4 <= w; x += 4) {
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
            const __m128i alpha = _mm_srli_epi32(pixels, 24);
            __m128i v;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xffff) {
                v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
            } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, solid)) == 0xffff) {
                v = pixels;
            } else {
                alignas(16) std::uint32_t mixed[4];
                for (int i = 0; i < 4; ++i)
                    mixed[i] = 0xff000000U | over(p[x + i], s[x + i]);
                v = _mm_load_si128(reinterpret_cast<const __m128i*>(mixed));
            }
            v = _mm_or_si128(v, _mm_set1_epi32(static_cast<int>(0xff000000U)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), v);
            const unsigned differs =
                ~static_cast<unsigned>(
                    _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + x))))) &
                0xffffU;
            if (differs != 0) {
                // Four mask bits per pixel: differs = 0x0f00 has 8 trailing and 20 leading zeros,
                // so the first and last differing pixel are both x + 2. last needs no max as x
                // only grows.
                first = std::min(first, x + std::countr_zero(differs) / 4);
                last = x + (31 - std::countl_zero(differs)) / 4;
            }
            if (shift > 0) {
                unsigned movedDiffers = 0;
                // The shown block shift columns further right lies wholly inside the row only up
                // to here; past it each pixel is checked through afterMove, building the same
                // four-bits-per-pixel mask.
                if (x + 4 + shift <= w) {
                    movedDiffers = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi32(
                                       v, _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + x + shift))))) &
                                   0xffffU;
                } else {
                    for (int i = 0; i < 4; ++i)
                        movedDiffers |= (o[x + i] != afterMove(x + i) ? 0xfU : 0U) << (4 * i);
                }
                for (int i = 0; i < 4; ++i) {
                    if ((movedDiffers >> (4 * i) & 0xfU) != 0) {
                        movedOff[static_cast<std::size_t>(x) + static_cast<std::size_t>(i)] = 1;
                        moved = true;
                    }
                }
            }
        }
#endif
        for (; x < w; ++x) {
            const std::uint32_t v = 0xff000000U | over(p[x], s[x]);
            o[x] = v;
            if (v != was[x]) {
                first = std::min(first, x);
                last = x;
            }
            if (shift > 0 && v != afterMove(x)) {
                movedOff[static_cast<std::size_t>(x)] = 1;
                moved = true;
            }
        }
        if (last >= 0)
            result.changed |= QRect(first, y, last - first + 1, 1);
        if (moved) {
            result.movedTop = std::min(result.movedTop, y);
            result.movedBottom = y;
        }
    }
    return result;
}

// Each run of flagged columns becomes one rectangle over all moved rows, bridging gaps of up to
// kJoin unflagged columns: flags at 0 and 9 join, at 0 and 10 stay apart. More than kMaxRuns
// rectangles collapse into their bounding one.
qint64 movedParts(const Differences& differences, const std::vector<std::uint8_t>& movedOff, std::vector<QRect>& parts)
{
    constexpr int kJoin = 8;
    constexpr std::size_t kMaxRuns = 8;
    parts.clear();
    const int top = differences.movedTop;
    const int bottom = differences.movedBottom;
    if (bottom < top)
        return 0;
    const auto off = [&movedOff](int x) { return movedOff[static_cast<std::size_t>(x)] != 0; };
    const int w = static_cast<int>(movedOff.size());
    for (int x = 0; x < w;) {
        if (!off(x)) {
            ++x;
            continue;
        }
        int end = x + 1;
        for (int gap = 0; end < w && gap <= kJoin; ++end)
            gap = off(end) ? 0 : gap + 1;
        while (!off(end - 1))
            --end;
        parts.emplace_back(x, top, end - x, bottom - top + 1);
        x = end;
    }
    if (parts.size() > kMaxRuns) {
        QRect all;
        for (const QRect& part : parts)
            all |= part;
        parts.assign(1, all);
    }
    qint64 area = 0;
    for (const QRect& part : parts)
        area += static_cast<qint64>(part.width()) * part.height();
    return area;
}

// left is the scroll position subtracted from every drawing's x; a drawing without a picture is a
// rectangle filled in its key colour, and later drawings land on top of earlier ones.
void draw(QImage& surface, std::span<const Drawing> drawings, std::int64_t left)
{
    for (const Drawing& d : drawings) {
        if (d.picture != nullptr)
            blend(surface, *d.picture, d.x - left, d.y);
        else
            fill(surface, d.x - left, d.y, d.x - left + d.width, d.y + d.height, static_cast<std::uint32_t>(d.key));
    }
}

void skinMoves(const QImage& skin, int shift, std::vector<Columns>& runs)
{
    runs.clear();
    // Columns whose pixel in some row differs from the one shift columns to its right are gathered
    // into runs [begin, end); a shift of at least the width leaves none.
    const int w = skin.width() - shift;
    std::vector<std::uint8_t> differs(static_cast<std::size_t>(std::max(w, 0)), 0);
    for (int y = 0; y < skin.height(); ++y) {
        const auto* row = rowOf(skin, y);
        for (int x = 0; x < w; ++x)
            differs[static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(row[x] != row[x + shift]);
    }
    for (int x = 0; x < w; ++x) {
        if (differs[static_cast<std::size_t>(x)] == 0)
            continue;
        if (!runs.empty() && runs.back().end == x)
            ++runs.back().end;
        else
            runs.push_back({x, x + 1});
    }
}

// Columns to redraw after a move left by shift, in sorted, joined runs; returns their total width,
// joined gaps included.
int freshColumns(std::span<const Drawing> now, std::span<const Drawing> before, int shift, int width,
                 std::span<const Columns> alsoFresh, std::vector<Columns>& runs)
{
    constexpr int kJoin = 8;
    runs.clear();
    const auto add = [&](std::int64_t from, std::int64_t to) {
        const auto begin = static_cast<int>(std::clamp<std::int64_t>(from, 0, width));
        const auto end = static_cast<int>(std::clamp<std::int64_t>(to, 0, width));
        if (begin < end)
            runs.push_back({begin, end});
    };
    add(std::int64_t{width} - shift, width);
    for (const Columns& c : alsoFresh)
        add(c.begin, c.end);
    // A drawing is unchanged when everything but x matches and it stands shift columns further
    // left than before.
    const auto same = [shift](const Drawing& a, const Drawing& b) {
        return (a.picture == nullptr) == (b.picture == nullptr) && a.key == b.key && a.y == b.y && a.width == b.width &&
               a.height == b.height && a.x == b.x - shift;
    };
    // Matched in order: what is left between two matches came or went.
    std::size_t j = 0;
    for (const Drawing& d : now) {
        // Searching from j keeps matches in order; when none is found j stays, so later drawings
        // can still match the ones skipped. Unmatched earlier drawings before a match are gone,
        // and their moved spans are fresh.
        std::size_t k = j;
        while (k < before.size() && !same(d, before[k]))
            ++k;
        if (k == before.size()) {
            add(d.x, d.x + d.width);
            continue;
        }
        for (; j < k; ++j)
            add(before[j].x - shift, before[j].x - shift + before[j].width);
        j = k + 1;
    }
    for (; j < before.size(); ++j)
        add(before[j].x - shift, before[j].x - shift + before[j].width);

    // The spans, sorted, joined in place where they overlap or nearly meet.
    std::sort(runs.begin(), runs.end(), [](const Columns& a, const Columns& b) { return a.begin < b.begin; });
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Spans that overlap or leave a gap of up to kJoin columns join: [10, 20) and [25, 30)
        // give [10, 30).
        if (kept > 0 && runs[i].begin <= runs[kept - 1].end + kJoin)
            runs[kept - 1].end = std::max(runs[kept - 1].end, runs[i].end);
        else
            runs[kept++] = runs[i];
    }
    runs.resize(kept);
    int total = 0;
    for (const Columns& run : runs)
        total += run.end - run.begin;
    return total;
}

void overSkin(const QImage& part, const QImage& skin, QImage& out, int left)
{
    // part is placed with its left edge at column left of out, rows from 0, and clipped to out; a
    // left at or past out's width draws nothing.
    const int n = std::min(part.width(), out.width() - left);
    const int h = std::min(part.height(), out.height());
    for (int y = 0; y < h; ++y) {
        const auto* p = rowOf(part, y);
        const auto* s = rowOf(skin, y) + left;
        auto* o = rowOf(out, y) + left;
        for (int x = 0; x < n; ++x)
            o[x] = 0xff000000U | over(p[x], s[x]);
    }
}

} // namespace FramePixels
