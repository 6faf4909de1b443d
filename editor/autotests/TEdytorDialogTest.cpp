/*
 * Drives the dictionary editor window TEdytorDialog through its widgets: layout and colours, grid
 * keys, search, saving with its backup, closing and error reports. The fixture points MessageBoxes
 * at a responder that records every box in boxes_ and answers with answer_, so no box blocks and
 * each test can check the boxes' kind, text and buttons. Each test writes slownik.txt into its own
 * temporary directory, mostly from a sample in the test data directory, and then builds the dialog
 * on that directory. The modal Pokaz is run through showAndThen. TearDown destroys the dialog
 * while the responder is still set, and only then removes the responder.
 */
#include "editor/TEdytorDialog.h"

#include "editor/DictionaryGrid.h"
#include "editor/DictionaryModel.h"
#include "platform/Colours.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "platform/PictureBox.h"
#include "platform/testing/Contrast.h"
#include "platform/testing/TitleCentring.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <memory>

namespace {

// Reads a sample dictionary, byte for byte, from the directory named by SLOWNIK_TEST_DATA.
std::string fixture(const char* name)
{
    return FileOps::readAll(std::string(SLOWNIK_TEST_DATA) + "/" + name);
}

// Types text as a keyboard would, letter by letter into whatever has the focus.
void typeText(const QString& text)
{
    // Each letter goes as a key with Key_unknown and the letter as its text, so no keyboard layout
    // is needed. The focus widget is looked up for every letter because the first letter can open
    // a cell editor that takes the focus.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

// The text of the close confirmation, with CR LF between its two sentences.
const QString kQuestion = QStringLiteral("Czy na pewno chcesz zakończyć edycję słownika?\r\nNiezapisane zmiany zostaną utracone!");

class TEdytorDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // answer_ is read when each box appears, so a test may change it between actions.
        MessageBoxes::setResponder([this](const BoxRecord& box) {
            boxes_.push_back(box);
            return answer_;
        });
    }
    void TearDown() override
    {
        dialog_.reset();
        MessageBoxes::setResponder({});
    }

    [[nodiscard]] std::string katalog() const { return dir_.path().toStdString() + "/"; }
    [[nodiscard]] std::string txt() const { return katalog() + "slownik.txt"; }
    [[nodiscard]] std::string bak() const { return katalog() + "slownik.bak"; }
    void writeTxt(const std::string& bytes) const { std::ofstream(txt(), std::ios::binary) << bytes; }

    TEdytorDialog& open(const char* fixtureName)
    {
        writeTxt(fixture(fixtureName));
        return open();
    }
    TEdytorDialog& open()
    {
        // The constructor already loads the dictionary, so the file must be written before this
        // call, and a missing file is reported from here. A new dialog replaces and destroys any
        // earlier one.
        dialog_ = std::make_unique<TEdytorDialog>(nullptr, katalog());
        return *dialog_;
    }
    DictionaryModel& model() { return dialog_->model(); }
    [[nodiscard]] QModelIndex current() const { return dialog_->SlownikGrid->currentIndex(); }

    // Runs check inside the modal loop of Pokaz, then closes with OK.
    void showAndThen(const std::function<void()>& check)
    {
        // The timer is tied to the dialog and fires once Pokaz's modal loop handles events. The
        // check runs inside that loop. Then the answer is set to OK so the close confirmation
        // accepts and Pokaz returns.
        QTimer::singleShot(0, dialog_.get(), [this, check] {
            check();
            answer_ = BoxOk;
            dialog_->Button4->click();
        });
        dialog_->Pokaz();
    }

    QTemporaryDir dir_;
    std::unique_ptr<TEdytorDialog> dialog_;
    std::vector<BoxRecord> boxes_;
    BoxButton answer_ = BoxOk;
};

TEST_F(TEdytorDialogTest, ComponentsSitAtTheirPlaces)
{
    TEdytorDialog& d = open("szukaj.txt");
    EXPECT_EQ(d.size(), QSize(592, 366));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Edycja słownika"));
    EXPECT_EQ(d.TloRamka->geometry(), QRect(0, 0, 592, 366));
    EXPECT_EQ(d.Image1->geometry(), QRect(1, 1, 590, 33));
    EXPECT_EQ(d.Image2->geometry(), QRect(1, 309, 590, 36));
    EXPECT_EQ(d.Label1->text(), QStringLiteral("EDYCJA SŁOWNIKA"));
    // The title label may be at most one pixel off the window's centre.
    EXPECT_LE(titleOffCentre(d), 1);
    EXPECT_EQ(d.Label1->y(), 2);
    EXPECT_EQ(d.SlownikGrid->geometry(), QRect(2, 32, 588, 281));
    EXPECT_EQ(d.Panel1->geometry(), QRect(1, 334, 590, 31));
    EXPECT_EQ(d.SzukajEdit->parentWidget(), d.Panel1);
    EXPECT_EQ(d.SzukajEdit->geometry(), QRect(8, 0, 121, 24));
    EXPECT_EQ(d.SzukajEdit->toolTip(), QStringLiteral("Wpisz szukany tekst"));
    EXPECT_EQ(d.Button3->geometry(), QRect(136, 0, 57, 25));
    EXPECT_EQ(d.Button3->text(), QStringLiteral("Szukaj"));
    EXPECT_EQ(d.Button2->geometry(), QRect(424, 0, 75, 25));
    EXPECT_EQ(d.Button2->text(), QStringLiteral("Zapisz"));
    EXPECT_EQ(d.Button4->geometry(), QRect(504, 0, 75, 25));
    EXPECT_EQ(d.Button4->text(), QStringLiteral("Zakończ"));
}

TEST_F(TEdytorDialogTest, GridHasHeadingsColumnWidthsAndGridBehaviour)
{
    TEdytorDialog& d = open("szukaj.txt");
    DictionaryGrid* grid = d.SlownikGrid;
    const QStringList headings = {"Angielski", "Polski", "Kategoria"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(model().headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headings[c]);
        // (588 - 28) * 0.33 = 185 pixels, and the grid line beside them.
        EXPECT_EQ(grid->columnWidth(c), 186);
    }
    EXPECT_EQ(model().columnCount(), 3);
    EXPECT_TRUE(grid->horizontalHeader()->isVisibleTo(&d));
    EXPECT_FALSE(grid->verticalHeader()->isVisibleTo(&d)) << "no fixed column";
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Vertical scrolling is left to the grid; only horizontal scrolling is switched off.
    EXPECT_NE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    EXPECT_EQ(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
    EXPECT_TRUE(grid->showGrid());
    EXPECT_TRUE(grid->tabKeyNavigation());
    // Any key press opens a cell's editor, which typeText relies on.
    EXPECT_TRUE(grid->editTriggers() & QAbstractItemView::AnyKeyPressed);
    EXPECT_TRUE(model().flags(model().index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(TEdytorDialogTest, ColoursOfGridHeadingsAndPanel)
{
    TEdytorDialog& d = open("szukaj.txt");
    d.show();
    const QImage shot = d.grab().toImage();
    const QPoint grid = d.SlownikGrid->pos();
    // Inside the first heading cell, left of its text.
    EXPECT_EQ(QColor(shot.pixel(grid + QPoint(1, 3))), QColor(192, 233, 248));
    // The grid's background beyond the last column and below the last row.
    EXPECT_EQ(QColor(shot.pixel(grid + QPoint(580, 100))), Colours::Strip);
    EXPECT_EQ(QColor(shot.pixel(grid + QPoint(20, 270))), Colours::Strip);
    // Between the search button and the save button.
    EXPECT_EQ(QColor(shot.pixel(d.Panel1->pos() + QPoint(300, 15))), Colours::SkinRed);
}

TEST_F(TEdytorDialogTest, FocusGoesGridSaveSearchBoxSearchFinish)
{
    TEdytorDialog& d = open("szukaj.txt");
    const QList<QWidget*> ours = {d.SlownikGrid, d.Button2, d.SzukajEdit, d.Button3, d.Button4};
    QList<QWidget*> order;
    // Walks the whole focus chain from the grid back to the grid, keeping only the dialog's own
    // widgets. The expected order after the grid is save, search box, search, finish.
    for (QWidget* w = d.SlownikGrid->nextInFocusChain(); w != d.SlownikGrid; w = w->nextInFocusChain()) {
        if (ours.contains(w))
            order.push_back(w);
    }
    EXPECT_EQ(order, ours.mid(1));
}

TEST_F(TEdytorDialogTest, EdgeCaseLinesLoadAndSaveAsThreeQuotedFields)
{
    open("krawedzie.txt");
    ASSERT_EQ(model().rows(), 5);
    EXPECT_EQ(model().text(0, 1), QStringLiteral(" "));
    EXPECT_EQ(model().text(1, 2), QString());
    EXPECT_EQ(model().text(2, 2), QStringLiteral("t"));
    EXPECT_EQ(model().text(3, 0), QString());

    // Button2Click is called directly, as a click would; no box means the save raised no error.
    dialog_->Button2Click();
    EXPECT_EQ(FileOps::readAll(txt()), fixture("krawedzie_zapis.txt"));
    // The first save keeps the original file as the backup.
    EXPECT_EQ(FileOps::readAll(bak()), fixture("krawedzie.txt"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TEdytorDialogTest, SecondSaveKeepsTheFirstBackup)
{
    open("szukaj.txt");
    // The first click makes the backup; the second, after an edit, must keep that backup as it
    // was.
    dialog_->Button2->click();
    model().setData(model().index(1, 1), QStringLiteral("kotek"), Qt::EditRole);
    dialog_->Button2->click();
    EXPECT_EQ(FileOps::readAll(bak()), fixture("szukaj.txt"));
    EXPECT_NE(FileOps::readAll(txt()).find("\"cat\";\"kotek\";"), std::string::npos);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(TEdytorDialogTest, EveryPolishLetterSurvivesLoadAndSave)
{
    open("polskie.txt");
    EXPECT_EQ(model().text(0, 0), QStringLiteral("ĄĆĘŁŃÓŚŹŻ"));
    EXPECT_EQ(model().text(0, 1), QStringLiteral("ąćęłńóśźż"));
    EXPECT_EQ(model().text(1, 1), QStringLiteral("gęślą jaźń"));
    dialog_->Button2Click();
    // Saving must give back the sample's exact bytes, so each letter maps back to the same byte.
    EXPECT_EQ(FileOps::readAll(txt()), fixture("polskie.txt"));
}

TEST_F(TEdytorDialogTest, QuotesInCellsReadBackUnchanged)
{
    open("cudzyslow.txt");
    EXPECT_EQ(model().text(0, 0), QStringLiteral("say \"hi\""));
    EXPECT_EQ(model().text(1, 1), QStringLiteral("\"\""));
    dialog_->Button2Click();
    EXPECT_EQ(FileOps::readAll(txt()), fixture("cudzyslow.txt"));
}

TEST_F(TEdytorDialogTest, EmptyFileGivesNoRowsSavesEmptyAndTabAddsTheFirstRow)
{
    TEdytorDialog& d = open("pusty.txt");
    // An empty file gives no rows and saves as zero bytes.
    EXPECT_EQ(model().rows(), 0);
    d.Button2Click();
    EXPECT_EQ(FileOps::fileSize(txt()), 0);

    d.show();
    d.SlownikGrid->setFocus();
    // With no rows, Tab in the grid appends the first row and makes its first cell current.
    QTest::keyClick(d.SlownikGrid, Qt::Key_Tab);
    EXPECT_EQ(model().rows(), 1);
    EXPECT_EQ(current(), model().index(0, 0));
}

TEST_F(TEdytorDialogTest, TabInTheLastCellAddsARowShiftOrNot)
{
    TEdytorDialog& d = open("szukaj.txt");
    d.show();
    DictionaryGrid* grid = d.SlownikGrid;
    grid->setFocus();

    // (5,1) is not the grid's last cell, so Tab only moves right. From (5,2), the last cell of the
    // last row, Tab appends row 6 and goes to its first cell.
    grid->setCurrentIndex(model().index(5, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(model().rows(), 6) << "not the last cell";
    EXPECT_EQ(current(), model().index(5, 2));

    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_EQ(model().rows(), 7);
    EXPECT_EQ(current(), model().index(6, 0));

    grid->setCurrentIndex(model().index(6, 2));
    // Shift+Tab in the last cell still appends a row, then moves back to (6,1), which is how the
    // row count reaches 8.
    QTest::keyClick(grid, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(model().rows(), 8);
    EXPECT_EQ(current(), model().index(6, 1)) << "Shift+Tab adds the row, then moves back";
}

TEST_F(TEdytorDialogTest, TypingEditsACellAndTabFromItsEditorAddsARow)
{
    TEdytorDialog& d = open("szukaj.txt");
    d.show();
    d.activateWindow();
    // The window must be active for key events to reach the focused widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    DictionaryGrid* grid = d.SlownikGrid;
    grid->setFocus();
    grid->setCurrentIndex(model().index(5, 2));
    typeText(QStringLiteral("łąka"));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid) << "typing opens the cell's editor";
    // Tab in the open editor commits łąka to the cell and, since (5,2) is the last cell, appends a
    // row.
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(model().text(5, 2), QStringLiteral("łąka"));
    EXPECT_EQ(model().rows(), 7);
    EXPECT_EQ(current(), model().index(6, 0));
}

TEST_F(TEdytorDialogTest, SearchSelectsTheCellScrollsItToTheTopAndMovesOn)
{
    TEdytorDialog& d = open("szukaj.txt");
    // Rows enough for the grid to scroll.
    for (int i = 0; i < 40; ++i)
        model().appendRow();
    d.show();
    DictionaryGrid* grid = d.SlownikGrid;
    auto selected = [grid] { return grid->selectionModel()->selectedIndexes(); };

    // Each click searches from the row after the last hit: "ab" is found first in (2,2), then in
    // (4,0). Each hit becomes the only selected cell and is scrolled to the top.
    QTest::keyClicks(d.SzukajEdit, QStringLiteral("ab"));
    d.Button3->click();
    EXPECT_EQ(current(), model().index(2, 2));
    EXPECT_EQ(selected(), QModelIndexList{model().index(2, 2)});
    EXPECT_EQ(grid->rowAt(0), 2) << "the found row is the topmost row";

    d.Button3->click();
    EXPECT_EQ(current(), model().index(4, 0));
    EXPECT_EQ(selected(), QModelIndexList{model().index(4, 0)});
    EXPECT_EQ(grid->rowAt(0), 4);
    EXPECT_TRUE(boxes_.empty());

    // There is no hit from row 5 on, so both clicks give the information box and the current cell
    // stays at (4,0).
    d.Button3->click();
    d.Button3->click();
    ASSERT_EQ(boxes_.size(), 2u);
    for (const BoxRecord& box : boxes_) {
        EXPECT_EQ(box.kind, BoxKind::Information);
        EXPECT_EQ(box.text, QStringLiteral("Nie znaleziono tekstu"));
        EXPECT_EQ(box.buttons, BoxOk);
    }
    EXPECT_EQ(current(), model().index(4, 0));

    // Typing in the search box starts again from row 1.
    QTest::keyClick(d.SzukajEdit, Qt::Key_Backspace);
    // Any change to the search text restarts from the first row: after Backspace and b the text is
    // ab again, and (2,2) is found anew.
    QTest::keyClicks(d.SzukajEdit, QStringLiteral("b"));
    d.Button3->click();
    EXPECT_EQ(current(), model().index(2, 2));
}

TEST_F(TEdytorDialogTest, EnterSearchesFromTheSearchBoxAndPressesTheFocusedButton)
{
    TEdytorDialog& d = open("szukaj.txt");
    d.show();
    QTest::keyClicks(d.SzukajEdit, QStringLiteral("ab"));
    // Return in the search box searches, and Enter or Return on a focused button presses that
    // button.
    QTest::keyClick(d.SzukajEdit, Qt::Key_Return);
    EXPECT_EQ(current(), model().index(2, 2));

    d.Button3->setFocus();
    QTest::keyClick(d.Button3, Qt::Key_Enter);
    EXPECT_EQ(current(), model().index(4, 0));

    model().setData(model().index(1, 1), QStringLiteral("zmiana"), Qt::EditRole);
    d.Button2->setFocus();
    QTest::keyClick(d.Button2, Qt::Key_Return);
    EXPECT_NE(FileOps::readAll(txt()).find("zmiana"), std::string::npos) << "Enter on \"Zapisz\" saves";
    EXPECT_TRUE(boxes_.empty());

    // Cancel keeps the dialog open after the confirmation, so exactly one box is counted.
    answer_ = BoxCancel;
    d.Button4->setFocus();
    QTest::keyClick(d.Button4, Qt::Key_Return);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, kQuestion) << "Enter on \"Zakończ\" asks to close";
}

TEST_F(TEdytorDialogTest, CurrentRowAndTopRowAreWhollyVisibleAfterCtrlEndOrASearchNearTheEnd)
{
    TEdytorDialog& d = open("szukaj.txt");
    for (int i = 0; i < 40; ++i)
        model().appendRow();
    // The next-to-last of the 46 rows (6 from the file and 40 appended) gets a unique text, so the
    // search lands near the end.
    model().setData(model().index(model().rows() - 2, 1), QStringLiteral("na końcu"), Qt::EditRole);
    d.show();
    DictionaryGrid* grid = d.SlownikGrid;
    // A row is wholly visible when its top is at or below the viewport's top and its bottom is
    // within the viewport's height.
    const auto wholly = [grid](int row) {
        const int top = grid->rowViewportPosition(row);
        return top >= 0 && top + grid->rowHeight(row) <= grid->viewport()->height();
    };
    const auto check = [&](const char* what) {
        EXPECT_TRUE(wholly(current().row())) << what << ": the current row";
        // The topmost visible row must start at y 0, so no partly hidden row sits under the
        // headings.
        EXPECT_EQ(grid->rowViewportPosition(grid->rowAt(0)), 0) << what << ": no sliver under the headings";
    };
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(current().row(), model().rows() - 1);
    check("Ctrl+End");
    // Ctrl+Home moves the view back up before the search, so the search has to scroll down by
    // itself.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    d.SzukajEdit->setText(QStringLiteral("na końcu"));
    d.Button3->click();
    ASSERT_EQ(current().row(), model().rows() - 2);
    check("search");
}

// The current cell and the search hit were the toolkit's blue on the strip's blue.
TEST_F(TEdytorDialogTest, CurrentCellAndSearchHitStandOutFromTheGrid)
{
    TEdytorDialog& d = open("szukaj.txt");
    d.show();
    d.activateWindow();
    // Making the window active has the grid painted in the palette's active colours, which both
    // grabs are taken with.
    QApplication::setActiveWindow(&d);
    DictionaryGrid* grid = d.SlownikGrid;
    grid->setFocus();
    // Clearing the selection leaves the first grab without any highlight.
    grid->clearSelection();
    const QImage before = grid->viewport()->grab().toImage();
    d.SzukajEdit->setText(QStringLiteral("ab"));
    d.Button3->click();
    ASSERT_EQ(current(), model().index(2, 2));
    const QImage after = grid->viewport()->grab().toImage();
    // The cell rectangle is shrunk by 2 pixels on each side, so grid lines and borders are not
    // counted.
    const QRect cell = grid->visualRect(current()).adjusted(2, 2, -2, -2);
    // At least half of the shrunk cell's area must be counted by pixelsStandingOut.
    EXPECT_GE(pixelsStandingOut(before, after, cell), cell.width() * cell.height() / 2);
}

TEST_F(TEdytorDialogTest, SearchForUpperCaseOrNothingFindsNothing)
{
    TEdytorDialog& d = open("szukaj.txt");
    // The search is case-sensitive, and an empty search text finds nothing; each miss shows the
    // same box.
    d.SzukajEdit->setText(QStringLiteral("AB"));
    d.Button3->click();
    d.SzukajEdit->clear();
    d.Button3->click();
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Nie znaleziono tekstu"));
    EXPECT_EQ(boxes_[1].text, QStringLiteral("Nie znaleziono tekstu"));
}

TEST_F(TEdytorDialogTest, CellTheFileCannotHoldStopsTheSaveBeforeAnythingIsWritten)
{
    TEdytorDialog& d = open("szukaj.txt");
    model().setData(model().index(1, 1), QStringLiteral("mañana"), Qt::EditRole);
    // The check runs before anything is written. The box names row 2 for model row 1, since rows
    // are counted from 1 for the user, and names the column by its heading.
    d.Button2Click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].buttons, BoxOk);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Słownik nie został zapisany: komórka w wierszu 2, w kolumnie \"Polski\" "
                                             "zawiera znak \"ñ\", którego nie można zapisać w pliku słownika."));
    EXPECT_EQ(current(), model().index(1, 1)) << "the cell is shown";
    EXPECT_EQ(FileOps::readAll(txt()), fixture("szukaj.txt"));
    // Neither the dictionary nor the backup is touched.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(bak()))) << "not even the backup";
}

TEST_F(TEdytorDialogTest, CloseAsksEveryTimeAndCancelKeepsTheEditorOpen)
{
    TEdytorDialog& d = open("szukaj.txt");
    d.show();
    answer_ = BoxCancel;
    // Both the finish button and a window close ask first, and with Cancel the dialog stays
    // visible.
    d.Button4->click();
    EXPECT_TRUE(d.isVisible());
    d.close(); // as the window system's close command
    EXPECT_TRUE(d.isVisible());
    answer_ = BoxOk;
    d.close();
    EXPECT_FALSE(d.isVisible());
    // Three attempts give three boxes, each a warning with OK and Cancel.
    ASSERT_EQ(boxes_.size(), 3u);
    for (const BoxRecord& box : boxes_) {
        EXPECT_EQ(box.kind, BoxKind::Warning);
        EXPECT_EQ(box.text, kQuestion);
        EXPECT_EQ(box.buttons, BoxOk | BoxCancel);
    }
    d.show();
    // The question is asked even when nothing has changed. answer_ is still OK, so the dialog
    // closes.
    d.Button4->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(boxes_.size(), 4u) << "asked again after nothing changed";
}

TEST_F(TEdytorDialogTest, ReopenedEditorShowsTheFileWithoutUnsavedEdits)
{
    TEdytorDialog& d = open("szukaj.txt");
    // Edits made during one showing are dropped when it closes without saving.
    showAndThen([&] {
        EXPECT_TRUE(d.isVisible());
        model().setData(model().index(0, 0), QStringLiteral("zmiana"), Qt::EditRole);
        model().appendRow();
    });
    EXPECT_FALSE(d.isVisible());
    // Meanwhile the file gained a line, as after an update's merge.
    writeTxt(fixture("szukaj.txt") + "\"new\";\"nowy\";\"inne\"\r\n");
    // The next Pokaz reloads the file: the sample's 6 rows plus the added line make 7, and row 0
    // shows the file's text, not the earlier edit.
    showAndThen([&] {
        EXPECT_EQ(model().rows(), 7);
        EXPECT_EQ(model().text(0, 0), QStringLiteral("Abecadło"));
        EXPECT_EQ(model().text(6, 1), QStringLiteral("nowy"));
    });
    // Closing without a save writes nothing.
    EXPECT_EQ(FileOps::readAll(txt()), fixture("szukaj.txt") + "\"new\";\"nowy\";\"inne\"\r\n");
}

TEST_F(TEdytorDialogTest, UnreadableFileAtStartIsReportedAndLeavesOneEmptyRow)
{
    // No slownik.txt exists, so the constructor reports the read error with the application name
    // as title and starts with one empty row.
    open();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(boxes_[0].text, QString::fromStdString("Cannot open file \"" + txt() + "\". File not found."));
    EXPECT_EQ(model().rows(), 1);
    EXPECT_EQ(model().text(0, 0), QString());
}

TEST_F(TEdytorDialogTest, UnreadableFileAtALaterShowingIsReportedAndOpensWithOneEmptyRow)
{
    TEdytorDialog& d = open("szukaj.txt");
    model().setData(model().index(0, 0), QStringLiteral("zmiana"), Qt::EditRole);
    // The file vanishes after the edit, so the next showing reports the error and drops the edit,
    // leaving one empty row.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(txt())));
    showAndThen([&] {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(model().rows(), 1);
        EXPECT_EQ(model().text(0, 0), QString());
    });
    // There is at least one box because the close confirmation from showAndThen follows the error.
    ASSERT_GE(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].text, QString::fromStdString("Cannot open file \"" + txt() + "\". File not found."));
}

TEST_F(TEdytorDialogTest, SaveFailureReachesTheDefaultErrorReport)
{
    TEdytorDialog& d = open("szukaj.txt");
    ASSERT_TRUE(QFile::remove(QString::fromStdString(txt())));
    // A directory in place of the dictionary makes the save fail, and the error goes through the
    // default report with the application name as title.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(txt())));
    d.Button2->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(boxes_[0].text, QString::fromStdString("Cannot create file \"" + txt() + "\". I/O error 21."));
}

TEST_F(TEdytorDialogTest, ReadOnlyDictionaryIsReportedAsFileAccessDenied)
{
    TEdytorDialog& d = open("szukaj.txt");
    // A read-only file is refused with this text and keeps its bytes.
    ASSERT_EQ(::chmod(txt().c_str(), 0444), 0);
    d.Button2->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QString::fromStdString("Cannot create file \"" + txt() + "\". File access denied."));
    EXPECT_EQ(FileOps::readAll(txt()), fixture("szukaj.txt"));
}

TEST_F(TEdytorDialogTest, HundredThousandLinesOpenAndSaveBackUnchanged)
{
    std::string bytes;
    // Every line carries code-page bytes and one of 37 categories. All 100000 rows must load and
    // save back byte for byte, with the backup equal to the original.
    for (int i = 0; i < 100000; ++i)
        bytes += "\"word " + std::to_string(i) + "\";\"s\xB3owo \xBF\xF3\xB3w " + std::to_string(i) + "\";\"kategoria " +
                 std::to_string(i % 37) + "\"\r\n";
    writeTxt(bytes);
    TEdytorDialog& d = open();
    ASSERT_EQ(model().rows(), 100000);
    EXPECT_EQ(model().text(99999, 1), QStringLiteral("słowo żółw 99999"));
    d.Button2Click();
    EXPECT_EQ(FileOps::readAll(txt()), bytes);
    EXPECT_EQ(FileOps::readAll(bak()), bytes);
}

} // namespace
