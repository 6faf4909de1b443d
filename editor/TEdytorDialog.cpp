/*
 * Builds the dictionary editor: a grid over a DictionaryModel, with a bottom panel holding the
 * search box and the save, search and close buttons. The constructor lays out the widgets, empties
 * the model to one row and then loads the file, reporting a failed load instead of throwing.
 * Pokaz() loads again before every showing. Search goes through a DictionarySearch that resumes
 * after its last hit and restarts when the search text changes. Saving checks for an unstorable
 * cell before streaming the model to DictionarySaver, and closing asks for confirmation.
 */
#include "editor/TEdytorDialog.h"

#include "editor/DictionaryGrid.h"
#include "editor/DictionaryModel.h"
#include "editor/DictionarySaver.h"
#include "editor/EditorErrorText.h"
#include "platform/AppFiles.h"
#include "platform/Application.h"
#include "platform/ApplicationPaths.h"
#include "platform/Colours.h"
#include "platform/MessageBoxes.h"
#include "platform/PictureBox.h"
#include "ticker/DictionaryFile.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

// Points to the live editor. The constructor sets it, and the destructor clears it only while it
// still points to that dialog.
TEdytorDialog* EdytorDialog = nullptr;

namespace {

// A grid line is one pixel; the grid draws it inside each section.
constexpr int kLineWidth = 1;
// Row and heading height in pixels. kLineWidth is added for the grid line drawn inside each
// section, giving 25 pixels in all.
constexpr int kRowHeight = 24;

// The constructor fills %1 with the strip colour and %2 with the focus colour.
const char* const kGridStyle = R"(
QTableView#SlownikGrid {
    background-color: %1; gridline-color: rgb(192, 192, 192); border: none;
    selection-background-color: %2; selection-color: white;
}
QHeaderView { background-color: %1; border: none; }
QHeaderView::section {
    background-color: rgb(192, 233, 248); color: black; padding-left: 2px;
    border: none; border-right: 1px solid rgb(192, 192, 192); border-bottom: 1px solid rgb(192, 192, 192);
}
)";

} // namespace

TEdytorDialog::TEdytorDialog(QWidget* parent, const std::string& katalog)
    : SkinnedDialog(parent, QStringLiteral("Edycja słownika"), QSize(592, 366), QStringLiteral("EDYCJA SŁOWNIKA")),
      model_(new DictionaryModel(this))
{
    EdytorDialog = this;
    // An empty katalog falls back to the application directory. katalog_ is later joined directly
    // with the file names.
    katalog_ = katalog.empty() ? ApplicationPaths::applicationDirectory() : katalog;

    Image2 = addBottomBar(QRect(1, 309, 590, 36));
    Label1 = NazwaOkna;

    SlownikGrid = new DictionaryGrid(this);
    SlownikGrid->setObjectName(QStringLiteral("SlownikGrid"));
    SlownikGrid->setAccessibleName(QStringLiteral("Słownik"));
    SlownikGrid->setGeometry(2, 32, 588, 281);
    SlownikGrid->setFrameShape(QFrame::NoFrame);
    SlownikGrid->setStyleSheet(QString::fromLatin1(kGridStyle).arg(Colours::Strip.name(), Colours::Focus.name()));
    SlownikGrid->setModel(model_);
    SlownikGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SlownikGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SlownikGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    SlownikGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SlownikGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    SlownikGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    SlownikGrid->setTabKeyNavigation(true);
    SlownikGrid->setShowGrid(true);
    SlownikGrid->setWordWrap(false);
    SlownikGrid->setTextElideMode(Qt::ElideNone);
    SlownikGrid->setCornerButtonEnabled(false);
    // Fixed row heights keep a grid of 100 000 rows as quick as a small one.
    QHeaderView* rowsHeader = SlownikGrid->verticalHeader();
    rowsHeader->hide();
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
    rowsHeader->setDefaultSectionSize(kRowHeight + kLineWidth);
    QHeaderView* headings = SlownikGrid->horizontalHeader();
    headings->setSectionResizeMode(QHeaderView::Interactive);
    headings->setStretchLastSection(false);
    headings->setSectionsClickable(false);
    headings->setHighlightSections(false);
    headings->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headings->setMinimumSectionSize(1);
    headings->setFixedHeight(kRowHeight + kLineWidth);
    // DictionaryGrid reports key presses through keyDown; only Tab is acted on.
    SlownikGrid->keyDown = [this](int key) { SlownikGridKeyDown(key); };

    makeButtonPanel();

    // Focus order of the dialog: grid, Zapisz, search box, Szukaj, Zakończ.
    setTabOrder(SlownikGrid, Button2);
    setTabOrder(Button2, SzukajEdit);
    setTabOrder(SzukajEdit, Button3);
    setTabOrder(Button3, Button4);

    // The grid's two initial rows: the headings and one empty row.
    model_->clear(1);
    try {
        FormCreate();
    } catch (const std::exception& error) {
        // At program start this runs outside any event handler.
        Application::reportError(editorErrorText(error));
    }
}

TEdytorDialog::~TEdytorDialog()
{
    if (EdytorDialog == this)
        EdytorDialog = nullptr;
}

void TEdytorDialog::makeButtonPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(1, 334, 590, 31);
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    QPalette red = Panel1->palette();
    red.setColor(QPalette::Window, Colours::SkinRed);
    Panel1->setPalette(red);

    auto button = [this](const char* name, const QString& caption, const QRect& place) {
        // Each panel button is a child of Panel1 at a fixed place.
        auto* b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(place);
        // No default button: Enter presses only the focused one (keyPressEvent).
        b->setAutoDefault(false);
        return b;
    };
    Button2 = button("Button2", QStringLiteral("Zapisz"), QRect(424, 0, 75, 25));
    SzukajEdit = new QLineEdit(Panel1);
    SzukajEdit->setObjectName(QStringLiteral("SzukajEdit"));
    SzukajEdit->setGeometry(8, 0, 121, 24);
    SzukajEdit->setToolTip(QStringLiteral("Wpisz szukany tekst"));
    SzukajEdit->setAccessibleName(SzukajEdit->toolTip());
    Button3 = button("Button3", QStringLiteral("Szukaj"), QRect(136, 0, 57, 25));
    Button4 = button("Button4", QStringLiteral("Zakończ"), QRect(504, 0, 75, 25));

    connect(Button2, &QPushButton::clicked, this, [this] {
        // Save failures go to the default error report, as from any handler.
        try {
            Button2Click();
        } catch (const std::exception& error) {
            Application::reportError(editorErrorText(error));
        }
    });
    connect(Button3, &QPushButton::clicked, this, &TEdytorDialog::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TEdytorDialog::Button4Click);
    // Any change of the search text makes the next search start again, and Enter in the box
    // searches as Szukaj does.
    connect(SzukajEdit, &QLineEdit::textChanged, this, &TEdytorDialog::SzukajEditChange);
    connect(SzukajEdit, &QLineEdit::returnPressed, this, &TEdytorDialog::Button3Click);
}

void TEdytorDialog::FormCreate()
{
    // The skinned frame is painted by the dialog base.
    WczytajSlownik(katalog_ + AppFiles::Dictionary);
}

void TEdytorDialog::WczytajSlownik(const std::string& plik)
{
    // The headings are the model's own.
    const int width = static_cast<int>(std::lround((SlownikGrid->width() - 28) * 0.33));
    // Each column gets a third of the grid's width less 28 pixels, rounded, plus the grid line. A
    // 588-pixel grid gives round(560 × 0.33) = 185, so 186 per column.
    for (int column = 0; column < DictionaryModel::Columns; ++column)
        SlownikGrid->setColumnWidth(column, width + kLineWidth);
    // The widths are set before the load, so they are in place even when it throws.
    model_->loadFile(plik);
    // An empty file leaves no current cell; Tab then adds the first row.
    if (model_->rows() > 0)
        SlownikGrid->setCurrentIndex(model_->index(0, 0));
}

void TEdytorDialog::Pokaz()
{
    try {
        // A failed load is handled only in the catch below, and the dialog is shown either way.
        WczytajSlownik(katalog_ + AppFiles::Dictionary);
    } catch (const std::exception& error) {
        // Edits of an earlier showing must not come back as if they were the
        // file: the editor opens as at a failed start, with one empty row.
        model_->clear(1);
        SlownikGrid->setCurrentIndex(model_->index(0, 0));
        Application::reportError(editorErrorText(error));
    }
    SkinnedDialog::Pokaz();
}

void TEdytorDialog::selectCell(int row, int column)
{
    const QModelIndex cell = model_->index(row, column);
    // Makes the cell the only selected and current cell and scrolls it to the top of the grid.
    SlownikGrid->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect);
    SlownikGrid->scrollTo(cell, QAbstractItemView::PositionAtTop);
}

void TEdytorDialog::Button3Click()
{
    // A miss leaves the search's start where it was, so pressing Szukaj again repeats the miss
    // until the text changes.
    const auto found = search_.next(*model_, SzukajEdit->text());
    if (!found) {
        MessageBoxes::show(BoxKind::Information, QStringLiteral("Nie znaleziono tekstu"), BoxOk);
        return;
    }
    selectCell(found->first, found->second);
}

void TEdytorDialog::SzukajEditChange()
{
    search_.restart();
}

void TEdytorDialog::SlownikGridKeyDown(int Key)
{
    if (Key != Qt::Key_Tab)
        return;
    // lastRow is -1 when the model has no rows.
    const int lastRow = model_->rows() - 1;
    // Without entry rows the heading row is the last cell there is.
    if (lastRow < 0) {
        model_->appendRow();
        return;
    }
    QModelIndex current = SlownikGrid->currentIndex();
    if (!current.isValid())
        return;
    int left = current.column();
    int top = current.row();
    // Takes the top-left corner over the current cell and every selected range, so a selection
    // counts by its upper-left corner.
    for (const QItemSelectionRange& range : SlownikGrid->selectionModel()->selection()) {
        left = std::min(left, range.left());
        top = std::min(top, range.top());
    }
    // Tab from the last column of the last row adds a row below it, empty until the user edits it.
    if (left == DictionaryModel::Columns - 1 && top == lastRow)
        model_->appendRow();
}

void TEdytorDialog::Button2Click()
{
    // Checked first because fileInPieces() throws while any cell is kept aside. The bad cell is
    // selected and named by its 1-based row and its column heading.
    if (const auto bad = model_->firstUnstorable()) {
        selectCell(bad->row, bad->column);
        MessageBoxes::show(BoxKind::Error,
                           QStringLiteral("Słownik nie został zapisany: komórka w wierszu %1, w kolumnie \"%2\" "
                                          "zawiera znak \"%3\", którego nie można zapisać w pliku słownika.")
                               .arg(bad->row + 1)
                               .arg(DictionaryModel::headings()[static_cast<std::size_t>(bad->column)])
                               .arg(bad->character),
                           BoxOk);
        return;
    }
    // The pieces are drawn from the model during this call, which does not change it, as
    // fileInPieces() requires.
    DictionarySaver::saveInPieces(katalog_ + AppFiles::Dictionary, katalog_ + AppFiles::DictionaryBackup, model_->fileInPieces());
}

void TEdytorDialog::Button4Click()
{
    // close() goes through closeEvent(), so Zakończ asks the same question as closing the window.
    close();
}

bool TEdytorDialog::FormClose()
{
    // True only when the user picks OK.
    return MessageBoxes::show(BoxKind::Warning,
                              QStringLiteral("Czy na pewno chcesz zakończyć edycję słownika?\r\n"
                                             "Niezapisane zmiany zostaną utracone!"),
                              BoxOk | BoxCancel) == BoxOk;
}

void TEdytorDialog::keyPressEvent(QKeyEvent* event)
{
    // A button that is not a default button leaves Enter to its dialog.
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    // Return and Enter on a focused button click it, because no button is a default one. Other
    // keys and widgets go to the base dialog.
    if (button != nullptr && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        button->click();
        return;
    }
    SkinnedDialog::keyPressEvent(event);
}

void TEdytorDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the dialog open with its unsaved edits.
    if (!FormClose()) {
        event->ignore();
        return;
    }
    SkinnedDialog::closeEvent(event);
}
