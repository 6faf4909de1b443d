// The update over https against a local TLS server whose certificate comes
// from a test certificate authority compiled into this test: trusted only
// where it is named, bound to the server's name, never redirected to plain http.
#include "platform/testing/TestHttpServer.h"
#include "online_update/autotests/TestRelease.h"
#include "online_update/autotests/TestSigner.h"
#include "online_update/UpdateProcedure.h"
#include "online_update/UpdateSteps.h"
#include "online_update/UpdateUi.h"
#include "platform/FileOps.h"
#include "TestCa.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Records which final box the procedure reached and answers both questions with false, so nothing
// restarts and no page opens. The file-size and merge calls go to the real global functions, so a
// successful run really merges the dictionary on disk.
struct OutcomeUi final : UpdateUi {
    enum Box { None, UpToDate, Installed, Failed } box = None;
    void showFileLabel(const std::string&) override {}
    void progress(Downloader&, std::uint32_t, std::uint32_t, bool&) override {}
    void tellUpToDate() override { box = UpToDate; }
    bool confirmRestart() override
    {
        box = Installed;
        return false;
    }
    bool askManualDownload() override
    {
        box = Failed;
        return false;
    }
    void openPage(const std::string&) override {}
    void startUpdater(const std::string&) override {}
    [[nodiscard]] std::string RozmiarPliku(const std::string& sciezka) const override { return ::RozmiarPliku(sciezka); }
    void ScalSlowniki(const std::string& slownik, const std::string& pobrany) override { ::ScalSlowniki(slownik, pobrany); }
};

// tls_server.py serving a folder; its port is the first line it prints.
class TlsServer {
public:
    // Forks and execs the Python TLS server with the child's standard output on a pipe, then reads
    // the port as the first integer the child prints. A failed pipe, a failed exec (the child
    // exits with 127 and the pipe closes) or unreadable output leaves port_ at 0, which the test
    // asserts against.
    explicit TlsServer(const std::string& folder)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::execl(SLOWNIK_PYTHON, SLOWNIK_PYTHON, SLOWNIK_TLS_SERVER, SLOWNIK_TLS_DIR "/server.pem",
                     SLOWNIK_TLS_DIR "/server.key", folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        FILE* out = ::fdopen(fds[0], "r");
        if (out && std::fscanf(out, "%d", &port_) != 1)
            port_ = 0;
        if (out)
            std::fclose(out);
    }
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;
    // Kills the child outright and reaps it with waitpid so that no zombie outlives the test. This
    // is skipped when fork never ran or failed.
    ~TlsServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    [[nodiscard]] int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// host is the name put into the https URL. trustTestCa says whether the test authority's PEM is
// handed to the procedure. box is the outcome the row expects.
struct Row {
    const char* name;
    const char* host;
    bool trustTestCa;
    bool programRedirectedToPlainHttp;
    OutcomeUi::Box box;
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class OverHttps : public ::testing::TestWithParam<Row> {};

TEST_P(OverHttps, TrustsOnlyTheNamedAuthorityForTheRightName)
{
    const Row& row = GetParam();
    QTemporaryDir app;
    QTemporaryDir www;
    ASSERT_TRUE(app.isValid() && www.isValid());
    const std::string appDir = app.path().toStdString() + "/";
    const std::string vandra = www.path().toStdString() + "/vandra/";
    std::filesystem::create_directory(vandra);
    // The installed release is 1 and the served one is 2, so the Installed box can only come from
    // a download that passed the TLS checks.
    FileOps::writeAtomically(appDir + "slownik", elfProgram("release 1"));
    FileOps::writeAtomically(appDir + "slownik.txt", "\"a\";\"b\";\"c\"\r\n");

    TestSigner signer;
    const TestRelease release{.release = 2, .program = elfProgram("release 2"), .dictionary = "\"d\";\"e\";\"f\"\r\n"};
    FileOps::writeAtomically(vandra + "sprawdz.php", "1");
    FileOps::writeAtomically(vandra + "slownik.manifest", release.manifest());
    FileOps::writeAtomically(vandra + "slownik.manifest.sig", release.signatureBy(signer));
    FileOps::writeAtomically(vandra + "slownik.txt", release.dictionary);
    FileOps::writeAtomically(vandra + "slownik.exe", release.program);
    // A plain http server that also offers the program. The redirect row points the TLS server at
    // it, and the final check asserts that no request ever reached it.
    TestHttpServer plain;
    plain.route("/vandra/slownik.exe", {.body = release.program});
    if (row.programRedirectedToPlainHttp)
        FileOps::writeAtomically(vandra + "slownik.exe.redirect", plain.baseUrl() + "slownik.exe");

    const TlsServer server(www.path().toStdString());
    ASSERT_GT(server.port(), 0);
    const std::string url = std::string("https://") + row.host + ":" + std::to_string(server.port()) + "/vandra/";
    // The test authority is passed only when the row trusts it. In the other rows the server
    // certificate must be judged without it.
    UpdateProcedure procedure(UpdateServer{url, signer.publicKeyHex(), 1, row.trustTestCa ? kTestCaPem : ""}, appDir);
    OutcomeUi ui;
    // run returns true in every row, failures included, so the outcome is judged by the box.
    EXPECT_TRUE(procedure.run(ui));
    EXPECT_EQ(ui.box, row.box);
    // slownik_nowy appears only when the release got as far as the restart question.
    EXPECT_EQ(std::filesystem::exists(appDir + "slownik_nowy"), row.box == OutcomeUi::Installed);
    // The version check is answered only over a connection that was trusted.
    const bool trusted = row.box == OutcomeUi::Installed || row.programRedirectedToPlainHttp;
    // temp.tmp is written once the version check is answered. It exists in the installed row and
    // in the redirect row, where the check succeeded and only the program request failed.
    EXPECT_EQ(std::filesystem::exists(appDir + "temp.tmp"), trusted);
    EXPECT_EQ(plain.countOf("/vandra/slownik.exe"), 0);
}

// Each failing row differs from the trusted one in a single field: no test authority, the name
// localhost, or the program redirected to plain http.
INSTANTIATE_TEST_SUITE_P(
    Rows, OverHttps,
    ::testing::Values(Row{"testAuthorityNamed", "127.0.0.1", true, false, OutcomeUi::Installed},
                      Row{"systemStoreOnly", "127.0.0.1", false, false, OutcomeUi::Failed},
                      Row{"certificateForAnotherName", "localhost", true, false, OutcomeUi::Failed},
                      Row{"redirectToPlainHttp", "127.0.0.1", true, true, OutcomeUi::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
