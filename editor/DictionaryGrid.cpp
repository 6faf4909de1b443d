#include "editor/DictionaryGrid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

int roundUp(int value, int step)
{
    return (value + step - 1) / step * step;
}

} // namespace

DictionaryGrid::DictionaryGrid(QWidget* parent) : QTableView(parent)
{
    // Every way of scrolling (keys, wheel, thumb, scrollTo) ends on a row's top.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        const int row = verticalHeader()->defaultSectionSize();
        if (verticalScrollMode() == ScrollPerPixel && row > 0 && value % row != 0)
            verticalScrollBar()->setValue(std::min(roundUp(value, row), verticalScrollBar()->maximum()));
    });
}

void DictionaryGrid::updateGeometries()
{
    QTableView::updateGeometries();
    const int row = verticalHeader()->defaultSectionSize();
    if (verticalScrollMode() != ScrollPerPixel || row <= 0)
        return;
    // Room below the last row rather than a sliver of the topmost one.
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(row);
    bar->setPageStep(std::max(row, viewport()->height() / row * row));
    bar->setRange(0, roundUp(bar->maximum(), row));
}

bool DictionaryGrid::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress && keyDown) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            keyDown(Qt::Key_Tab);
    }
    return QTableView::event(event);
}

void DictionaryGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // A Tab in a cell editor reaches the grid only as this hint.
    if (keyDown && (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem))
        keyDown(Qt::Key_Tab);
    QTableView::closeEditor(editor, hint);
}
