/*
 * Builds the settings dialog at fixed pixel places: three framed groups, two spinner-driven edits,
 * a category box and an autostart check. Each showing by the program refills the controls from the
 * StripControl through FormActivate. OK copies the strip's current record, puts the edited fields
 * into it, hands it to applySettings, and calls reloadWords only when the selected category's
 * bytes differ from those at the last filling. KonfigDialog points at the dialog constructed last.
 */
#include "settings_dialog/TKonfigDialog.h"

#include "platform/Cp1250.h"
#include "platform/PictureBox.h"
#include "settings_dialog/CategoryItems.h"
#include "settings_dialog/FlatGroupBox.h"
#include "settings_dialog/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QShowEvent>
#include <QToolButton>

// Set by each constructor. The destructor clears it only while it still points at that dialog, so
// destroying an older dialog leaves a newer one's pointer in place.
TKonfigDialog* KonfigDialog = nullptr;

namespace {

// The spinners clamp the step to 0..100 pixels and the interval to 0..2000 ms.
constexpr SpinnerRange kZakresPikseli{0, 100};
constexpr SpinnerRange kZakresInterwalu{0, 2000};
// Every category row is made 16 px tall through SizeHintRole when the box is filled.
constexpr int kItemHeight = 16;

QGroupBox* ramka(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* box = new FlatGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setGeometry(place);
    return box;
}

// Read-only and starting at "0": only its Spinner, by arrows or Up and Down keys, changes the
// text.
QLineEdit* pole(QWidget* parent, const char* name, const QRect& place)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setGeometry(place);
    return edit;
}

QToolButton* przycisk(QWidget* parent, const char* name, const QString& caption, const QRect& place)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    // No focus, so Tab skips the OK and Cancel buttons.
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(place);
    return button;
}

} // namespace

TKonfigDialog::TKonfigDialog(QWidget* parent, StripControl& pasek)
    : SkinnedDialog(parent, QStringLiteral("Konfiguracja"), QSize(306, 314), QStringLiteral("KONFIGURACJA")),
      pasek_(pasek)
{
    KonfigDialog = this;
    // The places were made for a narrower face than ours: drawn a little
    // closer, the longest texts end before the controls beside them.
    QFont zwarta = font();
    zwarta.setLetterSpacing(QFont::PercentageSpacing, 90);
    setFont(zwarta);

    Image2 = addBottomBar(QRect(0, 272, 306, 41));
    SpeedButton1 = przycisk(this, "SpeedButton1", QStringLiteral("Anuluj"), QRect(232, 290, 65, 21));
    SpeedButton2 = przycisk(this, "SpeedButton2", QStringLiteral("OK"), QRect(160, 290, 65, 21));

    GroupBox1 = ramka(this, "GroupBox1", QStringLiteral(" Przewijanie słów "), QRect(8, 32, 289, 97));
    Label1 = makeLabel(GroupBox1, "Label1", QStringLiteral("Ilość pikseli przesunięcia"), QPoint(24, 26));
    PikseleEdit = pole(GroupBox1, "PikseleEdit", QRect(176, 24, 65, 22));
    // Placed right after the edit: 176 + 65 = 241.
    UpDown1 = new Spinner(PikseleEdit, kZakresPikseli, GroupBox1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setGeometry(241, 24, 16, 22);
    Label2 = makeLabel(GroupBox1, "Label2", QStringLiteral("Interwał [ms]"), QPoint(86, 58));
    InterwalEdit = pole(GroupBox1, "InterwalEdit", QRect(176, 56, 65, 22));
    UpDown2 = new Spinner(InterwalEdit, kZakresInterwalu, GroupBox1);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setGeometry(241, 56, 16, 22);

    GroupBox2 = ramka(this, "GroupBox2", QStringLiteral(" Wyświetlane słowa "), QRect(8, 136, 289, 81));
    Label3 = makeLabel(GroupBox2, "Label3", QStringLiteral("Kategoria"), QPoint(48, 34));
    KategoriaCombo = new QComboBox(GroupBox2);
    KategoriaCombo->setObjectName(QStringLiteral("KategoriaCombo"));
    KategoriaCombo->setEditable(false);
    // A plain list view honours the items' height; the default popup does not.
    KategoriaCombo->setView(new QListView(KategoriaCombo));
    KategoriaCombo->setGeometry(112, 32, 145, 24);

    GroupBox3 = ramka(this, "GroupBox3", QStringLiteral("Autostart"), QRect(8, 224, 289, 49));
    AutoStartCheck = new QCheckBox(QStringLiteral("Startuj przy uruchomieniu systemu"), GroupBox3);
    AutoStartCheck->setObjectName(QStringLiteral("AutoStartCheck"));
    AutoStartCheck->setGeometry(32, 24, 233, 17);

    // Screen readers name each control by the caption beside it.
    PikseleEdit->setAccessibleName(Label1->text());
    InterwalEdit->setAccessibleName(Label2->text());
    KategoriaCombo->setAccessibleName(Label3->text());

    // Tab runs through exactly these four inputs in this order.
    setTabOrder(PikseleEdit, InterwalEdit);
    setTabOrder(InterwalEdit, KategoriaCombo);
    setTabOrder(KategoriaCombo, AutoStartCheck);

    // Pressing the title background or the bottom bar starts dragging the window.
    connect(TloRamka, &PictureBox::pressed, this, [this] { TloRamkaMouseDown(TloRamka); });
    connect(Image2, &PictureBox::pressed, this, [this] { TloRamkaMouseDown(Image2); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TKonfigDialog::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TKonfigDialog::SpeedButton2Click);
}

TKonfigDialog::~TKonfigDialog()
{
    if (KonfigDialog == this)
        KonfigDialog = nullptr;
}

void TKonfigDialog::showEvent(QShowEvent* event)
{
    // Only a showing by the program refills; the window system's own
    // (un-minimising, say) and closing a message box do not.
    if (!event->spontaneous())
        FormActivate();
    // FormActivate runs before the base class's showEvent.
    SkinnedDialog::showEvent(event);
}

void TKonfigDialog::FormActivate()
{
    const TUstawienia& ustawienia = pasek_.settings();

    const std::vector<std::string> pozycje = CategoryItems::of(pasek_.categories());
    // Cleared first, so a second showing does not add the items again.
    KategoriaCombo->clear();
    for (const std::string& pozycja : pozycje) {
        // The text shown is Unicode, while the item data keeps the raw Windows-1250 bytes that
        // categoryText returns.
        KategoriaCombo->addItem(Cp1250::toUnicode(pozycja), QByteArray::fromStdString(pozycja));
        KategoriaCombo->setItemData(KategoriaCombo->count() - 1, QSize(0, kItemHeight), Qt::SizeHintRole);
    }

    UpDown1->setValue(ustawienia.Piksele);
    UpDown2->setValue(ustawienia.Interwal);

    const auto wybrana = CategoryItems::find(pozycje, ustawienia.Kategoria.view());
    // A stored category matching no item leaves nothing selected, and categoryText then gives an
    // empty string.
    KategoriaCombo->setCurrentIndex(wybrana ? static_cast<int>(*wybrana) : -1);

    AutoStartCheck->setChecked(ustawienia.AutoStart != 0);

    // The baseline OK compares against, to decide whether words must be reloaded.
    PoczatkowaKategoria = categoryText();
}

std::string TKonfigDialog::categoryText() const
{
    // -1 means no item is selected.
    const int i = KategoriaCombo->currentIndex();
    if (i < 0)
        return {};
    return KategoriaCombo->itemData(i).toByteArray().toStdString();
}

void TKonfigDialog::SpeedButton2Click()
{
    // The place and width in the record stay as the strip has them.
    TUstawienia ustawienia = pasek_.settings();
    ustawienia.Piksele = UpDown1->value();
    ustawienia.Interwal = UpDown2->value();
    // The record keeps the first 50 bytes.
    const std::string kategoria = categoryText();
    ustawienia.Kategoria = kategoria;
    ustawienia.AutoStart = AutoStartCheck->isChecked() ? 1 : 0;
    // The interval, the autostart entry and the file, each on every OK, changed or not.
    pasek_.applySettings(ustawienia);
    // Compared byte for byte: a change of letter case alone reloads too.
    if (kategoria != PoczatkowaKategoria)
        pasek_.reloadWords();
    // Closes the dialog the same way Cancel does, after the strip has been updated.
    reject();
}

void TKonfigDialog::SpeedButton1Click()
{
    // Closes without handing the strip anything.
    reject();
}

void TKonfigDialog::TloRamkaMouseDown(PictureBox* Sender)
{
    // Passes on the picture that was pressed, so startMove knows where the drag began.
    startMove(Sender);
}
