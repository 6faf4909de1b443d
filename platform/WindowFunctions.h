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
