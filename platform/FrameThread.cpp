#include "platform/FrameThread.h"

#include <cerrno>
#include <ctime>
#include <stdexcept>
#include <sys/timerfd.h>
#include <unistd.h>
#include <utility>

namespace {

timespec toTimespec(std::chrono::nanoseconds span)
{
    timespec t{};
    t.tv_sec = static_cast<time_t>(span.count() / 1000000000);
    t.tv_nsec = static_cast<long>(span.count() % 1000000000);
    return t;
}

} // namespace

FrameThread::FrameThread(std::function<void()> tick)
    : tick_(std::move(tick)), timerFd_(timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC))
{
    if (timerFd_ < 0)
        throw std::runtime_error("timerfd_create failed");
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        close(timerFd_);
        throw;
    }
}

FrameThread::~FrameThread()
{
    {
        const std::scoped_lock lock(mutex_);
        quit_ = true;
        changed();
    }
    thread_.join();
    close(timerFd_);
}

void FrameThread::start(std::chrono::milliseconds interval)
{
    const std::scoped_lock lock(mutex_);
    interval_ = interval;
    started_ = std::chrono::steady_clock::now();
    running_ = interval.count() > 0;
    changed();
}

void FrameThread::stop()
{
    const std::scoped_lock lock(mutex_);
    running_ = false;
    changed();
}

void FrameThread::changed()
{
    ++generation_;
    // The smallest time there is: expired at once. Setting the timer drops
    // any expiry not read yet, so the thread's own setting, which comes
    // after it has seen this generation, cannot be taken for a tick.
    const itimerspec now{{0, 0}, {0, 1}};
    timerfd_settime(timerFd_, 0, &now, nullptr);
}

void FrameThread::arm(bool running, std::chrono::milliseconds interval, std::chrono::steady_clock::time_point from)
{
    itimerspec beat{};
    if (running) {
        beat.it_interval = toTimespec(interval);
        beat.it_value = toTimespec((from + interval).time_since_epoch());
    }
    // steady_clock is CLOCK_MONOTONIC: the first call comes one interval
    // after `from`, the rest at the interval.
    timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &beat, nullptr);
}

void FrameThread::run()
{
    std::uint64_t seen = ~std::uint64_t{0};
    bool running = false;
    std::chrono::milliseconds interval{0};
    while (!quit_) {
        if (generation_ != seen) {
            const std::scoped_lock lock(mutex_);
            if (quit_)
                break;
            seen = generation_;
            running = running_;
            interval = interval_;
            arm(running, interval, started_);
        }
        std::uint64_t expiries = 0;
        if (read(timerFd_, &expiries, sizeof expiries) != static_cast<ssize_t>(sizeof expiries)) {
            if (errno == EINTR)
                continue;
            // A timer that cannot be read: give up the beat.
            break;
        }
        if (quit_ || generation_ != seen || !running)
            continue;
        if (expiries > 1) {
            // Late by a whole interval or more: the count starts again from now.
            const std::scoped_lock lock(mutex_);
            if (generation_ == seen)
                arm(true, interval, std::chrono::steady_clock::now());
        }
        tick_();
    }
}
