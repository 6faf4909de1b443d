#include "platform/FrameThread.h"

#include <cerrno>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

FrameThread::FrameThread(std::function<void()> tick)
    : tick_(std::move(tick)), wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeFd_ < 0)
        throw std::runtime_error("eventfd failed");
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        close(wakeFd_);
        throw;
    }
}

FrameThread::~FrameThread()
{
    quit_ = true;
    wake();
    thread_.join();
    close(wakeFd_);
}

void FrameThread::start(std::chrono::milliseconds interval)
{
    {
        const std::scoped_lock lock(mutex_);
        interval_ = interval;
        started_ = std::chrono::steady_clock::now();
        running_ = interval.count() > 0;
        ++generation_;
    }
    wake();
}

void FrameThread::stop()
{
    {
        const std::scoped_lock lock(mutex_);
        running_ = false;
        ++generation_;
    }
    wake();
}

void FrameThread::wake()
{
    const std::uint64_t one = 1;
    // A full counter already wakes the thread.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void FrameThread::run()
{
    using Clock = std::chrono::steady_clock;
    // A tick costs one clock reading and one wait, and takes no lock.
    std::uint64_t seen = ~std::uint64_t{0};
    bool running = false;
    std::chrono::milliseconds interval{0};
    Clock::time_point due;
    const auto tick = [&](Clock::time_point now) {
        due += interval;
        // Late by a whole interval or more: the count starts again from now.
        if (due <= now)
            due = now + interval;
        tick_();
    };
    while (!quit_) {
        if (generation_ != seen) {
            const std::scoped_lock lock(mutex_);
            seen = generation_;
            running = running_;
            interval = interval_;
            due = started_ + interval;
        }
        timespec wait{};
        if (running) {
            const auto now = Clock::now();
            if (now >= due) {
                tick(now);
                continue;
            }
            const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - now).count();
            wait.tv_sec = static_cast<time_t>(left / 1000000000);
            wait.tv_nsec = static_cast<long>(left % 1000000000);
        }
        pollfd woken{wakeFd_, POLLIN, 0};
        if (ppoll(&woken, 1, running ? &wait : nullptr, nullptr) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
            continue;
        }
        // The time is up: the wait says so without a second look at the clock.
        if (!quit_ && generation_ == seen)
            tick(due);
    }
}
