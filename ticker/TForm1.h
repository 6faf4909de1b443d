#pragma once

#include "settings_dialog/StripControl.h"
#include "ticker/TUstawienia.h"
#include "ticker/WordListState.h"

#include <QWidget>

#include <string>

class PictureBox;
class QAction;
class QMenu;
class TPaintBox;
class Timer;

// The main window: the borderless, always-on-top strip with its skin, the
// ticker's paint box and timer, and the popup menu. It owns the settings,
// the word list and the program directory; the dialogs get the directory
// when they are made, and the settings dialog works on the strip through
// StripControl.
class TForm1 final : public QWidget, public WordListState, public StripControl {
    Q_OBJECT
public:
    // The program directory is the executable's; tests may name another.
    explicit TForm1(const std::string& katalog = {});
    ~TForm1() override;

    TUstawienia Ustawienia;
    std::string KatalogProgramu;

    PictureBox* SkorkaLewe;
    PictureBox* SkorkaTlo;
    PictureBox* SkorkaSrodek;
    PictureBox* SkorkaPrawe;
    TPaintBox* PaintBox1;
    PictureBox* SkorkaMinim;
    PictureBox* SkorkaZamknij;
    PictureBox* SpacjaImg;
    Timer* Timer1;
    QMenu* PopupMenu1;
    QAction* Edytujsownik1;
    QAction* Konfiguracja1;
    QAction* Przywrkonfiguracjdomyln1;
    QAction* N1;
    QAction* Pobierzsownik1;
    QAction* N2;
    QAction* Wyjd1;
    QAction* N3;
    QAction* Oprogramie1;

    void WczytajKonfiguracje();
    void ZapiszKonfiguracje(bool Cicho);
    void WstawDoAutostartu();
    void UsunZAutoStartu();
    void WczytajSlownik(const std::string& plik);
    void WyswietlSlowa();

    // StripControl
    [[nodiscard]] const TUstawienia& settings() const override { return Ustawienia; }
    [[nodiscard]] const std::optional<std::vector<std::string>>& categories() const override { return Kategorie; }
    void applySettings(const TUstawienia& changed) override;
    void reloadWords() override;

    static constexpr int MinimumWidth = 140;
    // A hand-edited width beyond any screen must not cost a window of
    // gigabytes: twice this still fits the X protocol's coordinates.
    static constexpr int MaximumWidth = 16383;
    static constexpr int Wysokosc = 52;

    // A press on one of the skin pieces that move the window.
    void FormMouseDown(PictureBox* Sender, Qt::MouseButton Button);
    void SkorkaPraweMouseDown(Qt::MouseButton Button);
    void SkorkaMinimClick();
    void SkorkaZamknijClick();
    void Edytujsownik1Click();
    void Konfiguracja1Click();
    void Przywrkonfiguracjdomyln1Click();
    void Pobierzsownik1Click();
    void Wyjd1Click();
    void Oprogramie1Click();
    void Timer1Timer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate(const std::string& katalog);
    // A tick of Timer1 on its own thread: the frame, unless an event handler
    // runs or the paint box needs the GUI thread for it.
    bool frameOffGuiThread();
    void FormResize();
    void FormClose();
    void createSkin();
    void nazwijDlaCzytnikow();
    void createMenu();

    // Whether a restore of the default settings succeeded in this run.
    bool defaultsRestored_ = false;
    // The width given to the window at creation.
    int requestedWidth_ = 0;
};

extern TForm1* Form1;
