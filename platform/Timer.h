#pragma once

#include <QObject>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class FrameThread;

// A periodic timer that, unlike QTimer, does not tick at interval 0: it runs
// only while enabled with a non-zero interval. A new interval restarts the
// count; setting the same interval again leaves the timer alone.
class Timer final : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr);
    ~Timer() override;

    void setInterval(int milliseconds);
    [[nodiscard]] int interval() const { return interval_; }
    void setEnabled(bool enabled);
    [[nodiscard]] bool running() const { return enabled_ && interval_ > 0; }

    // Ticks may be served off the GUI thread: while set, a thread of the
    // timer's own calls `tick` at each interval. When it returns false (the
    // work needs the GUI thread now), timeout() is emitted on the GUI thread
    // instead, and the ticks stay there, as timeout(), until
    // resumeOffThread(). The function must tell for itself whether the
    // timer still runs.
    void setOffThreadTick(std::function<bool()> tick);
    void resumeOffThread();
    [[nodiscard]] bool ticksOffThread() const { return thread_ != nullptr && offThread_; }

signals:
    void timeout();

private:
    void apply();
    void tickOffThread();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
    std::function<bool()> offThreadTick_;
    std::atomic<bool> timeoutWaiting_{false};
    bool offThread_ = true;
    std::unique_ptr<FrameThread> thread_;
};
