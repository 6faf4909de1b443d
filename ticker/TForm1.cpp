#include "ticker/TForm1.h"

#include "platform/AccessibleRole.h"
#include "platform/AppFiles.h"
#include "platform/AppFonts.h"
#include "platform/Application.h"
#include "platform/ApplicationPaths.h"
#include "platform/AutostartEntry.h"
#include "platform/DesktopSession.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "platform/PictureBox.h"
#include "platform/Timer.h"
#include "ticker/SelfUpdateSetting.h"
#include "ticker/SettingsFile.h"
#include "ticker/TPaintBox.h"
#include "ticker/TickerFrame.h"
#include "ticker/WordList.h"

#include "about/TOprogramieDialog.h"
#include "editor/TEdytorDialog.h"
#include "online_update/TDownloadDialog.h"
#include "settings_dialog/TKonfigDialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <mutex>

TForm1* Form1 = nullptr;

namespace {

constexpr int kDesignWidth = 446;

PictureBox* skinPiece(QWidget* parent, const char* name, const QRect& place, bool stretched = false)
{
    auto* piece = new PictureBox(parent);
    piece->setObjectName(QString::fromLatin1(name));
    piece->setSkin(QStringLiteral(":/skin/%1.png").arg(QString::fromLatin1(name)));
    piece->setStretched(stretched);
    piece->setGeometry(place);
    return piece;
}

} // namespace

TForm1::TForm1(const std::string& katalog)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Orlenta Vandra"));
    setFont(AppFonts::windowFont());
    setMinimumWidth(MinimumWidth);
    setMaximumWidth(MaximumWidth);
    setFixedHeight(Wysokosc);
    createSkin();
    createMenu();
    resize(kDesignWidth, Wysokosc);
    FormResize();
    Form1 = this;
    try {
        FormCreate(katalog);
    } catch (const std::exception& error) {
        // Later steps are skipped; the strip shows its skin without text.
        Application::reportError(QString::fromUtf8(error.what()));
    }
}

TForm1::~TForm1()
{
    // No frame may begin on the timer's thread while the window goes.
    Timer1->setOffThreadTick(nullptr);
    if (Form1 == this)
        Form1 = nullptr;
}

// What screen readers announce: the pictures by what they do, the paint box
// by the entries in view (set by each frame).
void TForm1::nazwijDlaCzytnikow()
{
    setAccessibleName(QStringLiteral("Orlenta Vandra"));
    setAccessibleRole(SkorkaMinim, QAccessible::Button, QStringLiteral("Minimalizuj"));
    setAccessibleRole(SkorkaZamknij, QAccessible::Button, QStringLiteral("Zamknij"));
    for (PictureBox* handle : {SkorkaLewe, SkorkaTlo, SkorkaSrodek})
        setAccessibleRole(handle, QAccessible::Graphic, QStringLiteral("Przesuń pasek"));
    setAccessibleRole(SkorkaPrawe, QAccessible::Graphic, QStringLiteral("Zmień szerokość paska"));
    setAccessibleRole(PaintBox1, QAccessible::StaticText, QString());
    setAccessibleRole(SpacjaImg, QAccessible::Graphic, QStringLiteral("Separator"));
}

void TForm1::createSkin()
{
    const int w = kDesignWidth;
    SkorkaLewe = skinPiece(this, "SkorkaLewe", QRect(1, 16, 21, 35));
    SkorkaTlo = skinPiece(this, "SkorkaTlo", QRect(22, 1, w - 44, 50), true);
    SkorkaSrodek = skinPiece(this, "SkorkaSrodek", QRect((w - 92) / 2, 1, 90, 50));
    SkorkaPrawe = skinPiece(this, "SkorkaPrawe", QRect(w - 22, 16, 21, 35));
    SkorkaPrawe->setCursor(Qt::SizeHorCursor);
    PaintBox1 = new TPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(16, 21, w - 44, 17);
    SkorkaMinim = skinPiece(this, "SkorkaMinim", QRect(1, 1, 21, 15));
    SkorkaMinim->setCursor(Qt::PointingHandCursor);
    SkorkaZamknij = skinPiece(this, "SkorkaZamknij", QRect(w - 22, 1, 21, 15));
    SkorkaZamknij->setCursor(Qt::PointingHandCursor);
    SpacjaImg = new PictureBox(this);
    SpacjaImg->setObjectName(QStringLiteral("SpacjaImg"));
    SpacjaImg->setSkin(QStringLiteral(":/skin/SpacjaImg.png"), true);
    SpacjaImg->setGeometry(72, 8, 14, 13);
    SpacjaImg->hide();
    nazwijDlaCzytnikow();

    Timer1 = new Timer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(60);
    connect(Timer1, &Timer::timeout, this, &TForm1::Timer1Timer);

    for (PictureBox* handle : {SkorkaLewe, SkorkaTlo, SkorkaSrodek}) {
        connect(handle, &PictureBox::pressed, this,
                [this, handle](Qt::MouseButton button) { FormMouseDown(handle, button); });
    }
    connect(SkorkaPrawe, &PictureBox::pressed, this, [this](Qt::MouseButton button) { SkorkaPraweMouseDown(button); });
    connect(SkorkaMinim, &PictureBox::clicked, this, &TForm1::SkorkaMinimClick);
    connect(SkorkaZamknij, &PictureBox::clicked, this, &TForm1::SkorkaZamknijClick);
}

void TForm1::createMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto item = [this](const char* name, const QString& caption, void (TForm1::*handler)()) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto separator = [this](const char* name) {
        QAction* action = PopupMenu1->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Edytujsownik1 = item("Edytujsownik1", QStringLiteral("Edytuj słownik"), &TForm1::Edytujsownik1Click);
    Konfiguracja1 = item("Konfiguracja1", QStringLiteral("Konfiguracja"), &TForm1::Konfiguracja1Click);
    Przywrkonfiguracjdomyln1 = item("Przywrkonfiguracjdomyln1", QStringLiteral("Konfiguracja domyślna"),
                                    &TForm1::Przywrkonfiguracjdomyln1Click);
    N1 = separator("N1");
    Pobierzsownik1 = item("Pobierzsownik1", QStringLiteral("Aktualizuj program"), &TForm1::Pobierzsownik1Click);
    N2 = separator("N2");
    Wyjd1 = item("Wyjd1", QStringLiteral("Wyjdź"), &TForm1::Wyjd1Click);
    N3 = separator("N3");
    Oprogramie1 = item("Oprogramie1", QStringLiteral("O programie"), &TForm1::Oprogramie1Click);
}

void TForm1::FormCreate(const std::string& katalog)
{
    // The folder of the program and its files.
    KatalogProgramu = katalog.empty() ? ApplicationPaths::applicationDirectory() : katalog;
    // Qt widgets repaint double-buffered already.
    // The paint box draws in the window's font; its retained surface starts empty.
    PaintBox1->setFont(font());
    // The height of a text is the font's line height.
    PozycjaY = (PaintBox1->height() - QFontMetrics(PaintBox1->font()).height()) / 2;
    // The window still has its design width here.
    PozycjaX = PaintBox1->width();
    // The settings file, or the first-run defaults where there is none.
    WczytajKonfiguracje();
    // The place is applied as it is, also off the visible screen.
    move(Ustawienia.Lewo, Ustawienia.Gora);
    requestedWidth_ = std::clamp(Ustawienia.Szerokosc, MinimumWidth, MaximumWidth);
    resize(requestedWidth_, Wysokosc);
    // A hidden window gets its resize event only when shown; lay out now.
    FormResize();
    // The ticker steps at the interval of the settings.
    Timer1->setInterval(Ustawienia.Interwal);
    // The word list beside the program.
    WczytajSlownik(KatalogProgramu + AppFiles::Dictionary);
    // The strip starts scrolling. Where events are handled under a lock,
    // frames are drawn on the timer's thread while no handler runs.
    if (Application::locksEvents())
        Timer1->setOffThreadTick([this] { return frameOffGuiThread(); });
    Timer1->setEnabled(true);
    // The caption differs from the application title by a trailing space.
    setWindowTitle(windowTitle() + u' ');
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TForm1::FormResize()
{
    const int w = width();
    SkorkaPrawe->move(w - SkorkaPrawe->width() - 1, SkorkaPrawe->y());
    SkorkaZamknij->move(SkorkaPrawe->x(), SkorkaZamknij->y());
    SkorkaTlo->resize(w - 2 * SkorkaPrawe->width() - 2, SkorkaTlo->height());
    SkorkaSrodek->move((w - (SkorkaSrodek->width() + 2)) / 2, SkorkaSrodek->y());
    PaintBox1->resize(SkorkaTlo->width(), PaintBox1->height());
}

void TForm1::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
}

void TForm1::FormMouseDown(PictureBox* Sender, Qt::MouseButton Button)
{
    // As a press on a caption bar would: the window system moves the window
    // until the button is released.
    if (Button == Qt::LeftButton)
        Sender->beginWindowMove();
}

void TForm1::SkorkaPraweMouseDown(Qt::MouseButton Button)
{
    if (Button == Qt::LeftButton)
        SkorkaPrawe->beginWindowResizeRight(MinimumWidth);
}

void TForm1::SkorkaMinimClick()
{
    showMinimized();
}

void TForm1::SkorkaZamknijClick()
{
    close();
}

void TForm1::Wyjd1Click()
{
    close();
}

void TForm1::contextMenuEvent(QContextMenuEvent* event)
{
    PopupMenu1->popup(event->globalPos());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::FormClose()
{
    Timer1->setEnabled(false);
    // A native Wayland compositor never says where the strip is: keep the
    // remembered place rather than store one it never had.
    if (DesktopSession::reportsWindowPlaces()) {
        Ustawienia.Lewo = x();
        Ustawienia.Gora = y();
    }
    Ustawienia.Szerokosc = width();
    // At a fractional scale the window system rounds device pixels, and the
    // width read back can be one pixel off the one we gave: keep ours.
    const qreal ratio = devicePixelRatioF();
    if (ratio != std::floor(ratio) && std::abs(width() - requestedWidth_) <= 1)
        Ustawienia.Szerokosc = requestedWidth_;
    if (!defaultsRestored_)
        ZapiszKonfiguracje(true);
}

void TForm1::WczytajKonfiguracje()
{
    if (SettingsFile::load(KatalogProgramu + AppFiles::Settings, Ustawienia))
        return;
    Ustawienia = TUstawienia::Domyslne();
    WstawDoAutostartu();
}

void TForm1::ZapiszKonfiguracje(bool Cicho)
{
    if (SettingsFile::save(KatalogProgramu + AppFiles::Settings, Ustawienia) || Cicho)
        return;
    MessageBoxes::show(BoxKind::Error,
                       QStringLiteral("Nie udało się zapisać ustawień. Plik może być tylko-do-odczytu."), BoxOk);
}

void TForm1::WstawDoAutostartu()
{
    const std::string program = ApplicationPaths::executablePath();
    AutostartEntry::create(program, ApplicationPaths::directoryOf(program));
}

void TForm1::UsunZAutoStartu()
{
    if (!AutostartEntry::remove())
        MessageBoxes::show(BoxKind::Warning, QStringLiteral("Nie udało się usunąć program z Autostartu"), BoxOk);
}

void TForm1::applySettings(const TUstawienia& changed)
{
    Ustawienia = changed;
    // A changed interval restarts the count, 0 stops the strip.
    Timer1->setInterval(Ustawienia.Interwal);
    if (Ustawienia.AutoStart != 0)
        WstawDoAutostartu();
    else
        UsunZAutoStartu();
    ZapiszKonfiguracje(false);
}

void TForm1::reloadWords()
{
    WczytajSlownik(KatalogProgramu + AppFiles::Dictionary);
    // The full repaint wipes the old texts off the strip.
    PaintBox1->clearAll();
    repaint();
}

void TForm1::Przywrkonfiguracjdomyln1Click()
{
    if (FileOps::deleteFile(KatalogProgramu + AppFiles::Settings)) {
        defaultsRestored_ = true;
        MessageBoxes::show(BoxKind::Information,
                           QStringLiteral("Przywrócono konfigurację domyślną.\r\nProszę uruchomić program ponownie."),
                           BoxOk);
    } else {
        MessageBoxes::show(
            BoxKind::Error,
            QStringLiteral(
                "Nie udało się przywrócić konfiguracji domyślnej.\r\nProszę ręcznie skasować plik \"konfig.cfg\"."),
            BoxOk);
    }
}

void TForm1::WczytajSlownik(const std::string& plik)
{
    loadWordList(*this, plik, Ustawienia.Kategoria.view(), [] {
        MessageBoxes::show(BoxKind::Error, QStringLiteral("Nie udało się odczytać bazy danych."), BoxOk);
    });
}

void TForm1::WyswietlSlowa()
{
    // A frame runs off the GUI thread only when the box has had no event
    // since the last frame here, so its separator is as it was then.
    if (PaintBox1->onGuiThread())
        PaintBox1->setSeparator(SpacjaImg->pictureFor(PaintBox1->pixelRatio()));
    PaintBox1->beginFrame();
    Ticker::WyswietlSlowa(*this, Ustawienia.Piksele, *PaintBox1);
    PaintBox1->endFrame();
    PaintBox1->showFrame(Ustawienia.Piksele);
}

void TForm1::Timer1Timer()
{
    WyswietlSlowa();
    // Frames go back to the timer's thread once they can, unless a handler
    // further out (a modal box's loop) still holds the event lock.
    if (PaintBox1->drawsOffGuiThread() && Application::handlerDepth() == 1)
        Timer1->resumeOffThread();
}

bool TForm1::frameOffGuiThread()
{
    const std::unique_lock handling(Application::eventLock(), std::try_to_lock);
    if (!handling.owns_lock() || !PaintBox1->drawsOffGuiThread())
        return false;
    if (Timer1->running())
        WyswietlSlowa();
    return true;
}

void TForm1::Edytujsownik1Click()
{
    EdytorDialog->Pokaz();
}

void TForm1::Konfiguracja1Click()
{
    KonfigDialog->Pokaz();
}

void TForm1::Pobierzsownik1Click()
{
    if (!selfUpdateBuiltIn()) {
        MessageBoxes::show(BoxKind::Information,
                           QStringLiteral("Aktualizacje programu przychodzą razem z pakietami systemu.\r\n"
                                          "Zainstaluj je menedżerem pakietów."),
                           BoxOk);
        return;
    }
    DownloadDialog->Pokaz();
}

void TForm1::Oprogramie1Click()
{
    OprogramieDialog->Pokaz();
}
