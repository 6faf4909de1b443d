/*
 * Tests loadWordList on fixture dictionaries. The tests check which entries a category setting
 * keeps and in what order, the category list built from the file, and how a failure calls the
 * error callback and leaves one fallback entry. They also check that frames drawn by
 * Ticker::WyswietlSlowa from inside that callback touch only valid entries. Expected texts are
 * written in UTF-8 and turned into the CP1250 bytes the loader stores using cp. Liczydlo acts as
 * the canvas: it measures one pixel per byte and records every text a frame measures or draws.
 */
#include "platform/Cp1250.h"
#include "ticker/TickerFrame.h"
#include "ticker/WordList.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Ends in a slash so a file name can be appended directly.
const std::string kData = std::string(SLOWNIK_TEST_DATA) + "/";

std::string cp(const char* utf8)
{
    // Converts a UTF-8 literal to the CP1250 bytes that loaded entries and categories hold.
    return Cp1250::fromUnicodeOrDie(QString::fromUtf8(utf8));
}

// Reads only entries 0 to LiczbaSlow-1, because Slowa may hold more slots than are counted.
std::vector<std::string> angielskie(const WordListState& stan)
{
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < stan.LiczbaSlow; ++i)
        out.push_back(stan.Slowa[static_cast<std::size_t>(i)].Angielski.str());
    return out;
}

// A canvas that only measures (one pixel per byte) and remembers which texts
// a frame used.
class Liczydlo final : public Canvas {
public:
    // A fixed 300-pixel surface, so a frame stops drawing once its x reaches 300.
    int surfaceWidth() const override { return 300; }
    // Every measured text is recorded, so a test can check that a frame used only valid entries.
    int textWidth(std::string_view tekst) override
    {
        teksty.emplace_back(tekst);
        return static_cast<int>(tekst.size());
    }
    // Drawn texts are recorded too; fills and separators are ignored.
    void drawEntryText(int, int, std::string_view tekst, std::uint32_t) override { teksty.emplace_back(tekst); }
    void fillArea(int, int, int, int, std::uint32_t) override {}
    void drawSeparator(int, int) override {}

    std::vector<std::string> teksty;
};

} // namespace

// A row gives the file, the category setting, whether the error callback must fire exactly once,
// the English texts of the kept entries and the categories expected after "*wszystkie", all as
// UTF-8.
struct WierszListy {
    const char* nazwa;
    const char* plik;
    const char* kategoria;
    bool blad;
    std::vector<std::string> angielskie; // entry 0 first
    std::vector<std::string> kategorie;
};

void PrintTo(const WierszListy& w, std::ostream* os)
{
    *os << w.nazwa;
}

class WierszeListy : public ::testing::TestWithParam<WierszListy> {};

TEST_P(WierszeListy, LoadsAsTheRowSays)
{
    const WierszListy& w = GetParam();
    WordListState stan;
    // Starting from PozycjaX 123 and PierwszeSlowo 5 shows that a load resets the first entry to 0
    // but leaves the scroll position alone.
    stan.PozycjaX = 123;
    stan.PierwszeSlowo = 5;
    int bledy = 0;
    loadWordList(stan, kData + w.plik, cp(w.kategoria), [&] { ++bledy; });

    EXPECT_EQ(bledy, w.blad ? 1 : 0);
    // On failure, the only counted entry is the fallback entry, whose English text is the error
    // message.
    const std::vector<std::string> oczekiwane =
        w.blad ? std::vector<std::string>{cp("Nie można odczytać bazy danych")} : w.angielskie;
    EXPECT_EQ(angielskie(stan), oczekiwane);
    EXPECT_EQ(stan.PierwszeSlowo, 0);
    EXPECT_GE(stan.Slowa.size(), static_cast<std::size_t>(stan.LiczbaSlow));
    // The strip goes on where it was.
    EXPECT_EQ(stan.PozycjaX, 123);
    // The list always starts with the marker, which is pure ASCII and so needs no conversion.
    std::vector<std::string> kategorie{"*wszystkie"};
    for (const auto& k : w.kategorie)
        kategorie.push_back(cp(k.c_str()));
    // Even the failing rows expect a category list, built from the lines read before the failure.
    ASSERT_TRUE(stan.Kategorie.has_value());
    EXPECT_EQ(*stan.Kategorie, kategorie);
}

// In slowa_xyx.txt the last line, "three", becomes entry 0, and filter "X" keeps "three" and
// "one". Filter "x" keeps nothing, yet the category list is unchanged because categories are
// merged regardless of letter case.
INSTANTIATE_TEST_SUITE_P(
    WordList, WierszeListy,
    ::testing::Values(
        // The last line comes first; categories in the order met from the end.
        WierszListy{"all", "slowa_xyx.txt", "*wszystkie", false, {"three", "two", "one"}, {"X", "Y"}},
        WierszListy{"one_category", "slowa_xyx.txt", "X", false, {"three", "one"}, {"X", "Y"}},
        // The filter counts letter case; the category list does not.
        WierszListy{"filter_is_byte_exact", "slowa_xyx.txt", "x", false, {}, {"X", "Y"}},
        WierszListy{"later_spelling_kept", "slowa_wielkosc_liter.txt", "dom", false, {"home"}, {"żaba", "dom"}},
        WierszListy{"earlier_spelling_filter", "slowa_wielkosc_liter.txt", "Dom", false, {"house"}, {"żaba", "dom"}},
        WierszListy{"polish_capital", "slowa_wielkosc_liter.txt", "Żaba", false, {"toad"}, {"żaba", "dom"}},
        // A line's own "*WSZYSTKIE" is the marker's category, not the marker.
        WierszListy{"marker_in_upper_case", "slowa_wielkosc_liter.txt", "*WSZYSTKIE", false, {"all"}, {"żaba", "dom"}},
        WierszListy{"empty_file", "slowa_pusty.txt", "*wszystkie", false, {}, {}},
        WierszListy{"unknown_category", "slowa_xyx.txt", "Z", false, {}, {"X", "Y"}},
        WierszListy{"extra_fields_and_loose_quoting", "slowa_zapis_dowolny.txt", "*wszystkie", false,
                    {"k l", "h", "e", "a"}, {"", "j", "g", "c"}},
        WierszListy{"line_breaks_of_every_kind", "slowa_konce_linii.txt", "*wszystkie", false,
                    {std::string("fo\0ur", 5), "three", "two", "one"}, {"D", "C", "B", "A"}},
        // The break after the last line and one more: the empty line comes first and fails.
        WierszListy{"empty_last_line", "slowa_pusta_linia_na_koncu.txt", "*wszystkie", true, {}, {}},
        // Categories of the lines below the failing one stay.
        WierszListy{"two_fields_in_the_middle", "slowa_dwa_pola.txt", "*wszystkie", true, {}, {"K4", "K3"}}),
    [](const auto& info) { return std::string(info.param.nazwa); });

TEST(WordList, FieldsGoToTheirPlacesCutToCapacity)
{
    WordListState stan;
    // FAIL() inside the callback turns any call to it into a test failure.
    loadWordList(stan, kData + "slowa_dlugie.txt", AllCategories, [] { FAIL(); });
    ASSERT_EQ(stan.LiczbaSlow, 1);
    const TSlowo& slowo = stan.Slowa[0];
    // English and Polish texts are cut to 200 bytes and the entry's category to 50.
    EXPECT_EQ(slowo.Angielski.str(), std::string(200, 'E'));
    EXPECT_EQ(slowo.Polski.str(), std::string(200, '\xBF'));
    EXPECT_EQ(slowo.KategoriaSlowa.str(), std::string(50, 'k'));
    // The category list has the whole name ...
    EXPECT_EQ(stan.Kategorie->back(), std::string(60, 'k'));
    // ... but a setting holds 50 characters, and they match no line.
    loadWordList(stan, kData + "slowa_dlugie.txt", std::string(50, 'k'), [] { FAIL(); });
    EXPECT_EQ(stan.LiczbaSlow, 0);
}

TEST(WordList, FailureLeavesTheFallbackEntry)
{
    WordListState stan;
    // An empty callback lets the failure run to its end so the fallback entry can be inspected.
    loadWordList(stan, kData + "slowa_dwa_pola.txt", AllCategories, [] {});
    ASSERT_EQ(stan.LiczbaSlow, 1);
    ASSERT_EQ(stan.Slowa.size(), 1u);
    EXPECT_EQ(Cp1250::toUnicode(stan.Slowa[0].Polski.view()), QStringLiteral("BŁĄD"));
    EXPECT_EQ(Cp1250::toUnicode(stan.Slowa[0].Angielski.view()), QStringLiteral("Nie można odczytać bazy danych"));
    EXPECT_EQ(stan.Slowa[0].KategoriaSlowa.size(), 0u);
    // entryText joins the Polish and English texts with "- ".
    EXPECT_EQ(Cp1250::toUnicode(entryText(stan.Slowa[0])), QStringLiteral("BŁĄD- Nie można odczytać bazy danych"));
}

TEST(WordList, AFileThatCannotBeOpenedLeavesTheCategories)
{
    const std::string brak = kData + "no-such-folder/slownik.txt";
    WordListState stan;
    int bledy = 0;
    // A file that cannot be opened calls the callback once and still leaves one counted fallback
    // entry.
    loadWordList(stan, brak, AllCategories, [&] { ++bledy; });
    EXPECT_EQ(bledy, 1);
    EXPECT_EQ(stan.LiczbaSlow, 1);
    // At the first load there is no category list yet.
    EXPECT_FALSE(stan.Kategorie.has_value());

    loadWordList(stan, kData + "slowa_xyx.txt", AllCategories, [] { FAIL(); });
    // After a good load, a later failed open must keep the categories already shown.
    const auto przed = stan.Kategorie;
    loadWordList(stan, brak, AllCategories, [&] { ++bledy; });
    EXPECT_EQ(bledy, 2);
    EXPECT_EQ(stan.Kategorie, przed);
}

// Frames run while the error box is open: from inside it the list must be
// one a frame can read, and the frame must use only its valid entries.
TEST(WordList, AFrameDuringTheErrorBoxReadsOnlyValidEntries)
{
    // Three ways to fail: a line with two fields, an empty last line, and a missing file.
    for (const char* plik : {"slowa_dwa_pola.txt", "slowa_pusta_linia_na_koncu.txt", "no-such-folder/x.txt"}) {
        SCOPED_TRACE(plik);
        WordListState stan;
        loadWordList(stan, kData + "slowa_xyx.txt", AllCategories, [] { FAIL(); });
        // PierwszeSlowo 2 is valid for the three-entry list, but a frame using it on a one-entry
        // list would read past the counted entries. The load must therefore reset it before
        // calling the callback.
        stan.PierwszeSlowo = 2;
        int klatki = 0;
        // Fifty frames run inside the callback. Before each one, the test checks that 1 <=
        // LiczbaSlow <= Slowa.size() and 0 <= PierwszeSlowo < LiczbaSlow. After it, every text the
        // frame touched must be the entryText of a counted entry.
        loadWordList(stan, kData + plik, AllCategories, [&] {
            for (int k = 0; k < 50; ++k) {
                ASSERT_GE(stan.LiczbaSlow, 1);
                ASSERT_LE(static_cast<std::size_t>(stan.LiczbaSlow), stan.Slowa.size());
                ASSERT_GE(stan.PierwszeSlowo, 0);
                ASSERT_LT(stan.PierwszeSlowo, stan.LiczbaSlow);
                Liczydlo plotno;
                Ticker::WyswietlSlowa(stan, 7, plotno);
                ++klatki;
                ASSERT_FALSE(plotno.teksty.empty());
                std::vector<std::string> wazne;
                for (std::int32_t i = 0; i < stan.LiczbaSlow; ++i)
                    wazne.push_back(entryText(stan.Slowa[static_cast<std::size_t>(i)]));
                for (const auto& tekst : plotno.teksty)
                    EXPECT_NE(std::find(wazne.begin(), wazne.end(), tekst), wazne.end()) << tekst;
            }
        });
        // Fifty frames means the callback ran and none of its ASSERTs cut the loop short.
        EXPECT_EQ(klatki, 50);
        EXPECT_EQ(stan.LiczbaSlow, 1);
        EXPECT_EQ(stan.PierwszeSlowo, 0);
    }
}

TEST(WordList, AFrameDuringTheFirstFailedLoadDrawsNothing)
{
    WordListState stan;
    // In the first failed load, a frame inside the callback finds nothing to show and measures and
    // draws nothing. After the load, one fallback entry is counted.
    loadWordList(stan, kData + "no-such-folder/x.txt", AllCategories, [&] {
        Liczydlo plotno;
        Ticker::WyswietlSlowa(stan, 2, plotno);
        EXPECT_TRUE(plotno.teksty.empty());
    });
}
