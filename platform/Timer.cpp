#include "platform/Timer.h"

#include "platform/FrameThread.h"

#include <chrono>
#include <exception>
#include <utility>

Timer::Timer(QObject* parent) : QObject(parent)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::timeout);
}

// The thread is joined before the members it calls are gone.
Timer::~Timer()
{
    thread_.reset();
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    apply();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    apply();
}

void Timer::setOffThreadTick(std::function<bool()> tick)
{
    thread_.reset();
    offThreadTick_ = std::move(tick);
    offThread_ = true;
    // Without a thread to spare the ticks simply stay on the GUI thread.
    if (offThreadTick_) {
        try {
            thread_ = std::make_unique<FrameThread>([this] { tickOffThread(); });
        } catch (const std::exception&) {
            offThreadTick_ = nullptr;
        }
    }
    apply();
}

void Timer::resumeOffThread()
{
    if (!thread_ || offThread_)
        return;
    offThread_ = true;
    apply();
}

void Timer::apply()
{
    const bool run = running();
    if (thread_ && offThread_) {
        timer_.stop();
        if (run)
            thread_->start(std::chrono::milliseconds(interval_));
        else
            thread_->stop();
        return;
    }
    if (thread_)
        thread_->stop();
    if (run)
        timer_.start(interval_);
    else
        timer_.stop();
}

void Timer::tickOffThread()
{
    if (offThreadTick_() || timeoutWaiting_.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            timeoutWaiting_ = false;
            // A tick refused off the thread is one that cannot run there
            // for now: the next ones come here, counted from this one.
            if (thread_ && offThread_) {
                offThread_ = false;
                apply();
            }
            if (running())
                emit timeout();
        },
        Qt::QueuedConnection);
}
