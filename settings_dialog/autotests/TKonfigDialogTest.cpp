// The settings dialog on its own: it works on a stand-in for the strip that
// holds a settings record and a category list and records what OK asks of it.
// How the main window carries out OK is tested with the main window.
#include "settings_dialog/TKonfigDialog.h"

#include "platform/AppFonts.h"
#include "platform/PictureBox.h"
#include "platform/testing/Contrast.h"
#include "platform/testing/TitleCentring.h"
#include "settings_dialog/Spinner.h"
#include "settings_dialog/StripControl.h"
#include "settings_dialog/autotests/KonfigDialogFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionButton>

#include <memory>

namespace {

// The strip as the dialog sees it.
class StripStandIn final : public StripControl {
public:
    // Hands the dialog whatever record the last applySettings stored, so a reopened dialog refills
    // from it.
    [[nodiscard]] const TUstawienia& settings() const override { return Ustawienia; }
    [[nodiscard]] const std::optional<std::vector<std::string>>& categories() const override { return Kategorie; }
    void applySettings(const TUstawienia& changed) override
    {
        Ustawienia = changed;
        // Each OK adds one record, so a test can count calls and check the fields of each.
        applied.push_back(changed);
    }
    // Only counted; the category list stays as the test set it.
    void reloadWords() override { ++reloads; }

    TUstawienia Ustawienia;
    std::optional<std::vector<std::string>> Kategorie;
    std::vector<TUstawienia> applied;
    int reloads = 0;
};

class KonfigDialogTest : public KonfigDialogFixture {
protected:
    void TearDown() override
    {
        // The base clears dialog_ first; deleting the parent then destroys the dialog with it, as
        // its Qt child.
        KonfigDialogFixture::TearDown();
        parent_.reset();
    }

    // The fixtures' record, changed as the test needs, then the dialog.
    void start(const std::function<void(TUstawienia&)>& change = {})
    {
        // Kategorie stays empty unless a test sets it before showing, in which case the box shows
        // the marker alone.
        strip_.Ustawienia = ustawieniaTestu(change);
        parent_ = std::make_unique<QWidget>();
        // Created hidden; a test shows it with otworz, and that showing fills it.
        dialog_ = new TKonfigDialog(parent_.get(), strip_);
        // Only message boxes raised after construction count.
        boxes_.clear();
    }

    StripStandIn strip_;
    std::unique_ptr<QWidget> parent_;
};

TEST_F(KonfigDialogTest, ControlsSitAtTheirPlacesWithTheirTexts)
{
    start();
    struct Control {
        const char* name;
        QRect place;
    };
    const Control controls[] = {
        {"TloRamka", {0, 0, 306, 314}},      {"Image1", {1, 1, 304, 33}},
        {"Image2", {0, 272, 306, 41}},       {"SpeedButton1", {232, 290, 65, 21}},
        {"SpeedButton2", {160, 290, 65, 21}}, {"GroupBox1", {8, 32, 289, 97}},
        {"PikseleEdit", {176, 24, 65, 22}},  {"UpDown1", {241, 24, 16, 22}},
        {"InterwalEdit", {176, 56, 65, 22}}, {"UpDown2", {241, 56, 16, 22}},
        {"GroupBox2", {8, 136, 289, 81}},    {"KategoriaCombo", {112, 32, 145, 24}},
        {"GroupBox3", {8, 224, 289, 49}},    {"AutoStartCheck", {32, 24, 233, 17}},
    };
    for (const Control& c : controls) {
        // findChild searches the whole tree, so controls inside the group boxes are found too;
        // their places are relative to their own box.
        auto* w = dialog_->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->geometry(), c.place) << c.name;
    }
    struct Label {
        QLabel* label;
        QPoint place;
        const char* text;
    };
    // The title may sit at most 1 px from the centre of the title bar.
    EXPECT_LE(titleOffCentre(*dialog_), 1);
    EXPECT_EQ(dialog_->NazwaOkna->y(), 2);
    EXPECT_EQ(dialog_->NazwaOkna->text(), QStringLiteral("KONFIGURACJA"));
    EXPECT_EQ(dialog_->NazwaOkna->font().family(), AppFonts::windowFont().family());
    EXPECT_EQ(dialog_->NazwaOkna->font().pixelSize(), 13);
    for (const Label& l : {Label{dialog_->Label1, {24, 26}, "Ilość pikseli przesunięcia"},
                           Label{dialog_->Label2, {86, 58}, "Interwał [ms]"},
                           Label{dialog_->Label3, {48, 34}, "Kategoria"}}) {
        EXPECT_EQ(l.label->pos(), l.place) << l.text;
        EXPECT_EQ(l.label->text(), QString::fromUtf8(l.text));
        EXPECT_EQ(l.label->font().family(), AppFonts::windowFont().family()) << l.text;
        EXPECT_EQ(l.label->font().pixelSize(), 13) << l.text;
    }
    EXPECT_EQ(dialog_->AutoStartCheck->font().family(), AppFonts::windowFont().family());
    EXPECT_EQ(dialog_->Label1->parentWidget(), dialog_->GroupBox1);
    EXPECT_EQ(dialog_->Label3->parentWidget(), dialog_->GroupBox2);
    EXPECT_EQ(dialog_->AutoStartCheck->parentWidget(), dialog_->GroupBox3);
    EXPECT_EQ(dialog_->GroupBox1->title(), QStringLiteral(" Przewijanie słów "));
    EXPECT_EQ(dialog_->GroupBox2->title(), QStringLiteral(" Wyświetlane słowa "));
    EXPECT_EQ(dialog_->GroupBox3->title(), QStringLiteral("Autostart"));
    EXPECT_EQ(dialog_->SpeedButton1->text(), QStringLiteral("Anuluj"));
    EXPECT_EQ(dialog_->SpeedButton2->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog_->AutoStartCheck->text(), QStringLiteral("Startuj przy uruchomieniu systemu"));
    EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("Konfiguracja"));
    EXPECT_EQ(dialog_->size(), QSize(306, 314));
    EXPECT_EQ(dialog_->PikseleEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog_->InterwalEdit->text(), QStringLiteral("0"));
    // No text runs under the control beside it or out of its own box.
    EXPECT_LE(dialog_->Label1->geometry().right(), dialog_->PikseleEdit->x());
    EXPECT_LE(dialog_->Label2->geometry().right(), dialog_->InterwalEdit->x());
    EXPECT_LE(dialog_->Label3->geometry().right(), dialog_->KategoriaCombo->x());
    QCheckBox* check = dialog_->AutoStartCheck;
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    // The checkbox caption must fit within the contents area the style gives it.
    EXPECT_LE(check->fontMetrics().horizontalAdvance(check->text()),
              check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width());
}

TEST_F(KonfigDialogTest, TabVisitsTheFourInputsAndButtonsNeverTakeFocus)
{
    start();
    QWidget* w = dialog_->PikseleEdit;
    std::vector<QWidget*> chain;
    for (int i = 0; i < 4; ++i) {
        chain.push_back(w);
        // Skips widgets that take no Tab focus or lie outside the dialog.
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !dialog_->isAncestorOf(w));
    }
    EXPECT_EQ(chain, (std::vector<QWidget*>{dialog_->PikseleEdit, dialog_->InterwalEdit, dialog_->KategoriaCombo,
                                            dialog_->AutoStartCheck}));
    // The fifth stop is PikseleEdit again, so the chain cycles through these four alone.
    EXPECT_EQ(w, dialog_->PikseleEdit) << "no other control takes the focus";
    // Every tool button, the spinner arrows included, must refuse focus.
    for (QToolButton* b : dialog_->findChildren<QToolButton*>())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->objectName().toStdString();
}

TEST_F(KonfigDialogTest, ShowingFillsFromTheRecord)
{
    start();
    // Set before showing, since the box is filled on show.
    strip_.Kategorie = kKategoriePliku;
    otworz();
    // 3, 1999, the checked autostart and the category come from the fixtures' konfig.cfg.
    EXPECT_EQ(dialog_->PikseleEdit->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog_->InterwalEdit->text(), QStringLiteral("1999"));
    EXPECT_EQ(pozycjeBoxu(), kPozycje);
    EXPECT_FALSE(dialog_->KategoriaCombo->isEditable());
    // The 16 px row height set through SizeHintRole reaches the popup's list view.
    EXPECT_EQ(dialog_->KategoriaCombo->view()->sizeHintForRow(0), 16);
    EXPECT_TRUE(dialog_->AutoStartCheck->isChecked());
    EXPECT_TRUE(dialog_->PikseleEdit->isReadOnly());
    EXPECT_TRUE(dialog_->InterwalEdit->isReadOnly());
}

TEST_F(KonfigDialogTest, ArrowKeysStepAndTypingChangesNothing)
{
    start([](TUstawienia& u) {
        u.Piksele = 1;
        u.Interwal = 150;
    });
    otworz();
    QTest::keyClick(dialog_->PikseleEdit, Qt::Key_Down);
    QTest::keyClick(dialog_->PikseleEdit, Qt::Key_Down);
    QTest::keyClicks(dialog_->PikseleEdit, QStringLiteral("57"));
    QTest::keyClick(dialog_->InterwalEdit, Qt::Key_Up);
    // 1 stepped down twice is 1 → 0 → 0, held at the minimum; the typed "57" is ignored by the
    // read-only edit.
    EXPECT_EQ(dialog_->PikseleEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog_->InterwalEdit->text(), QStringLiteral("151"));
    QTest::mouseClick(dialog_->UpDown2->downButton, Qt::LeftButton);
    // A short click, with no repeat, steps the interval once: 151 → 150.
    EXPECT_EQ(dialog_->InterwalEdit->text(), QStringLiteral("150"));
}

TEST_F(KonfigDialogTest, OkHandsTheStripTheChangedRecordAndAsksForAReloadOnlyOnAnotherCategory)
{
    start();
    strip_.Kategorie = kKategoriePliku;
    otworz();
    QTest::mouseClick(dialog_->UpDown1->upButton, Qt::LeftButton);
    dialog_->AutoStartCheck->setChecked(false);
    ok();
    EXPECT_FALSE(dialog_->isVisible());
    ASSERT_EQ(strip_.applied.size(), 1u);
    const TUstawienia& u = strip_.applied[0];
    // The up arrow took the step from 3 to 4.
    EXPECT_EQ(u.Piksele, 4);
    EXPECT_EQ(u.Interwal, 1999);
    EXPECT_EQ(u.AutoStart, 0);
    EXPECT_EQ(u.Kategoria.str(), "dom");
    // The place and width stay as the fixture record has them.
    EXPECT_EQ(u.Lewo, 321);
    EXPECT_EQ(u.Gora, 123);
    EXPECT_EQ(u.Szerokosc, 500);
    // The category is still "dom" as at filling, so no reload.
    EXPECT_EQ(strip_.reloads, 0);
    // Reopening refills from the record stored by the first OK.
    otworz();
    wybierz(cp("Owoce"));
    ok();
    ASSERT_EQ(strip_.applied.size(), 2u);
    EXPECT_EQ(strip_.applied[1].Kategoria.str(), "Owoce");
    // Another category gives the second OK's reload.
    EXPECT_EQ(strip_.reloads, 1);
}

} // namespace

// The toolkit's focus colour on the strip colour was 1.1:1: the focused
// control looked like the others.
TEST_F(KonfigDialogTest, FocusedControlStandsOutFromWhatWasThere)
{
    start();
    otworz();
    dialog_->activateWindow();
    // An active window, so the controls paint their focus as they would in use.
    QApplication::setActiveWindow(dialog_);
    for (QWidget* control : std::initializer_list<QWidget*>{dialog_->PikseleEdit, dialog_->InterwalEdit,
                                                            dialog_->KategoriaCombo, dialog_->AutoStartCheck}) {
        // Clears any focus first, so the image before shows no focused control.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        const QImage before = dialog_->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(control->hasFocus()) << control->objectName().toStdString();
        const QImage after = dialog_->grab().toImage();
        // The control's area grown by 3 px on each side, so a frame drawn around it counts.
        const QRect around(control->mapTo(dialog_, QPoint(-3, -3)), control->size() + QSize(6, 6));
        // The count pixelsStandingOut gives for that area must reach at least the control's width.
        EXPECT_GE(pixelsStandingOut(before, after, around), control->width()) << control->objectName().toStdString();
    }
}
