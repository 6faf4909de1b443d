#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A thread that calls a function at a steady interval. Waking a thread of
// our own costs a fraction of a pass through the GUI thread's event loop,
// which for a program that does a few microseconds of work eight times a
// second is most of its processor time. A late call moves the next one on
// rather than bunching calls up. The kernel keeps the beat: the thread
// sleeps in one read of a periodic timer per call, with no clock reading
// and no lock, and start, stop and the end wake it early by making the
// timer expire at once.
class FrameThread final {
public:
    // Throws when the system has no thread or descriptor to spare.
    explicit FrameThread(std::function<void()> tick);
    ~FrameThread();
    FrameThread(const FrameThread&) = delete;
    FrameThread& operator=(const FrameThread&) = delete;

    // Calls every `interval` from now on; a call in progress finishes.
    void start(std::chrono::milliseconds interval);
    void stop();

private:
    void run();
    // Under mutex_: the state changed; the thread looks at it at once.
    void changed();
    // Under mutex_: sets the timer for the state the thread has seen.
    void arm(bool running, std::chrono::milliseconds interval, std::chrono::steady_clock::time_point from);

    std::function<void()> tick_;
    int timerFd_ = -1;
    // What start and stop set; the thread reads it when the generation
    // changed. Setting the timer happens under the lock too, so that a
    // wake-up is never overwritten by the thread's own setting.
    std::mutex mutex_;
    std::chrono::milliseconds interval_{0};
    std::chrono::steady_clock::time_point started_;
    bool running_ = false;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};
