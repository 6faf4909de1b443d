#include "platform/Application.h"

#include "platform/MessageBoxes.h"

#include <QThread>

#include <exception>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
}

std::recursive_mutex& Application::eventLock()
{
    static std::recursive_mutex lock;
    return lock;
}

bool Application::locksEvents()
{
    return qobject_cast<Application*>(QCoreApplication::instance()) != nullptr;
}

namespace {

int depth = 0;

// Counts a GUI-thread handler while it runs.
class InHandler {
public:
    explicit InHandler(bool counted) : counted_(counted) { depth += counted_ ? 1 : 0; }
    ~InHandler() { depth -= counted_ ? 1 : 0; }
    InHandler(const InHandler&) = delete;
    InHandler& operator=(const InHandler&) = delete;

private:
    bool counted_;
};

} // namespace

int Application::handlerDepth()
{
    return depth;
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Other threads' events (Qt's own) stay out of it: a thread that waits
    // for the GUI thread while holding the lock would stop both.
    const bool guiThread = QThread::currentThread() == thread();
    std::unique_lock handling(eventLock(), std::defer_lock);
    if (guiThread)
        handling.lock();
    const InHandler counted(guiThread);
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        reportError(QString::fromUtf8(error.what()));
    }
    return false;
}

QString Application::reportText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void Application::reportError(const QString& message)
{
    MessageBoxes::showTitled(BoxKind::Error, QCoreApplication::applicationName(), reportText(message), BoxOk);
}
