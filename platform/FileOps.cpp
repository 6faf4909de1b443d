#include "platform/FileOps.h"

#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {
namespace {

FileError cannotCreate(const std::string& path, int error)
{
    return FileError("Cannot create file \"" + path + "\". " + describeError(error), error);
}

FileError cannotOpen(const std::string& path, int error)
{
    return FileError("Cannot open file \"" + path + "\". " + describeError(error), error);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    [[nodiscard]] int get() const { return fd_; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

bool writeFully(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string describeError(int error)
{
    return std::strerror(error);
}

namespace {

// Opens a file to read, refusing a folder; st receives what fstat says of it.
// The caller owns the descriptor.
int openToRead(const std::string& path, struct stat& st)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        throw cannotOpen(path, errno);
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode))
        throw cannotOpen(path, S_ISDIR(st.st_mode) ? EISDIR : errno);
    return fd.release();
}

// Reads to the end in pieces of up to 64 KiB; false as soon as piece does.
bool readPieces(int fd, const std::string& path, const std::function<bool(std::string_view)>& piece)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw cannotOpen(path, errno);
        }
        if (n == 0)
            return true;
        if (!piece(std::string_view(buffer, static_cast<std::size_t>(n))))
            return false;
    }
}

} // namespace

std::string readAll(const std::string& path)
{
    struct stat st {};
    const Descriptor fd(openToRead(path, st));
    std::string out;
    if (st.st_size > 0)
        out.reserve(static_cast<std::size_t>(st.st_size));
    readPieces(fd.get(), path, [&out](std::string_view bytes) {
        out.append(bytes);
        return true;
    });
    return out;
}

bool readInPieces(const std::string& path, const std::function<bool(std::string_view)>& piece)
{
    struct stat st {};
    const Descriptor fd(openToRead(path, st));
    return readPieces(fd.get(), path, piece);
}

bool isReadOnly(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

namespace {

// A temporary file beside its target, named "<target>.<writer's pid>.XXXXXX"
// and locked while it is written, so that a later save can tell a killed
// writer's leftover from one another process is still writing. The lock is
// held until the file has been renamed into place.
class TemporaryFile {
public:
    // Writes the pieces next() gives until an empty one, flushed to disk,
    // with the given mode. Throws FileError as writeAtomically does.
    TemporaryFile(const std::string& path, const std::function<std::string_view()>& next, mode_t mode)
        : name_(path + "." + std::to_string(::getpid()) + ".XXXXXX"), fd_(::mkstemp(name_.data()))
    {
        if (fd_.get() < 0)
            throw cannotCreate(path, errno);
        int error = ::flock(fd_.get(), LOCK_EX) == 0 && ::fchmod(fd_.get(), mode) == 0 ? 0 : errno;
        try {
            while (error == 0) {
                const std::string_view piece = next();
                if (piece.empty())
                    break;
                if (!writeFully(fd_.get(), piece)) {
                    error = errno;
                    break;
                }
                // Start writing back what is there, so the final flush has little left to wait for.
                (void)::sync_file_range(fd_.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
            }
        } catch (...) {
            discard();
            throw;
        }
        if (error == 0 && ::fsync(fd_.get()) != 0)
            error = errno;
        if (error != 0) {
            discard();
            throw FileError("Stream write error", error);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Closing releases the lock; the data is on disk since the fsync.
    ~TemporaryFile() = default;

    [[nodiscard]] const std::string& name() const { return name_; }
    void discard() const { ::unlink(name_.c_str()); }

private:
    std::string name_;
    Descriptor fd_;
};

// Digits only, as a process id is written.
std::optional<pid_t> processId(std::string_view digits)
{
    if (digits.empty() || digits.size() > 9)
        return std::nullopt;
    pid_t pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// Removes the temporary files of path left by writers that were killed
// before their rename: named for path, their process gone and their lock
// free. A file another running process writes is never touched.
void removeDeadLeftovers(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr)
        return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix))
            continue;
        // "<pid>.XXXXXX" after the prefix.
        const std::string_view rest = name.substr(prefix.size());
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || rest.size() - dot - 1 != 6)
            continue;
        const auto pid = processId(rest.substr(0, dot));
        if (!pid || *pid == ::getpid() || ::kill(*pid, 0) == 0 || errno != ESRCH)
            continue;
        const std::string leftover = (slash == std::string::npos ? std::string() : folder) + std::string(name);
        Descriptor fd(::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        if (fd.get() >= 0 && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(leftover.c_str());
    }
    ::closedir(listing);
}

// Renames the written temporary file over the path, or removes it.
void moveIntoPlace(const TemporaryFile& temp, const std::string& path)
{
    if (::rename(temp.name().c_str(), path.c_str()) != 0) {
        const int error = errno;
        temp.discard();
        throw cannotCreate(path, error);
    }
}

std::function<std::string_view()> onePiece(std::string_view bytes)
{
    return [bytes, given = false]() mutable -> std::string_view {
        if (given)
            return {};
        given = true;
        return bytes;
    };
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeAtomically(const std::string& path, std::string_view bytes)
{
    writeAtomically(path, onePiece(bytes));
}

void writeAtomically(const std::string& path, const std::function<std::string_view()>& next)
{
    struct stat old {};
    const bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        throw cannotCreate(path, EISDIR);
    if (exists && (old.st_mode & 0222) == 0)
        throw cannotCreate(path, EACCES);

    removeDeadLeftovers(path);
    moveIntoPlace(TemporaryFile(path, next, exists ? (old.st_mode & 07777) : newFileMode()), path);
}

void replaceFile(const std::string& path, std::string_view bytes, unsigned mode)
{
    removeDeadLeftovers(path);
    moveIntoPlace(TemporaryFile(path, onePiece(bytes), static_cast<mode_t>(mode)), path);
}

bool writeIfAbsent(const std::string& path, std::string_view bytes)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return false;
    try {
        removeDeadLeftovers(path);
        const TemporaryFile temp(path, onePiece(bytes), newFileMode());
        // The rename refuses to replace a file that appeared meanwhile.
        if (renameNoReplace(temp.name(), path))
            return true;
        temp.discard();
    } catch (const FileError&) {
    }
    return false;
}

bool deleteFile(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    // A read-only file stays, whoever asks (root ignores permission bits).
    if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

bool renameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    return ::unlink(from.c_str()) == 0;
}

std::optional<std::int64_t> fileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return static_cast<std::int64_t>(st.st_size);
}

} // namespace FileOps
