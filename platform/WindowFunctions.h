#pragma once

class QEvent;
class QWidget;

// Asks the window manager to offer only moving and closing for a borderless
// dialog: no minimise (a minimised modal dialog leaves the program blocked
// with nothing on screen) and no maximise. Qt sets such hints only for
// windows with a frame. Call before the window is mapped (from showEvent);
// without X11 it does nothing.
void allowOnlyMoveAndClose(QWidget* window);

// Brings a modal window back when the window manager minimised it anyway
// (some, openbox among them, ignore the hint). Call from changeEvent.
void undoMinimise(QWidget* window, const QEvent* event);

class QImage;
class QPoint;
class QRect;

// Puts a part of an RGB32 picture straight onto a window's pixels, the
// picture's top-left corner at a place in device pixels, in one or a few
// requests, without Qt's repaint of the widgets there. Only on X11 with the
// usual 24-bit true-colour windows; false elsewhere, and the caller paints
// through Qt.
bool putPixels(QWidget* window, const QImage& picture, const QRect& part, const QPoint& place);
