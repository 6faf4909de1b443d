// Saves interrupted by a kill or by a full disk leave the old or the new
// file, never a mix and never nothing.
#include "platform/FileOps.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/SaveFaults.h"
#include "ticker/SettingsFile.h"
#include "ticker/DictionaryFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The number of times each save is started in a child and killed.
constexpr int kKills = 100;

// Runs the save in a child that is killed after a random pause, kKills
// times; each time the file must hold exactly the old or the new bytes.
void killDuringSaves(const std::string& path, const std::string& oldBytes, const std::string& newBytes,
                     const std::function<void()>& save, int maxPauseMicros)
{
    // The counts only show where the kills landed; the test requires nothing more than each
    // outcome being old or new.
    int sawOld = 0;
    int sawNew = 0;
    // In each round the old bytes are written back first, then a child saves over and over until a
    // kill after a random pause, then the file is checked.
    killRepeatedly(
        kKills, 12345, maxPauseMicros, [&] { FileOps::writeAtomically(path, oldBytes); },
        [&] {
            // The endless loop keeps the child busy saving, so the kill always lands somewhere
            // inside a save.
            for (;;)
                save();
        },
        [&](int i) {
            const std::string now = FileOps::readAll(path);
            ASSERT_TRUE(now == oldBytes || now == newBytes) << "kill " << i << " left " << now.size() << " bytes";
            (now == oldBytes ? sawOld : sawNew) += 1;
        });
    ::testing::Test::RecordProperty("killed_before_the_rename", sawOld);
    ::testing::Test::RecordProperty("killed_after_the_rename", sawNew);
}

// Runs the save in a child whose writes fail with EFBIG beyond a few bytes.
bool saveWithFullDisk(const std::function<bool()>& save)
{
    // The child exits with 0 only when the save reported success.
    return exitCodeOnFullDisk(16, [&] { return save() ? 0 : 1; }) == 0;
}

std::string image(const TUstawienia& u)
{
    const auto bytes = u.obraz();
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::string> manyLines(char letter)
{
    // Ten thousand lines make the dictionary file large, so kills and the size limit fall in the
    // middle of writing it.
    return std::vector<std::string>(10000, std::string("\"") + letter + "\";\"polski\";\"kategoria\"");
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

} // namespace

TEST(SaveFaults, KilledSettingsSaveLeavesOldOrNewRecord)
{
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("konfig.cfg")).toStdString();
    TUstawienia before;
    before.Piksele = 2;
    TUstawienia after = before;
    after.Piksele = 7;
    after.Kategoria = "jedzenie";
    killDuringSaves(path, image(before), image(after), [&] { (void)SettingsFile::save(path, after); }, 3000);
}

TEST(SaveFaults, KilledDictionarySaveLeavesOldOrNewFile)
{
    QTemporaryDir dir;
    const auto path = dir.filePath(QStringLiteral("slownik.txt")).toStdString();
    const auto newLines = manyLines('b');
    // Pauses go up to 150000 µs for the large dictionary, against 3000 µs for the small settings
    // record.
    killDuringSaves(path, joined(manyLines('a')), joined(newLines), [&] { ZapiszLinie(path, newLines); }, 150000);
}

TEST(SaveFaults, FullDiskKeepsTheOldSettingsAndDictionary)
{
    QTemporaryDir dir;
    const auto konfig = dir.filePath(QStringLiteral("konfig.cfg")).toStdString();
    TUstawienia before;
    before.Piksele = 2;
    FileOps::writeAtomically(konfig, image(before));
    TUstawienia after;
    after.Piksele = 9;
    EXPECT_FALSE(saveWithFullDisk([&] { return SettingsFile::save(konfig, after); }));
    EXPECT_EQ(FileOps::readAll(konfig), image(before));

    const auto slownik = dir.filePath(QStringLiteral("slownik.txt")).toStdString();
    FileOps::writeAtomically(slownik, "\"a\";\"b\";\"c\"\r\n");
    // ZapiszLinie fails by throwing. Only a "Stream write error" counts as the expected failure;
    // any other outcome counts as success and fails the check.
    EXPECT_FALSE(saveWithFullDisk([&] {
        try {
            ZapiszLinie(slownik, manyLines('z'));
            return true;
        } catch (const std::exception& error) {
            return std::string(error.what()) != "Stream write error";
        }
    }));
    EXPECT_EQ(FileOps::readAll(slownik), "\"a\";\"b\";\"c\"\r\n");
}
