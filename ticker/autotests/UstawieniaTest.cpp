/*
 * Tests how SettingsFile loads and saves the TUstawienia record using fixture files. The tests
 * check how file bytes map onto the fields, that a load followed by a save writes back the first
 * 72 bytes as read, and how empty, short, overlong-length, missing and read-only files are
 * handled. Tests that save or change permissions work on a copy in a QTemporaryDir, so the
 * fixtures are only read.
 */
#include "platform/FileOps.h"
#include "ticker/SettingsFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// Folder of the fixture files, passed in by the build as the SLOWNIK_TEST_DATA macro.
const std::string kData = SLOWNIK_TEST_DATA;

// Copies the named fixture into the temporary folder as konfig.cfg and returns that path, so a
// save or chmod changes only the copy.
std::string copyFixture(const QTemporaryDir& dir, const std::string& name)
{
    const std::string target = dir.filePath(QStringLiteral("konfig.cfg")).toStdString();
    FileOps::writeAtomically(target, FileOps::readAll(kData + "/" + name));
    return target;
}

} // namespace

TEST(TUstawienia, FileBytesMapOntoTheFieldsLittleEndian)
{
    TUstawienia u;
    // Multi-byte fields are read little-endian; Lewo reads back as -20, so it is read as a signed
    // value.
    ASSERT_TRUE(SettingsFile::load(kData + "/konfig_72.cfg", u));
    EXPECT_EQ(u.Piksele, 3);
    EXPECT_EQ(u.Interwal, 250);
    EXPECT_EQ(u.Lewo, -20);
    EXPECT_EQ(u.Gora, 1000);
    EXPECT_EQ(u.Szerokosc, 600);
    EXPECT_EQ(u.Kategoria.str(), "jedzenie");
    EXPECT_TRUE(u.autoStart());
}

// Loaded and saved again, the 72-byte file comes back byte for byte, also
// behind the category's length; a longer one is cut to its first 72 bytes.
class LoadThenSave : public ::testing::TestWithParam<const char*> {};

TEST_P(LoadThenSave, WritesTheFirst72BytesAsRead)
{
    QTemporaryDir dir;
    // Each parameter gets a fresh copy; both results are compared with konfig_72.cfg, so the
    // 100-byte fixture must begin with those same 72 bytes.
    const auto path = copyFixture(dir, GetParam());
    TUstawienia u;
    ASSERT_TRUE(SettingsFile::load(path, u));
    ASSERT_TRUE(SettingsFile::save(path, u));
    EXPECT_EQ(FileOps::readAll(path), FileOps::readAll(kData + "/konfig_72.cfg"));
}

INSTANTIATE_TEST_SUITE_P(TUstawienia, LoadThenSave, ::testing::Values("konfig_72.cfg", "konfig_100.cfg"),
                         [](const auto& info) { return info.index == 0 ? "file72Bytes" : "file100Bytes"; });

TEST(TUstawienia, ShorterCategoryKeepsTheBytesBehindIt)
{
    TUstawienia u;
    ASSERT_TRUE(SettingsFile::load(kData + "/konfig_72.cfg", u));
    // Byte 20 holds the category length and the text starts at byte 21; writing "dom" over
    // "jedzenie" changes only 3 bytes, so the image reads "dom" + "zenie" = "domzenie".
    u.Kategoria = "dom";
    const auto image = u.obraz();
    EXPECT_EQ(image[20], 3);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[21]), 8), "domzenie");
    // A 60-character category is cut to the 50 characters the record holds, and the length byte
    // becomes 50.
    u.Kategoria = std::string(60, 'k');
    EXPECT_EQ(u.Kategoria.str(), std::string(50, 'k'));
    EXPECT_EQ(u.obraz()[20], 50);
}

TEST(TUstawienia, EmptyFileLeavesTheRecordZero)
{
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("konfig.cfg")).toStdString();
    // A zero-length file still counts as a successful load, and the record stays equal to a
    // value-initialised image.
    FileOps::writeAtomically(path, "");
    TUstawienia u;
    ASSERT_TRUE(SettingsFile::load(path, u));
    EXPECT_EQ(u.obraz(), TUstawienia::Obraz{});
}

TEST(TUstawienia, TenByteFileFillsTheFirstFieldsAndTwoBytesOfLewo)
{
    TUstawienia u;
    // Ten bytes fill Piksele, Interwal and the low two bytes of Lewo (0x5678); everything after
    // them stays zero.
    ASSERT_TRUE(SettingsFile::load(kData + "/konfig_10.cfg", u));
    EXPECT_EQ(u.Piksele, 7);
    EXPECT_EQ(u.Interwal, 90);
    EXPECT_EQ(u.Lewo, 0x5678);
    EXPECT_EQ(u.Gora, 0);
    EXPECT_EQ(u.Kategoria.size(), 0u);
    EXPECT_FALSE(u.autoStart());
}

TEST(TUstawienia, LengthByteAbove50ReadsAs50WithoutOverrun)
{
    TUstawienia u;
    // The length byte 200 reads as 50. Offset 71 lies just past the 50 category bytes that start
    // at 21, so the clamp must not spill into it.
    ASSERT_TRUE(SettingsFile::load(kData + "/konfig_length200.cfg", u));
    EXPECT_EQ(u.Kategoria.size(), 50u);
    EXPECT_EQ(u.Kategoria.view().substr(0, 8), "jedzenie");
    EXPECT_EQ(u.obraz()[71], 1);
}

TEST(TUstawienia, MissingFileIsNoLoadAndReadOnlyFileIsNoSave)
{
    QTemporaryDir dir;
    TUstawienia u;
    // A file that does not exist makes load return false.
    EXPECT_FALSE(SettingsFile::load(dir.filePath(QStringLiteral("konfig.cfg")).toStdString(), u));
    const auto path = copyFixture(dir, "konfig_72.cfg");
    ::chmod(path.c_str(), 0444);
    ASSERT_TRUE(SettingsFile::load(path, u));
    u.Piksele = 9;
    // After chmod 0444 the save fails, and the file keeps its fixture bytes even though Piksele
    // was changed in memory.
    EXPECT_FALSE(SettingsFile::save(path, u));
    EXPECT_EQ(FileOps::readAll(path), FileOps::readAll(kData + "/konfig_72.cfg"));
}
