#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// A picture on a window, shown at its own size or stretched to the widget.
// It reports presses and clicks, and can move its window or resize it from
// the right edge with the mouse until the pressing button is released: on
// X11 and without a window manager by following the mouse itself, on
// Wayland through the window system's interactive move.
class PictureBox final : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    [[nodiscard]] const QImage& picture() const { return picture_; }
    void setStretched(bool stretched);

    // Call from a press handler.
    void beginWindowMove();
    void beginWindowResizeRight(int minimumWidth);

signals:
    void pressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Follow { None, Move, ResizeRight };
    void beginFollowing(Follow kind);

    QImage picture_;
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
};
