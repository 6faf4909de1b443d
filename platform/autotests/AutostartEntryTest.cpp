/*
 * Tests AutostartEntry against a fresh XDG_CONFIG_HOME for each test. They cover the entry's path,
 * replacing an entry with a second create, removal, how Exec is quoted, and, where
 * desktop-file-validate is installed, that the entry passes it with no output.
 */
#include "platform/AutostartEntry.h"
#include "platform/FileOps.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace {

class AutostartEntryTest : public ::testing::Test {
protected:
    // Each test gets its own temporary config folder, deleted with the fixture; the final argument
    // 1 overwrites any value already set.
    void SetUp() override { ::setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1); }
    QTemporaryDir config_;
};

} // namespace

TEST_F(AutostartEntryTest, CreateReplacesAndRemoveReportsAMissingEntry)
{
    const std::string entry = config_.path().toStdString() + "/autostart/Orlenta Vandra.desktop";
    EXPECT_EQ(AutostartEntry::entryPath(), entry);
    // remove reports false when there is no entry to delete.
    EXPECT_FALSE(AutostartEntry::remove());

    ASSERT_TRUE(AutostartEntry::create("/opt/old/slownik", "/opt/old/"));
    ASSERT_TRUE(AutostartEntry::create("/home/ala/Mój słownik/slownik", "/home/ala/Mój słownik/"));
    // Only the second create's program and folder remain, so create replaces the file rather than
    // adding to it.
    EXPECT_EQ(FileOps::readAll(entry), "[Desktop Entry]\n"
                                       "Type=Application\n"
                                       "Name=Orlenta Vandra\n"
                                       "Icon=org.example.vandra.slownik\n"
                                       "TryExec=/home/ala/Mój słownik/slownik\n"
                                       "Exec=\"/home/ala/Mój słownik/slownik\"\n"
                                       "Path=/home/ala/Mój słownik/\n");
    EXPECT_TRUE(AutostartEntry::remove());
    EXPECT_FALSE(AutostartEntry::remove());
}

TEST_F(AutostartEntryTest, ExecQuotesCharactersTheShellWouldTake)
{
    const std::string text = AutostartEntry::contents("/a$b/c\"d`e\\f%g", "/a/");
    EXPECT_NE(text.find("Exec=\"/a\\\\$b/c\\\\\"d\\\\`e\\\\\\\\f%%g\"\n"), std::string::npos) << text;
}

TEST_F(AutostartEntryTest, EntryIsValidForTheDesktop)
{
    if (::system("command -v desktop-file-validate >/dev/null") != 0)
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh)";
    // The second folder holds characters a shell or the Exec field would otherwise take.
    for (const std::string folder : {"/home/ala/Mój słownik/", "/opt/a$b \"c\" `d` 100%\\e/"}) {
        SCOPED_TRACE(folder);
        ASSERT_TRUE(AutostartEntry::create(folder + "slownik", folder));
        const std::string output = config_.path().toStdString() + "/validate.txt";
        // The output is kept in a file because an entry must pass with status 0 and no warnings at
        // all.
        const int status = ::system(("desktop-file-validate '" + AutostartEntry::entryPath() + "' >'" + output + "' 2>&1").c_str());
        EXPECT_EQ(status, 0);
        EXPECT_EQ(FileOps::readAll(output), "");
    }
}
