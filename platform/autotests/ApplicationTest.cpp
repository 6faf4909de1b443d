#include "platform/Application.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <future>
#include <mutex>

namespace {

// Whether another thread could take the event lock now.
bool freeForOtherThreads()
{
    return std::async(std::launch::async,
                      [] {
                          std::unique_lock attempt(Application::eventLock(), std::try_to_lock);
                          return attempt.owns_lock();
                      })
        .get();
}

} // namespace

// A thread of ours that takes the lock without waiting never runs beside
// an event handler of the GUI thread, and gets it between events.
TEST(Application, EventHandlersHoldTheEventLock)
{
    ASSERT_TRUE(Application::locksEvents());
    bool freeInHandler = true;
    bool freeBetweenEvents = false;
    // The test runner holds the lock as the program's set-up does: let go.
    Application::eventLock().unlock();
    QEventLoop loop;
    int depth = 0;
    QTimer::singleShot(0, &loop, [&] {
        freeInHandler = freeForOtherThreads();
        depth = Application::handlerDepth();
    });
    QTimer::singleShot(20, &loop, &QEventLoop::quit);
    QThread worker;
    auto* onWorker = new QObject;
    onWorker->moveToThread(&worker);
    QObject::connect(&worker, &QThread::finished, onWorker, &QObject::deleteLater);
    worker.start();
    QTimer::singleShot(10, onWorker, [&] { freeBetweenEvents = freeForOtherThreads(); });
    loop.exec();
    worker.quit();
    worker.wait();
    Application::eventLock().lock();
    EXPECT_FALSE(freeInHandler);
    EXPECT_EQ(depth, 1) << "a handler of the loop in the test body, itself in no handler";
    EXPECT_TRUE(freeBetweenEvents) << "an event of another thread took the lock, or the loop kept it";
}
