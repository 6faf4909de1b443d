// The update procedure without a window, against a real HTTP server on
// 127.0.0.1: which box each release on the server leads to, what was
// requested, and what was merged and installed.
#include "platform/testing/TestHttpServer.h"
#include "online_update/autotests/TestRelease.h"
#include "online_update/autotests/TestSigner.h"
#include "online_update/manifest/ElfPlatform.h"
#include "online_update/manifest/ReleaseManifest.h"
#include "online_update/UpdateProcedure.h"
#include "online_update/UpdateSteps.h"
#include "online_update/UpdateUi.h"
#include "platform/FileOps.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <ostream>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Which of the three UpdateUi boxes a run showed; every test here expects exactly one entry in
// RecordingUi::boxes, so a second box or none at all fails the comparison.
enum class Box { None, UpToDate, Installed, Failed };

// Stands in for the window: each box call appends its Box kind, the two questions are answered
// from `restart` and `manual`, and file sizes and the dictionary merge go to the real free
// functions, so the files in the temporary folder really change.
struct RecordingUi final : UpdateUi {
    std::vector<Box> boxes;
    std::vector<std::string> labels;
    std::vector<std::string> pages;
    std::vector<std::string> updaterStartedIn;
    // By default the restart is confirmed, so a good install goes on to startUpdater; the Releases
    // rows rely on this when they expect updaterStartedIn to hold the folder.
    bool restart = true;
    // By default the manual download is declined, so pages stays empty unless a test sets this to
    // true.
    bool manual = false;

    void showFileLabel(const std::string& text) override { labels.push_back(text); }
    // Progress is ignored; no test here checks its counts or the bool it could set.
    void progress(Downloader&, std::uint32_t, std::uint32_t, bool&) override {}
    void tellUpToDate() override { boxes.push_back(Box::UpToDate); }
    bool confirmRestart() override
    {
        boxes.push_back(Box::Installed);
        return restart;
    }
    bool askManualDownload() override
    {
        boxes.push_back(Box::Failed);
        return manual;
    }
    void openPage(const std::string& url) override { pages.push_back(url); }
    void startUpdater(const std::string& directory) override { updaterStartedIn.push_back(directory); }
    // The real size is needed because it is what the version check sends as exe= and txt= in the
    // first request.
    [[nodiscard]] std::string RozmiarPliku(const std::string& sciezka) const override { return ::RozmiarPliku(sciezka); }
    // The real merge is needed: without it slownik.txt would never change and the `merged` column
    // of the rows could not be told apart.
    void ScalSlowniki(const std::string& slownik, const std::string& pobrany) override { ::ScalSlowniki(slownik, pobrany); }
};

// The dictionary every release starts from, one CR LF line of 19 bytes, so the first request of
// every test ends in &txt=19.
const std::string kInstalledDictionary = "\"house\";\"dom\";\"a\"\r\n";
// The release the procedure is told it runs (third field of UpdateServer): rows that publish 4 or
// 5 are not newer, release 6 is.
constexpr std::uint64_t kOwnRelease = 5;

// Release N of the vendor: its own program and a dictionary that grows.
TestRelease releaseNumber(std::uint64_t n)
{
    TestRelease release;
    release.release = n;
    // The program depends on n (its text plus 3000 bytes equal to n), so no two releases share a
    // program and a byte comparison shows which release was handed over.
    release.program = elfProgram("program of release " + std::to_string(n) + std::string(3000, static_cast<char>(n)));
    release.dictionary = kInstalledDictionary;
    // Release n adds word1 to wordn after the installed line; release 6 has 7 lines, and as its
    // first line is the installed one, merging it into the installed dictionary gives exactly
    // releaseNumber(6).dictionary.
    for (std::uint64_t i = 1; i <= n; ++i)
        release.dictionary += "\"word" + std::to_string(i) + "\";\"slowo\";\"b\"\r\n";
    return release;
}

std::string foreignPlatform()
{
    // Any platform other than the running one: an aarch64 machine gets x86_64, every other one
    // gets aarch64.
    return ElfPlatform::running() == "linux-aarch64" ? "linux-x86_64" : "linux-aarch64";
}

// The same program, its ELF header saying another machine.
std::string withForeignMachine(std::string program)
{
    // toArm matches the choice in foreignPlatform, so a program changed here agrees with a
    // manifest marked foreignPlatform().
    const bool toArm = ElfPlatform::running() != "linux-aarch64";
    program[4] = 2;  // 64-bit
    program[5] = 1;  // little-endian
    // Bytes 18 and 19 are the ELF e_machine field, read little-endian as set at byte 5; 183 goes
    // in when toArm holds, 62 otherwise, and the high byte is zeroed.
    program[18] = static_cast<char>(toArm ? 183 : 62);
    program[19] = 0;
    return program;
}

class UpdateProcedureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with release 5's program as slownik and the one-line dictionary, so the
        // version check always sends the same two sizes.
        ASSERT_TRUE(dir.isValid());
        write("slownik", installed);
        write("slownik.txt", kInstalledDictionary);
    }

    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    void write(const std::string& name, const std::string& bytes) const { FileOps::writeAtomically(path(name), bytes); }
    std::string read(const std::string& name) const { return FileOps::readAll(path(name)); }
    // Sorted by name and including hidden files, so a leftover dot-file from an interrupted write
    // would show up in the list comparisons.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const QString& name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            names.push_back(name.toStdString());
        return names;
    }

    UpdateProcedure procedure(std::string key = {}) const
    {
        // An empty key means the fixture signer's own public key; any other text, such as "no
        // key", replaces it.
        return UpdateProcedure(UpdateServer{server.baseUrl(), key.empty() ? signer.publicKeyHex() : key, kOwnRelease},
                               dir.path().toStdString() + "/");
    }

    // The requests after the version check, by file name.
    std::vector<std::string> fetched() const
    {
        // Every request that is not the version check is cut to the text after its last slash,
        // giving the requested file names in request order.
        std::vector<std::string> names;
        for (const std::string& request : server.requests()) {
            if (!request.starts_with("/vandra/sprawdz.php"))
                names.push_back(request.substr(request.rfind('/') + 1));
        }
        return names;
    }

    QTemporaryDir dir;
    TestHttpServer server;
    TestSigner signer;
    // Release 5's program, written as slownik in SetUp; every test checks slownik still holds
    // these bytes, since a new program is only left beside it as slownik_nowy.
    const std::string installed = releaseNumber(kOwnRelease).program;
    RecordingUi ui;
};

// What the server does in a row, given the fixture.
using Serve = std::function<void(TestHttpServer&, const TestSigner&)>;

// One server setup and what a run against it must leave: the box, the downloads, the dictionary
// and the handed-over program.
struct Row {
    const char* name;
    Serve serve;
    Box box;
    // How far the procedure got before it stopped or finished: the files it asked for after the
    // version check, in order.
    std::vector<std::string> fetched;
    // What slownik.txt holds afterwards: the installed lines, or those merged with release 6's.
    bool merged;
    // Release whose program waits as slownik_nowy for `update` (0: none).
    std::uint64_t handedOver;
};

// gtest prints a failing parameter with this, so the row's name appears instead of its bytes.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// The three usual stopping points: after manifest and signature, after the dictionary, or after
// all four files.
const std::vector<std::string> kManifestOnly{"slownik.manifest", "slownik.manifest.sig"};
const std::vector<std::string> kUpToTheDictionary{"slownik.manifest", "slownik.manifest.sig", "slownik.txt"};
const std::vector<std::string> kEverything{"slownik.manifest", "slownik.manifest.sig", "slownik.txt", "slownik.exe"};

// A manifest signed with the right key but spoilt in its text.
Serve signedText(std::function<std::string(std::string)> spoil)
{
    // Publishes release 6, then replaces its manifest with the spoilt text and signs that text
    // again, so the signature holds and only the manifest's own content checks can refuse it.
    return [spoil](TestHttpServer& server, const TestSigner& signer) {
        const TestRelease release = releaseNumber(6);
        release.publishOn(server, signer);
        const std::string text = spoil(release.manifest());
        server.route("/vandra/slownik.manifest", {.body = text});
        server.route("/vandra/slownik.manifest.sig", {.body = signer.sign(ReleaseManifest::signedBytes(text))});
    };
}

// Starts from release 6, lets the row change it, and publishes the result signed with the
// fixture's key, so manifest and signature agree with whatever the row changed.
Serve publish(const std::function<void(TestRelease&)>& change)
{
    return [change](TestHttpServer& server, const TestSigner& signer) {
        TestRelease release = releaseNumber(6);
        change(release);
        release.publishOn(server, signer);
    };
}

class Releases : public UpdateProcedureTest, public ::testing::WithParamInterface<Row> {};

TEST_P(Releases, DecideWhatIsMergedAndInstalled)
{
    const Row& row = GetParam();
    row.serve(server, signer);
    // run() must return false exactly for Installed rows, where the restart is confirmed and the
    // updater started; every other outcome returns true.
    EXPECT_EQ(procedure().run(ui), row.box != Box::Installed);
    EXPECT_EQ(ui.boxes, std::vector<Box>{row.box});
    EXPECT_EQ(fetched(), row.fetched);
    // The version check carries the installed sizes: release 5's program size and 19 for the
    // dictionary.
    EXPECT_EQ(server.requests().front(),
              "/vandra/sprawdz.php?exe=" + std::to_string(installed.size()) + "&txt="
                  + std::to_string(kInstalledDictionary.size()));
    // A merged row must hold release 6's dictionary, the installed line followed by word1 to
    // word6; otherwise the file must be untouched.
    EXPECT_EQ(read("slownik.txt"), row.merged ? releaseNumber(6).dictionary : kInstalledDictionary);
    // slownik itself is never replaced by the procedure, even on success.
    EXPECT_TRUE(read("slownik") == installed);
    if (row.handedOver) {
        EXPECT_TRUE(read("slownik_nowy") == releaseNumber(row.handedOver).program);
        EXPECT_EQ(ui.updaterStartedIn, std::vector<std::string>{dir.path().toStdString() + "/"});
    } else {
        EXPECT_TRUE(ui.updaterStartedIn.empty());
    }
    // Nothing unchecked stays, under a final name or beside it.
    std::vector<std::string> expected{"slownik", "slownik.txt", "temp.tmp"};
    // slownik_nowy goes after slownik.txt because '.' sorts before '_', which keeps the expected
    // list in the order files() returns.
    if (row.handedOver)
        expected.insert(expected.begin() + 2, "slownik_nowy");
    EXPECT_EQ(files(), expected);
}

// Rows in the order of the checks: version, manifest (signature, product, platform, format),
// dictionary, program; a row with `merged` true failed only after the dictionary was taken.
INSTANTIATE_TEST_SUITE_P(
    Rows, Releases,
    ::testing::Values(
        Row{"olderRelease", publish([](TestRelease& r) { r = releaseNumber(4); }), Box::UpToDate, kManifestOnly, false, 0},
        // A merged dictionary never has the published size, so the server says "1" again.
        Row{"sameReleaseAfterAMerge", publish([](TestRelease& r) { r = releaseNumber(kOwnRelease); }), Box::UpToDate,
            kManifestOnly, false, 0},
        Row{"newerRelease", publish([](TestRelease&) {}), Box::Installed, kEverything, true, 6},
        Row{"programOfTheNextReleaseWithTheManifestOfTheOneAfter",
            [](TestHttpServer& server, const TestSigner& signer) {
                // The manifest is release 7's but names release 6's dictionary, so the dictionary
                // passes and is merged; the served program is release 6's and does not match, so
                // nothing is handed over.
                TestRelease release = releaseNumber(7);
                release.dictionary = releaseNumber(6).dictionary;
                release.publishOn(server, signer);
                server.route("/vandra/slownik.exe", {.body = releaseNumber(6).program});
            },
            Box::Failed, kEverything, true, 0},
        Row{"dictionaryOfAnotherRelease",
            [](TestHttpServer& server, const TestSigner& signer) {
                // The manifest is release 6's but the dictionary served is release 7's, so the
                // download is refused before any merge and the program is never asked for.
                releaseNumber(6).publishOn(server, signer);
                server.route("/vandra/slownik.txt", {.body = releaseNumber(7).dictionary});
            },
            Box::Failed, kUpToTheDictionary, false, 0},
        Row{"manifestForAnotherPlatform",
            publish([](TestRelease& r) {
                // Platform and ELF header are foreign together, so the manifest alone is refused
                // and no file after it is fetched.
                r.platform = foreignPlatform();
                r.program = withForeignMachine(r.program);
            }),
            Box::Failed, kManifestOnly, false, 0},
        Row{"programForAnotherMachineUnderOurPlatform",
            publish([](TestRelease& r) { r.program = withForeignMachine(r.program); }), Box::Failed, kEverything, true,
            0},
        Row{"manifestOfAnotherProduct", publish([](TestRelease& r) { r.product = "kalendarz"; }), Box::Failed,
            kManifestOnly, false, 0},
        Row{"manifestSignedByAnotherKey",
            [](TestHttpServer& server, const TestSigner& signer) {
                // The manifest is untouched; only its signature comes from a second TestSigner
                // instead of the fixture's.
                const TestRelease release = releaseNumber(6);
                release.publishOn(server, signer);
                server.route("/vandra/slownik.manifest.sig", {.body = release.signatureBy(TestSigner())});
            },
            Box::Failed, kManifestOnly, false, 0},
        Row{"manifestWithoutSignature",
            [](TestHttpServer& server, const TestSigner& signer) {
                releaseNumber(6).publishOn(server, signer);
                // The signature is asked for and answered with 404, so both names still appear in
                // fetched().
                server.route("/vandra/slownik.manifest.sig", {.status = 404});
            },
            Box::Failed, kManifestOnly, false, 0},
        Row{"manifestTruncated", signedText([](std::string t) { return t.substr(0, t.size() - 10); }), Box::Failed,
            kManifestOnly, false, 0},
        // Refused while it arrives: its signature is not even asked for.
        Row{"manifestOversized", signedText([](std::string t) { return t + std::string(ReleaseManifest::MaxBytes, '\n'); }),
            Box::Failed, {"slownik.manifest"}, false, 0},
        Row{"manifestWithALineTooMany", signedText([](std::string t) { return t + "release 99\n"; }), Box::Failed,
            kManifestOnly, false, 0},
        Row{"manifestWithABadHashLength",
            signedText([](std::string t) { return t.erase(t.size() - 2, 1); }), Box::Failed, kManifestOnly, false, 0},
        Row{"dictionaryOneByteShorter",
            [](TestHttpServer& server, const TestSigner& signer) {
                const TestRelease release = releaseNumber(6);
                release.publishOn(server, signer);
                // One byte short of the dictionary named in the manifest: refused, and slownik.txt
                // keeps only the installed line.
                server.route("/vandra/slownik.txt", {.body = release.dictionary.substr(0, release.dictionary.size() - 1)});
            },
            Box::Failed, kUpToTheDictionary, false, 0},
        Row{"programOneByteLonger",
            [](TestHttpServer& server, const TestSigner& signer) {
                const TestRelease release = releaseNumber(6);
                release.publishOn(server, signer);
                // The dictionary was already merged when the program arrives one byte too long, so
                // the row expects a merge but no handover.
                server.route("/vandra/slownik.exe", {.body = release.program + "x"});
            },
            Box::Failed, kEverything, true, 0},
        Row{"programOneByteShorter",
            [](TestHttpServer& server, const TestSigner& signer) {
                const TestRelease release = releaseNumber(6);
                release.publishOn(server, signer);
                // The program is cut at its front instead, keeping one byte less than the manifest
                // names.
                server.route("/vandra/slownik.exe", {.body = release.program.substr(1)});
            },
            Box::Failed, kEverything, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateProcedureTest, UpToDateReplyFetchesNoManifest)
{
    // Release 6 is published, but the version check answers "0", so the run ends up to date
    // without asking for the manifest.
    releaseNumber(6).publishOn(server, signer, "0");
    EXPECT_TRUE(procedure().run(ui));
    EXPECT_EQ(ui.boxes, std::vector<Box>{Box::UpToDate});
    EXPECT_TRUE(fetched().empty());
}

TEST_F(UpdateProcedureTest, WithoutAKeyEveryReleaseFails)
{
    releaseNumber(6).publishOn(server, signer);
    // With a key that is not the signer's, even a correct release is refused once manifest and
    // signature are in.
    EXPECT_TRUE(procedure("no key").run(ui));
    EXPECT_EQ(ui.boxes, std::vector<Box>{Box::Failed});
    EXPECT_EQ(fetched(), kManifestOnly);
}

TEST_F(UpdateProcedureTest, FailureOffersTheManualDownloadPage)
{
    // An empty version reply is a failure; with `manual` true the failure box's yes opens the
    // server's base address.
    server.route("/vandra/sprawdz.php", {.body = ""});
    ui.manual = true;
    EXPECT_TRUE(procedure().run(ui));
    EXPECT_EQ(ui.pages, std::vector<std::string>{server.baseUrl()});
}

TEST_F(UpdateProcedureTest, DecliningTheRestartKeepsTheCheckedProgramForLater)
{
    releaseNumber(6).publishOn(server, signer);
    ui.restart = false;
    EXPECT_TRUE(procedure().run(ui));
    EXPECT_EQ(ui.boxes, std::vector<Box>{Box::Installed});
    // The run still downloads and merges everything, and the checked program waits as slownik_nowy
    // though the updater is not started.
    EXPECT_EQ(ui.labels, (std::vector<std::string>{"", "1/2", "2/2"}));
    EXPECT_TRUE(read("slownik_nowy") == releaseNumber(6).program);
    EXPECT_TRUE(ui.updaterStartedIn.empty());
}

TEST_F(UpdateProcedureTest, AProgramLeftByAnEarlierRunIsNotHandedOverWithAFailedOne)
{
    // A good release 6 program from an earlier run waits as slownik_nowy; this run's release 7
    // manifest gets release 6's program, fails, and must remove the old file too, so no program is
    // left for the updater.
    write("slownik_nowy", releaseNumber(6).program);
    const TestRelease release = releaseNumber(7);
    release.publishOn(server, signer);
    server.route("/vandra/slownik.exe", {.body = releaseNumber(6).program});
    EXPECT_TRUE(procedure().run(ui));
    EXPECT_EQ(ui.boxes, std::vector<Box>{Box::Failed});
    EXPECT_FALSE(exists("slownik_nowy"));
}

// Waits for the next inotify event on a name that starts with prefix and
// does not end in ".txt" or hold ".txt.".
bool waitForEvent(int inotify, std::uint32_t mask, const std::string& prefix)
{
    // Aligned so each inotify_event can be read in place from the buffer; read blocks until events
    // arrive and returns false on error or end.
    alignas(inotify_event) char buffer[4096];
    while (true) {
        const ssize_t n = ::read(inotify, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            // An event with len 0 has no name (the watched folder itself) and never matches a
            // prefix.
            const std::string name = event->len ? event->name : "";
            // Any name holding ".txt" is skipped, so the dictionary download slownik_nowy.txt and
            // its temporary files never count as the program.
            if ((event->mask & mask) && name.starts_with(prefix) && name.find(".txt") == std::string::npos)
                return true;
            // Events have variable length: the fixed header plus len bytes of name.
            p += sizeof(inotify_event) + event->len;
        }
    }
}

TEST_F(UpdateProcedureTest, KilledWhileTheProgramIsCheckedLeavesNothingUnderAFinalName)
{
    // Large enough that the check of the received file takes a while.
    TestRelease release = releaseNumber(6);
    // 60u << 20 is 62914560 bytes of payload.
    release.program = elfProgram(std::string(60u << 20, 'x'));
    release.publishOn(server, signer);

    // A kill that comes only after the rename (a loaded machine) finds the
    // checked program under its name, which is right too; then try again.
    bool killedDuringTheCheck = false;
    int attempts = 0;
    // Up to five attempts; each starts again from slownik alone plus the installed dictionary.
    while (!killedDuringTheCheck && attempts < 5) {
        ++attempts;
        for (const std::string& name : files()) {
            if (name != "slownik")
                std::filesystem::remove(path(name));
        }
        write("slownik.txt", kInstalledDictionary);
        // The watch is set before the fork, so no event of the child can come before it.
        const int inotify = ::inotify_init1(IN_CLOEXEC);
        ASSERT_GE(inotify, 0);
        ASSERT_GE(::inotify_add_watch(inotify, dir.path().toLocal8Bit().constData(), IN_CLOSE_WRITE | IN_OPEN), 0);
        const pid_t child = ::fork();
        // The child runs the whole procedure at the lowest priority; _exit keeps it from going
        // back into the test framework after the run.
        if (child == 0) {
            // Slower than the test, so that the kill comes while it checks.
            [[maybe_unused]] const int niceness = ::nice(19);
            RecordingUi quiet;
            (void)procedure().run(quiet);
            ::_exit(0);
        }
        // The received program is closed after writing, then opened again to be checked.
        const bool checking = waitForEvent(inotify, IN_CLOSE_WRITE, "slownik_nowy.")
            && waitForEvent(inotify, IN_OPEN, "slownik_nowy.");
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(inotify);
        // false means read failed before both events were seen, so the kill proves nothing about
        // the check.
        ASSERT_TRUE(checking);
        // The dictionary is merged before the program is received, so it already holds release 6's
        // lines and its download is gone.
        EXPECT_FALSE(exists("slownik_nowy.txt"));
        EXPECT_TRUE(read("slownik.txt") == release.dictionary);
        // If slownik_nowy exists the kill came after the rename and it must be the whole program;
        // if it is missing the kill hit during the check, which is the case wanted.
        if (exists("slownik_nowy"))
            EXPECT_TRUE(read("slownik_nowy") == release.program) << "only a checked program has the name";
        else
            killedDuringTheCheck = true;
    }
    ::testing::Test::RecordProperty("attempts", attempts);
    // Five attempts in a row that were all killed too late fail the test.
    ASSERT_TRUE(killedDuringTheCheck);

    // The updater, run by hand, finds no new program and keeps the old one.
    std::filesystem::copy_file(SLOWNIK_APP_DIR "/update", path("update"));
    const pid_t updater = ::fork();
    if (updater == 0) {
        // 126 and 127 set apart a failed chdir and a failed exec from the updater's own exit
        // status.
        if (::chdir(dir.path().toLocal8Bit().constData()) != 0)
            ::_exit(126);
        ::execl("./update", "update", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = -1;
    ::waitpid(updater, &status, 0);
    // The updater must end normally with status 0 while no new program waits.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(read("slownik") == installed);
    EXPECT_FALSE(exists("slownik_nowy"));
}

} // namespace
