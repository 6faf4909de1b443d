#include "platform/PictureBox.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void PictureBox::setStretched(bool stretched)
{
    stretched_ = stretched;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    if (stretched_)
        painter.drawImage(rect(), picture_);
    else
        painter.drawImage(QPoint(0, 0), picture_);
}

void PictureBox::mousePressEvent(QMouseEvent* event)
{
    lastGlobal_ = event->globalPosition().toPoint();
    pressButton_ = event->button();
    if (event->button() == Qt::LeftButton)
        leftDown_ = true;
    emit pressed(event->button(), event->modifiers(), event->position().toPoint());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event)
{
    if (follow_ == Follow::None)
        return;
    const QPoint delta = event->globalPosition().toPoint() - pressGlobal_;
    QWidget* w = window();
    if (follow_ == Follow::Move)
        w->move(windowStart_ + delta);
    else
        w->resize(std::max(minimumWidth_, widthStart_ + delta.x()), w->height());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasFollowing = follow_ != Follow::None;
    // The move or resize ends when the button that began it comes up.
    if (event->button() == followButton_ || event->buttons() == Qt::NoButton)
        follow_ = Follow::None;
    if (event->button() == Qt::LeftButton && leftDown_) {
        leftDown_ = false;
        if (!wasFollowing && rect().contains(event->position().toPoint()))
            emit clicked();
    }
}

// X11's interactive move and resize always wait for button 1 to come up,
// whichever button was pressed, and when asked after a quick click they wait
// for the next click, the window stuck to the mouse. So on X11 this box
// follows the mouse itself until the pressing button is released; elsewhere
// (Wayland) the window system moves the window for a left press.
void PictureBox::beginFollowing(Follow kind)
{
    leftDown_ = false;
    QWindow* handle = window()->windowHandle();
    if (pressButton_ == Qt::LeftButton && handle != nullptr && QGuiApplication::platformName() != u"xcb" &&
        (kind == Follow::Move ? handle->startSystemMove() : handle->startSystemResize(Qt::RightEdge)))
        return;
    follow_ = kind;
    followButton_ = pressButton_;
    pressGlobal_ = lastGlobal_;
    windowStart_ = window()->pos();
    widthStart_ = window()->width();
}

void PictureBox::beginWindowMove()
{
    beginFollowing(Follow::Move);
}

void PictureBox::beginWindowResizeRight(int minimumWidth)
{
    minimumWidth_ = minimumWidth;
    beginFollowing(Follow::ResizeRight);
}
