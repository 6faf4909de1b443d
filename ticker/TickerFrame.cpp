#include "ticker/TickerFrame.h"

#include "ticker/FixedString.h"

#include <algorithm>

namespace {

using namespace Ticker;

// Farther out than the widest possible widget (QWIDGETSIZE_MAX) and the
// widest text (403 characters), yet well inside what the paint engine and
// the 32-bit fields hold: nothing drawn beyond it can be visible.
constexpr std::int64_t kGranica = std::int64_t{1} << 24;
// Left of this, beyond the widest strip (16383 px) plus the widest text,
// nothing can show either; holding PozycjaX there after a huge step keeps
// the next frame's walk to the strip short, however long the list.
constexpr std::int64_t kLewaGranica = std::int64_t{1} << 16;

int naPlotno(std::int64_t v)
{
    return static_cast<int>(std::clamp(v, -kGranica, kGranica));
}

// The entry's text, in a buffer kept from frame to frame so that a frame
// allocates nothing; valid until the next call.
const std::string& tekstWpisu(const WordTable& slowa, std::int32_t i)
{
    thread_local std::string tekst;
    const auto k = static_cast<std::size_t>(i);
    entryText(tekst, slowa.polishWord(k), slowa.englishWord(k));
    return tekst;
}

} // namespace

std::string entryText(const TSlowo& slowo)
{
    return entryText(slowo.Polski.view(), slowo.Angielski.view());
}

std::string entryText(std::string_view polishWord, std::string_view englishWord)
{
    std::string tekst;
    tekst.reserve(FixedString<202>::capacity() + englishWord.size());
    entryText(tekst, polishWord, englishWord);
    return tekst;
}

void entryText(std::string& tekst, std::string_view polishWord, std::string_view englishWord)
{
    tekst.assign(polishWord);
    tekst += "- ";
    const FixedString<202> pierwsza(tekst);
    tekst.assign(pierwsza.view());
    tekst += englishWord;
}

void Ticker::WyswietlSlowa(WordListState& stan, std::int32_t piksele, Canvas& plotno)
{
    const std::int32_t n = stan.LiczbaSlow;
    if (n <= 0)
        return;
    // The load keeps this true whenever a frame can run; never read past the list.
    if (stan.PierwszeSlowo < 0 || stan.PierwszeSlowo >= n || static_cast<std::size_t>(n) > stan.Slowa.size())
        return;

    plotno.newFrame();
    auto szerokosc = [&](std::int32_t i) -> std::int64_t { return plotno.textWidth(tekstWpisu(stan.Slowa, i)); };
    auto postep = [&](std::int32_t i, std::int64_t w) -> std::int64_t {
        return w + Gap + (i == n - 1 ? GapAfterLast : 0);
    };

    // Retire the entries that have left the strip. Once the walk has gone
    // round the whole list, every further round is alike: skip whole rounds
    // but the last, so a huge step costs at most two rounds of measuring.
    std::int64_t pozycja = stan.PozycjaX;
    std::int32_t pierwsze = stan.PierwszeSlowo;
    std::int64_t w = szerokosc(pierwsze);
    std::int64_t obieg = 0;
    std::int32_t przebyte = 0;
    while (pozycja + w + Gap < 0) {
        const std::int64_t krok = postep(pierwsze, w);
        pozycja += krok;
        obieg += krok;
        pierwsze = pierwsze + 1 == n ? 0 : pierwsze + 1;
        w = szerokosc(pierwsze);
        if (++przebyte == n) {
            const std::int64_t zaLewo = -(pozycja + w + Gap);
            if (zaLewo > 0)
                pozycja += (zaLewo - 1) / obieg * obieg;
        }
    }
    stan.PozycjaX = static_cast<std::int32_t>(pozycja);
    stan.PierwszeSlowo = pierwsze;

    // Erase each entry where the previous frame drew it, draw it one
    // step on, until an entry starts at or beyond the right edge.
    const int y = stan.PozycjaY;
    std::int64_t x = stan.PozycjaX;
    std::int32_t i = stan.PierwszeSlowo;
    do {
        const std::string& tekst = tekstWpisu(stan.Slowa, i);
        plotno.drawEntryText(naPlotno(x), y, tekst, BandColour);
        plotno.fillArea(naPlotno(x + SeparatorX), y + SeparatorY, naPlotno(x + SeparatorX + SeparatorWidth),
                        y + SeparatorY + SeparatorHeight, BandColour);
        plotno.drawEntryText(naPlotno(x - piksele), y, tekst, TextColour);
        plotno.drawSeparator(naPlotno(x - piksele + SeparatorX), y + SeparatorY);
        x += plotno.textWidth(tekst) + Gap;
        if (++i == n) {
            x += GapAfterLast;
            i = 0;
        }
    } while (x < plotno.surfaceWidth());

    // The new position, bounded on both sides: beyond kGranica to the right nothing is
    // visible; below -kLewaGranica only a step that put the whole frame off the
    // strip can reach.
    stan.PozycjaX = static_cast<std::int32_t>(std::clamp(pozycja - piksele, -kLewaGranica, kGranica));
}
