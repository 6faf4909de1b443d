/*
 * Tests TForm1 start-up, layout, popup menu, settings persistence, restoring the defaults and
 * autostart handling. Each test uses a temporary program directory and a temporary
 * XDG_CONFIG_HOME. The fixture writes an empty slownik.txt, so the form starts without words, and
 * records every message box, answering OK. Settings reach konfig.cfg through SettingsFile::save
 * and load. stored() builds a baseline record whose values tests look for again after closing or
 * restoring. Closing writes the settings unless a successful restore suppressed that, so several
 * tests depend on the order: construct, show, act, close.
 */
#include "platform/ApplicationPaths.h"
#include "platform/AutostartEntry.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "platform/PictureBox.h"
#include "platform/Timer.h"
#include "ticker/SettingsFile.h"
#include "ticker/TForm1.h"
#include "ticker/TPaintBox.h"

#include <gtest/gtest.h>

#include <climits>

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdlib>
#include <sys/stat.h>

namespace {

const std::string kData = SLOWNIK_TEST_DATA;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
        // An empty dictionary loads without a word.
        FileOps::writeAtomically(dir() + "slownik.txt", "");
        // Records each box and answers OK, so no box blocks.
        MessageBoxes::setResponder([this](const BoxRecord& box) {
            boxes_.push_back(box);
            return BoxOk;
        });
    }
    void TearDown() override { MessageBoxes::setResponder({}); }

    [[nodiscard]] std::string dir() const { return app_.path().toStdString() + "/"; }
    [[nodiscard]] std::string konfig() const { return dir() + "konfig.cfg"; }
    // The desktop entry the form is expected to create in the autostart folder of the temporary
    // config directory.
    [[nodiscard]] std::string autostart() const
    {
        return config_.path().toStdString() + "/autostart/Orlenta Vandra.desktop";
    }
    void putKonfig(const TUstawienia& u) const { ASSERT_TRUE(SettingsFile::save(konfig(), u)); }
    // EXPECT rather than ASSERT, so a failed load is reported and a default-constructed record
    // comes back.
    [[nodiscard]] TUstawienia savedKonfig() const
    {
        TUstawienia u;
        EXPECT_TRUE(SettingsFile::load(konfig(), u));
        return u;
    }

    QTemporaryDir config_;
    QTemporaryDir app_;
    std::vector<BoxRecord> boxes_;
};

// Baseline record: step 1, interval 50, place (10,20), category "dom", autostart off; only the
// width varies.
TUstawienia stored(int width)
{
    TUstawienia u;
    u.Piksele = 1;
    u.Interwal = 50;
    u.Lewo = 10;
    u.Gora = 20;
    u.Szerokosc = width;
    u.Kategoria = "dom";
    u.AutoStart = 0;
    return u;
}

} // namespace

// Expected x of the right piece and close button, background width and middle-piece x for one
// window width. The rows follow prawe = width − 22, tlo = width − 44 and srodek = (width − 92) /
// 2; for example, 446 gives 424, 402 and 177.
struct LayoutRow {
    int width;
    int prawe;
    int tlo;
    int srodek;
};

class LayoutRows : public ::testing::TestWithParam<LayoutRow> {};

// A plain parameterised test, so it sets up its own directories and empty dictionary rather than
// using MainWindowTest.
TEST_P(LayoutRows, PiecesFollowTheWidth)
{
    QTemporaryDir app;
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    FileOps::writeAtomically(app.path().toStdString() + "/slownik.txt", "");
    TForm1 form(app.path().toStdString() + "/");
    form.show();
    form.resize(GetParam().width, TForm1::Wysokosc);
    const auto& r = GetParam();
    EXPECT_EQ(form.SkorkaPrawe->x(), r.prawe);
    EXPECT_EQ(form.SkorkaZamknij->x(), r.prawe);
    EXPECT_EQ(form.SkorkaTlo->width(), r.tlo);
    EXPECT_EQ(form.SkorkaSrodek->x(), r.srodek);
    EXPECT_EQ(form.PaintBox1->width(), r.tlo);
    // The paint box stays at (16,21), 17 high, and its width follows the background.
    EXPECT_EQ(form.PaintBox1->geometry(), QRect(16, 21, r.tlo, 17));
    EXPECT_EQ(form.SkorkaLewe->geometry(), QRect(1, 16, 21, 35));
    EXPECT_EQ(form.SkorkaMinim->geometry(), QRect(1, 1, 21, 15));
}

INSTANTIATE_TEST_SUITE_P(TForm1, LayoutRows,
                         ::testing::Values(LayoutRow{446, 424, 402, 177}, LayoutRow{350, 328, 306, 129},
                                           LayoutRow{140, 118, 96, 24}),
                         [](const auto& info) { return "width" + std::to_string(info.param.width); });

// A hand-edited width of 2^31 - 1 gives the widest strip, not a window and a
// ticker surface of gigabytes.
TEST_F(MainWindowTest, HugeRememberedWidthIsCapped)
{
    // A width of INT32_MAX read from the file is clamped to MaximumWidth.
    putKonfig(stored(INT32_MAX));
    TForm1 form(dir());
    EXPECT_EQ(form.width(), TForm1::MaximumWidth);
    form.WyswietlSlowa();
    // 4 << 20 bytes, that is 4 MiB, bounds the surface one frame allocates.
    EXPECT_LT(form.PaintBox1->surface().sizeInBytes(), qsizetype{4} << 20);
}

TEST_F(MainWindowTest, FirstRunAppliesTheDefaultsAndCreatesTheAutostartEntry)
{
    TForm1 form(dir());
    const auto& u = form.Ustawienia;
    EXPECT_EQ(u.Piksele, 2);
    EXPECT_EQ(u.Interwal, 120);
    EXPECT_EQ(u.Lewo, 200);
    EXPECT_EQ(u.Gora, 200);
    EXPECT_EQ(u.Szerokosc, 350);
    EXPECT_EQ(u.Kategoria.str(), "*wszystkie");
    EXPECT_TRUE(u.autoStart());
    EXPECT_EQ(form.pos(), QPoint(200, 200));
    EXPECT_EQ(form.size(), QSize(350, 52));
    // 350 − 44, matching the layout rows.
    EXPECT_EQ(form.PaintBox1->width(), 306);
    // The first entry enters from beyond the paint box's right edge.
    EXPECT_EQ(form.PozycjaX, 402);
    EXPECT_EQ(form.Timer1->interval(), 120);
    EXPECT_TRUE(form.Timer1->running());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Orlenta Vandra "));
    // The Exec line carries the executable path in quotes.
    EXPECT_EQ(FileOps::readAll(autostart()).find("Exec=\"" + ApplicationPaths::executablePath() + "\"\n") !=
                  std::string::npos,
              true);
    EXPECT_FALSE(FileOps::fileSize(konfig()).has_value());
    EXPECT_TRUE(boxes_.empty());
}

// An empty file loads as an all-zero record: no defaults and no autostart entry. The width is
// clamped up to MinimumWidth, giving the 96-pixel paint box of the 140 layout row, and a zero
// interval leaves the timer stopped.
TEST_F(MainWindowTest, EmptySettingsFileLeavesEverythingZeroWithoutDefaults)
{
    FileOps::writeAtomically(konfig(), "");
    TForm1 form(dir());
    EXPECT_EQ(form.Ustawienia.obraz(), TUstawienia::Obraz{});
    EXPECT_FALSE(FileOps::fileSize(autostart()).has_value());
    EXPECT_EQ(form.width(), TForm1::MinimumWidth);
    EXPECT_EQ(form.PaintBox1->width(), 96);
    EXPECT_FALSE(form.Timer1->running());
}

TEST_F(MainWindowTest, RememberedPlaceAndWidthAreApplied)
{
    putKonfig(stored(500));
    TForm1 form(dir());
    EXPECT_EQ(form.geometry(), QRect(10, 20, 500, 52));
    EXPECT_EQ(form.Timer1->interval(), 50);
    // The same 402 as at width 350, so the start place does not depend on the width.
    EXPECT_EQ(form.PozycjaX, 402);
}

TEST_F(MainWindowTest, PopupMenuHoldsItsItemsInOrder)
{
    TForm1 form(dir());
    QStringList items;
    for (QAction* a : form.PopupMenu1->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text()) + u'|' + a->objectName();
    EXPECT_EQ(items, (QStringList{QStringLiteral("Edytuj słownik|Edytujsownik1"), QStringLiteral("Konfiguracja|Konfiguracja1"),
                                  QStringLiteral("Konfiguracja domyślna|Przywrkonfiguracjdomyln1"),
                                  QStringLiteral("-|N1"), QStringLiteral("Aktualizuj program|Pobierzsownik1"),
                                  QStringLiteral("-|N2"), QStringLiteral("Wyjdź|Wyjd1"), QStringLiteral("-|N3"),
                                  QStringLiteral("O programie|Oprogramie1")}));
}

TEST_F(MainWindowTest, ClosingByTheMenuOrTheCloseButtonSavesPlaceAndWidth)
{
    // Each pass rewrites konfig.cfg, so the second closing path cannot pass on what the first
    // saved.
    for (const bool byMenu : {true, false}) {
        putKonfig(stored(400));
        TForm1 form(dir());
        form.show();
        form.move(300, 250);
        form.resize(512, TForm1::Wysokosc);
        if (byMenu)
            form.Wyjd1->trigger();
        else
            form.SkorkaZamknijClick();
        EXPECT_FALSE(form.Timer1->running());
        const TUstawienia u = savedKonfig();
        // Compared with form.x() and form.y() rather than 300 and 250, since the window system may
        // adjust the place; the step and category must survive unchanged.
        EXPECT_EQ(u.Lewo, form.x());
        EXPECT_EQ(u.Gora, form.y());
        EXPECT_EQ(u.Szerokosc, 512);
        EXPECT_EQ(u.Piksele, 1);
        EXPECT_EQ(u.Kategoria.str(), "dom");
    }
    EXPECT_TRUE(boxes_.empty());
}

// A successful restore deletes konfig.cfg and stops the save at closing, while the record in
// memory keeps width 400.
TEST_F(MainWindowTest, RestoringTheDefaultsSuppressesTheSaveAtClosing)
{
    putKonfig(stored(400));
    TForm1 form(dir());
    form.show();
    form.Przywrkonfiguracjdomyln1->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Przywrócono konfigurację domyślną.\r\nProszę uruchomić program ponownie."));
    EXPECT_EQ(boxes_[0].buttons, BoxOk);
    EXPECT_FALSE(FileOps::fileSize(konfig()).has_value());
    // The record in memory is untouched.
    EXPECT_EQ(form.Ustawienia.Szerokosc, 400);
    form.close();
    EXPECT_FALSE(FileOps::fileSize(konfig()).has_value());
}

// An explicit save after a restore still writes. Closing later does not overwrite it, so Lewo
// stays 10 despite the move to 600.
TEST_F(MainWindowTest, SettingsSavedAfterARestoreAreNotOverwrittenAtClosing)
{
    putKonfig(stored(400));
    TForm1 form(dir());
    form.show();
    form.Przywrkonfiguracjdomyln1->trigger();
    form.Ustawienia.Piksele = 5;
    form.ZapiszKonfiguracje(false);
    form.move(600, 600);
    form.close();
    const TUstawienia u = savedKonfig();
    EXPECT_EQ(u.Piksele, 5);
    EXPECT_EQ(u.Lewo, 10);
}

const QString kRestoreFailed = QStringLiteral("Nie udało się przywrócić konfiguracji domyślnej.\r\n"
                                             "Proszę ręcznie skasować plik \"konfig.cfg\".");

// Restoring with no konfig.cfg shows the error, and the save at closing still happens.
TEST_F(MainWindowTest, RestoreWithoutASettingsFileShowsTheErrorAndChangesNothing)
{
    TForm1 form(dir());
    form.show();
    form.Przywrkonfiguracjdomyln1Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].text, kRestoreFailed);
    form.close();
    EXPECT_TRUE(FileOps::fileSize(konfig()).has_value());
}

TEST_F(MainWindowTest, PaintBoxTellsScreenReadersTheEntriesInView)
{
    // One entry in category "dom", matching the baseline's category.
    FileOps::writeAtomically(dir() + "slownik.txt", "\"dog\";\"pies\";\"dom\"\r\n");
    putKonfig(stored(400));
    TForm1 form(dir());
    form.show();
    // Drives frames by hand, at most 400, until the paint box names what is in view.
    for (int frame = 0; frame < 400 && form.PaintBox1->accessibleName().isEmpty(); ++frame)
        form.Timer1Timer();
    // Polish text, "- ", then the English text.
    EXPECT_EQ(form.PaintBox1->accessibleName(), QStringLiteral("pies- dog"));
    EXPECT_EQ(form.SkorkaZamknij->accessibleName(), QStringLiteral("Zamknij"));
    EXPECT_EQ(form.SkorkaMinim->accessibleName(), QStringLiteral("Minimalizuj"));
}

TEST_F(MainWindowTest, ReadOnlyFilesAreNeitherRestoredNorRemoved)
{
    putKonfig(stored(400));
    ::chmod(konfig().c_str(), 0444);
    TForm1 form(dir());
    form.WstawDoAutostartu();
    const std::string entry = AutostartEntry::entryPath();
    ASSERT_EQ(::chmod(entry.c_str(), 0444), 0);
    form.Przywrkonfiguracjdomyln1Click();
    form.UsunZAutoStartu();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].text, kRestoreFailed);
    EXPECT_EQ(boxes_[1].kind, BoxKind::Warning);
    EXPECT_EQ(boxes_[1].text, QStringLiteral("Nie udało się usunąć program z Autostartu"));
    // konfig.cfg keeps the 72 bytes that were saved.
    EXPECT_EQ(FileOps::fileSize(konfig()), 72);
    EXPECT_TRUE(FileOps::fileSize(entry).has_value());
}

TEST_F(MainWindowTest, ReadOnlySettingsFileFailsLoudlyOnlyWhenAsked)
{
    putKonfig(stored(400));
    ::chmod(konfig().c_str(), 0444);
    TForm1 form(dir());
    EXPECT_EQ(form.Ustawienia.Szerokosc, 400);
    // true keeps a failed save silent; false reports it in an error box.
    form.ZapiszKonfiguracje(true);
    EXPECT_TRUE(boxes_.empty());
    form.ZapiszKonfiguracje(false);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Nie udało się zapisać ustawień. Plik może być tylko-do-odczytu."));
}

TEST_F(MainWindowTest, RemovingAMissingAutostartEntryWarns)
{
    putKonfig(stored(400));
    TForm1 form(dir());
    // Removing an entry that does not exist warns once.
    form.UsunZAutoStartu();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Nie udało się usunąć program z Autostartu"));
    // Inserting twice and then removing adds no box, so insertion can be repeated and one removal
    // succeeds.
    form.WstawDoAutostartu();
    form.WstawDoAutostartu();
    form.UsunZAutoStartu();
    EXPECT_EQ(boxes_.size(), 1u);
}
