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
    thread_ = std::thread([this] { run(); });
}

FrameThread::~FrameThread()
{
    {
        const std::scoped_lock lock(mutex_);
        quit_ = true;
    }
    wake();
    thread_.join();
    close(wakeFd_);
}

void FrameThread::start(std::chrono::milliseconds interval)
{
    {
        const std::scoped_lock lock(mutex_);
        interval_ = interval;
        last_ = std::chrono::steady_clock::now();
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
    for (;;) {
        std::unique_lock lock(mutex_);
        if (quit_)
            return;
        const bool running = running_;
        const auto due = last_ + interval_;
        const std::uint64_t generation = generation_;
        lock.unlock();

        const auto now = std::chrono::steady_clock::now();
        if (!running || now < due) {
            timespec wait{};
            if (running) {
                const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(due - now).count();
                wait.tv_sec = static_cast<time_t>(left / 1000000000);
                wait.tv_nsec = static_cast<long>(left % 1000000000);
            }
            pollfd woken{wakeFd_, POLLIN, 0};
            if (ppoll(&woken, 1, running ? &wait : nullptr, nullptr) > 0) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(wakeFd_, &count, sizeof count);
            }
            continue;
        }
        lock.lock();
        if (quit_ || generation != generation_)
            continue;
        last_ = now - due < interval_ ? due : now;
        lock.unlock();
        tick_();
    }
}
