/*
 * Tests Downloader against a local HTTP server whose routes set the status, headers, chunk size,
 * pauses and whether a length is sent. Each test works in a fresh temporary directory and, through
 * files(), checks that a failed or cancelled download creates no file and leaves an existing one
 * untouched, while a successful one replaces the target with exactly the body. Limits are
 * tightened per test so the size cap and the stall timeout are reached quickly.
 */
#include "online_update/Downloader.h"

#include "platform/testing/TestHttpServer.h"
#include "online_update/DownloadError.h"
#include "platform/FileOps.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

class DownloaderTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.path().toStdString() + "/" + name; }
    std::string url(const std::string& p) const { return "http://" + server.host() + p; }
    void write(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Only the named files: nothing half-received is left beside them.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        // Plain names only, sorted, so the comparison does not depend on directory order.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    QTemporaryDir dir;
    TestHttpServer server;
};

TEST_F(DownloaderTest, StoresTheBodyReplacingTheFileAndKeepsBytes)
{
    std::string body;
    // The low byte of i * 7 runs through all 256 values, since 7 is odd, so every byte value
    // including NUL and CR must come back unchanged.
    for (int i = 0; i < 300000; ++i)
        body += static_cast<char>(i * 7);
    server.route("/vandra/slownik.exe", {.body = body});
    write("slownik_nowy", "old content");
    Downloader downloader;
    downloader.download(url("/vandra/slownik.exe"), path("slownik_nowy"));
    EXPECT_EQ(FileOps::readAll(path("slownik_nowy")), body);
    EXPECT_EQ(files(), std::vector<std::string>{"slownik_nowy"});
}

TEST_F(DownloaderTest, SendsTheQueryAsGiven)
{
    server.route("/vandra/sprawdz.php", {.body = "0"});
    Downloader downloader;
    // The empty exe value must reach the server as it stands, neither dropped nor escaped.
    downloader.download(url("/vandra/sprawdz.php?exe=&txt=17"), path("temp.tmp"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0], "/vandra/sprawdz.php?exe=&txt=17");
}

TEST_F(DownloaderTest, HttpErrorStatusFailsAndLeavesTheOldFile)
{
    server.route("/vandra/blad", {.status = 500, .body = "error page"});
    write("temp.tmp", "1");
    Downloader downloader;
    // An unrouted path and a 500 status both throw, even though the 500 carries a body.
    EXPECT_THROW(downloader.download(url("/vandra/slownik.txt"), path("temp.tmp")), DownloadError);
    EXPECT_THROW(downloader.download(url("/vandra/blad"), path("temp.tmp")), DownloadError);
    EXPECT_EQ(FileOps::readAll(path("temp.tmp")), "1");
    EXPECT_EQ(files(), std::vector<std::string>{"temp.tmp"});
}

TEST_F(DownloaderTest, RefusedConnectionFails)
{
    // Nothing listens, so the connection is refused and no target file may appear.
    server.stopListening();
    Downloader downloader;
    EXPECT_THROW(downloader.download(url("/vandra/slownik.txt"), path("slownik_nowy.txt")), DownloadError);
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloaderTest, CancelAtTheFirstReportAbortsAndStoresNothing)
{
    // 200000 bytes in ten pieces of 20000 with 20 ms pauses, so the first report comes long before
    // the end.
    server.route("/vandra/slownik.txt", {.body = std::string(200000, 'a'), .chunkBytes = 20000, .chunkPause = 20ms});
    Downloader downloader;
    int reports = 0;
    EXPECT_THROW(downloader.download(url("/vandra/slownik.txt"), path("slownik_nowy.txt"),
                                     [&](Downloader&, std::uint32_t, std::uint32_t, bool& cancel) {
                                         ++reports;
                                         cancel = true;
                                     }),
                 DownloadError);
    // Exactly one report: setting cancel stops the transfer at once.
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloaderTest, ProgressReportsBytesSoFarAndExpected)
{
    const std::string body(100000, 'b');
    // Four pieces of 25000 give several reports; soFar must never shrink and must end at 100000,
    // and the largest reported total must equal it too.
    server.route("/vandra/slownik.txt", {.body = body, .chunkBytes = 25000, .chunkPause = 10ms});
    Downloader downloader;
    std::uint32_t last = 0, expected = 0;
    bool monotonic = true;
    downloader.download(url("/vandra/slownik.txt"), path("slownik_nowy.txt"),
                        [&](Downloader&, std::uint32_t soFar, std::uint32_t total, bool& cancel) {
                            EXPECT_FALSE(cancel);
                            monotonic = monotonic && soFar >= last;
                            last = soFar;
                            expected = std::max(expected, total);
                        });
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(last, body.size());
    EXPECT_EQ(expected, body.size());
}

TEST_F(DownloaderTest, ExceptionFromTheHandlerPassesThroughLibcurl)
{
    server.route("/vandra/slownik.txt", {.body = "abc"});
    Downloader downloader;
    // The handler's own exception must come out as itself, not as a DownloadError, and still leave
    // no file.
    EXPECT_THROW(downloader.download(url("/vandra/slownik.txt"), path("slownik_nowy.txt"),
                                     [](Downloader&, std::uint32_t, std::uint32_t, bool&) { throw std::logic_error("x"); }),
                 std::logic_error);
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloaderTest, BodyOverTheCapFailsWithOrWithoutLength)
{
    server.route("/vandra/duzy", {.body = std::string(5000, 'x')});
    // One route announces its 5000 bytes and the other sends them with no length, so the 4096 cap
    // must hold both before and during the transfer.
    server.route("/vandra/strumien", {.body = std::string(5000, 'x'), .contentLength = false});
    Downloader::Limits limits;
    limits.maxFileBytes = 4096;
    Downloader downloader(limits);
    EXPECT_THROW(downloader.download(url("/vandra/duzy"), path("a")), DownloadError);
    EXPECT_THROW(downloader.download(url("/vandra/strumien"), path("b")), DownloadError);
    EXPECT_TRUE(files().empty());
    // fetch takes its own cap: 64 bytes fails on the 5000-byte stream.
    EXPECT_THROW((void)downloader.fetch(url("/vandra/strumien"), 64), DownloadError);
}

TEST_F(DownloaderTest, StalledServerFailsInsteadOfHanging)
{
    // Two 500-byte pieces 8 s apart against a 1 s low-speed limit: the download must throw instead
    // of waiting for the second piece.
    server.route("/vandra/slownik.exe", {.body = std::string(1000, 'x'), .chunkBytes = 500, .chunkPause = 8000ms});
    Downloader::Limits limits;
    limits.lowSpeedSeconds = 1;
    Downloader downloader(limits);
    EXPECT_THROW(downloader.download(url("/vandra/slownik.exe"), path("slownik_nowy")), DownloadError);
    EXPECT_TRUE(files().empty());
}

TEST_F(DownloaderTest, FollowsRedirectsButNotForEver)
{
    // One redirect to the mirror is followed; /loop redirects to itself, must throw, and may be
    // requested at most 10 times.
    server.route("/vandra/slownik.txt", {.status = 302, .headers = {"Location: /mirror/slownik.txt"}});
    server.route("/mirror/slownik.txt", {.body = "tekst"});
    server.route("/loop", {.status = 302, .headers = {"Location: /loop"}});
    Downloader downloader;
    downloader.download(url("/vandra/slownik.txt"), path("slownik_nowy.txt"));
    EXPECT_EQ(FileOps::readAll(path("slownik_nowy.txt")), "tekst");
    EXPECT_THROW(downloader.download(url("/loop"), path("temp.tmp")), DownloadError);
    EXPECT_LE(server.countOf("/loop"), 10);
}

TEST_F(DownloaderTest, IgnoresProxySettingsOfTheEnvironment)
{
    server.route("/vandra/sprawdz.php", {.body = "0"});
    ::setenv("http_proxy", "http://127.0.0.1:9", 1);
    ::setenv("HTTP_PROXY", "http://127.0.0.1:9", 1);
    Downloader downloader;
    EXPECT_NO_THROW(downloader.download(url("/vandra/sprawdz.php?exe=1&txt=2"), path("temp.tmp")));
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
}

TEST_F(DownloaderTest, ReadOnlyOrDirectoryTargetIsNotReplaced)
{
    server.route("/vandra/slownik.txt", {.body = "nowy"});
    write("slownik_nowy.txt", "stary");
    // A read-only file and a directory at the target's name must both make the download throw and
    // stay as they were.
    ASSERT_EQ(::chmod(path("slownik_nowy.txt").c_str(), 0444), 0);
    std::filesystem::create_directory(path("temp.tmp"));
    Downloader downloader;
    EXPECT_THROW(downloader.download(url("/vandra/slownik.txt"), path("slownik_nowy.txt")), DownloadError);
    EXPECT_THROW(downloader.download(url("/vandra/slownik.txt"), path("temp.tmp")), DownloadError);
    EXPECT_EQ(FileOps::readAll(path("slownik_nowy.txt")), "stary");
    EXPECT_EQ(files(), (std::vector<std::string>{"slownik_nowy.txt", "temp.tmp"}));
}

TEST_F(DownloaderTest, FetchReturnsTheBody)
{
    server.route("/vandra/slownik.txt.sig", {.body = std::string(64, '\x01')});
    Downloader downloader;
    // fetch returns the body in memory, here 64 bytes of 0x01; the unrouted signature path throws.
    EXPECT_EQ(downloader.fetch(url("/vandra/slownik.txt.sig"), 4096), std::string(64, '\x01'));
    EXPECT_THROW((void)downloader.fetch(url("/vandra/slownik.exe.sig"), 4096), DownloadError);
}

} // namespace
