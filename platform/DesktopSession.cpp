/*
 * Prepares the Qt platform environment and controls how the process ends. Environment guards
 * change variables only for the time they live and put back only what they changed.
 * endWithSession() makes SIGTERM, SIGHUP, a two-second alarm after the loop ends, and any exit()
 * call all end the process at once with status 0. finish() flushes stdio and ends without
 * destructors.
 */
#include "platform/DesktopSession.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Only async-signal-safe work: the process ends here.
extern "C" void endNow(int)
{
    // _exit is async-signal-safe, and it skips exit handlers and destructors.
    _exit(0);
}

// Qt's X11 plugin calls exit(1) when the display connection breaks.
extern "C" void endAtExit()
{
    // Runs before the exit handlers registered earlier; _exit turns the exit(1) into status 0 and
    // skips the rest.
    _exit(0);
}

} // namespace

namespace DesktopSession {

void choosePlatform()
{
    // A platform the user chose is left alone.
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    // With an X display, xcb is tried first and wayland is the fallback. Without DISPLAY, Qt's own
    // default stands.
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

QtArguments::QtArguments(const char* programName) : name_(programName ? programName : "slownik")
{
    // argv_ points into name_, so the object must outlive any QApplication given these arguments.
    argv_[0] = name_.data();
    argv_[1] = nullptr;
}

WithoutSessionManager::WithoutSessionManager()
    : address_(qgetenv("SESSION_MANAGER")), had_(qEnvironmentVariableIsSet("SESSION_MANAGER"))
{
    qunsetenv("SESSION_MANAGER");
}

WithoutSessionManager::~WithoutSessionManager()
{
    // The variable is restored only if it existed, so an unset one stays unset.
    if (had_)
        qputenv("SESSION_MANAGER", address_);
}

LeanEventLoop::LeanEventLoop()
    : setGlib_(!qEnvironmentVariableIsSet("QT_NO_GLIB")), setShm_(!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
{
    // Each variable is set only if the user had not set it, and the destructor unsets only the
    // ones set here.
    if (setGlib_)
        qputenv("QT_NO_GLIB", "1");
    if (setShm_)
        qputenv("QT_XCB_NO_MITSHM", "1");
}

LeanEventLoop::~LeanEventLoop()
{
    if (setGlib_)
        qunsetenv("QT_NO_GLIB");
    if (setShm_)
        qunsetenv("QT_XCB_NO_MITSHM");
}

void endWithSession()
{
    struct sigaction action = {};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // Once the loop is ending, the rest may take two seconds at most.
    sigaction(SIGALRM, &action, nullptr);
    // Arms the alarm when the event loop starts to quit; SIGALRM then ends the process if shutdown
    // takes longer than two seconds.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { alarm(2); });
    std::atexit(endAtExit);
}

bool reportsWindowPlaces()
{
    // False on any Wayland plugin, including names such as "wayland-egl".
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void finish()
{
    // _exit does not flush stdio buffers, so pending output is written first.
    std::fflush(nullptr);
    _exit(0);
}

} // namespace DesktopSession
