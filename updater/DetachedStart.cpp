/*
 * Starts a program detached from the caller: a child makes a new session, forks a grandchild and
 * exits at once, so the caller reaps only that child. The grandchild enters the directory, puts
 * /dev/null on its standard streams and execs the program, exiting 127 on failure.
 */
#include "updater/DetachedStart.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs in the grandchild, so only async-signal-safe calls are made.
[[noreturn]] void execInDirectory(const char* directory, const char* program)
{
    if (::chdir(directory) != 0)
        ::_exit(127);
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        // A descriptor of 0, 1 or 2 is itself one of the standard streams after the dups, so it
        // must stay open.
        if (null > STDERR_FILENO)
            ::close(null);
    }
    char* const argv[] = {const_cast<char*>(program), nullptr};
    ::execve(program, argv, environ);
    ::_exit(127);
}

}

namespace DetachedStart {

void start(const std::string& directory, const std::string& program)
{
    const pid_t child = ::fork();
    if (child < 0)
        return;
    if (child == 0) {
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            execInDirectory(directory.c_str(), program.c_str());
        ::_exit(0);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}
