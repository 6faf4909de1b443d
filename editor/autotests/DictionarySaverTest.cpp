/*
 * Checks DictionarySaver in a fresh temporary directory for each test. The first save keeps the
 * old dictionary as slownik.bak, and later saves leave that backup alone. Every line is written
 * with CR LF, and failures throw FileError with a readable text. The full-disk tests run the save
 * in a child process through exitCodeOnFullDisk, whose per-file write limit makes the save fail
 * part way, and then check the files from the parent. entries() lists every name in the directory,
 * hidden ones included, so any leftover temporary file fails the comparisons.
 */
#include "editor/DictionarySaver.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/testing/FullDisk.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DictionarySaverTest : public ::testing::Test {
protected:
    // An ASSERT in SetUp stops the test before it uses an invalid path.
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    [[nodiscard]] std::string path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }
    [[nodiscard]] std::string txt() const { return path("slownik.txt"); }
    [[nodiscard]] std::string bak() const { return path("slownik.bak"); }

    void write(const std::string& file, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of the statement;
        // binary mode keeps CR LF bytes as given.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    [[nodiscard]] QStringList entries() const
    {
        return QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir dir_;
};

const std::string kOld = "\"cat\";\"kot\";\"zwierz\xEAta\"\r\n";

TEST_F(DictionarySaverTest, FirstSaveKeepsTheOldFileAsBackupAndTheSecondLeavesIt)
{
    write(txt(), kOld);
    // Each given line gains CR LF, and the backup is a byte copy of the file from before this
    // save.
    DictionarySaver::save(txt(), bak(), {R"("dog";"pies";"")"});
    EXPECT_EQ(FileOps::readAll(bak()), kOld);
    EXPECT_EQ(FileOps::readAll(txt()), "\"dog\";\"pies\";\"\"\r\n");

    // The second save overwrites the dictionary but not the existing backup.
    DictionarySaver::save(txt(), bak(), {R"("a";"b";"c")", R"("";"";"")"});
    EXPECT_EQ(FileOps::readAll(bak()), kOld);
    EXPECT_EQ(FileOps::readAll(txt()), "\"a\";\"b\";\"c\"\r\n\"\";\"\";\"\"\r\n");
    EXPECT_EQ(entries(), QStringList({"slownik.bak", "slownik.txt"}));
}

TEST_F(DictionarySaverTest, NoRowsGiveAnEmptyFile)
{
    write(txt(), kOld);
    // No lines give zero bytes, not a lone line break.
    DictionarySaver::save(txt(), bak(), {});
    EXPECT_EQ(FileOps::fileSize(txt()), 0);
}

TEST_F(DictionarySaverTest, MissingDictionaryIsCreatedWithoutBackup)
{
    DictionarySaver::save(txt(), bak(), {R"("a";"b";"c")"});
    EXPECT_EQ(FileOps::readAll(txt()), "\"a\";\"b\";\"c\"\r\n");
    EXPECT_EQ(entries(), QStringList({"slownik.txt"}));
}

TEST_F(DictionarySaverTest, BackupPlaceTakenByADirectoryIsLeftAlone)
{
    write(txt(), kOld);
    ASSERT_TRUE(QDir(dir_.path()).mkdir("slownik.bak"));
    DictionarySaver::save(txt(), bak(), {R"("a";"b";"c")"});
    EXPECT_EQ(FileOps::readAll(txt()), "\"a\";\"b\";\"c\"\r\n");
    // A directory where the backup would go does not stop the save, and the directory is left
    // empty.
    EXPECT_TRUE(QDir(QString::fromStdString(bak())).isEmpty());
}

TEST_F(DictionarySaverTest, DirectoryInPlaceOfTheDictionaryFailsWithItsName)
{
    ASSERT_TRUE(QDir(dir_.path()).mkdir("slownik.txt"));
    try {
        DictionarySaver::save(txt(), bak(), {R"("a";"b";"c")"});
        FAIL() << "no error";
    } catch (const FileError& error) {
        // The error text names the path and the reason, and no backup or temporary file remains.
        EXPECT_EQ(std::string(error.what()), "Cannot create file \"" + txt() + "\". Is a directory");
    }
    EXPECT_EQ(entries(), QStringList({"slownik.txt"}));
}

TEST_F(DictionarySaverTest, ReadOnlyDictionaryIsRefusedAndKept)
{
    write(txt(), kOld);
    ASSERT_EQ(::chmod(txt().c_str(), 0444), 0);
    EXPECT_THROW(DictionarySaver::save(txt(), bak(), {R"("a";"b";"c")"}), FileError);
    EXPECT_EQ(FileOps::readAll(txt()), kOld);
}

// A disk that fills up while the new content is written: the child process
// may write at most 4 KiB per file, and a larger write fails with EFBIG.
TEST_F(DictionarySaverTest, SaveFailingPartWayLeavesTheOldDictionary)
{
    write(txt(), kOld);
    const std::vector<std::string> lines(2000, R"("a longer English text";"dłuższy polski tekst";"kategoria")");
    // The lambda's return value becomes the child's exit code: 0 when the save failed with the
    // expected write error, 2 for any other FileError, and 1 when the save succeeded.
    const int code = exitCodeOnFullDisk(4096, [&] {
        try {
            DictionarySaver::save(txt(), bak(), lines);
        } catch (const FileError& error) {
            return std::string(error.what()) == "Stream write error" ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(code, 0) << "1: the save did not fail, 2: another error, 3: no limit, -1: the child did not end";
    // The backup of the small old file fits under the limit, so both files end up holding the old
    // bytes.
    EXPECT_EQ(FileOps::readAll(txt()), kOld);
    EXPECT_EQ(FileOps::readAll(bak()), kOld);
    EXPECT_EQ(entries(), QStringList({"slownik.bak", "slownik.txt"})) << "no partial file left behind";
}

TEST_F(DictionarySaverTest, BackupThatCannotBeWrittenIsNotLeftHalfMade)
{
    write(txt(), std::string(10000, 'x'));
    // 10000 bytes exceed the 4096-byte limit, so makeBackup must return false and leave nothing of
    // the backup behind.
    EXPECT_EQ(exitCodeOnFullDisk(4096, [&] { return DictionarySaver::makeBackup(txt(), bak()) ? 1 : 0; }), 0);
    EXPECT_EQ(entries(), QStringList({"slownik.txt"}));
}

} // namespace
