#pragma once

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

// The files of the application folder and the hand-over between the program
// and `update`, in the one place both programs read them from. Header only:
// `update` links nothing of the program.
namespace AppFiles {

inline constexpr const char* Program = "slownik";
inline constexpr const char* Updater = "update";
inline constexpr const char* Dictionary = "slownik.txt";
inline constexpr const char* DictionaryBackup = "slownik.bak";
inline constexpr const char* Settings = "konfig.cfg";
// What an online update downloads, beside the files they replace: the
// dictionary is merged in at once, the program waits for `update`.
inline constexpr const char* NewDictionary = "slownik_nowy.txt";
inline constexpr const char* NewProgram = "slownik_nowy";
// The server's reply to the version check.
inline constexpr const char* VersionReply = "temp.tmp";

// The running program holds a shared lock on its own file; an exclusive lock
// can be had only once every such process has ended, and the kernel drops the
// lock however a process ends.

// Takes the running program's lock on the file: the descriptor to keep open
// for as long as the program runs, or -1 when the file cannot be locked.
inline int lockAsRunning(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a running program holds the file. A file that cannot be opened is
// held by nobody.
inline bool heldByRunningProgram(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

} // namespace AppFiles
