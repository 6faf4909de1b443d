/*
 * Frames whichever descendant of the dialog has the focus with a ring Width pixels wide.
 * QApplication's focusChanged signal calls follow, which moves the event filter to the new control
 * and places the ring around it. The filter calls follow again when that control moves, resizes or
 * hides.
 */
#include "platform/FocusRing.h"

#include "platform/Colours.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>

FocusRing::FocusRing(QWidget* dialog) : QWidget(dialog)
{
    setObjectName(QStringLiteral("FocusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { follow(now); });
}

void FocusRing::follow(QWidget* focused)
{
    if (target_)
        target_->removeEventFilter(this);
    // Focus outside the dialog, or on the dialog itself, gives no target and hides the ring.
    target_ = focused != nullptr && focused != parentWidget() && parentWidget()->isAncestorOf(focused) ? focused : nullptr;
    if (!target_) {
        hide();
        return;
    }
    // Moves and resizes of the control take the ring along.
    target_->installEventFilter(this);
    const QRect place(target_->mapTo(parentWidget(), QPoint(0, 0)), target_->size());
    // The ring is grown by Width on each side: a 100×20 control at (10,10) gives a 104×24 ring at
    // (8,8).
    setGeometry(place.adjusted(-Width, -Width, Width, Width));
    raise();
    show();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == target_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
                               event->type() == QEvent::Hide))
        follow(event->type() == QEvent::Hide ? nullptr : target_.data());
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = Colours::Focus;
    painter.fillRect(QRect(0, 0, width(), Width), colour);
    painter.fillRect(QRect(0, height() - Width, width(), Width), colour);
    painter.fillRect(QRect(0, 0, Width, height()), colour);
    painter.fillRect(QRect(width() - Width, 0, Width, height()), colour);
}
