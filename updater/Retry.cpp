/*
 * Runs a step until it is done, gives up or has used every attempt, calling the sleeper between
 * attempts but never after the last; sleepFor is a sleeper that blocks the thread.
 */
#include "updater/Retry.h"

#include <thread>
#include <utility>

Retry::Retry(int attempts, std::chrono::milliseconds pause, Sleeper sleep)
    : attempts_(attempts), pause_(pause), sleep_(std::move(sleep))
{
}

Retry::Outcome Retry::run(const std::function<Attempt()>& step) const
{
    Outcome outcome;
    while (outcome.attempts < attempts_) {
        ++outcome.attempts;
        const Attempt result = step();
        if (result == Attempt::Done) {
            outcome.done = true;
            return outcome;
        }
        // For example, 21 attempts that all ask to try again make 21 calls and 20 pauses.
        if (result == Attempt::GiveUp || outcome.attempts == attempts_)
            return outcome;
        sleep_(pause_);
    }
    return outcome;
}

void Retry::sleepFor(std::chrono::milliseconds pause)
{
    std::this_thread::sleep_for(pause);
}
