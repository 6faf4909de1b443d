#pragma once

// Helpers of the tests that kill saves part-way.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

// How long a child takes from its start to its end when it runs work once.
inline int microsecondsInAChild(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    const pid_t child = ::fork();
    if (child == 0) {
        work();
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return static_cast<int>(clock.nsecsElapsed() / 1000);
}

// Removes and counts the files of dir not named in keep: what a killed save
// left beside its target.
inline int removeFilesExcept(const QString& dir, const QStringList& keep)
{
    int left = 0;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        if (!keep.contains(name))
            left += QFile::remove(dir + u'/' + name) ? 1 : 0;
    }
    return left;
}

// The kill loop: `times` times, prepare() sets the files up, a child process
// runs work() (and then waits to be killed), and is killed with SIGKILL after
// a pause of up to maxPauseMicros drawn from a generator seeded with seed, so
// that a run repeats; check(i) then looks at what kill i left. Stops at the
// first fatal failure.
inline void killRepeatedly(int times, unsigned seed, int maxPauseMicros, const std::function<void()>& prepare,
                           const std::function<void()>& work, const std::function<void(int)>& check)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pauses(0, maxPauseMicros);
    for (int i = 0; i < times && !::testing::Test::HasFatalFailure(); ++i) {
        prepare();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            work();
            for (;;)
                ::pause();
        }
        ::usleep(static_cast<useconds_t>(pauses(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        check(i);
    }
}
