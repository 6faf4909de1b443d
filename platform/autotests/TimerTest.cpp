#include "platform/Timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace {

int ticksDuring(Timer& timer, int milliseconds)
{
    int ticks = 0;
    const auto connection = QObject::connect(&timer, &Timer::timeout, [&ticks] { ++ticks; });
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return ticks;
}

} // namespace

TEST(Timer, IntervalZeroGivesNoTicksUntilANewInterval)
{
    Timer timer;
    timer.setEnabled(true);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(ticksDuring(timer, 60), 0);
    timer.setInterval(5);
    EXPECT_GT(ticksDuring(timer, 60), 0);
    timer.setInterval(0);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(ticksDuring(timer, 60), 0);
}

TEST(Timer, SwitchedOffGivesNoTicks)
{
    Timer timer;
    timer.setInterval(5);
    EXPECT_EQ(ticksDuring(timer, 40), 0);
    timer.setEnabled(true);
    timer.setEnabled(false);
    EXPECT_EQ(ticksDuring(timer, 40), 0);
}

namespace {

// Runs the GUI thread's events for a while, counting timeout().
struct OffThreadTicks {
    std::atomic<int> calls{0};
    std::atomic<bool> onGuiThread{false};
    std::atomic<bool> answer{true};
    std::function<bool()> tick()
    {
        return [this] {
            ++calls;
            if (QThread::currentThread() == qApp->thread())
                onGuiThread = true;
            return answer.load();
        };
    }
};

} // namespace

TEST(Timer, OffThreadTicksComeAtTheIntervalWithoutTheGuiThread)
{
    OffThreadTicks ticks;
    Timer timer;
    timer.setOffThreadTick(ticks.tick());
    timer.setInterval(20);
    timer.setEnabled(true);
    EXPECT_TRUE(timer.running());
    // The GUI thread is busy: the ticks come all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(ticksDuring(timer, 1), 0);
    EXPECT_GE(ticks.calls.load(), 10);
    EXPECT_LE(ticks.calls.load(), 21);
    EXPECT_FALSE(ticks.onGuiThread.load());
}

TEST(Timer, RefusedOffThreadTickMovesTheTicksToTheGuiThreadUntilResumed)
{
    OffThreadTicks ticks;
    ticks.answer = false;
    Timer timer;
    timer.setOffThreadTick(ticks.tick());
    timer.setInterval(10);
    timer.setEnabled(true);
    // The first refused tick waits, as one timeout, for the busy GUI thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_GE(ticks.calls.load(), 1);
    int timeouts = 0;
    const auto counting = QObject::connect(&timer, &Timer::timeout, [&timeouts] { ++timeouts; });
    QCoreApplication::processEvents();
    EXPECT_EQ(timeouts, 1);
    QObject::disconnect(counting);
    EXPECT_FALSE(timer.ticksOffThread());
    // From then on the GUI thread's timer ticks, and the thread is quiet.
    const int refused = ticks.calls.load();
    EXPECT_GT(ticksDuring(timer, 100), 3);
    EXPECT_EQ(ticks.calls.load(), refused);
    ticks.answer = true;
    timer.resumeOffThread();
    EXPECT_TRUE(timer.ticksOffThread());
    EXPECT_EQ(ticksDuring(timer, 100), 0);
    EXPECT_GT(ticks.calls.load(), refused + 3);
}

TEST(Timer, OffThreadTicksStopWithTheTimerAndFollowTheInterval)
{
    OffThreadTicks ticks;
    auto timer = std::make_unique<Timer>();
    timer->setOffThreadTick(ticks.tick());
    timer->setInterval(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(ticks.calls.load(), 0) << "not enabled yet";
    timer->setEnabled(true);
    timer->setInterval(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(ticks.calls.load(), 0) << "interval 0";
    // A long interval restarts the count: no tick before it is up.
    timer->setInterval(10000);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ticks.calls.load(), 0);
    timer->setInterval(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    timer->setEnabled(false);
    const int calls = ticks.calls.load();
    EXPECT_GT(calls, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(ticks.calls.load(), calls);
    // Gone while running: its thread ends first.
    timer->setEnabled(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    timer.reset();
    const int atEnd = ticks.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(ticks.calls.load(), atEnd);
}

TEST(Timer, AfterALateOffThreadTickTheNextComesAWholeIntervalLater)
{
    // The third tick takes 2.75 intervals: the tick it delayed comes at
    // once, and the count starts again from there, so no two ticks come
    // closer than the interval (on the old beat the next would follow a
    // quarter of an interval later).
    using Clock = std::chrono::steady_clock;
    constexpr auto interval = std::chrono::milliseconds(40);
    std::mutex mutex;
    std::vector<Clock::time_point> starts;
    Timer timer;
    timer.setOffThreadTick([&] {
        const std::scoped_lock lock(mutex);
        starts.push_back(Clock::now());
        if (starts.size() == 3)
            std::this_thread::sleep_for(interval * 11 / 4);
        return true;
    });
    timer.setInterval(static_cast<int>(interval.count()));
    timer.setEnabled(true);
    std::this_thread::sleep_for(interval * 9);
    timer.setEnabled(false);
    const std::scoped_lock lock(mutex);
    ASSERT_GE(starts.size(), 6U);
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_GE(starts[i] - starts[i - 1], interval * 5 / 8) << "tick " << i;
}

// No descriptor to spare for the thread's wake-ups: the ticks stay on the
// GUI thread, as timeout().
TEST(Timer, WithoutAThreadTheTicksStayOnTheGuiThread)
{
    // Made and used before the limit: a sanitizer's first look at an object
    // may itself need a descriptor.
    OffThreadTicks ticks;
    Timer timer;
    timer.setInterval(10);
    rlimit files{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
    const int lowestFree = dup(0);
    ASSERT_GE(lowestFree, 0);
    close(lowestFree);
    rlimit none = files;
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    timer.setOffThreadTick(ticks.tick());
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
    EXPECT_FALSE(timer.ticksOffThread());
    timer.setEnabled(true);
    EXPECT_GT(ticksDuring(timer, 100), 3);
    EXPECT_EQ(ticks.calls.load(), 0);
}
