// The compact word list against the record-based one it replaced, and the
// allocation-free readers it uses against the dictionary rules, on random files.
#include "ticker/WordList.h"
#include "ticker/DictionaryFile.h"
#include "ticker/TSlowo.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The word list as it was first built: one fixed-capacity record per line.
struct RecordList {
    // Slowa gets one record per line; LiczbaSlow counts the kept ones at the front; failed is set
    // by any exception.
    std::vector<TSlowo> Slowa;
    std::int32_t LiczbaSlow = 0;
    std::vector<std::string> Kategorie;
    bool failed = false;
};

// The reference loader reads the file's lines and walks them from last to first, splitting each
// with PodzielLinie. It gathers each category the first time its comparisonKey is seen and keeps
// the entries whose category matches the setting byte for byte. A line with fewer than three
// fields throws, and the catch turns that into failed.
RecordList loadRecords(const std::string& plik, std::string_view kategoria)
{
    RecordList lista;
    try {
        const std::vector<std::string> linie = CzytajLinie(plik);
        // Every line gets a record up front, so kept entries can be written at index zachowane;
        // unused slots stay empty.
        lista.Slowa.assign(linie.size(), TSlowo{});
        lista.Kategorie = {std::string(AllCategories)};
        // The marker's key is seeded first, so a line whose category has the same key (such as
        // "*WSZYSTKIE") adds nothing to the list.
        QSet<QString> znane{comparisonKey(AllCategories)};
        const bool wszystkie = kategoria == AllCategories;
        std::int32_t zachowane = 0;
        for (auto linia = linie.rbegin(); linia != linie.rend(); ++linia) {
            const std::vector<std::string> pola = PodzielLinie(*linia);
            if (pola.size() < 3)
                throw std::runtime_error("short line");
            QString klucz = comparisonKey(pola[2]);
            if (!znane.contains(klucz)) {
                znane.insert(std::move(klucz));
                lista.Kategorie.push_back(pola[2]);
            }
            // This compares exact bytes against the raw field, so "Dom" does not match "dom".
            if (!wszystkie && kategoria != pola[2])
                continue;
            TSlowo& slowo = lista.Slowa[static_cast<std::size_t>(zachowane)];
            slowo.Angielski = pola[0];
            slowo.Polski = pola[1];
            slowo.KategoriaSlowa = pola[2];
            ++zachowane;
        }
        lista.LiczbaSlow = zachowane;
    } catch (const std::exception&) {
        lista.failed = true;
    }
    return lista;
}

// Random dictionary bytes: mostly good lines, with every kind of trouble the
// rules give a meaning to (quotes, doubled quotes, blanks, missing and extra
// fields, all line breaks, NUL, long texts, Polish letters in both cases).
std::string randomFile(std::mt19937& rng)
{
    // The long pieces go past what an entry holds (230 against 200 for texts, 60 against 50 for
    // categories), so random lines also test cutting.
    static const std::vector<std::string> pieces = {
        "a", "B", "dom", "Dom", "\xA5\xB9", "\xAF\xBF", "\xA3\xB3", " ", "\t", ";", "\"", "\"\"", "x y",
        "*wszystkie", "*WSZYSTKIE", std::string(230, 'e'), std::string(60, 'K'), std::string(1, '\0'), "\xFF\xDF"};
    // CR LF appears three times in seven, so it is the most common break.
    static const std::vector<std::string> breaks = {"\r\n", "\r\n", "\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    auto pick = [&](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    std::string file;
    // Zero lines gives an empty file.
    const int lines = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int l = 0; l < lines; ++l) {
        // Shapes 0 to 5 (six in ten) give quoted fields, with shape 5 adding a fourth field;
        // shapes 6 to 9 give raw runs of pieces.
        const int shape = std::uniform_int_distribution<int>(0, 9)(rng);
        if (shape < 6) {
            // A well-formed line, sometimes with more fields.
            const int fields = shape == 5 ? 4 : 3;
            for (int f = 0; f < fields; ++f) {
                if (f > 0)
                    file += ';';
                // Each field is one or two pieces inside quotes, so a piece holding a quote or ";"
                // can break the field.
                file += '"' + pick(pieces) + (rng() % 2 ? pick(pieces) : "") + '"';
            }
        } else {
            // Any run of pieces.
            const int n = std::uniform_int_distribution<int>(0, 8)(rng);
            for (int k = 0; k < n; ++k)
                file += pick(pieces);
        }
        // The last line gets a break only half the time, so files with and without a final break
        // both occur.
        if (l + 1 < lines || rng() % 2)
            file += pick(breaks);
    }
    return file;
}

// The lines as forEachLineFromEnd hands them over, put back in file order.
std::vector<std::string> linesFromEnd(std::string_view text)
{
    std::vector<std::string> lines;
    forEachLineFromEnd(text, [&](std::string_view line) {
        // Each line handed over is inserted at the front, because the walk gives the last line
        // first; returning true asks for the rest.
        lines.emplace(lines.begin(), line);
        return true;
    });
    return lines;
}

} // namespace

TEST(WordTable, LoadsTheSameEntriesAsTheRecordBasedList)
{
    QTemporaryDir dir;
    const std::string plik = dir.path().toStdString() + "/slownik.txt";
    std::mt19937 rng(1300);
    int loaded = 0;
    for (int round = 0; round < 1000; ++round) {
        const std::string bytes = randomFile(rng);
        // Each round overwrites the same file in binary mode, so the bytes land unchanged, CR and
        // NUL included.
        std::ofstream(plik, std::ios::binary | std::ios::trunc) << bytes;
        const RecordList expected = loadRecords(plik, AllCategories);
        // The setting: all, or the category of some entry (byte for byte), or none.
        std::vector<std::string> settings{std::string(AllCategories), "dom", "Dom"};
        if (!expected.failed && expected.LiczbaSlow > 0)
            settings.push_back(expected.Slowa[0].KategoriaSlowa.str());
        for (const std::string& setting : settings) {
            const RecordList old = loadRecords(plik, setting);
            WordListState stan;
            bool failed = false;
            // After a load, both the failure flag and the result must match the reference: count,
            // categories, each field of each entry, and the table's direct text readers.
            loadWordList(stan, plik, setting, [&] { failed = true; });
            SCOPED_TRACE(testing::PrintToString(bytes) + " setting " + setting);
            ASSERT_EQ(failed, old.failed);
            if (failed)
                continue;
            ++loaded;
            ASSERT_EQ(stan.LiczbaSlow, old.LiczbaSlow);
            ASSERT_EQ(*stan.Kategorie, old.Kategorie);
            for (std::size_t i = 0; i < static_cast<std::size_t>(old.LiczbaSlow); ++i) {
                const TSlowo slowo = stan.Slowa[i];
                ASSERT_EQ(slowo.Angielski.view(), old.Slowa[i].Angielski.view()) << i;
                ASSERT_EQ(slowo.Polski.view(), old.Slowa[i].Polski.view()) << i;
                ASSERT_EQ(slowo.KategoriaSlowa.view(), old.Slowa[i].KategoriaSlowa.view()) << i;
                ASSERT_EQ(stan.Slowa.polishWord(i), old.Slowa[i].Polski.view()) << i;
                ASSERT_EQ(stan.Slowa.englishWord(i), old.Slowa[i].Angielski.view()) << i;
            }
        }
    }
    // The random files are not all failures.
    EXPECT_GT(loaded, 300);
}

TEST(WordTable, FastReadersAgreeWithTheDictionaryRules)
{
    std::mt19937 rng(1301);
    for (int round = 0; round < 3000; ++round) {
        const std::string bytes = randomFile(rng);
        SCOPED_TRACE(testing::PrintToString(bytes));
        // splitTextIntoLines is the reference for both countLines and the backward walk.
        const std::vector<std::string> linie = splitTextIntoLines(bytes);
        ASSERT_EQ(countLines(bytes), linie.size());
        ASSERT_EQ(linesFromEnd(bytes), linie);
        std::array<std::string_view, 3> pola;
        std::array<std::string, 3> bufory;
        for (const std::string& linia : linie) {
            const std::vector<std::string> expected = PodzielLinie(linia);
            // The readers return at most three fields as views; bufory holds any field that has to
            // be rebuilt, such as one with doubled quotes. Fields past the third are not compared.
            const std::size_t n = splitLineIntoThree(linia, pola, bufory);
            ASSERT_EQ(n, std::min<std::size_t>(expected.size(), 3)) << linia;
            for (std::size_t k = 0; k < n; ++k)
                ASSERT_EQ(pola[k], expected[k]) << linia << " field " << k;
        }
    }
}

TEST(WordTable, BuiltByHandReadsBackAsRecords)
{
    WordTable slowa;
    TSlowo a;
    // A 250-byte Polish text is cut to 200 when the record is pushed.
    a.Polski = std::string(250, 'p');
    a.Angielski = "house";
    a.KategoriaSlowa = "dom";
    slowa.push_back(a);
    slowa.push_back(TSlowo{});
    // Growing the table to three adds an empty entry, which reads back as "|" just like the pushed
    // empty record.
    slowa.resize(3);
    ASSERT_EQ(slowa.size(), 3u);
    EXPECT_EQ(slowa[0].Polski.view(), std::string(200, 'p'));
    EXPECT_EQ(slowa.englishWord(0), "house");
    EXPECT_EQ(slowa.kategoria(0), "dom");
    std::vector<std::string> texts;
    for (const auto& slowo : slowa)
        texts.push_back(slowo.Angielski.str() + "|" + slowo.KategoriaSlowa.str());
    EXPECT_EQ(texts, (std::vector<std::string>{"house|dom", "|", "|"}));
}

TEST(WordTable, TextsFarApartOrRebuiltReadAsTheRecordBasedList)
{
    // English and Polish texts farther apart in the file than an entry can
    // say, texts made anew from doubled quotes, empty texts beside others.
    const std::string bytes = "\"a\";" + std::string(70000, ' ') + "\"b\";\"c\"\r\n" +
                              "\"say \"\"hi\"\"\";\"\";\"k\"\r\n"
                              ";\"p\";\"k\"\r\n"
                              "\"x\";\"\"\"\";\"k\"\r\n" +
                              std::string(250, 'e') + ";" + std::string(70000, 'p') + ";k\r\n";
    QTemporaryDir dir;
    const std::string plik = dir.path().toStdString() + "/slownik.txt";
    // The file has five well-formed lines, so all of them are kept under AllCategories, with entry
    // 0 being the last line.
    std::ofstream(plik, std::ios::binary | std::ios::trunc) << bytes;
    const RecordList old = loadRecords(plik, AllCategories);
    ASSERT_FALSE(old.failed);
    WordListState stan;
    loadWordList(stan, plik, AllCategories, [] { FAIL(); });
    ASSERT_EQ(stan.LiczbaSlow, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(stan.Slowa.englishWord(i), old.Slowa[i].Angielski.view()) << i;
        EXPECT_EQ(stan.Slowa.polishWord(i), old.Slowa[i].Polski.view()) << i;
        EXPECT_EQ(stan.Slowa.kategoria(i), old.Slowa[i].KategoriaSlowa.view()) << i;
    }
}

TEST(WordTable, LineReadersAgreeWithAByteByByteSplitAtEveryPlace)
{
    // Breaks at every place relative to the readers' 16-byte steps, a CR LF
    // pair split across two steps included.
    auto byteByByte = [](const std::string& tekst) {
        // Reference splitter: CR, LF or a CR LF pair each end a line, and text after the last
        // break is a line of its own. For example, "a\r\nb\n\r" gives "a", "b" and "".
        std::vector<std::string> linie;
        std::string linia;
        for (std::size_t i = 0; i < tekst.size(); ++i) {
            if (tekst[i] != '\r' && tekst[i] != '\n') {
                linia += tekst[i];
                continue;
            }
            if (tekst[i] == '\r' && i + 1 < tekst.size() && tekst[i + 1] == '\n')
                ++i;
            linie.push_back(std::exchange(linia, std::string()));
        }
        if (!linia.empty())
            linie.push_back(linia);
        return linie;
    };
    std::mt19937 rng(1303);
    // Nothing but breaks, long enough for the counts to be summed on the way.
    for (const std::string& tekst : {std::string(20000, '\n'), std::string(20001, '\r')}) {
        // Each lone LF or CR is a break of its own, so 20000 LFs give 20000 empty lines.
        ASSERT_EQ(countLines(tekst), tekst.size());
        ASSERT_EQ(splitTextIntoLines(tekst).size(), tekst.size());
    }
    std::string pary;
    for (int k = 0; k < 10000; ++k)
        pary += "\r\n";
    // Each CR LF pair is one break. With "x" in front every pair moves by one byte against the
    // 16-byte steps, and the count is still 10000: "x" followed by 9999 empty lines.
    ASSERT_EQ(countLines(pary), 10000u);
    ASSERT_EQ(countLines("x" + pary), 10000u);
    // CR LF appears twice in the alphabet, so lone breaks and pairs are both common, next to ";"
    // and the quote.
    const std::string alphabet = "ab\r\n\r\n;\"";
    for (int round = 0; round < 20000; ++round) {
        // Now and then long enough for the counts to be summed on the way.
        const std::size_t dlugosc = round % 100 == 0 ? 20000 : 80;
        std::string tekst(std::uniform_int_distribution<std::size_t>(0, dlugosc)(rng), 'x');
        // Each byte is replaced with a chance of 1 in rate+1, so the density of special characters
        // ranges from one half down to about one in 41.
        const int rate = std::uniform_int_distribution<int>(1, 40)(rng);
        for (char& c : tekst) {
            if (std::uniform_int_distribution<int>(0, rate)(rng) == 0)
                c = alphabet[rng() % alphabet.size()];
        }
        SCOPED_TRACE(testing::PrintToString(tekst));
        const std::vector<std::string> expected = byteByByte(tekst);
        // All three line readers must match the byte-by-byte split.
        ASSERT_EQ(splitTextIntoLines(tekst), expected);
        ASSERT_EQ(countLines(tekst), expected.size());
        ASSERT_EQ(linesFromEnd(tekst), expected);
    }
}
