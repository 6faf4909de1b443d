#include "platform/PictureBox.h"

#include "platform/KeyedPicture.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <cmath>
#include <utility>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage& picture, const QImage& dense)
{
    makePicture_ = nullptr;
    picture_ = picture;
    dense_ = dense;
    scaled_ = QImage();
    update();
}

void PictureBox::setSkin(const QString& resource, bool keyed)
{
    QString denseName = resource;
    denseName.insert(denseName.lastIndexOf(u'.'), QLatin1String("@2x"));
    QImage plain(resource);
    QImage dense(denseName);
    if (keyed) {
        plain = KeyedPicture::transparentKey(plain);
        dense = KeyedPicture::transparentKey(dense);
    }
    dense.setDevicePixelRatio(2);
    setPicture(plain, dense);
}

void PictureBox::setPictureMadeWhenPainted(std::function<QImage()> make)
{
    setPicture(QImage());
    makePicture_ = std::move(make);
}

const QImage& PictureBox::pictureFor(qreal ratio) const
{
    return ratio > 1 && !dense_.isNull() ? dense_ : picture_;
}

void PictureBox::setStretched(bool stretched)
{
    stretched_ = stretched;
    update();
}

void PictureBox::paintEvent(QPaintEvent*)
{
    if (makePicture_) {
        picture_ = makePicture_();
        makePicture_ = nullptr;
    }
    if (picture_.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const QImage& source = pictureFor(ratio);
    QPainter painter(this);
    if (stretched_) {
        const QSize device(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
        if (scaled_.size() != device || scaled_.devicePixelRatio() != ratio || scaledFrom_ != source.cacheKey()) {
            scaled_ = source.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            scaled_.setDevicePixelRatio(ratio);
            scaledFrom_ = source.cacheKey();
        }
        painter.drawImage(QPoint(0, 0), scaled_);
        return;
    }
    // At a ratio between the two pictures' the nearer one is scaled smoothly.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, source.devicePixelRatio() != ratio);
    painter.drawImage(QPoint(0, 0), source);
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
