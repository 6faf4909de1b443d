/*
 * Draws a group box as a plain black frame whose top edge runs through the middle of its caption.
 */
#include "settings_dialog/FlatGroupBox.h"

#include <QPainter>

FlatGroupBox::FlatGroupBox(const QString& title, QWidget* parent) : QGroupBox(title, parent)
{
    setFlat(true);
    // Painted like a window of its own, above the pictures it overlaps.
    setAutoFillBackground(true);
}

void FlatGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // Half the font height: with a 16 px font the frame starts 8 px down, level with the caption's
    // centre.
    const int middle = metrics.height() / 2;
    painter.setPen(Qt::black);
    painter.drawRect(QRect(0, middle, width() - 1, height() - 1 - middle));
    const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
    // Blanks the frame line behind the caption, 8 px in from the left.
    painter.fillRect(caption, palette().window());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, title());
}
