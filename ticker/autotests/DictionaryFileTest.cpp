/*
 * Tests the dictionary file's reading, writing, line splitting and composing, and case-insensitive
 * comparison through public functions only. Each test makes a QTemporaryDir and writes its files
 * inside it, so the files go when the directory object is destroyed. Parameterised suites list
 * inputs next to their expected lines, fields or sameness. The buffer test checks that
 * readFileBytes hands back a held buffer only while a file's bytes match it.
 */
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "ticker/DictionaryFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <memory>

using Lines = std::vector<std::string>;

namespace {

// Always writes the same name, so a second call in the same directory replaces the first file.
std::string fileWith(const QTemporaryDir& dir, const std::string& bytes)
{
    const auto path = dir.filePath(QStringLiteral("slownik.txt")).toStdString();
    FileOps::writeAtomically(path, bytes);
    return path;
}

} // namespace

struct ReadRow {
    std::string bytes;
    Lines lines;
};

class CzytajLinieRows : public ::testing::TestWithParam<ReadRow> {};

TEST_P(CzytajLinieRows, SplitsAFileIntoLines)
{
    QTemporaryDir dir;
    EXPECT_EQ(CzytajLinie(fileWith(dir, GetParam().bytes)), GetParam().lines);
}

// CR, LF and CRLF each end a line. "\n\r" and "\r\r\n" therefore hold two endings and give an
// empty line between. A final ending adds no empty line, and an empty file gives no lines.
INSTANTIATE_TEST_SUITE_P(
    DictionaryFile, CzytajLinieRows,
    ::testing::Values(ReadRow{"A\r\nB\r\n", {"A", "B"}}, ReadRow{"A\nB", {"A", "B"}}, ReadRow{"A\rB", {"A", "B"}},
                      ReadRow{"A\n\rB", {"A", "", "B"}}, ReadRow{"A\r\r\nB", {"A", "", "B"}},
                      ReadRow{"A\r\n\r\n", {"A", ""}},
                      // A NUL byte is an ordinary byte: what follows it is not lost on a rewrite.
                      ReadRow{std::string("A\r\nB\0C\r\n", 8), {"A", std::string("B\0C", 3)}},
                      ReadRow{"", {}}, ReadRow{"\xA3\xF3\x64\xBF\r\n", {"\xA3\xF3\x64\xBF"}}));

// The message joins the quoted path with the system's reason.
TEST(DictionaryFile, CzytajLinieReportsAMissingFile)
{
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("slownik.txt")).toStdString();
    try {
        (void)CzytajLinie(path);
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + path + "\". No such file or directory");
    }
}

TEST(DictionaryFile, ZapiszLinieEndsEveryLineWithCrLfAndReadsBack)
{
    QTemporaryDir dir;
    const auto path = fileWith(dir, "old");
    const Lines lines{"\"a\";\"b\";\"c\"", "", std::string("x\0y", 3)};
    ZapiszLinie(path, lines);
    // 11 + 2, then 0 + 2, then 3 + 2 bytes make the 20, so even the empty last-but-one line gets
    // its CRLF.
    EXPECT_EQ(FileOps::readAll(path), std::string("\"a\";\"b\";\"c\"\r\n\r\nx\0y\r\n", 20));
    EXPECT_EQ(CzytajLinie(path), lines);
    ZapiszLinie(path, {});
    EXPECT_EQ(FileOps::fileSize(path), 0);
}

// Writing fails at creation when the parent directory is missing.
TEST(DictionaryFile, ZapiszLinieIntoAMissingDirectoryFails)
{
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("brak/slownik.txt")).toStdString();
    try {
        ZapiszLinie(path, {"a"});
        FAIL() << "no error";
    } catch (const FileError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + path + "\". No such file or directory");
    }
}

struct SplitRow {
    std::string line;
    Lines fields;
};

class PodzielLinieRows : public ::testing::TestWithParam<SplitRow> {};

TEST_P(PodzielLinieRows, SplitsALineIntoFields)
{
    EXPECT_EQ(PodzielLinie(GetParam().line), GetParam().fields);
}

// Outside quotes both semicolons and spaces split fields, and whitespace around quoted fields is
// dropped. A doubled quote inside quotes is one quote, text after a closing quote starts a new
// field, and an unclosed quote runs to the line's end. A trailing semicolon alone adds an empty
// field, but one followed by a space does not.
INSTANTIATE_TEST_SUITE_P(
    DictionaryFile, PodzielLinieRows,
    ::testing::Values(SplitRow{R"("a";"b";"c")", {"a", "b", "c"}}, SplitRow{"a;b;c", {"a", "b", "c"}},
                      SplitRow{R"("a b";" c ";"d")", {"a b", " c ", "d"}}, SplitRow{"a b;c", {"a", "b", "c"}},
                      SplitRow{R"("a" ; "b")", {"a", "b"}}, SplitRow{R"("a";;"c")", {"a", "", "c"}},
                      SplitRow{R"("a";"b";)", {"a", "b", ""}}, SplitRow{R"("a";"b"; )", {"a", "b"}},
                      SplitRow{";", {"", ""}}, SplitRow{R"("")", {""}}, SplitRow{R"("";"";"")", {"", "", ""}},
                      SplitRow{R"("a""b";c)", {"a\"b", "c"}}, SplitRow{R"("ab"cd;e)", {"ab", "cd", "e"}},
                      SplitRow{R"(ab"cd;e)", {"ab\"cd", "e"}}, SplitRow{R"("abc)", {"abc"}},
                      SplitRow{R"("a";"b";"c";"d")", {"a", "b", "c", "d"}}, SplitRow{"", {}},
                      SplitRow{" \t ", {}}, SplitRow{"\t\"x\"\t;\t\"y\"", {"x", "y"}},
                      SplitRow{"\"\xB9\xE6\";\"\x8C\"", {"\xB9\xE6", "\x8C"}}));

// ZlozLinie quotes every field and doubles its quotes, so spaces, semicolons and quotes come back
// unchanged.
TEST(DictionaryFile, ComposedLineSplitsBackIntoTheSameTexts)
{
    const std::vector<std::array<std::string, 3>> rows{
        {"a", "b", "c"}, {"", "", ""}, {" lead", "trail ", " "}, {"say \"hi\"", "\"", "x;y"}, {"\xA5\xB3", "a\"\"b", ";"}};
    for (const auto& row : rows) {
        const std::string line = ZlozLinie(row[0], row[1], row[2]);
        EXPECT_EQ(PodzielLinie(line), (Lines{row[0], row[1], row[2]})) << line;
    }
    EXPECT_EQ(ZlozLinie("a", "b", "c"), R"("a";"b";"c")");
    EXPECT_EQ(ZlozLinie("a\"b", "", "c"), R"("a""b";"";"c")");
}

// The file stream opened with in|out does not truncate, so the rewrite keeps the length and
// changes one byte.
TEST(DictionaryFile, CzytajBajtySharesAHeldBufferOnlyWhileTheBytesAreTheSame)
{
    QTemporaryDir dir;
    const std::string path = fileWith(dir, "\"a\";\"b\";\"c\"\r\n");
    const std::shared_ptr<const std::string> first = readFileBytes(path);
    EXPECT_EQ(readFileBytes(path).get(), first.get());

    // Rewritten in place with as many bytes: read anew, the held bytes stay.
    std::ofstream(path, std::ios::binary | std::ios::in | std::ios::out) << "\"A\"";
    const std::shared_ptr<const std::string> changed = readFileBytes(path);
    EXPECT_NE(changed.get(), first.get());
    EXPECT_EQ(*first, "\"a\";\"b\";\"c\"\r\n");
    EXPECT_EQ(*changed, "\"A\";\"b\";\"c\"\r\n");

    // Another file with the same bytes shares them too.
    const std::string other = dir.filePath(QStringLiteral("slownik.bak")).toStdString();
    FileOps::writeAtomically(other, *first);
    EXPECT_EQ(readFileBytes(other).get(), first.get());
    EXPECT_THROW((void)readFileBytes(dir.filePath(QStringLiteral("brak.txt")).toStdString()), FileError);

    // Long files that differ only in their last byte, or are the same.
    const std::string dlugi(200000, 'x');
    const std::string sciezka = fileWith(dir, dlugi + "a");
    const std::shared_ptr<const std::string> pierwszy = readFileBytes(sciezka);
    FileOps::writeAtomically(sciezka, dlugi + "b");
    EXPECT_EQ(*readFileBytes(sciezka), dlugi + "b");
    FileOps::writeAtomically(sciezka, dlugi + "a");
    EXPECT_EQ(readFileBytes(sciezka).get(), pierwszy.get());
}

struct SameRow {
    std::string a;
    std::string b;
    bool same;
};

class TakieSameRows : public ::testing::TestWithParam<SameRow> {};

// TakieSame and equality of comparisonKey must give the same answer for every row.
TEST_P(TakieSameRows, IgnoresLetterCaseOnly)
{
    EXPECT_EQ(TakieSame(GetParam().a, GetParam().b), GetParam().same);
    EXPECT_EQ(comparisonKey(GetParam().a) == comparisonKey(GetParam().b), GetParam().same);
}

// Only letter case is ignored: quotes, a trailing space and the field separators all count. Two
// empty texts are the same.
INSTANTIATE_TEST_SUITE_P(DictionaryFile, TakieSameRows,
                         ::testing::Values(SameRow{"Dom", "dom", true},
                                           // Żaba / żaba
                                           SameRow{"\xAF" "aba", "\xBF" "aba", true},
                                           // every Polish capital against its small letter
                                           SameRow{"\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF", true},
                                           SameRow{R"("a";"b";"c")", R"("A";"B";"C")", true},
                                           SameRow{R"("a";"b";"c")", R"("a";"b";"c" )", false},
                                           SameRow{R"("a";"b";"c")", "a;b;c", false}, SameRow{"*WSZYSTKIE", "*wszystkie", true},
                                           SameRow{"l", "\xB3", false}, SameRow{"", "", true}));
