// The settings dialog working on the real main window in a program
// directory made from the settings dialog's fixtures: what OK does to the
// strip's timer, word list and surface, to konfig.cfg and to the autostart
// entry (under a temporary XDG_CONFIG_HOME), message boxes answered and
// recorded.
#include "settings_dialog/TKonfigDialog.h"

#include "platform/AutostartEntry.h"
#include "platform/FileOps.h"
#include "platform/Timer.h"
#include "settings_dialog/Spinner.h"
#include "settings_dialog/autotests/KonfigDialogFixture.h"
#include "ticker/SettingsFile.h"
#include "ticker/TForm1.h"
#include "ticker/TPaintBox.h"

#include <QCheckBox>
#include <QLineEdit>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Builds on KonfigDialogFixture for the program directory, the dialog pointer, the recorded boxes
// and the open, choose and OK helpers. It adds the real main window, so OK acts on a live strip.
class KonfigDialogOnStripTest : public KonfigDialogFixture {
protected:
    void TearDown() override
    {
        // The base fixture tears down while the main window still exists; the window is destroyed
        // last.
        KonfigDialogFixture::TearDown();
        form_.reset();
    }

    // konfig.cfg of the fixtures, changed as the test needs, then the program's windows.
    void start(const std::function<void(TUstawienia&)>& change = {})
    {
        // The settings are saved before the window is built, so the window starts from them.
        ASSERT_TRUE(SettingsFile::save(konfig(), ustawieniaTestu(change)));
        form_ = std::make_unique<TForm1>(katalog_);
        // Shown, so that the strip's paint box has its surface.
        form_->show();
        dialog_ = new TKonfigDialog(form_.get(), *form_);
        // Boxes raised while the window started are dropped, so a test sees only those from the
        // dialog.
        boxes_.clear();
    }

    std::string konfig() const { return katalog_ + "konfig.cfg"; }

    // Reads konfig.cfg back from disk, so a test checks what OK stored and not only the in-memory
    // settings.
    TUstawienia zapisane() const
    {
        TUstawienia u;
        u.loadImage(FileOps::readAll(konfig()));
        return u;
    }

    // Marks the strip's retained surface, so a test can tell whether OK wiped it.
    void pomalujPasek()
    {
        form_->PaintBox1->surface().fill(Qt::red);
    }
    bool pasekWyczyszczony() const
    {
        const QImage& s = form_->PaintBox1->surface();
        // A null surface records a failure, and with no pixels to scan the helper then returns
        // true.
        EXPECT_FALSE(s.isNull());
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                if (qAlpha(s.pixel(x, y)) != 0)
                    return false;
        return true;
    }

    // OK on the default settings after choosing each of `kategorie` in turn,
    // with the strip's category list and surface marked beforehand, so that
    // a test can tell whether OK reloaded the list and wiped the strip.
    void okAfterChoosing(std::initializer_list<std::string> kategorie)
    {
        start();
        // A sentinel list, so a reload shows up as the file's categories replacing it.
        form_->Kategorie = wartownik();
        otworz();
        for (const std::string& kategoria : kategorie)
            wybierz(kategoria);
        pomalujPasek();
        ok();
    }

    std::unique_ptr<TForm1> form_;
};

TEST_F(KonfigDialogOnStripTest, CategoryDifferingInCaseSelectsTheItemAndStoresItsSpellingWithoutReload)
{
    start(); // the record holds "Dom", the list "dom"
    form_->Kategorie = wartownik();
    otworz();
    EXPECT_EQ(dialog_->KategoriaCombo->currentText(), QStringLiteral("dom"));
    EXPECT_EQ(dialog_->PoczatkowaKategoria, "dom");
    pomalujPasek();
    ok();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(form_->Ustawienia.Kategoria.str(), "dom");
    const auto plik = FileOps::readAll(konfig());
    // At offset 20 the record holds the category as a length byte, 3, followed by its letters.
    EXPECT_EQ(plik.substr(20, 4), std::string("\x03" "dom"));
    // The bytes behind the length keep what the loaded file held.
    EXPECT_EQ(plik.substr(24, 8), std::string(" i ogr\xf3" "d"));
    // The sentinel list and the red strip remain, because a category equal but for case does not
    // count as a change.
    EXPECT_EQ(form_->Kategorie, wartownik());
    EXPECT_FALSE(pasekWyczyszczony());
}

TEST_F(KonfigDialogOnStripTest, OkWithNothingChangedRewritesSettingsAndEntryButDoesNotReload)
{
    start([](TUstawienia& u) { u.Kategoria = "*wszystkie"; });
    const std::string przed = FileOps::readAll(konfig());
    form_->Kategorie = wartownik();
    // The file is deleted and no autostart entry exists, so their reappearing proves OK writes
    // both even when nothing changed.
    ASSERT_TRUE(FileOps::deleteFile(konfig()));
    ASSERT_FALSE(fs::exists(AutostartEntry::entryPath()));
    otworz();
    pomalujPasek();
    ok();
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(FileOps::readAll(konfig()), przed);
    EXPECT_TRUE(fs::exists(AutostartEntry::entryPath()));
    EXPECT_EQ(form_->Kategorie, wartownik());
    EXPECT_FALSE(pasekWyczyszczony());
}

TEST_F(KonfigDialogOnStripTest, CategoryChangedAndChangedBackDoesNotReload)
{
    // After choosing another category and then the starting one again, the choice equals the
    // start, so no reload happens.
    okAfterChoosing({cp("Owoce"), cp("dom")});
    EXPECT_EQ(form_->Kategorie, wartownik());
    EXPECT_FALSE(pasekWyczyszczony());
}

TEST_F(KonfigDialogOnStripTest, OtherCategoryReloadsAndWipesTheStrip)
{
    okAfterChoosing({cp("Owoce")});
    EXPECT_EQ(form_->Ustawienia.Kategoria.str(), "Owoce");
    EXPECT_TRUE(pasekWyczyszczony());
    EXPECT_EQ(form_->Kategorie, kKategoriePliku);
    // Reloading the chosen category gives one word, "apple", and restarts the strip at the first
    // word.
    ASSERT_EQ(form_->LiczbaSlow, 1);
    EXPECT_EQ(form_->Slowa[0].Angielski.str(), "apple");
    EXPECT_EQ(form_->PierwszeSlowo, 0);
}

TEST_F(KonfigDialogOnStripTest, LongCategoryStoresFirstFiftyAndReloadsToEmptyList)
{
    // kDluga is longer than 50: the first 50 are kept in memory and on disk, and that category has
    // no words, so the reload gives an empty list.
    okAfterChoosing({kDluga});
    EXPECT_EQ(form_->Ustawienia.Kategoria.str(), kDluga.substr(0, 50));
    EXPECT_EQ(zapisane().Kategoria.str(), kDluga.substr(0, 50));
    EXPECT_TRUE(pasekWyczyszczony());
    EXPECT_EQ(form_->Kategorie, kKategoriePliku);
    EXPECT_EQ(form_->LiczbaSlow, 0);
}

TEST_F(KonfigDialogOnStripTest, CategoryNotAmongItemsOpensEmptyAndStoresEmptyWithoutReload)
{
    start([](TUstawienia& u) { u.Kategoria = kDluga; }); // cut to 50: no item equals it
    form_->Kategorie = wartownik();
    otworz();
    // No item matches, so the box has no current item and empty text; OK then stores an empty
    // category.
    EXPECT_EQ(dialog_->KategoriaCombo->currentIndex(), -1);
    EXPECT_EQ(dialog_->KategoriaCombo->currentText(), QString());
    pomalujPasek();
    ok();
    EXPECT_EQ(form_->Ustawienia.Kategoria.str(), "");
    EXPECT_EQ(zapisane().Kategoria.str(), "");
    EXPECT_FALSE(pasekWyczyszczony());
}

TEST_F(KonfigDialogOnStripTest, WithoutCategoryListTheBoxOffersTheMarkerAlone)
{
    start([](TUstawienia& u) { u.Kategoria = "*WSZYSTKIE"; });
    // With no category list, the box offers only the lowercase marker, and that spelling is stored
    // even though the record held it in capitals.
    form_->Kategorie.reset();
    otworz();
    EXPECT_EQ(pozycjeBoxu(), std::vector<std::string>{"*wszystkie"});
    EXPECT_EQ(dialog_->KategoriaCombo->currentText(), QStringLiteral("*wszystkie"));
    EXPECT_EQ(dialog_->PikseleEdit->text(), QStringLiteral("3"));
    ok();
    EXPECT_EQ(zapisane().Kategoria.str(), "*wszystkie");
}

TEST_F(KonfigDialogOnStripTest, SpinnersStopAtTheirEnds)
{
    start([](TUstawienia& u) {
        u.Piksele = 99;
        u.Interwal = 1999;
    });
    otworz();
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(dialog_->UpDown1->upButton, Qt::LeftButton);
        QTest::mouseClick(dialog_->UpDown2->upButton, Qt::LeftButton);
    }
    EXPECT_EQ(dialog_->PikseleEdit->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog_->InterwalEdit->text(), QStringLiteral("2000"));
    ok();
    EXPECT_EQ(form_->Ustawienia.Piksele, 100);
    EXPECT_EQ(form_->Ustawienia.Interwal, 2000);
    EXPECT_EQ(zapisane().Interwal, 2000);
    // The timer's interval follows the stored setting.
    EXPECT_EQ(form_->Timer1->interval(), 2000);
}

TEST_F(KonfigDialogOnStripTest, IntervalZeroStopsTheStripAndAnotherStartsIt)
{
    start([](TUstawienia& u) { u.Interwal = 1; });
    ASSERT_TRUE(form_->Timer1->running());
    otworz();
    // From 1 one click down gives 0, which stops the timer; one click up later restarts it at 1.
    QTest::mouseClick(dialog_->UpDown2->downButton, Qt::LeftButton);
    ok();
    EXPECT_EQ(form_->Timer1->interval(), 0);
    EXPECT_FALSE(form_->Timer1->running());
    otworz();
    QTest::mouseClick(dialog_->UpDown2->upButton, Qt::LeftButton);
    ok();
    EXPECT_EQ(form_->Timer1->interval(), 1);
    EXPECT_TRUE(form_->Timer1->running());
}

TEST_F(KonfigDialogOnStripTest, StepsRunInOrderAndReadOnlySettingsGiveErrorBoxYetClose)
{
    start();
    // A read-only konfig.cfg makes the settings save fail.
    ASSERT_EQ(::chmod(konfig().c_str(), 0444), 0);
    const std::string przed = FileOps::readAll(konfig());
    otworz();
    QTest::mouseClick(dialog_->UpDown2->downButton, Qt::LeftButton); // 1998
    // Clearing the box with no entry present makes the delete step fail with a warning.
    dialog_->AutoStartCheck->setChecked(false);                      // there is no entry to delete
    std::vector<int> interwalPrzyBoksie;
    // Called as each box is answered, so it captures the timer's interval at that moment.
    onBox_ = [&](const BoxRecord&) { interwalPrzyBoksie.push_back(form_->Timer1->interval()); };
    ok();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Warning);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Nie udało się usunąć program z Autostartu"));
    EXPECT_EQ(boxes_[1].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[1].text, QStringLiteral("Nie udało się zapisać ustawień. Plik może być tylko-do-odczytu."));
    EXPECT_EQ(boxes_[1].buttons, BoxOk);
    // The warning comes before the error, and the timer already holds 1998 at both.
    EXPECT_EQ(interwalPrzyBoksie, (std::vector<int>{1998, 1998})) << "the timer is set before the boxes";
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(FileOps::readAll(konfig()), przed);
    // The file stays untouched, yet the in-memory settings take the new values and the dialog
    // closes.
    EXPECT_EQ(form_->Ustawienia.Interwal, 1998);
    EXPECT_EQ(form_->Ustawienia.AutoStart, 0);
}

TEST_F(KonfigDialogOnStripTest, TickedBoxReplacesTheEntryClearedBoxDeletesIt)
{
    start();
    otworz();
    // The first OK runs with the box ticked by default and creates the entry. The second clears
    // the box and deletes it with no box shown.
    ok();
    ASSERT_TRUE(fs::exists(AutostartEntry::entryPath()));
    otworz();
    dialog_->AutoStartCheck->setChecked(false);
    ok();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(fs::exists(AutostartEntry::entryPath()));
    EXPECT_EQ(zapisane().AutoStart, 0);
}

TEST_F(KonfigDialogOnStripTest, GeometryFieldsAreNeverTouched)
{
    start();
    form_->Kategorie = kKategoriePliku;
    // The window is moved and widened before OK, yet the stored geometry keeps the loaded 321, 123
    // and 500. Piksele shows only the spinner's one click, 3 to 4.
    form_->move(40, 50);
    form_->resize(700, form_->height());
    otworz();
    QTest::mouseClick(dialog_->UpDown1->upButton, Qt::LeftButton);
    wybierz(cp("Owoce"));
    ok();
    for (const TUstawienia& u : {form_->Ustawienia, zapisane()}) {
        EXPECT_EQ(u.Lewo, 321);
        EXPECT_EQ(u.Gora, 123);
        EXPECT_EQ(u.Szerokosc, 500);
        EXPECT_EQ(u.Piksele, 4);
    }
}

TEST_F(KonfigDialogOnStripTest, CancelChangesNothingAndNextShowingRefills)
{
    start();
    form_->Kategorie = kKategoriePliku;
    const std::string przed = FileOps::readAll(konfig());
    otworz();
    QTest::mouseClick(dialog_->UpDown1->upButton, Qt::LeftButton);
    wybierz(cp("Owoce"));
    dialog_->AutoStartCheck->setChecked(false);
    // SpeedButton1 closes the dialog without applying anything: the file, the settings and the
    // missing autostart entry stay as they were.
    QTest::mouseClick(dialog_->SpeedButton1, Qt::LeftButton);
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(FileOps::readAll(konfig()), przed);
    EXPECT_EQ(form_->Ustawienia.Piksele, 3);
    EXPECT_FALSE(fs::exists(AutostartEntry::entryPath()));
    // Showing the dialog again refills its fields from the settings, so the cancelled edits are
    // gone.
    otworz();
    EXPECT_EQ(dialog_->PikseleEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog_->KategoriaCombo->currentText(), QStringLiteral("dom"));
    EXPECT_TRUE(dialog_->AutoStartCheck->isChecked());
}

TEST_F(KonfigDialogOnStripTest, EnterAndEscapeDoNothing)
{
    start();
    const std::string przed = FileOps::readAll(konfig());
    otworz();
    // Return and Escape go to the dialog itself, to an edit field and to the check box; none of
    // them closes it or saves.
    for (QWidget* w : {static_cast<QWidget*>(dialog_), static_cast<QWidget*>(dialog_->PikseleEdit),
                       static_cast<QWidget*>(dialog_->AutoStartCheck)}) {
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClick(w, Qt::Key_Escape);
    }
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(FileOps::readAll(konfig()), przed);
}

} // namespace
