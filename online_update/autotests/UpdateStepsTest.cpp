/*
 * Checks the single update steps on files in a temporary folder: the size text of RozmiarPliku,
 * how readVersionReply reads a reply, mergeLines against the linear reference mergeBySearch on
 * tables and random lines, and ScalSlowniki rewriting the dictionary file. The UpdateSteps fixture
 * gives each test its own QTemporaryDir with path and binary-write helpers; the parameter suites
 * derive from it or from TestWithParam and name each instance after its row. The merge tables use
 * Windows-1250 bytes, so the letter-case rule for Polish letters is tested on single bytes.
 */
#include "online_update/UpdateSteps.h"

#include "online_update/UpdateError.h"
#include "online_update/autotests/MergeBySearch.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "ticker/DictionaryFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

class UpdateSteps : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    QTemporaryDir dir;
};

// A missing file and a folder both give empty text, an empty file gives "0"; the read-only 0444
// file is still measured, so no write access is needed.
TEST_F(UpdateSteps, RozmiarPlikuGivesDecimalSizeOrEmptyText)
{
    write("slownik", std::string(1234, 'x'));
    write("pusty", "");
    write("tylko", "abc");
    ASSERT_EQ(::chmod(path("tylko").c_str(), 0444), 0);
    std::filesystem::create_directory(path("katalog"));

    EXPECT_EQ(RozmiarPliku(path("slownik")), "1234");
    EXPECT_EQ(RozmiarPliku(path("pusty")), "0");
    EXPECT_EQ(RozmiarPliku(path("tylko")), "3");
    EXPECT_EQ(RozmiarPliku(path("brak")), "");
    EXPECT_EQ(RozmiarPliku(path("katalog")), "");
}

struct ReplyRow {
    const char* name;
    std::string reply;
    VersionReply expected;
};

class VersionReplies : public UpdateSteps, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(VersionReplies, FirstCharacterDecides)
{
    // temp.tmp is the name under which the procedure keeps the version reply.
    write("temp.tmp", GetParam().reply);
    EXPECT_EQ(readVersionReply(path("temp.tmp")), GetParam().expected);
}

// Only '0' as the very first byte means up to date; any other non-empty reply, even a blank or a
// byte order mark before the 0, counts as newer.
INSTANTIATE_TEST_SUITE_P(
    Rows, VersionReplies,
    ::testing::Values(ReplyRow{"zero", "0", VersionReply::UpToDate},
                      ReplyRow{"zeroFollowed", "0abc", VersionReply::UpToDate},
                      ReplyRow{"zeroLine", "0\r\n1\r\n", VersionReply::UpToDate},
                      ReplyRow{"one", "1", VersionReply::Newer},
                      ReplyRow{"blank", " ", VersionReply::Newer},
                      ReplyRow{"blankThenZero", " 0", VersionReply::Newer},
                      ReplyRow{"byteOrderMark", "\xEF\xBB\xBF" "0", VersionReply::Newer},
                      ReplyRow{"emptyFirstLine", "\r\n0", VersionReply::Newer},
                      ReplyRow{"lineFeedOnly", "\n", VersionReply::Newer},
                      ReplyRow{"errorPage", "<html>404</html>", VersionReply::Newer}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateSteps, EmptyReplyIsAFailure)
{
    write("temp.tmp", "");
    // Two causes, two exceptions: an empty existing reply throws UpdateError, a missing file
    // FileError.
    EXPECT_THROW((void)readVersionReply(path("temp.tmp")), UpdateError);
    EXPECT_THROW((void)readVersionReply(path("brak.tmp")), FileError);
}

struct MergeRow {
    const char* name;
    Lines slownik;
    Lines pobrane;
    Lines expected;
};

class MergeLines : public ::testing::TestWithParam<MergeRow> {};

TEST_P(MergeLines, AppendsOnlyLinesNotYetThere)
{
    const auto& row = GetParam();
    // Each row must give the same list from the fast merge and from the linear reference.
    EXPECT_EQ(mergeLines(row.slownik, row.pobrane), row.expected);
    EXPECT_EQ(mergeBySearch(row.slownik, row.pobrane), row.expected);
}

// Windows-1250 bytes of the Polish letter pairs.
const std::string kUpperPolish = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"; // ĄĆĘŁŃÓŚŹŻ
// Index i of both strings holds the same letter in its two cases, so the two strings differ only
// by case.
const std::string kLowerPolish = "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"; // ąćęłńóśźż

// Case is ignored, Polish letters included, but blanks and quotes count, and ł is not l; old
// duplicates stay, and of several equal downloaded lines the first one is kept in its own
// spelling.
INSTANTIATE_TEST_SUITE_P(
    Rows, MergeLines,
    ::testing::Values(
        MergeRow{"onlyKnownLines", {"\"a\";\"b\";\"c\"", "\"d\";\"e\";\"f\""}, {"\"d\";\"e\";\"f\""},
                 {"\"a\";\"b\";\"c\"", "\"d\";\"e\";\"f\""}},
        MergeRow{"newLinesKeepTheirOrder", {"x"}, {"c", "a", "b"}, {"x", "c", "a", "b"}},
        MergeRow{"twiceDownloadedOnceAdded", {"x"}, {"\"n\";\"m\";\"k\"", "\"n\";\"m\";\"k\""},
                 {"x", "\"n\";\"m\";\"k\""}},
        MergeRow{"secondSpellingByCaseNotAdded", {"x"}, {"\"Dom\";\"dom\";\"a\"", "\"DOM\";\"DOM\";\"A\""},
                 {"x", "\"Dom\";\"dom\";\"a\""}},
        MergeRow{"letterCaseIgnored", {"\"a\";\"b\";\"c\""}, {"\"A\";\"B\";\"C\""}, {"\"a\";\"b\";\"c\""}},
        MergeRow{"polishLetterCaseIgnored", {"\"frog\";\"\xAF" "aba\";\"zwierz\xEAta\""},
                 {"\"FROG\";\"\xBF" "aba\";\"ZWIERZ\xCATA\""}, {"\"frog\";\"\xAF" "aba\";\"zwierz\xEAta\""}},
        MergeRow{"everyPolishPair", {kUpperPolish}, {kLowerPolish}, {kUpperPolish}},
        MergeRow{"polishLetterIsNotItsBase", {"\xB3" "ad"}, {"lad", "LAD"}, {"\xB3" "ad", "lad"}},
        MergeRow{"trailingBlankCounts", {"\"a\";\"b\";\"c\""}, {"\"a\";\"b\";\"c\" "}, {"\"a\";\"b\";\"c\"", "\"a\";\"b\";\"c\" "}},
        MergeRow{"quotingCounts", {"\"a\";\"b\";\"c\""}, {"a;b;c"}, {"\"a\";\"b\";\"c\"", "a;b;c"}},
        MergeRow{"oldDuplicatesKept", {"a", "b", "a"}, {"A", "c"}, {"a", "b", "a", "c"}},
        MergeRow{"emptyLineOnce", {"a"}, {"", "b", ""}, {"a", "", "b"}},
        MergeRow{"emptyLineKnown", {"", "a"}, {""}, {"", "a"}},
        MergeRow{"nothingDownloaded", {"a", "b"}, {}, {"a", "b"}},
        MergeRow{"emptyDictionary", {}, {"b", "a", "B"}, {"b", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MergeLinesAgree, WithTheLinearSearchOnEveryByteAndRandomLines)
{
    Lines singles;
    // Every byte from 1 to 255 as a one-character line; merged into nothing they show which single
    // bytes count as equal, and both merges must agree.
    for (int b = 1; b < 256; ++b)
        singles.emplace_back(1, static_cast<char>(b));
    EXPECT_EQ(mergeLines({}, singles), mergeBySearch({}, singles));
    EXPECT_EQ(mergeLines(singles, singles), singles);

    // Short lines over letters of both cases, so that many pairs collide.
    const std::string alphabet = "aAbB;\" " + kUpperPolish + kLowerPolish + "\xC9\xE9\xDF\xFF";
    // A fixed seed makes every run check the same lines.
    std::mt19937 random(1234);
    auto line = [&] {
        std::string text;
        const int length = static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    Lines slownik, pobrane;
    for (int i = 0; i < 400; ++i)
        slownik.push_back(line());
    for (int i = 0; i < 800; ++i)
        pobrane.push_back(line());
    EXPECT_EQ(mergeLines(slownik, pobrane), mergeBySearch(slownik, pobrane));
}

struct MergeFilesRow {
    const char* name;
    std::string slownik;
    std::string pobrany;
    std::string expected;
};

void PrintTo(const MergeFilesRow& row, std::ostream* os)
{
    *os << row.name;
}

class ScalSlownikiRows : public UpdateSteps, public ::testing::WithParamInterface<MergeFilesRow> {};

// The merged file has CR LF after every line, also when nothing was new;
// the download is gone afterwards.
TEST_P(ScalSlownikiRows, RewritesWithCrLfAndDeletesTheDownload)
{
    write("slownik.txt", GetParam().slownik);
    write("slownik_nowy.txt", GetParam().pobrany);
    ScalSlowniki(path("slownik.txt"), path("slownik_nowy.txt"));
    EXPECT_EQ(FileOps::readAll(path("slownik.txt")), GetParam().expected);
    EXPECT_FALSE(std::filesystem::exists(path("slownik_nowy.txt")));
}

// In newLines a lone LF, a lone CR and CR LF all end a line, "A";"B";"C" matches the first line by
// case, and nowa is added once though downloaded twice.
INSTANTIATE_TEST_SUITE_P(
    Rows, ScalSlownikiRows,
    ::testing::Values(MergeFilesRow{"newLines", "\"a\";\"b\";\"c\"\nx\ry\r\n\"d\";\"e\";\"f\"",
                                    "\"A\";\"B\";\"C\"\r\nnowa\nnowa\r\n",
                                    "\"a\";\"b\";\"c\"\r\nx\r\ny\r\n\"d\";\"e\";\"f\"\r\nnowa\r\n"},
                      MergeFilesRow{"nothingNew", "a\nb", "B\r\n", "a\r\nb\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Big enough to be written in several pieces, with mixed line ends, a NUL
// byte and lines the same as others only by letter case.
TEST_F(UpdateSteps, ScalSlownikiStreamsTheSameBytesAsTheListMergeAndRunsEvents)
{
    std::mt19937 random(77);
    std::string slownik, pobrany;
    const char* breaks[] = {"\r\n", "\n", "\r"};
    // Numbers below 150000 over 120000 lines repeat often, and every second downloaded line is
    // upper case, so many lines are known already.
    for (int i = 0; i < 120000; ++i) {
        const std::string n = std::to_string(random() % 150000);
        slownik += "\"word" + n + "\";\"s\xB3owo\";\"k\"" + breaks[i % 3];
        pobrany += (i % 2 ? "\"WORD" : "\"word") + n + (i % 3 ? "\";\"S\xA3OWO\";\"K\"" : "\";\"x\0y\";\"k\"") + "\r\n";
    }
    write("slownik.txt", slownik);
    write("slownik_nowy.txt", pobrany);
    std::string expected;
    // The expected bytes come from the list merge, each line followed by CR LF, as ScalSlowniki
    // must write.
    for (const std::string& linia : mergeLines(splitTextIntoLines(slownik), splitTextIntoLines(pobrany)))
        expected += linia + "\r\n";
    int events = 0;
    // The callback counts events run during the merge; at least one is required.
    ScalSlowniki(path("slownik.txt"), path("slownik_nowy.txt"), [&events] { ++events; });
    EXPECT_EQ(FileOps::readAll(path("slownik.txt")), expected);
    // More than 3u << 20 (3145728) bytes of output, so the test really covers a large file.
    EXPECT_GT(expected.size(), 3u << 20);
    EXPECT_GE(events, 1);
    EXPECT_FALSE(std::filesystem::exists(path("slownik_nowy.txt")));
}

TEST_F(UpdateSteps, FailedMergeKeepsTheDownloadAndTheDictionary)
{
    write("slownik_nowy.txt", "nowa\r\n");
    // Without slownik.txt the merge throws FileError and the download stays for a later try.
    EXPECT_THROW(ScalSlowniki(path("slownik.txt"), path("slownik_nowy.txt")), FileError);
    EXPECT_TRUE(std::filesystem::exists(path("slownik_nowy.txt")));

    write("slownik.txt", "stara\r\n");
    // A read-only dictionary makes the merge throw too, with the old content and the download both
    // left as they were.
    ASSERT_EQ(::chmod(path("slownik.txt").c_str(), 0444), 0);
    EXPECT_THROW(ScalSlowniki(path("slownik.txt"), path("slownik_nowy.txt")), FileError);
    EXPECT_EQ(FileOps::readAll(path("slownik.txt")), "stara\r\n");
    EXPECT_TRUE(std::filesystem::exists(path("slownik_nowy.txt")));
}

} // namespace
