#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

#include <functional>

// A picture on a window, shown at its own size or stretched to the widget.
// Skin pictures may come with a twin drawn at twice the density
// (name@2x.png), shown on screens of a device pixel ratio above 1; a
// stretched picture is scaled smoothly once per size and kept.
// It reports presses and clicks, and can move its window or resize it from
// the right edge with the mouse until the pressing button is released: on
// X11 and without a window manager by following the mouse itself, on
// Wayland through the window system's interactive move.
class PictureBox final : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture, const QImage& dense = {});
    // The resource and its @2x twin where there is one; keyed: the colour of
    // the bottom-left pixel is transparent.
    void setSkin(const QString& resource, bool keyed = false);
    // A picture made by the function when the box is first painted, so that
    // a window that is never shown holds no pixels for it; picture() is
    // null until then.
    void setPictureMadeWhenPainted(std::function<QImage()> make);
    [[nodiscard]] const QImage& picture() const { return picture_; }
    // The picture to draw at this device pixel ratio.
    [[nodiscard]] const QImage& pictureFor(qreal ratio) const;
    void setStretched(bool stretched);

    // Call from a press handler.
    void beginWindowMove();
    void beginWindowResizeRight(int minimumWidth);

signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void clicked();

private:
    enum class Follow { None, Move, ResizeRight };
    void beginFollowing(Follow kind);

    QImage picture_;
    std::function<QImage()> makePicture_;
    QImage dense_;
    QImage scaled_;
    qint64 scaledFrom_ = 0;
    bool stretched_ = false;
    bool leftDown_ = false;
    Follow follow_ = Follow::None;
    QPoint pressGlobal_;
    QPoint windowStart_;
    int widthStart_ = 0;
    int minimumWidth_ = 0;
    QPoint lastGlobal_;
    Qt::MouseButton pressButton_ = Qt::NoButton;
    Qt::MouseButton followButton_ = Qt::NoButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
