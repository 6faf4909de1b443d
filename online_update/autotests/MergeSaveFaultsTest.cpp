// The update's merge interrupted by a kill or by a full disk: slownik.txt
// always holds the old or the merged lines, never a mix and never nothing,
// and the downloaded dictionary is gone only once it has been merged.
#include "platform/testing/TestHttpServer.h"
#include "online_update/autotests/TestRelease.h"
#include "online_update/autotests/TestSigner.h"
#include "online_update/TDownloadDialog.h"
#include "online_update/UpdateSteps.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "ticker/SettingsFile.h"
#include "ticker/DictionaryFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "platform/testing/FullDisk.h"
#include "platform/testing/SaveFaults.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Rounds of restore, merge, kill and check in the killed-merge test.
constexpr int kKills = 100;

std::string dictionary(const char* english, int from, int to)
{
    std::string out;
    for (int i = from; i < to; ++i)
        out += ZlozLinie(english + std::to_string(i), "polski tekst \xB3\xF3" "d\x9F", "kategoria") + "\r\n";
    return out;
}

// Removes and counts what a killed write left beside the files.
int removeLeftovers(const QString& dir, const QStringList& keep)
{
    return removeFilesExcept(dir, keep);
}

TEST(MergeSaveFaults, KilledMergeLeavesTheOldOrTheMergedDictionary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string txt = dir.filePath(QStringLiteral("slownik.txt")).toStdString();
    const std::string nowy = dir.filePath(QStringLiteral("slownik_nowy.txt")).toStdString();
    // Half of the downloaded lines are known already.
    const std::string oldBytes = dictionary("word ", 0, 6000);
    const std::string downloaded = dictionary("word ", 3000, 9000);
    const std::string mergedBytes = dictionary("word ", 0, 9000);

    FileOps::writeAtomically(txt, oldBytes);
    FileOps::writeAtomically(nowy, downloaded);
    // The merge runs once in a child to time it. Because the files are shared, the next assertion
    // checks that the child's merge completed with the expected bytes.
    const int mergeMicros = microsecondsInAChild([&] { ScalSlowniki(txt, nowy); });
    ASSERT_EQ(FileOps::readAll(txt), mergedBytes);
    int sawOld = 0, sawMerged = 0, mergedNotDeleted = 0, leftovers = 0;
    killRepeatedly(
        kKills, 4711, 2 * mergeMicros,
        [&] {
            // Every round restores both files first, so each kill interrupts a merge that started
            // from the same state.
            FileOps::writeAtomically(txt, oldBytes);
            FileOps::writeAtomically(nowy, downloaded);
        },
        [&] { ScalSlowniki(txt, nowy); },
        [&](int i) {
            const std::string now = FileOps::readAll(txt);
            // Any content other than the old or the merged bytes fails the round, including an
            // empty or truncated file.
            ASSERT_TRUE(now == oldBytes || now == mergedBytes) << "kill " << i << " left " << now.size() << " bytes";
            const bool downloadLeft = FileOps::fileSize(nowy).has_value();
            if (downloadLeft) {
                ASSERT_EQ(FileOps::readAll(nowy), downloaded) << "kill " << i;
            } else {
                // If the download is gone, the merge must have completed. Finding the old
                // dictionary here would mean the downloaded lines were lost.
                ASSERT_EQ(now, mergedBytes) << "kill " << i << ": the download went before it was merged";
            }
            (now == oldBytes ? sawOld : sawMerged) += 1;
            // Counts kills that landed after the merged file was in place but before the download
            // was removed.
            mergedNotDeleted += downloadLeft && now == mergedBytes ? 1 : 0;
            // Leftover temporary files are removed so that the next round starts clean. Their
            // count is reported.
            leftovers += removeLeftovers(dir.path(), {"slownik.txt", "slownik_nowy.txt"});
        });
    ::testing::Test::RecordProperty("merge_microseconds", mergeMicros);
    ::testing::Test::RecordProperty("killed_before_the_rename", sawOld);
    ::testing::Test::RecordProperty("killed_after_the_rename", sawMerged);
    ::testing::Test::RecordProperty("killed_between_the_rename_and_the_delete", mergedNotDeleted);
    ::testing::Test::RecordProperty("temporary_files_left_by_kills", leftovers);
}

// The merge's write fails on a full disk: the failure box, the old
// dictionary intact, the download kept, the program not fetched.
TEST(MergeSaveFaults, FullDiskEndsInTheFailureBoxWithTheOldDictionary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string katalog = dir.path().toStdString() + "/";
    // Settings are redirected into the temporary directory, so the test never reads or writes the
    // user's configuration.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(katalog + "config"));
    const std::string oldBytes = dictionary("word ", 0, 200);
    const std::string downloaded = dictionary("word ", 190, 210);
    FileOps::writeAtomically(katalog + "slownik.txt", oldBytes);
    FileOps::writeAtomically(katalog + "slownik", std::string(1234, 'p'));
    ASSERT_TRUE(SettingsFile::save(katalog + "konfig.cfg", TUstawienia::Domyslne()));

    TestHttpServer server;
    TestSigner signer;
    TestRelease{.release = 2, .program = elfProgram(std::string(5000, 'x')), .dictionary = downloaded}.publishOn(
        server, signer);

    std::vector<BoxRecord> boxes;
    // Every box is recorded and answered No, which declines the manual download. The page opener
    // and the program ender fail the test if either is called.
    MessageBoxes::setResponder([&](const BoxRecord& box) {
        boxes.push_back(box);
        return BoxNo;
    });
    QWidget form;
    TDownloadDialog dialog(&form, katalog, UpdateServer{server.baseUrl(), signer.publicKeyHex()});
    dialog.setPageOpener([](const QUrl&) { ADD_FAILURE() << "no page is opened on No"; });
    dialog.setProgramEnder([] { ADD_FAILURE() << "the program goes on"; });
    {
        // The download fits; the merged dictionary, longer than the old one, does not.
        const FullDisk full(oldBytes.size());
        ASSERT_TRUE(full.ok());
        // Pobierz still returns true here, even though the update failed.
        EXPECT_TRUE(dialog.Pobierz());
    }
    // Clearing the responder keeps this test's answers from reaching later tests.
    MessageBoxes::setResponder({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Confirm);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Nie udało się automatycznie zaktualizować programu.\r\nCzy chcesz pobrać pliki ręcznie?"));
    EXPECT_EQ(FileOps::readAll(katalog + "slownik.txt"), oldBytes);
    EXPECT_EQ(FileOps::readAll(katalog + "slownik_nowy.txt"), downloaded);
    EXPECT_EQ(server.countOf("/vandra/slownik.exe"), 0);
    // The only files added are temp.tmp from the version check and the kept download.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"konfig.cfg", "slownik", "slownik.txt", "slownik_nowy.txt", "temp.tmp"}));
}

} // namespace
