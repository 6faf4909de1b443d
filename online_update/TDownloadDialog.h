#pragma once

#include "online_update/UpdateServer.h"
#include "online_update/UpdateUi.h"
#include "platform/SkinnedDialog.h"

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QToolButton;
class QUrl;

// The online update's window: as soon as a showing is on screen it runs the
// update procedure (UpdateProcedure), which asks through this dialog for
// progress, boxes and the updater's start; when `update` has been started,
// the program ends. Requests to close the dialog are dropped while the
// update runs.
class TDownloadDialog final : public SkinnedDialog, private UpdateUi {
    Q_OBJECT
public:
    // The update works in the program directory given (with its trailing
    // "/") against the server given: the program passes the one it was
    // built for, tests their own.
    TDownloadDialog(QWidget* parent, std::string katalog, UpdateServer serwer);
    ~TDownloadDialog() override;

    QProgressBar* ProgressBar1;
    QToolButton* SpeedButton1;
    QLabel* KtoryPlikLabel;

    void FormActivate();
    void SpeedButton1Click();
    void TloRamkaClick();
    // True: the program goes on; false: `update` has been started and the program must end.
    bool Pobierz();
    // Steps of Pobierz (UpdateUi).
    void ScalSlowniki(const std::string& slownik, const std::string& pobrany) override;
    [[nodiscard]] std::string RozmiarPliku(const std::string& sciezka) const override;
    void PostepPobierania(Downloader& Sender, std::uint32_t Postep, std::uint32_t Rozmiar, bool& Anuluj);

    // How the manual download page is opened and how the program is ended;
    // tests put recorders here (never a real browser, never the real exit).
    void setPageOpener(std::function<void(const QUrl&)> opener);
    void setProgramEnder(std::function<void()> ender);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void activateOnceOnScreen(int proby);

    // UpdateUi
    void showFileLabel(const std::string& text) override;
    void progress(Downloader& sender, std::uint32_t soFar, std::uint32_t expected, bool& cancel) override;
    void tellUpToDate() override;
    bool confirmRestart() override;
    bool askManualDownload() override;
    void openPage(const std::string& url) override;
    void startUpdater(const std::string& directory) override;

    bool Anulowano = false;
    std::string katalog_;
    UpdateServer serwer_;
    bool trwaPobieranie_ = false;
    bool shownActivated_ = false;
    std::function<void(const QUrl&)> otworzStrone_;
    std::function<void()> zakonczProgram_;
};

extern TDownloadDialog* DownloadDialog;
