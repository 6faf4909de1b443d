#pragma once

#include <span>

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

// Puts an RGB32 picture straight onto a window's pixels, its top-left corner
// at a place in device pixels, without Qt's repaint of the widgets there.
// The X server keeps a copy of the last picture put at that place, so a
// frame sends only what changed: the parts given, after the server's copy
// has been moved scrolledLeft pixels to the left when the picture scrolled.
// The first picture, or one of another size, goes whole. Only on X11 with
// the usual 24-bit true-colour windows; false elsewhere, and the caller
// paints through Qt.
bool putPixels(QWidget* window, const QImage& picture, std::span<const QRect> parts, const QPoint& place,
               int scrolledLeft = 0);
