#include "ticker/DictionaryFile.h"

#include "platform/Cp1250.h"
#include "platform/FileOps.h"
#include "ticker/CaseFold.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool isBlank(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x01 && b <= 0x20;
}

} // namespace

std::vector<std::string> splitTextIntoLines(std::string_view tekst)
{
    std::vector<std::string> linie;
    forEachLine(tekst, [&linie](std::string_view linia) { linie.emplace_back(linia); });
    return linie;
}

std::vector<std::string> CzytajLinie(const std::string& plik)
{
    return splitTextIntoLines(FileOps::readAll(plik));
}

std::shared_ptr<const std::string> readFileBytes(const std::string& plik)
{
    // Buffers are compared by their bytes, not by the file's name or times:
    // a file rewritten within one tick of its clock still reads as new.
    static std::mutex zamek;
    static std::vector<std::weak_ptr<const std::string>> trzymane;
    std::vector<std::shared_ptr<const std::string>> takieSame;
    if (const std::optional<std::int64_t> rozmiar = FileOps::fileSize(plik)) {
        const std::scoped_lock blokada(zamek);
        std::erase_if(trzymane, [](const auto& w) { return w.expired(); });
        for (const auto& w : trzymane) {
            if (auto bufor = w.lock(); bufor && bufor->size() == static_cast<std::uint64_t>(*rozmiar))
                takieSame.push_back(std::move(bufor));
        }
    }
    if (!takieSame.empty()) {
        // Compared piece by piece as read, so that bytes already held cost
        // no second copy, not even for a moment.
        std::size_t przeczytane = 0;
        const bool calosc = FileOps::readInPieces(plik, [&](std::string_view kawalek) {
            std::erase_if(takieSame, [&](const auto& bufor) {
                return bufor->size() - przeczytane < kawalek.size() ||
                       std::string_view(*bufor).substr(przeczytane, kawalek.size()) != kawalek;
            });
            przeczytane += kawalek.size();
            return !takieSame.empty();
        });
        const auto wszystkie = std::find_if(takieSame.begin(), takieSame.end(),
                                            [&](const auto& bufor) { return bufor->size() == przeczytane; });
        if (calosc && wszystkie != takieSame.end())
            return *wszystkie;
    }
    auto nowe = std::make_shared<const std::string>(FileOps::readAll(plik));
    const std::scoped_lock blokada(zamek);
    trzymane.push_back(nowe);
    return nowe;
}

void ZapiszLinie(const std::string& plik, const std::vector<std::string>& linie)
{
    std::size_t total = 0;
    for (const auto& linia : linie)
        total += linia.size() + 2;
    std::string bajty;
    bajty.reserve(total);
    for (const auto& linia : linie) {
        bajty += linia;
        bajty += "\r\n";
    }
    FileOps::writeAtomically(plik, bajty);
}

namespace {

// The splitting rule itself: calls onField(k, text) for fields 0, 1, ... up to
// `limit` fields and returns their number. A field's text is a piece of the
// line, or, when it holds a doubled quote, written into scratch(k).
template <class OnField, class Scratch>
std::size_t splitFields(std::string_view linia, std::size_t limit, OnField&& onField, Scratch&& scratch)
{
    const std::size_t n = linia.size();
    std::size_t i = 0;
    std::size_t count = 0;
    auto skipBlanks = [&] {
        while (i < n && isBlank(linia[i]))
            ++i;
    };
    skipBlanks();
    while (i < n && count < limit) {
        if (linia[i] == '"') {
            const std::size_t start = ++i;
            while (i < n && linia[i] != '"')
                ++i;
            if (i + 1 < n && linia[i + 1] == '"') {
                // A doubled quote: the text is no longer a piece of the line.
                std::string& text = scratch(count);
                text.assign(linia.substr(start, i - start));
                while (i < n) {
                    if (linia[i] == '"') {
                        if (i + 1 < n && linia[i + 1] == '"') {
                            text += '"';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += linia[i++];
                }
                onField(count, std::string_view(text));
            } else {
                onField(count, linia.substr(start, i - start));
                if (i < n)
                    ++i;
            }
        } else {
            const std::size_t start = i;
            while (i < n && !isBlank(linia[i]) && linia[i] != ';')
                ++i;
            onField(count, linia.substr(start, i - start));
        }
        ++count;
        skipBlanks();
        if (i < n && linia[i] == ';') {
            if (i == n - 1 && count < limit)
                onField(count++, std::string_view());
            ++i;
            skipBlanks();
        }
    }
    return count;
}

} // namespace

std::vector<std::string> PodzielLinie(std::string_view linia)
{
    std::vector<std::string> pola;
    std::string scratch;
    splitFields(
        linia, std::numeric_limits<std::size_t>::max(), [&pola](std::size_t, std::string_view pole) { pola.emplace_back(pole); },
        [&scratch](std::size_t) -> std::string& { return scratch; });
    return pola;
}

namespace {

// The shape nearly every line has, "a";"b";"c" with no quote in a text and
// nothing between the fields, read quote to quote. False for any other
// shape, which the whole rule then reads.
bool threeQuotedFields(std::string_view linia, std::array<std::string_view, 3>& pola)
{
    if (linia.empty() || linia[0] != '"')
        return false;
    std::size_t start = 1;
    for (std::size_t k = 0; k < 3; ++k) {
        const std::size_t koniec = linia.find('"', start);
        if (koniec == std::string_view::npos)
            return false;
        const std::size_t dalej = koniec + 1;
        if (k < 2 ? dalej + 1 >= linia.size() || linia[dalej] != ';' || linia[dalej + 1] != '"'
                  : dalej < linia.size() && linia[dalej] == '"')
            return false;
        pola[k] = linia.substr(start, koniec - start);
        start = dalej + 2;
    }
    return true;
}

} // namespace

std::size_t splitLineIntoThree(std::string_view linia, std::array<std::string_view, 3>& pola,
                               std::array<std::string, 3>& bufory)
{
    if (threeQuotedFields(linia, pola))
        return 3;
    return splitFields(
        linia, 3, [&pola](std::size_t k, std::string_view pole) { pola[k] = pole; },
        [&bufory](std::size_t k) -> std::string& { return bufory[k]; });
}

namespace {

#if defined(__SSE2__)
// The CR and LF bytes among the 16 at p, one bit each.
struct Breaks {
    unsigned cr;
    unsigned lf;
};
Breaks breaksIn(const char* p)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    return {static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')))),
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))))};
}
#endif

bool isBreak(char c)
{
    return c == '\r' || c == '\n';
}

} // namespace

std::size_t LineBreaks::next(std::string_view tekst, std::size_t from)
{
    const std::size_t n = tekst.size();
    std::size_t i = from;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const Breaks b = breaksIn(tekst.data() + i);
        if ((b.cr | b.lf) != 0)
            return i + static_cast<std::size_t>(std::countr_zero(b.cr | b.lf));
    }
#endif
    while (i < n && !isBreak(tekst[i]))
        ++i;
    return i;
}

std::size_t LineBreaks::previous(std::string_view tekst, std::size_t end)
{
#if defined(__SSE2__)
    for (; end >= 16; end -= 16) {
        const Breaks b = breaksIn(tekst.data() + end - 16);
        if ((b.cr | b.lf) != 0)
            return end - 16 + static_cast<std::size_t>(std::bit_width(b.cr | b.lf)) - 1;
    }
#endif
    while (end > 0) {
        if (isBreak(tekst[--end]))
            return end;
    }
    return std::string_view::npos;
}

std::size_t countLines(std::string_view tekst)
{
    if (tekst.empty())
        return 0;
    // Every LF and every CR ends a line, a CR LF pair only once; a last
    // line without a break is a line too.
    const std::size_t n = tekst.size();
    std::size_t konce = isBreak(tekst[0]) ? 1 : 0;
    std::size_t i = 1;
#if defined(__SSE2__)
    // Each step looks one byte back for the CR of a pair; the counts per
    // byte place are summed before they can reach 256.
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    __m128i suma = zero;
    while (i + 16 <= n) {
        constexpr std::size_t kNajwiecejBajtow = std::size_t{255} * 16;
        const std::size_t koniec = std::min(n, i + kNajwiecejBajtow);
        __m128i liczby = zero;
        for (; i + 16 <= koniec; i += 16) {
            const __m128i bajty = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tekst.data() + i));
            const __m128i wczesniej = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tekst.data() + i - 1));
            const __m128i samotneLf = _mm_andnot_si128(_mm_cmpeq_epi8(wczesniej, cr), _mm_cmpeq_epi8(bajty, lf));
            liczby = _mm_sub_epi8(liczby, _mm_or_si128(_mm_cmpeq_epi8(bajty, cr), samotneLf));
        }
        suma = _mm_add_epi64(suma, _mm_sad_epu8(liczby, zero));
    }
    std::array<std::uint64_t, 2> polowy{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(polowy.data()), suma);
    konce += static_cast<std::size_t>(polowy[0] + polowy[1]);
#endif
    for (; i < n; ++i) {
        if (tekst[i] == '\r' || (tekst[i] == '\n' && tekst[i - 1] != '\r'))
            ++konce;
    }
    const char ostatni = tekst.back();
    return konce + (ostatni == '\r' || ostatni == '\n' ? 0 : 1);
}

std::string ZlozLinie(std::string_view englishWord, std::string_view polishWord, std::string_view kategoria)
{
    std::string linia;
    linia.reserve(englishWord.size() + polishWord.size() + kategoria.size() + 8);
    appendJoinedLine(linia, englishWord, polishWord, kategoria);
    return linia;
}

void appendJoinedLine(std::string& linia, std::string_view englishWord, std::string_view polishWord, std::string_view kategoria)
{
    auto quoted = [&linia](std::string_view text) {
        linia += '"';
        // Whole runs without a quote at once: this is the save's inner loop.
        for (std::size_t q = text.find('"'); q != std::string_view::npos; q = text.find('"')) {
            linia.append(text.substr(0, q + 1));
            linia += '"';
            text.remove_prefix(q + 1);
        }
        linia += text;
        linia += '"';
    };
    quoted(englishWord);
    linia += ';';
    quoted(polishWord);
    linia += ';';
    quoted(kategoria);
}

QString comparisonKey(std::string_view tekst)
{
    return Cp1250::toUnicode(CaseFold::folded(tekst));
}

bool TakieSame(std::string_view a, std::string_view b)
{
    return CaseFold::same(a, b);
}
