// The rows made on demand from the file's bytes against the cells the
// dictionary rules give, after random edits: the cells, the search (which
// leaps through the file's bytes) and the saved bytes.
#include "editor/DictionaryModel.h"
#include "editor/DictionarySaver.h"
#include "platform/Cp1250.h"
#include "platform/FileOps.h"
#include "ticker/WordList.h"
#include "ticker/DictionaryFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <random>
#include <string>
#include <vector>

namespace {

using Row = std::array<std::string, 3>;

// The cells as the editor has always made them from a line.
Row cellsOf(const std::string& line)
{
    // The cells come from PodzielLinie's fields. Only the first three are used, an empty field
    // becomes a single space, and a field that is missing stays empty, so the fields {"a", ""}
    // give the row {"a", " ", ""}.
    Row row;
    const std::vector<std::string> fields = PodzielLinie(line);
    for (std::size_t k = 0; k < fields.size() && k < 3; ++k)
        row[k] = fields[k].empty() ? std::string(" ") : fields[k];
    return row;
}

// Joins zero to five pieces picked by the generator. The pieces include the delimiter, single and
// doubled quotes, a tab, a byte outside ASCII and the empty piece, so the generated lines stress
// quoting and field splitting.
std::string randomText(std::mt19937& rng)
{
    static const std::vector<std::string> pieces = {"a", "ab", "b", " ", ";", "\"", "\"\"", "\t", "\xB3", "x y", ""};
    std::string out;
    const int n = std::uniform_int_distribution<int>(0, 5)(rng);
    for (int i = 0; i < n; ++i)
        out += pieces[rng() % pieces.size()];
    return out;
}

// The strip's entries as "Polish - English", entry 0 first.
std::vector<std::string> stripEntries(const WordListState& stan)
{
    std::vector<std::string> out;
    // Each entry puts the Polish word before the English one, which is the order the expectations
    // below are written in.
    for (std::size_t i = 0; i < static_cast<std::size_t>(stan.LiczbaSlow); ++i)
        out.push_back(std::string(stan.Slowa.polishWord(i)) + " - " + std::string(stan.Slowa.englishWord(i)));
    return out;
}

// Each test's files in a directory of its own.
class DictionaryModelOnDemand : public ::testing::Test {
protected:
    // The directory belongs to the fixture object, which gtest builds anew for each test, and
    // QTemporaryDir removes it with its contents when destroyed.
    std::string inDir(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST_F(DictionaryModelOnDemand, CellsSearchAndSaveMatchTheRulesAfterRandomEdits)
{
    const std::string file = inDir("slownik.txt");
    const std::string saved = inDir("zapis.txt");
    const std::vector<std::string> breaks = {"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
    const std::vector<QString> needles = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral(" "),
                                          QStringLiteral("\""), QStringLiteral("b;"), QStringLiteral("ł"),
                                          QStringLiteral("x y"), QStringLiteral("ñ"), QStringLiteral("a\"b")};
    // A fixed seed makes every round repeatable, so a failure can be run again with the same
    // bytes.
    std::mt19937 rng(1302);
    for (int round = 0; round < 300; ++round) {
        std::string bytes;
        // Zero lines is allowed, so empty files are among the rounds. About two lines in three get
        // a second field, and each line ends with one of the five breaks above.
        const int lineCount = std::uniform_int_distribution<int>(0, 12)(rng);
        for (int l = 0; l < lineCount; ++l)
            bytes += randomText(rng) + (rng() % 3 ? ";" + randomText(rng) : "") + breaks[rng() % breaks.size()];
        FileOps::writeAtomically(file, bytes);
        // On a failure gtest prints the round's file bytes, which show the random input that
        // broke.
        SCOPED_TRACE(testing::PrintToString(bytes));

        DictionaryModel model;
        model.loadFile(file);
        std::vector<Row> expected;
        // The expectation reads the same file through CzytajLinie and cellsOf, so the model must
        // split lines exactly as that reader does for every break in the list.
        for (const std::string& line : CzytajLinie(file))
            expected.push_back(cellsOf(line));
        ASSERT_EQ(model.rows(), static_cast<int>(expected.size()));

        // Random edits and rows added at the end.
        const int edits = std::uniform_int_distribution<int>(0, 4)(rng);
        for (int e = 0; e < edits; ++e) {
            // An empty grid has no row to edit, so it gets a row appended; otherwise one edit in
            // four appends. An appended row is expected to hold three empty strings.
            if (rng() % 4 == 0 || expected.empty()) {
                model.appendRow();
                expected.emplace_back();
                continue;
            }
            const int r = static_cast<int>(rng() % expected.size());
            const int c = static_cast<int>(rng() % 3);
            const std::string text = randomText(rng);
            // The model receives the text as Unicode, while the expectation keeps the raw
            // code-page bytes; the loop below converts back before comparing.
            model.setText(r, c, Cp1250::toUnicode(text));
            expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = text;
        }
        for (int r = 0; r < model.rows(); ++r) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(Cp1250::fromUnicodeOrDie(model.text(r, c)),
                          expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                    << r << "," << c;
            }
        }

        for (const QString& needle : needles) {
            // A needle the code page cannot hold is in no stored cell.
            const std::optional<std::string> bytesOfNeedle = Cp1250::fromUnicode(needle);
            // from runs to one past the last row, where nothing can be found and find must return
            // nothing.
            for (int from = 0; from <= model.rows(); ++from) {
                std::optional<std::pair<int, int>> brute;
                // Brute force: rows from from onward, columns left to right, stopping at the first
                // cell that contains the needle's bytes. A needle with no code-page form leaves
                // brute empty.
                for (int r = from; r < model.rows() && bytesOfNeedle && !brute; ++r) {
                    for (int c = 0; c < 3 && !brute; ++c) {
                        if (expected[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].find(*bytesOfNeedle) !=
                            std::string::npos)
                            brute = std::pair{r, c};
                    }
                }
                ASSERT_EQ(model.find(needle, from), brute) << needle.toStdString() << " from " << from;
            }
        }

        // The saved lines are the three cells rebuilt by ZlozLinie. Every saved line ends with CR
        // LF, whatever break the loaded file used.
        std::vector<std::string> lines;
        std::string bytesSaved;
        for (const Row& row : expected) {
            lines.push_back(ZlozLinie(row[0], row[1], row[2]));
            bytesSaved += lines.back() + "\r\n";
        }
        ASSERT_EQ(model.lines(), lines);
        FileOps::writeAtomically(saved, model.fileInPieces());
        ASSERT_EQ(FileOps::readAll(saved), bytesSaved);
    }
}

TEST_F(DictionaryModelOnDemand, AFileThatCannotBeReadLeavesTheRows)
{
    DictionaryModel model;
    model.load({"a;b;c"});
    EXPECT_THROW(model.loadFile(inDir("missing/slownik.txt")), std::exception);
    ASSERT_EQ(model.rows(), 1);
    EXPECT_EQ(model.text(0, 1), QStringLiteral("b"));
}

TEST_F(DictionaryModelOnDemand, EditorAndWordListSeeTheirOwnBytesAfterASharedLoad)
{
    const std::string txt = inDir("slownik.txt");
    const std::string bak = inDir("slownik.bak");
    FileOps::writeAtomically(txt, "\"dog\";\"pies\";\"zw\"\r\n\"cat\";\"kot\";\"zw\"\r\n");
    // As at start-up: the word list first, then the editor, from the same bytes.
    WordListState stan;
    // The lambda fails the test if loadWordList calls it.
    loadWordList(stan, txt, AllCategories, [] { FAIL(); });
    DictionaryModel model;
    model.loadFile(txt);

    model.setText(0, 0, QStringLiteral("hound"));
    model.setText(1, 1, QStringLiteral("kotek"));
    // The save rewrites the file and keeps its former content as slownik.bak; the word list loaded
    // earlier still holds the old words.
    DictionarySaver::saveInPieces(txt, bak, model.fileInPieces());
    // The strip shows the file as it was until its next load.
    EXPECT_EQ(stripEntries(stan), (std::vector<std::string>{"kot - cat", "pies - dog"}));
    loadWordList(stan, txt, AllCategories, [] { FAIL(); });
    EXPECT_EQ(stripEntries(stan), (std::vector<std::string>{"kotek - cat", "pies - hound"}));

    // The word list loading a file changed by someone else leaves the grid alone.
    FileOps::writeAtomically(txt, "\"x\";\"y\";\"z\"\r\n");
    loadWordList(stan, txt, AllCategories, [] { FAIL(); });
    EXPECT_EQ(stripEntries(stan), (std::vector<std::string>{"y - x"}));
    // A file rewritten by someone else and reread by the word list does not change what the grid
    // shows.
    ASSERT_EQ(model.rows(), 2);
    EXPECT_EQ(model.text(0, 0), QStringLiteral("hound"));
    EXPECT_EQ(model.text(0, 1), QStringLiteral("pies"));
    EXPECT_EQ(model.text(1, 0), QStringLiteral("cat"));
    EXPECT_EQ(model.text(1, 1), QStringLiteral("kotek"));
    // The backup still holds the bytes from before the first save.
    EXPECT_EQ(FileOps::readAll(bak), "\"dog\";\"pies\";\"zw\"\r\n\"cat\";\"kot\";\"zw\"\r\n");
}
