/*
 * Checks ReleaseNote::read against built files, renumbered copies and a truncated copy, and
 * UserFolder::refresh inside a temporary tree. The fixture puts a read-only master of release 2
 * under a usr path and points user at a not-yet-made home folder. programOfRelease patches the
 * sample program's release number, so each test can set the user's or the master's release, call
 * refresh, and compare the resulting files, modes and flags.
 */
#include "launcher/UserFolder.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/ReleaseNote.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <sys/stat.h>

namespace {

// The sample program with its release note renumbered.
std::string programOfRelease(std::uint64_t release)
{
    std::string bytes = FileOps::readAll(RELEASE_NOTE_SAMPLE);
    const ReleaseNote::Layout layout;
    // The bytes of a default Layout before releaseLow serve as the marker to search for in the
    // sample.
    const std::string header(reinterpret_cast<const char*>(&layout), offsetof(ReleaseNote::Layout, releaseLow));
    const auto at = bytes.find(header);
    EXPECT_NE(at, std::string::npos);
    // Overwrites the 8 bytes right after the marker with the number in host byte order.
    std::memcpy(&bytes[at + header.size()], &release, sizeof release);
    return bytes;
}

unsigned modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    // The stat result is ignored, so a missing file gives mode 0.
    return st.st_mode & 07777;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

const std::string MasterDictionary = "\"house\";\"dom\";\"a\"\r\n\"cat\";\"kot\";\"a\"\r\n\"frog\";\"\xBF" "aba\";\"b\"\r\n";

class UserFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        master = dir_.path().toStdString() + "/usr/libexec/slownik/";
        user = dir_.path().toStdString() + "/home/ala/.local/share/slownik/";
        // Only the master is made here; the user folder is left for refresh to create.
        ASSERT_EQ(::system(("mkdir -p '" + master + "'").c_str()), 0);
        installMaster(2);
    }

    void installMaster(std::uint64_t release)
    {
        // Read-only master files let the tests check that the user copies become writable.
        FileOps::replaceFile(master + "slownik", programOfRelease(release), 0555);
        // The script embeds the release, so updaters of different releases differ in content.
        FileOps::replaceFile(master + "update", "#!/bin/sh\n# update " + std::to_string(release) + "\n", 0555);
        FileOps::replaceFile(master + "slownik.txt", MasterDictionary, 0444);
    }

    QTemporaryDir dir_;
    std::string master;
    std::string user;
};

} // namespace

TEST(ReleaseNote, ReadsTheBuiltProgramsNumberAndNothingFromOtherFiles)
{
    EXPECT_EQ(ReleaseNote::read(SLOWNIK_APP_DIR "/slownik"), SLOWNIK_RELEASE);
    EXPECT_EQ(ReleaseNote::read(RELEASE_NOTE_SAMPLE), 7u);
    // All 64 bits of the number survive.
    QTemporaryDir big;
    const std::string program = big.path().toStdString() + "/slownik";
    // A value above 32 bits checks that the high half is read too.
    FileOps::writeAtomically(program, programOfRelease(0x123456789ABCDEFull));
    EXPECT_EQ(ReleaseNote::read(program), 0x123456789ABCDEFull);
    EXPECT_EQ(ReleaseNote::read(SLOWNIK_APP_DIR "/update"), std::nullopt);
    EXPECT_EQ(ReleaseNote::read(SLOWNIK_APP_DIR "/slownik.txt"), std::nullopt);
    EXPECT_EQ(ReleaseNote::read("/nonexistent/slownik"), std::nullopt);

    // Cut short: the header names section headers that are not there.
    QTemporaryDir dir;
    const std::string cut = dir.path().toStdString() + "/cut";
    const std::string whole = FileOps::readAll(RELEASE_NOTE_SAMPLE);
    // 200 bytes keep the start of the header but drop the section headers it refers to.
    FileOps::writeAtomically(cut, whole.substr(0, 200));
    EXPECT_EQ(ReleaseNote::read(cut), std::nullopt);
}

TEST_F(UserFolderTest, FirstStartMakesAWritableCopyAndTheNextStartChangesNothing)
{
    const auto first = UserFolder::refresh(master, user);
    EXPECT_TRUE(first.made);
    EXPECT_TRUE(first.programsReplaced);
    EXPECT_FALSE(first.dictionaryMerged);
    EXPECT_EQ(FileOps::readAll(user + "slownik"), FileOps::readAll(master + "slownik"));
    EXPECT_EQ(FileOps::readAll(user + "update"), FileOps::readAll(master + "update"));
    EXPECT_EQ(FileOps::readAll(user + "slownik.txt"), MasterDictionary);
    EXPECT_EQ(modeOf(user + "slownik"), 0755u);
    EXPECT_EQ(modeOf(user + "update"), 0755u);
    EXPECT_FALSE(FileOps::isReadOnly(user + "slownik.txt"));

    FileOps::writeAtomically(user + "slownik.txt", "\"mine\";\"moje\";\"x\"\r\n");
    const auto second = UserFolder::refresh(master, user);
    EXPECT_FALSE(second.made);
    EXPECT_FALSE(second.programsReplaced);
    EXPECT_FALSE(second.dictionaryMerged);
    EXPECT_EQ(FileOps::readAll(user + "slownik.txt"), "\"mine\";\"moje\";\"x\"\r\n");
}

TEST_F(UserFolderTest, UpgradeReplacesTheProgramsAndMergesTheDictionaryKeepingTheUsersFiles)
{
    // Starts from release 1 so that the later installMaster(2) is an upgrade.
    installMaster(1);
    UserFolder::refresh(master, user);
    // The user's edits: a line of their own, one removed, another in other letter case.
    const std::string edited = "\"HOUSE\";\"DOM\";\"A\"\r\n\"mine\";\"moje\";\"x\"\n";
    FileOps::writeAtomically(user + "slownik.txt", edited);
    FileOps::writeAtomically(user + "konfig.cfg", std::string(72, '\x07'));
    FileOps::writeAtomically(user + "slownik.bak", "backup");

    installMaster(2);
    const auto done = UserFolder::refresh(master, user);
    EXPECT_TRUE(done.programsReplaced);
    EXPECT_TRUE(done.dictionaryMerged);
    EXPECT_EQ(ReleaseNote::read(user + "slownik"), 2u);
    EXPECT_EQ(FileOps::readAll(user + "update"), FileOps::readAll(master + "update"));
    // The user's lines come first, with CRLF added to the "mine" line. "house" is not added again
    // beside "HOUSE", and the removed "cat" and "frog" lines return from the master.
    EXPECT_EQ(FileOps::readAll(user + "slownik.txt"),
              "\"HOUSE\";\"DOM\";\"A\"\r\n\"mine\";\"moje\";\"x\"\r\n\"cat\";\"kot\";\"a\"\r\n\"frog\";\"\xBF" "aba\";\"b\"\r\n");
    EXPECT_EQ(FileOps::readAll(user + "konfig.cfg"), std::string(72, '\x07'));
    EXPECT_EQ(FileOps::readAll(user + "slownik.bak"), "backup");
    // The download written during the merge does not remain.
    EXPECT_FALSE(exists(user + "slownik_nowy.txt"));
}

TEST_F(UserFolderTest, WhichUserProgramIsReplaced)
{
    struct Case {
        const char* name;
        std::string program;
        bool replaced;
    };
    // The master is at release 2. The script without a note counts as release 0 and is replaced.
    const Case cases[] = {
        {"older release", programOfRelease(1), true},
        {"no release number", "#!/bin/sh\n", true},
        {"same release", programOfRelease(2), false},
        {"newer release from a self-update", programOfRelease(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a refreshed folder, then plants its own program, updater and
        // dictionary.
        UserFolder::refresh(master, user);
        FileOps::replaceFile(user + "slownik", c.program, 0755);
        FileOps::replaceFile(user + "update", "old update", 0755);
        FileOps::writeAtomically(user + "slownik.txt", "\"mine\";\"moje\";\"x\"\r\n");

        const auto done = UserFolder::refresh(master, user);
        EXPECT_EQ(done.programsReplaced, c.replaced);
        // The dictionary already exists, so a merge happens exactly when the programs are
        // replaced.
        EXPECT_EQ(done.dictionaryMerged, c.replaced);
        EXPECT_EQ(FileOps::readAll(user + "slownik") == c.program, !c.replaced);
        EXPECT_EQ(FileOps::readAll(user + "update") == "old update", !c.replaced);
        EXPECT_EQ(FileOps::readAll(user + "slownik.txt") == "\"mine\";\"moje\";\"x\"\r\n", !c.replaced);
    }
}

TEST_F(UserFolderTest, MissingFilesComeBackWithoutTouchingTheOthers)
{
    UserFolder::refresh(master, user);
    // Release 3 is newer than the master's, so only the deleted files are restored.
    FileOps::replaceFile(user + "slownik", programOfRelease(3), 0755);
    ASSERT_TRUE(FileOps::deleteFile(user + "update"));
    ASSERT_TRUE(FileOps::deleteFile(user + "slownik.txt"));

    const auto done = UserFolder::refresh(master, user);
    EXPECT_FALSE(done.programsReplaced);
    EXPECT_EQ(ReleaseNote::read(user + "slownik"), 3u);
    EXPECT_EQ(FileOps::readAll(user + "update"), FileOps::readAll(master + "update"));
    EXPECT_EQ(FileOps::readAll(user + "slownik.txt"), MasterDictionary);
}

TEST_F(UserFolderTest, FailuresAreReported)
{
    // A file where the folder should be.
    const std::string blocked = dir_.path().toStdString() + "/blocked";
    FileOps::writeAtomically(blocked, "x");
    // Here mkdir fails below a file; with blocked + "/" the loop passes and the final directory
    // check throws.
    EXPECT_THROW(UserFolder::refresh(master, blocked + "/slownik/"), FileError);
    EXPECT_THROW(UserFolder::refresh(master, blocked + "/"), FileError);

    // No master copy: nothing is half made.
    EXPECT_THROW(UserFolder::refresh(dir_.path().toStdString() + "/missing/", user), FileError);
    EXPECT_FALSE(exists(user + "slownik"));
}

TEST(UserFolderLocation, FollowsXdgDataHome)
{
    ::setenv("HOME", "/home/ala", 1);
    ::setenv("XDG_DATA_HOME", "/data/ala", 1);
    EXPECT_EQ(UserFolder::location(), "/data/ala/slownik/");
    ::setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(UserFolder::location(), "/home/ala/.local/share/slownik/");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserFolder::location(), "/home/ala/.local/share/slownik/");
}
