/*
 * Builds the update dialog's controls and, once each showing is on screen, runs UpdateProcedure
 * with this dialog as its UpdateUi. The UpdateUi methods forward to message boxes, the label, the
 * progress bar and a detached updater process; progress reports also run the event loop, so a
 * click on SpeedButton1 sets Anulowano, which the next report turns into a cancel. trwaPobieranie_
 * is held true for the whole run, so closeEvent drops close requests until Pobierz returns. How
 * pages are opened and how the program ends are replaceable functions.
 */
#include "online_update/TDownloadDialog.h"

#include "online_update/Downloader.h"
#include "online_update/UpdateProcedure.h"
#include "online_update/UpdateSteps.h"
#include "platform/AppFiles.h"
#include "platform/MessageBoxes.h"
#include "platform/PictureBox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <chrono>

// Set by the constructor; the destructor clears it only while it still points at that dialog.
TDownloadDialog* DownloadDialog = nullptr;

namespace {

// 100 attempts 10 ms apart give an unexposed window about a second before the update starts
// anyway.
constexpr int kShowAttempts = 100;
constexpr std::chrono::milliseconds kShowRetryInterval{10};

// Converts from the local 8-bit file name encoding rather than assuming UTF-8.
QString localPath(const std::string& path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

TDownloadDialog::TDownloadDialog(QWidget* parent, std::string katalog, UpdateServer serwer)
    : SkinnedDialog(parent, QStringLiteral("Pobieranie słownika"), QSize(306, 86), QStringLiteral("POBIERANIE NOWEGO SŁOWNIKA")),
      katalog_(std::move(katalog)),
      serwer_(std::move(serwer)),
      otworzStrone_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      zakonczProgram_([] { QCoreApplication::exit(0); })
{
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setAccessibleName(QStringLiteral("Postęp pobierania"));
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(8, 40, 193, 25);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setToolTip(QStringLiteral("Pasek postępu"));

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(232, 40, 65, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setText(QStringLiteral("Anuluj"));
    connect(SpeedButton1, &QToolButton::clicked, this, &TDownloadDialog::SpeedButton1Click);

    KtoryPlikLabel = new QLabel(QStringLiteral("1/2"), this);
    KtoryPlikLabel->setObjectName(QStringLiteral("KtoryPlikLabel"));
    KtoryPlikLabel->move(208, 44);
    KtoryPlikLabel->adjustSize();

    connect(TloRamka, &PictureBox::clicked, this, &TDownloadDialog::TloRamkaClick);
    DownloadDialog = this;
}

TDownloadDialog::~TDownloadDialog()
{
    if (DownloadDialog == this)
        DownloadDialog = nullptr;
}

void TDownloadDialog::setPageOpener(std::function<void(const QUrl&)> opener)
{
    otworzStrone_ = std::move(opener);
}

void TDownloadDialog::setProgramEnder(std::function<void()> ender)
{
    zakonczProgram_ = std::move(ender);
}

void TDownloadDialog::showEvent(QShowEvent* event)
{
    SkinnedDialog::showEvent(event);
    // Once per showing, queued behind the show.
    if (!shownActivated_) {
        shownActivated_ = true;
        // A zero timeout queues the call behind the events the show has just posted.
        QTimer::singleShot(0, this, [this] { activateOnceOnScreen(kShowAttempts); });
    }
}

void TDownloadDialog::activateOnceOnScreen(int proby)
{
    if (!isVisible())
        return;
    // The version check runs no events, so the dialog must have been drawn
    // before it starts; a window system that never exposes it gets a second.
    const QWindow* okno = windowHandle();
    // Without a native window the update starts at once; each retry lowers proby, and at 0 it
    // starts unexposed.
    if (okno && !okno->isExposed() && proby > 0) {
        QTimer::singleShot(kShowRetryInterval, this, [this, proby] { activateOnceOnScreen(proby - 1); });
        return;
    }
    FormActivate();
}

void TDownloadDialog::hideEvent(QHideEvent* event)
{
    // A hide from outside the application keeps the flag, so showing the window again does not
    // rerun the update; a hide by the program allows one run on the next showing.
    if (!event->spontaneous())
        shownActivated_ = false;
    SkinnedDialog::hideEvent(event);
}

void TDownloadDialog::closeEvent(QCloseEvent* event)
{
    // Ignored while Pobierz runs, because the update would otherwise be left with a closed dialog
    // under it.
    if (trwaPobieranie_) {
        event->ignore();
        return;
    }
    SkinnedDialog::closeEvent(event);
}

void TDownloadDialog::FormActivate()
{
    if (!isVisible())
        return;
    // false means the updater has been started.
    if (!Pobierz()) {
        // The main window's closing steps must not run: nothing is saved.
        reject();
        zakonczProgram_();
    }
}

void TDownloadDialog::SpeedButton1Click()
{
    // close is ignored during a download, so the cancel reaches the transfer through Anulowano at
    // the next progress report.
    Anulowano = true;
    close();
}

void TDownloadDialog::TloRamkaClick()
{
    close();
}

bool TDownloadDialog::Pobierz()
{
    trwaPobieranie_ = true;
    // Clears trwaPobieranie_ on every exit from Pobierz, an exception included.
    struct KoniecPobierania {
        bool& trwa;
        ~KoniecPobierania() { trwa = false; }
    } koniec{trwaPobieranie_};

    // A run starts with the button and the bar as designed.
    Anulowano = false;
    SpeedButton1->setText(QStringLiteral("Anuluj"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    UpdateProcedure aktualizacja(serwer_, katalog_);
    if (!aktualizacja.run(*this))
        return false;
    SpeedButton1->setText(QStringLiteral("ZAMKNIJ"));
    return true;
}

void TDownloadDialog::showFileLabel(const std::string& text)
{
    KtoryPlikLabel->setText(QString::fromStdString(text));
    KtoryPlikLabel->adjustSize();
}

void TDownloadDialog::progress(Downloader& sender, std::uint32_t soFar, std::uint32_t expected, bool& cancel)
{
    PostepPobierania(sender, soFar, expected, cancel);
}

void TDownloadDialog::tellUpToDate()
{
    MessageBoxes::show(BoxKind::Information, QStringLiteral("Posiadasz najnowszą wersję programu."), BoxOk);
}

bool TDownloadDialog::confirmRestart()
{
    return MessageBoxes::show(
               BoxKind::Information,
               QStringLiteral("Pobrano i zainstalowano nową wersję programu.\r\nProgram musi zostać uruchomiony ponownie."),
               BoxOk)
        == BoxOk;
}

bool TDownloadDialog::askManualDownload()
{
    return MessageBoxes::show(
               BoxKind::Confirm,
               QStringLiteral("Nie udało się automatycznie zaktualizować programu.\r\nCzy chcesz pobrać pliki ręcznie?"),
               BoxYes | BoxNo)
        == BoxYes;
}

void TDownloadDialog::openPage(const std::string& url)
{
    otworzStrone_(QUrl(QString::fromStdString(url)));
}

void TDownloadDialog::startUpdater(const std::string& katalog)
{
    // Whether the start worked is not looked at: the program ends either way.
    QProcess::startDetached(localPath(katalog + AppFiles::Updater), {}, localPath(katalog));
}

void TDownloadDialog::ScalSlowniki(const std::string& slownik, const std::string& pobrany)
{
    // Window events keep running through a merge of any size: the dialog
    // never looks hung and the strip keeps scrolling.
    ::ScalSlowniki(slownik, pobrany, [] { QCoreApplication::processEvents(); });
}

std::string TDownloadDialog::RozmiarPliku(const std::string& sciezka) const
{
    return ::RozmiarPliku(sciezka);
}

void TDownloadDialog::PostepPobierania(Downloader&, std::uint32_t Postep, std::uint32_t Rozmiar, bool& Anuluj)
{
    // Before the server gives a size, Rozmiar is 0 and a range of 0 to 0 makes the bar show a busy
    // indicator.
    ProgressBar1->setMaximum(static_cast<int>(Rozmiar));
    ProgressBar1->setValue(static_cast<int>(Postep));
    // Clicks, the title drag and the strip's timer are served here during a download.
    QCoreApplication::processEvents();
    // Only ever set here, so a cancel cannot be undone by a later report; Pobierz clears Anulowano
    // before the next run.
    if (Anulowano)
        Anuluj = true;
}
