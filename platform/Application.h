#pragma once

#include <QApplication>

#include <mutex>

// The application object. An exception that escapes an event handler ends
// that handler only: it is reported in an error box titled with the
// application's name, and the program goes on with the next event.
//
// Every event of the GUI thread is handled holding eventLock(). A thread of ours that works
// on the windows' state takes the lock too (without waiting for it), so it
// never runs beside an event handler, and a handler never sees its work
// half done.
class Application final : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    [[nodiscard]] static std::recursive_mutex& eventLock();
    // Whether events are handled holding the lock: an Application exists.
    [[nodiscard]] static bool locksEvents();
    // How many event handlers of the GUI thread are running, one inside
    // another (a modal box's loop runs inside the handler that opened it).
    [[nodiscard]] static int handlerDepth();

    // The box text for an error message: a full stop is added when the last
    // character's code lies above that of the full stop.
    [[nodiscard]] static QString reportText(const QString& message);
    static void reportError(const QString& message);
};
