/*
 * Checks how DictionaryModel turns one dictionary line into three cells and back into a quoted
 * line, how it reports the first cell the file cannot hold, and how DictionarySearch steps through
 * the grid. The parameterised LoadTest and UnstorableTest take their cases from tables, and each
 * case's name field becomes the test's name. The search tests share the six-row grid that
 * fillSearchGrid loads. Each keeps its own DictionarySearch, whose start row carries over from one
 * call of next to the next until restart.
 */
#include "editor/DictionaryModel.h"
#include "editor/DictionarySearch.h"

#include <gtest/gtest.h>

namespace {

struct LoadCase {
    const char* name;
    std::string line;
    std::array<QString, 3> cells;
    std::string saved;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, LineBecomesCellsAndComesBackAsThreeQuotedFields)
{
    const LoadCase& c = GetParam();
    DictionaryModel model;
    // load takes the lines' raw bytes; lines() must give back one line with all three fields
    // quoted.
    model.load({c.line});
    ASSERT_EQ(model.rows(), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(model.text(0, k), c.cells[static_cast<std::size_t>(k)]) << "column " << k;
    EXPECT_EQ(model.lines(), std::vector<std::string>{c.saved});
}

// Worked case: "a";"b"; ends in a delimiter, so its third field is empty. It is shown and saved as
// one space, like an empty field in the middle.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoadTest,
    ::testing::Values(
        LoadCase{"EmptyFieldIsOneSpace", R"("a";"";"c")", {"a", " ", "c"}, R"("a";" ";"c")"},
        LoadCase{"TwoFieldsLeaveTheThirdEmpty", R"("a";"b")", {"a", "b", ""}, R"("a";"b";"")"},
        LoadCase{"FourthFieldDropped", R"("a";"b";"c";"d")", {"a", "b", "c"}, R"("a";"b";"c")"},
        LoadCase{"EmptyLineIsAnEmptyRow", "", {"", "", ""}, R"("";"";"")"},
        LoadCase{"UnquotedFields", "a;b;c", {"a", "b", "c"}, R"("a";"b";"c")"},
        LoadCase{"TrailingDelimiterGivesEmptyField", R"("a";"b";)", {"a", "b", " "}, R"("a";"b";" ")"},
        LoadCase{"QuotesDoubledOnSave", R"("a""b";"""";"c")", {"a\"b", "\"", "c"}, R"("a""b";"""";"c")"},
        LoadCase{"PolishBytesShownAsLetters", "\"\xA5\xB9\";\"\x8C\x9C\";\"\xAF\xBF\"",
                 {QStringLiteral("Ąą"), QStringLiteral("Śś"), QStringLiteral("Żż")},
                 "\"\xA5\xB9\";\"\x8C\x9C\";\"\xAF\xBF\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryModel, EditedCellsAreStoredAsWindows1250)
{
    DictionaryModel model;
    model.load({R"("a";"b";"c")"});
    // setData with EditRole reports success. The stored line holds the word in code-page bytes,
    // with each quote in the cell doubled inside the quoted field.
    ASSERT_TRUE(model.setData(model.index(0, 1), QStringLiteral("źdźbło \"x\""), Qt::EditRole));
    EXPECT_EQ(model.lines(), std::vector<std::string>{"\"a\";\"\x9F\x64\x9F\x62\xB3o \"\"x\"\"\";\"c\""});
    // A new row is empty and saves as three empty quoted fields.
    model.appendRow();
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.lines().back(), R"("";"";"")");
}

struct UnstorableCase {
    const char* name;
    QString text;
    QString character;
};

class UnstorableTest : public ::testing::TestWithParam<UnstorableCase> {};

TEST_P(UnstorableTest, NamedByRowColumnAndCharacter)
{
    DictionaryModel model;
    model.load({R"("a";"b";"c")", R"("d";"e";"f")"});
    model.setText(1, 1, GetParam().text);
    // The unstorable text stays in the cell as typed; it is flagged, not refused.
    EXPECT_EQ(model.text(1, 1), GetParam().text) << "shown as typed";
    const auto bad = model.firstUnstorable();
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->row, 1);
    EXPECT_EQ(bad->column, 1);
    EXPECT_EQ(bad->character, GetParam().character);

    // Replacing the bad text clears the report.
    model.setText(1, 1, QStringLiteral("ok"));
    EXPECT_FALSE(model.firstUnstorable().has_value());
}

// A character beyond the basic plane is two QChars in a QString, and the reported character holds
// both. A line feed or carriage return counts as unstorable because saving it would split the line
// in the file.
INSTANTIATE_TEST_SUITE_P(
    Cells, UnstorableTest,
    ::testing::Values(UnstorableCase{"OutsideCodePage", QStringLiteral("mañana"), QStringLiteral("ñ")},
                      UnstorableCase{"OutsideBasicPlane", QStringLiteral("a\U0001F600"), QStringLiteral("\U0001F600")},
                      UnstorableCase{"LineFeedWouldSplitTheLine", QStringLiteral("a\nb"), QStringLiteral("\n")},
                      UnstorableCase{"CarriageReturnWouldSplitTheLine", QStringLiteral("a\rb"), QStringLiteral("\r")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DictionaryModel, FirstUnstorableIsTheEarliestCell)
{
    DictionaryModel model;
    model.load({"a;b;c", "d;e;f", "g;h;i"});
    model.setText(2, 0, QStringLiteral("ñ"));
    model.setText(1, 2, QStringLiteral("x\ny"));
    model.setText(1, 1, QStringLiteral("ǿ"));
    // The cells are set out of order, yet the report gives the first in row-major order: (1,1)
    // comes before (1,2), which comes before (2,0).
    const auto bad = model.firstUnstorable();
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(std::pair(bad->row, bad->column), std::pair(1, 1));
}

// Rows 0..5 here are the grid's rows 1..6: "xaby" in row 2 column 2, "ab"
// in row 4 column 0 and again in column 1 of that row.
void fillSearchGrid(DictionaryModel& model)
{
    // Case matters in these rows: column 0 of row 0 begins with Ab and column 1 holds aBc, so a
    // search for ab passes row 0 by.
    model.load({"\"Abecad\xB3o\";\"aBc\";\"lekcja\"", "\"cat\";\"kot\";\"zwierz\xEAta\"", R"("by";"przez";"xaby")",
                "\"dog\";\"pies\";\"zwierz\xEAta\"", "\"ab\";\"kabel\";\"skr\xF3ty\"", R"("end";"koniec";"inne")"});
}

TEST(DictionarySearch, MovesOneRowFurtherAtEachPressAndStaysAfterTheLast)
{
    DictionaryModel model;
    fillSearchGrid(model);
    DictionarySearch search;
    const QString ab = QStringLiteral("ab");
    // next returns the first hit at or after the start row and then moves the start row past that
    // row, so row 4's second hit, in column 1, is not returned.
    EXPECT_EQ(search.next(model, ab), std::pair(2, 2));
    EXPECT_EQ(search.next(model, ab), std::pair(4, 0)) << "the second match in row 4 is passed over";
    // There is no hit from row 5 on. The start row stays at 5, and later calls keep failing until
    // restart sets it back to 0.
    EXPECT_EQ(search.next(model, ab), std::nullopt);
    EXPECT_EQ(search.startRow(), 5);
    EXPECT_EQ(search.next(model, ab), std::nullopt);
    search.restart();
    EXPECT_EQ(search.next(model, ab), std::pair(2, 2));
}

TEST(DictionarySearch, LetterCaseCountsAndEmptyTextIsNeverFound)
{
    DictionaryModel model;
    fillSearchGrid(model);
    DictionarySearch search;
    EXPECT_EQ(search.next(model, QStringLiteral("AB")), std::nullopt);
    // An empty needle and a miss both leave the start row at 0.
    EXPECT_EQ(search.next(model, QString()), std::nullopt);
    EXPECT_EQ(search.startRow(), 0);
    EXPECT_EQ(search.next(model, QStringLiteral("zwierzęta")), std::pair(1, 2)) << "Polish letters match byte for byte";
    EXPECT_EQ(search.next(model, QStringLiteral("ZWIERZĘTA")), std::nullopt);
}

TEST(DictionarySearch, FindsTextInACellNotYetStorable)
{
    DictionaryModel model;
    fillSearchGrid(model);
    // señor cannot be stored, but the search looks at the cells' text, so both ñ and plain letters
    // in it are found.
    model.setText(3, 1, QStringLiteral("señor"));
    DictionarySearch search;
    EXPECT_EQ(search.next(model, QStringLiteral("ñ")), std::pair(3, 1));
    search.restart();
    EXPECT_EQ(search.next(model, QStringLiteral("or")), std::pair(3, 1));
}

} // namespace
