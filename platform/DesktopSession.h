#pragma once

#include <QByteArray>

// How the program meets the desktop it runs in. It is one strip per log-in,
// started by the autostart entry: it takes no part in session management
// (no restart command, no session restore), and the end of the session ends
// the process at once, without the close handler, with exit code 0.
namespace DesktopSession {

// Before the application object. Unless the user chose a Qt platform, an X
// display is used whenever there is one (X11, or XWayland in a Wayland
// session): only there do the strip's place and always-on-top hold.
void choosePlatform();

// The command line Qt gets: the program's name alone, so that no option of
// Qt's (-qwindowgeometry, -session, ...) can reach the windows.
class QtArguments {
public:
    explicit QtArguments(const char* programName);
    int& argc() { return argc_; }
    char** argv() { return argv_; }

private:
    QByteArray name_;
    int argc_ = 1;
    char* argv_[2] = {};
};

// Hides the session manager's address from Qt while the application object
// is created, so Qt registers nothing; programs started later still see it.
class WithoutSessionManager {
public:
    WithoutSessionManager();
    ~WithoutSessionManager();
    WithoutSessionManager(const WithoutSessionManager&) = delete;
    WithoutSessionManager& operator=(const WithoutSessionManager&) = delete;

private:
    QByteArray address_;
    bool had_ = false;
};

// While the application object is created, unless the user set them: Qt's
// own event loop instead of GLib's, and window pictures sent over the X
// connection instead of through shared memory, whose completion event wakes
// Qt's event thread and then the main thread after every repaint. The strip
// repaints a small band a few times a second: both halve its wake-ups.
// Programs started later get the environment as it was.
class LeanEventLoop {
public:
    LeanEventLoop();
    ~LeanEventLoop();
    LeanEventLoop(const LeanEventLoop&) = delete;
    LeanEventLoop& operator=(const LeanEventLoop&) = delete;

private:
    bool setGlib_ = false;
    bool setShm_ = false;
};

// SIGTERM and SIGHUP, and the loss of the display connection (the X server
// going away at log-out), end the process at once with exit code 0.
void endWithSession();  // after the application object exists

// Whether the window system reports where a top-level window is. A native
// Wayland compositor never does, so a place read there is not the strip's.
[[nodiscard]] bool reportsWindowPlaces();

// After the message loop: ends the process with exit code 0 at once. The
// windows' teardown is left out, as a platform plugin may wait for ever in
// it (Qt 6.4's Wayland plugin for its event thread); everything that had to
// be saved was saved before the loop ended.
[[noreturn]] void finish();

} // namespace DesktopSession
