/*
 * Drives TDownloadDialog through an update run against a TestHttpServer that serves a signed
 * release. The fixture records every message box and answers it through the answer callback. A run
 * is expected to request the version check, then the manifest and its signature, then the
 * dictionary and the program, and to end in exactly one box: up to date, installed, or failed with
 * an offer to download by hand. Parameterised suites cover how the check reply is read, missing
 * and refused requests, bad signatures and the failure box's buttons. Other tests click or close
 * the dialog from timers and server callbacks to check cancelling, blocked closing and the start
 * of the updater.
 */
#include "online_update/autotests/UpdateDialogFixture.h"

#include "online_update/BuiltInUpdateServer.h"
#include "online_update/SignatureVerifier.h"
#include "online_update/autotests/TestRelease.h"
#include "platform/PictureBox.h"
#include "platform/testing/TitleCentring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The box texts are compared whole, CRLF included, so the three outcomes are told apart only by
// these exact strings.
const QString kUpToDate = QStringLiteral("Posiadasz najnowszą wersję programu.");
const QString kInstalled =
    QStringLiteral("Pobrano i zainstalowano nową wersję programu.\r\nProgram musi zostać uruchomiony ponownie.");
const QString kFailed =
    QStringLiteral("Nie udało się automatycznie zaktualizować programu.\r\nCzy chcesz pobrać pliki ręcznie?");

// Two lines in the quoted, semicolon-separated form, each ending in CRLF, for 38 bytes in all.
// Each byte escape is split from the letters after it so that they are not read as part of the
// escape.
const std::string kOldDictionary = "\"house\";\"dom\";\"a\"\r\n\"frog\";\"\xBF" "aba\";\"b\"\r\n";
// Two lines known in another letter case (one by a Polish capital), one new
// line given twice, one new line without a final line break.
const std::string kNewDictionary =
    "\"HOUSE\";\"DOM\";\"A\"\r\n\"cat\";\"kot\";\"b\"\n\"cat\";\"kot\";\"b\"\r\n\"FROG\";\"\xAF" "ABA\";\"B\"\r\n"
    "\"boat\";\"\xB3\xF3" "d\x9F\";\"c\"";
// The expected merge keeps the old text unchanged and appends only the two lines it lacks, once
// each and each with CRLF. The lines that differ only in letter case count as known, and the cat
// line, given twice, is added once.
const std::string kMergedDictionary = kOldDictionary + "\"cat\";\"kot\";\"b\"\r\n\"boat\";\"\xB3\xF3" "d\x9F\";\"c\"\r\n";

// Gives 64 header bytes, 11 bytes of "new program" and 150000 bytes cycling through 0 to 250, for
// 150075 bytes in all. A cut or altered copy therefore does not look like the original.
std::string programBytes()
{
    std::string bytes("new program");
    for (int i = 0; i < 150000; ++i)
        bytes += static_cast<char>(i % 251);
    return elfProgram(bytes);
}

enum class Outcome { UpToDate, Installed, Failed };

class DownloadDialogTest : public UpdateDialogFixture {
protected:
    void SetUp() override
    {
        answer = [](const BoxRecord& box) {
            // The last box is closed by default, so that nothing is handed over.
            if (box.text == kUpToDate)
                return BoxOk;
            if (box.text == kInstalled)
                return BoxCancel;
            // Any other box, which is the failure question, is answered No, so no manual download
            // page is opened.
            return BoxNo;
        };
        // The updater's stand-in tells which directory it was started in.
        prepare(kOldDictionary, "#!/bin/sh\npwd > update_started.part && mv update_started.part update_started\n",
                60s);
        // Read once here so that a test can check the run leaves the config file unchanged.
        konfig = read("konfig.cfg");
    }

    // The server of a newer release, its manifest signed.
    void publishNewer(const std::string& reply = "1")
    {
        // Routes all five update paths. The check reply defaults to "1", which the rows below show
        // is read as a newer release.
        newer().publishOn(server, signer, reply);
    }
    TestRelease newer() const { return TestRelease{.release = 2, .program = program, .dictionary = kNewDictionary}; }

    std::vector<QString> texts() const
    {
        std::vector<QString> out;
        for (const auto& box : boxes)
            out.push_back(box.text);
        return out;
    }

    // Expects exactly one box and classifies the last one. It also checks the box's kind and
    // buttons, so a failure shown with the wrong box type is still reported. With no box at all it
    // records the mismatch and returns Failed.
    Outcome outcome() const
    {
        EXPECT_EQ(boxes.size(), 1u);
        if (boxes.empty())
            return Outcome::Failed;
        const BoxRecord& box = boxes.back();
        if (box.text == kUpToDate) {
            EXPECT_EQ(box.kind, BoxKind::Information);
            EXPECT_EQ(box.buttons, BoxOk);
            return Outcome::UpToDate;
        }
        if (box.text == kInstalled) {
            EXPECT_EQ(box.kind, BoxKind::Information);
            EXPECT_EQ(box.buttons, BoxOk);
            return Outcome::Installed;
        }
        EXPECT_EQ(box.text, kFailed);
        EXPECT_EQ(box.kind, BoxKind::Confirm);
        EXPECT_EQ(box.buttons, BoxYes | BoxNo);
        return Outcome::Failed;
    }

    std::string checkRequest() const
    {
        // txt carries the old dictionary's size, 38 bytes, so the query ends in txt=38.
        return "/vandra/sprawdz.php?exe=1234&txt=" + std::to_string(kOldDictionary.size());
    }

    // Clicks a widget once the current handler has returned to the dialog's loop.
    void clickLater(QWidget* widget)
    {
        // A zero-delay single shot runs on the next pass of whichever event loop is active, so the
        // click lands after the current box handler has returned. Because widget is the context
        // object, Qt drops the call if the widget is destroyed first.
        QTimer::singleShot(0, widget, [widget] { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(10, 10)); });
    }

    bool updateStarted(std::chrono::milliseconds within) const
    {
        // Polls every 20 ms. With 0ms it checks only once, and the check after the loop catches a
        // file that appeared during the last sleep.
        const auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            // The script writes a .part file and then renames it, so once this name exists its
            // contents are complete.
            if (exists("update_started"))
                return true;
            std::this_thread::sleep_for(20ms);
        }
        return exists("update_started");
    }

    const std::string program = programBytes();
    std::string konfig;
};

TEST_F(DownloadDialogTest, LayoutAsDesigned)
{
    EXPECT_EQ(dialog->size(), QSize(306, 86));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Pobieranie słownika"));
    EXPECT_EQ(dialog->NazwaOkna->text(), QStringLiteral("POBIERANIE NOWEGO SŁOWNIKA"));
    EXPECT_LE(titleOffCentre(*dialog), 1);
    EXPECT_EQ(dialog->NazwaOkna->y(), 2);
    EXPECT_EQ(dialog->TloRamka->geometry(), QRect(0, 0, 306, 86));
    EXPECT_EQ(dialog->Image1->geometry(), QRect(1, 1, 304, 33));
    EXPECT_EQ(dialog->SpeedButton1->geometry(), QRect(232, 40, 65, 25));
    EXPECT_EQ(dialog->SpeedButton1->text(), QStringLiteral("Anuluj"));
    EXPECT_TRUE(dialog->SpeedButton1->autoRaise());
    EXPECT_EQ(dialog->KtoryPlikLabel->text(), QStringLiteral("1/2"));
    EXPECT_EQ(dialog->KtoryPlikLabel->pos(), QPoint(208, 44));
    EXPECT_EQ(dialog->ProgressBar1->geometry(), QRect(8, 40, 193, 25));
    EXPECT_EQ(dialog->ProgressBar1->minimum(), 0);
    EXPECT_EQ(dialog->ProgressBar1->toolTip(), QStringLiteral("Pasek postępu"));
    // The title lies over the title picture, and both over the frame.
    const QList<QObject*> order = dialog->children();
    // For sibling widgets, children() runs from bottom to top of the stacking order, so these
    // index comparisons check what is drawn over what.
    EXPECT_LT(order.indexOf(dialog->TloRamka), order.indexOf(dialog->Image1));
    EXPECT_LT(order.indexOf(dialog->Image1), order.indexOf(dialog->NazwaOkna));
}

struct ReplyRow {
    const char* name;
    std::string reply;
    Outcome expected;
};

class VersionReplies : public DownloadDialogTest, public ::testing::WithParamInterface<ReplyRow> {};

TEST_P(VersionReplies, DecideWhetherBothFilesAreFetched)
{
    publishNewer(GetParam().reply);
    EXPECT_TRUE(dialog->Pobierz());
    const Outcome result = outcome();
    EXPECT_EQ(result, GetParam().expected);
    // temp.tmp is expected to hold the raw check reply, whatever the outcome.
    EXPECT_EQ(read("temp.tmp"), GetParam().reply);
    EXPECT_EQ(dialog->SpeedButton1->text(), QStringLiteral("ZAMKNIJ"));
    // The default answer closes the installed box with Cancel, so the program is not ended.
    EXPECT_EQ(programEnded, 0);
    EXPECT_FALSE(exists("slownik_nowy.txt"));
    if (result == Outcome::Installed) {
        EXPECT_EQ(server.requests(), (std::vector<std::string>{checkRequest(), "/vandra/slownik.manifest",
                                                               "/vandra/slownik.manifest.sig", "/vandra/slownik.txt",
                                                               "/vandra/slownik.exe"}));
        EXPECT_EQ(read("slownik.txt"), kMergedDictionary);
        EXPECT_EQ(read("slownik_nowy"), program);
        EXPECT_EQ(dialog->KtoryPlikLabel->text(), QStringLiteral("2/2"));
        // Once the second file is fetched, the bar's range is the program's size, 150075 here, and
        // the bar is full.
        EXPECT_EQ(dialog->ProgressBar1->maximum(), static_cast<int>(program.size()));
        EXPECT_EQ(dialog->ProgressBar1->value(), static_cast<int>(program.size()));
    } else {
        EXPECT_EQ(server.requests(), std::vector<std::string>{checkRequest()});
        EXPECT_EQ(read("slownik.txt"), kOldDictionary);
        EXPECT_FALSE(exists("slownik_nowy"));
        EXPECT_EQ(dialog->KtoryPlikLabel->text(), QString());
    }
    EXPECT_FALSE(updateStarted(0ms));
}

// Only a reply whose first byte is '0' counts as up to date, and "0abc" does. A space, a byte
// order mark or an empty first line before the 0 makes the reply count as newer. An empty reply is
// a failure.
INSTANTIATE_TEST_SUITE_P(Rows, VersionReplies,
                         ::testing::Values(ReplyRow{"zero", "0", Outcome::UpToDate},
                                           ReplyRow{"zeroFollowed", "0abc", Outcome::UpToDate},
                                           ReplyRow{"one", "1", Outcome::Installed},
                                           ReplyRow{"blank", " ", Outcome::Installed},
                                           ReplyRow{"byteOrderMark", "\xEF\xBB\xBF" "0", Outcome::Installed},
                                           ReplyRow{"emptyFirstLine", "\r\n0", Outcome::Installed},
                                           ReplyRow{"empty", "", Outcome::Failed}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadDialogTest, MissingFilesAreSentAsEmptySizes)
{
    // With this file removed, exe= goes out empty while txt still carries the dictionary's 38
    // bytes.
    std::filesystem::remove(path("slownik"));
    server.route("/vandra/sprawdz.php", {.body = "0"});
    EXPECT_TRUE(dialog->Pobierz());
    EXPECT_EQ(texts(), std::vector<QString>{kUpToDate});
    EXPECT_EQ(server.requests(), std::vector<std::string>{"/vandra/sprawdz.php?exe=&txt=" + std::to_string(kOldDictionary.size())});
}

struct FailureRow {
    const char* name;
    std::string path;
    bool refused;
    // The number of requests the server recorded, where a refused connection records nothing.
    std::size_t requestsServed;
};

class FailingRequests : public DownloadDialogTest, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(FailingRequests, EndInTheFailureBox)
{
    publishNewer();
    const std::string failing = GetParam().path;
    if (!GetParam().refused) {
        server.route(failing, {.status = 404, .body = "<html>Not Found</html>"});
    } else if (failing == "/vandra/sprawdz.php") {
        // With no listener, even the first request is refused, so nothing is recorded.
        server.stopListening();
    } else {
        // The request before it is the last one the server accepts.
        const std::string before = failing == "/vandra/slownik.txt" ? "/vandra/slownik.manifest.sig" : "/vandra/slownik.txt";
        // A refused dictionary is reached by serving the signature last, and a refused program by
        // serving the dictionary last.
        const std::string body = before == "/vandra/slownik.txt" ? kNewDictionary : newer().signatureBy(signer);
        server.route(before, {.body = body, .refuseLater = true});
    }
    EXPECT_TRUE(dialog->Pobierz());
    EXPECT_EQ(outcome(), Outcome::Failed);
    EXPECT_EQ(dialog->SpeedButton1->text(), QStringLiteral("ZAMKNIJ"));
    // The dictionary is merged once its download is through, and stays so.
    EXPECT_EQ(read("slownik.txt"), failing == "/vandra/slownik.exe" ? kMergedDictionary : kOldDictionary);
    EXPECT_FALSE(exists("slownik_nowy.txt"));
    EXPECT_FALSE(exists("slownik_nowy"));
    // The failure box gets the default No, so no page is opened.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(server.requests().size(), GetParam().requestsServed);
}

// A 404 at the check records 1 request, at the manifest 2, at the dictionary 4 (check, manifest,
// signature, dictionary) and at the program 5. A refusal stops one request earlier, so
// dictionaryRefused gives 3 and programRefused gives 4.
INSTANTIATE_TEST_SUITE_P(Rows, FailingRequests,
                         ::testing::Values(FailureRow{"checkNotFound", "/vandra/sprawdz.php", false, 1},
                                           FailureRow{"manifestNotFound", "/vandra/slownik.manifest", false, 2},
                                           FailureRow{"dictionaryNotFound", "/vandra/slownik.txt", false, 4},
                                           FailureRow{"programNotFound", "/vandra/slownik.exe", false, 5},
                                           FailureRow{"checkRefused", "/vandra/sprawdz.php", true, 0},
                                           FailureRow{"dictionaryRefused", "/vandra/slownik.txt", true, 3},
                                           FailureRow{"programRefused", "/vandra/slownik.exe", true, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SignatureRow {
    const char* name;
    enum { ManifestSignatureMissing, ManifestForeignKey, DictionaryTampered, ProgramTampered } fault;
};

class BadSignatures : public DownloadDialogTest, public ::testing::WithParamInterface<SignatureRow> {};

TEST_P(BadSignatures, StopTheUpdateBeforeTheFileIsUsed)
{
    publishNewer();
    switch (GetParam().fault) {
    case SignatureRow::ManifestSignatureMissing:
        server.route("/vandra/slownik.manifest.sig", {.status = 404});
        break;
    case SignatureRow::ManifestForeignKey:
        // A fresh key signs the correct manifest, so only the key is wrong.
        server.route("/vandra/slownik.manifest.sig", {.body = newer().signatureBy(TestSigner())});
        break;
    case SignatureRow::DictionaryTampered:
        // The appended line stops the dictionary from matching the size and hash in the manifest.
        server.route("/vandra/slownik.txt", {.body = kNewDictionary + "\r\n\"evil\";\"evil\";\"x\""});
        break;
    case SignatureRow::ProgramTampered:
        // The length is kept and only the last byte changes, so only the hash can catch it.
        server.route("/vandra/slownik.exe", {.body = program.substr(0, program.size() - 1) + "!"});
        break;
    }
    EXPECT_TRUE(dialog->Pobierz());
    EXPECT_EQ(outcome(), Outcome::Failed);
    EXPECT_FALSE(exists("slownik_nowy.txt"));
    EXPECT_FALSE(exists("slownik_nowy"));
    if (GetParam().fault != SignatureRow::ProgramTampered) {
        EXPECT_EQ(read("slownik.txt"), kOldDictionary);
        // Every fault before the program stops the run before slownik.exe is requested.
        EXPECT_EQ(server.countOf("/vandra/slownik.exe"), 0);
    } else {
        // The dictionary matched its release and was merged before.
        EXPECT_EQ(read("slownik.txt"), kMergedDictionary);
    }
    EXPECT_FALSE(updateStarted(0ms));
}

INSTANTIATE_TEST_SUITE_P(Rows, BadSignatures,
                         ::testing::Values(SignatureRow{"manifestSignatureMissing", SignatureRow::ManifestSignatureMissing},
                                           SignatureRow{"manifestForeignKey", SignatureRow::ManifestForeignKey},
                                           SignatureRow{"dictionaryTampered", SignatureRow::DictionaryTampered},
                                           SignatureRow{"programTampered", SignatureRow::ProgramTampered}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadDialogTest, WithoutAConfiguredKeyEveryUpdateFails)
{
    publishNewer();
    for (const std::string& key : {std::string(), BuiltInUpdateServer::get().publicKeyHex}) {
        // Skips any key the verifier accepts. The built-in key therefore takes part only when it
        // is not a usable key, while the empty key, which the verifier tests expect to have no
        // key, takes part.
        if (SignatureVerifier(key).hasKey())
            continue;
        boxes.clear();
        // A second dialog on the same folder and server, but with the key under test.
        TDownloadDialog unconfigured(form.get(), dir.path().toStdString() + "/", UpdateServer{server.baseUrl(), key});
        EXPECT_TRUE(unconfigured.Pobierz());
        EXPECT_EQ(outcome(), Outcome::Failed);
        EXPECT_EQ(read("slownik.txt"), kOldDictionary);
        EXPECT_FALSE(exists("slownik_nowy.txt"));
        EXPECT_FALSE(exists("slownik_nowy"));
    }
}

struct AnswerRow {
    const char* name;
    BoxButton answer;
    bool pageOpened;
};

class FailureBoxAnswers : public DownloadDialogTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(FailureBoxAnswers, OnlyYesOpensTheManualDownloadPage)
{
    // An empty check reply makes the run go straight to the failure box.
    server.route("/vandra/sprawdz.php", {.body = ""});
    answer = [](const BoxRecord&) { return GetParam().answer; };
    EXPECT_TRUE(dialog->Pobierz());
    EXPECT_EQ(outcome(), Outcome::Failed);
    if (GetParam().pageOpened)
        EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromStdString(server.baseUrl()))});
    else
        EXPECT_TRUE(opened.empty());
    EXPECT_EQ(dialog->SpeedButton1->text(), QStringLiteral("ZAMKNIJ"));
    // The failure happens at the check, so the dictionary is never requested.
    EXPECT_EQ(server.countOf("/vandra/slownik.txt"), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureBoxAnswers,
                         ::testing::Values(AnswerRow{"yes", BoxYes, true}, AnswerRow{"no", BoxNo, false},
                                           AnswerRow{"closed", BoxCancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadDialogTest, OkOnTheLastBoxStartsTheUpdaterAndEndsTheProgram)
{
    publishNewer();
    answer = [](const BoxRecord&) { return BoxOk; };
    // The checks that follow rely on Pokaz() returning only after the run and its box are over.
    dialog->Pokaz();
    EXPECT_EQ(texts(), std::vector<QString>{kInstalled});
    EXPECT_EQ(programEnded, 1);
    EXPECT_FALSE(dialog->isVisible());
    // Waits up to 10 s for the script. Its pwd output shows that it ran in the test folder.
    ASSERT_TRUE(updateStarted(10s));
    EXPECT_EQ(read("update_started"), dir.path().toStdString() + "\n");
    EXPECT_EQ(read("slownik_nowy"), program);
    EXPECT_EQ(read("slownik.txt"), kMergedDictionary);
    EXPECT_EQ(read("konfig.cfg"), konfig);
    // The button is expected to show its starting text again after the run ends the program.
    EXPECT_EQ(dialog->SpeedButton1->text(), QStringLiteral("Anuluj"));
}

TEST_F(DownloadDialogTest, ClosingTheLastBoxLeavesTheNewProgramUnused)
{
    publishNewer();
    QString buttonAfterRun;
    answer = [&](const BoxRecord&) {
        EXPECT_TRUE(dialog->isVisible());
        // Queued so that it runs after the box returns Cancel. It records the button's text and
        // then clicks the button, which is expected to close the dialog.
        QTimer::singleShot(0, dialog, [&] {
            buttonAfterRun = dialog->SpeedButton1->text();
            clickLater(dialog->SpeedButton1);
        });
        return BoxCancel;
    };
    dialog->Pokaz();
    EXPECT_EQ(texts(), std::vector<QString>{kInstalled});
    EXPECT_EQ(buttonAfterRun, QStringLiteral("ZAMKNIJ"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(programEnded, 0);
    EXPECT_EQ(read("slownik_nowy"), program);
    EXPECT_EQ(read("slownik.txt"), kMergedDictionary);
    // Waits half a second to show that no updater starts.
    EXPECT_FALSE(updateStarted(500ms));
}

TEST_F(DownloadDialogTest, CancelDuringTheVersionCheckAbortsTheDictionaryAtItsFirstReport)
{
    publishNewer();
    // The click is queued from the server's thread into the GUI thread while the check request is
    // being answered.
    server.route("/vandra/sprawdz.php", {.body = "1", .onRequest = [this] {
                                             QMetaObject::invokeMethod(dialog->SpeedButton1, "click", Qt::QueuedConnection);
                                         }});
    // 16-byte chunks with 30 ms pauses keep the dictionary download going long enough for the
    // pending cancel to stop it.
    server.route("/vandra/slownik.txt", {.body = kNewDictionary, .chunkBytes = 16, .chunkPause = 30ms});
    bool visibleAtFailure = false;
    int barAtFailure = -1;
    answer = [&](const BoxRecord&) {
        visibleAtFailure = dialog->isVisible();
        barAtFailure = dialog->ProgressBar1->value();
        // A second click after the box closes the dialog and ends Pokaz().
        clickLater(dialog->SpeedButton1);
        return BoxNo;
    };
    dialog->Pokaz();
    EXPECT_EQ(outcome(), Outcome::Failed);
    EXPECT_TRUE(visibleAtFailure);
    // A bar at 0 shows that the run stopped before any dictionary progress was counted.
    EXPECT_EQ(barAtFailure, 0);
    EXPECT_EQ(server.countOf("/vandra/slownik.exe"), 0);
    EXPECT_EQ(read("slownik.txt"), kOldDictionary);
    EXPECT_FALSE(exists("slownik_nowy.txt"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DownloadDialogTest, CancelDuringTheVersionCheckOfAnUpToDateProgramHasNoEffect)
{
    publishNewer("0");
    // The check route is replaced so that it also queues a click while it is answered.
    server.route("/vandra/sprawdz.php", {.body = "0", .onRequest = [this] {
                                             QMetaObject::invokeMethod(dialog->SpeedButton1, "click", Qt::QueuedConnection);
                                         }});
    dialog->Pokaz();
    EXPECT_EQ(texts(), std::vector<QString>{kUpToDate});
    // With a reply of 0, only the check is requested, and the pending click changes nothing.
    EXPECT_EQ(server.requests(), std::vector<std::string>{checkRequest()});
    EXPECT_EQ(programEnded, 0);
}

TEST_F(DownloadDialogTest, CloseRequestsAreDroppedWhileTheUpdateRuns)
{
    publishNewer();
    bool triedToClose = false;
    bool visibleAfterTries = false;
    QString labelAtDictionary, labelAtProgram;
    // When the dictionary is requested, a lambda is queued into the GUI thread. It tries to close
    // the dialog twice mid-run: once by clicking the background and once with a close event.
    server.route("/vandra/slownik.txt", {.body = kNewDictionary, .chunkBytes = 32, .chunkPause = 20ms, .onRequest = [&] {
                                             QMetaObject::invokeMethod(
                                                 dialog,
                                                 [&] {
                                                     labelAtDictionary = dialog->KtoryPlikLabel->text();
                                                     // The point (150, 80) lies inside the 306x86 frame.
                                                     QTest::mouseClick(dialog->TloRamka, Qt::LeftButton, {}, QPoint(150, 80));
                                                     // As the window manager's close command arrives.
                                                     QCloseEvent close;
                                                     QCoreApplication::sendEvent(dialog->windowHandle(), &close);
                                                     triedToClose = true;
                                                     visibleAfterTries = dialog->isVisible();
                                                 },
                                                 Qt::QueuedConnection);
                                         }});
    // 50000-byte chunks deliver the 150075-byte program in four pieces, the last of them 75 bytes.
    server.route("/vandra/slownik.exe", {.body = program, .chunkBytes = 50000, .chunkPause = 20ms, .onRequest = [&] {
                                             QMetaObject::invokeMethod(
                                                 dialog, [&] { labelAtProgram = dialog->KtoryPlikLabel->text(); },
                                                 Qt::QueuedConnection);
                                         }});
    answer = [&](const BoxRecord&) {
        EXPECT_TRUE(triedToClose);
        EXPECT_TRUE(dialog->isVisible());
        // Once the run is over, a click on the background closes the dialog.
        clickLater(dialog->TloRamka);
        return BoxCancel;
    };
    dialog->Pokaz();
    EXPECT_EQ(texts(), std::vector<QString>{kInstalled});
    EXPECT_TRUE(visibleAfterTries);
    // The file counter reads 1/2 during the dictionary and 2/2 during the program.
    EXPECT_EQ(labelAtDictionary, QStringLiteral("1/2"));
    EXPECT_EQ(labelAtProgram, QStringLiteral("2/2"));
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DownloadDialogTest, RunsOncePerShowing)
{
    server.route("/vandra/sprawdz.php", {.body = "0"});
    QWidget other;
    answer = [&](const BoxRecord&) {
        // Queued so that it runs after the box returns, before the button is clicked to close the
        // dialog.
        QTimer::singleShot(0, dialog, [&] {
            // Going to another window and back does not start another run.
            other.show();
            other.activateWindow();
            QCoreApplication::processEvents();
            dialog->activateWindow();
            QCoreApplication::processEvents();
            clickLater(dialog->SpeedButton1);
        });
        return BoxOk;
    };
    dialog->Pokaz();
    EXPECT_EQ(server.countOf("/vandra/sprawdz.php"), 1);
    // A new Pokaz() starts a new run, so the check is requested a second time.
    dialog->Pokaz();
    EXPECT_EQ(server.countOf("/vandra/sprawdz.php"), 2);
    EXPECT_EQ(texts(), (std::vector<QString>{kUpToDate, kUpToDate}));
}

} // namespace
