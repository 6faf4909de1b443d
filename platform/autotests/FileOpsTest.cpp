/*
 * Tests the FileOps file routines in a real temporary directory. Atomic replacement must keep the
 * file mode, refuse read-only targets and leave no temporary file when a child process hits a
 * simulated full disk. It must also remove the lock-guarded temporaries of dead writers of the
 * same target. Further tests check the error messages, renames that never replace and deletes that
 * skip directories. Small helpers write files directly and turn a thrown FileError into its
 * message.
 */
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/testing/FullDisk.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <csignal>
#include <fstream>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string pathIn(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}

void put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns an empty string when action throws nothing, so a check against an expected message also
// fails when no FileError came; other exception types pass through.
std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const FileError& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST(FileOps, WriteReplacesContentAndKeepsTheFileMode)
{
    QTemporaryDir dir;
    const auto path = pathIn(dir, "a.txt");
    put(path, "old");
    ::chmod(path.c_str(), 0640);
    // The explicit length 9 keeps the embedded null byte, so the content must be written as raw
    // bytes and not cut at the null.
    FileOps::writeAtomically(path, std::string("new\0bytes", 9));
    EXPECT_EQ(FileOps::readAll(path), std::string("new\0bytes", 9));
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Only permission bits are compared; the file type bits of st_mode are masked off.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileOps, ReadOnlyFileIsNotReplacedEvenByRoot)
{
    QTemporaryDir dir;
    const auto path = pathIn(dir, "konfig.cfg");
    put(path, "old");
    ::chmod(path.c_str(), 0444);
    const auto message = messageOf([&] { FileOps::writeAtomically(path, "new"); });
    // The message quotes the path and appends the system's cause text, and the old content must
    // stay.
    EXPECT_EQ(message, "Cannot create file \"" + path + "\". Permission denied");
    EXPECT_EQ(FileOps::readAll(path), "old");
}

TEST(FileOps, FailedWriteLeavesOldContentAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const auto path = pathIn(dir, "slownik.txt");
    put(path, "old content");
    // A child whose writes fail with EFBIG stands for a full disk.
    EXPECT_EQ(exitCodeOnFullDisk(4, [&] {
                  // The limit of 4 bytes lies far below the 1000 written, so the write fails
                  // inside the child; exit code 0 means the expected message came out, 1 any
                  // other.
                  const auto message = messageOf([&] { FileOps::writeAtomically(path, std::string(1000, 'x')); });
                  return message == "Stream write error" ? 0 : 1;
              }),
              0);
    EXPECT_EQ(FileOps::readAll(path), "old content");
    // Only the target is listed, so the temporary file made for the failed write was removed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("slownik.txt")});
}

namespace {

// A child that makes a temporary file of path as a writer names and locks
// it, then ends (killed before its rename) or stays stopped mid-save.
pid_t writerWithLeftover(const std::string& path, bool staysAlive)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // The temporary's name is the target path, the writer's pid and a fixed suffix, so a save
        // can tell from the name whose it is.
        const std::string name = path + "." + std::to_string(::getpid()) + ".aB3xY9";
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0600);
        ::flock(fd, LOCK_EX);
        (void)::write(ready[1], "!", 1);
        while (staysAlive)
            ::pause();
        ::_exit(0);
    }
    char c = 0;
    (void)::read(ready[0], &c, 1);
    ::close(ready[0]);
    ::close(ready[1]);
    // Reaping the finished child ensures its lock is released and its pid no longer runs.
    if (!staysAlive)
        ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

TEST(FileOps, SaveRemovesOnlyTheLeftoversOfItsTargetWhoseWriterIsGone)
{
    QTemporaryDir dir;
    const auto path = pathIn(dir, "slownik.txt");
    put(path, "old");
    const pid_t dead = writerWithLeftover(path, false);
    const pid_t alive = writerWithLeftover(path, true);
    (void)writerWithLeftover(pathIn(dir, "slownik.bak"), false);
    const auto leftover = [&](pid_t pid) { return QStringLiteral("slownik.txt.%1.aB3xY9").arg(pid); };
    put(pathIn(dir, "slownik.txt.1.old"), "not a temporary file"); // a user's own file

    FileOps::writeAtomically(path, "new");
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(leftover(dead))) << "the killed writer's file goes";
    EXPECT_TRUE(files.contains(leftover(alive))) << "a running writer's file stays";
    EXPECT_TRUE(files.contains(QStringLiteral("slownik.txt.1.old")));
    EXPECT_EQ(files.filter(QStringLiteral("slownik.bak.")).size(), 1) << "another target's leftovers wait for its own save";
    EXPECT_EQ(FileOps::readAll(path), "new");

    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    // Once the live writer is killed its lock is gone, so the next save removes its leftover as
    // well.
    FileOps::writeAtomically(path, "newer");
    files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_FALSE(files.contains(leftover(alive)));
    // No slownik.bak exists yet, so writeIfAbsent succeeds, and its save also clears that target's
    // dead leftover, leaving exactly three files.
    EXPECT_TRUE(FileOps::writeIfAbsent(pathIn(dir, "slownik.bak"), "backup"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({QStringLiteral("slownik.bak"), QStringLiteral("slownik.txt"), QStringLiteral("slownik.txt.1.old")}));
}

TEST(FileOps, MissingFileReportsItsPathAndCause)
{
    QTemporaryDir dir;
    const auto path = pathIn(dir, "none.txt");
    EXPECT_EQ(messageOf([&] { (void)FileOps::readAll(path); }),
              "Cannot open file \"" + path + "\". No such file or directory");
    EXPECT_FALSE(FileOps::fileSize(path).has_value());
    // A missing file gives false from deleteFile and no size, not an exception.
    EXPECT_FALSE(FileOps::deleteFile(path));
}

TEST(FileOps, RenameNeverReplacesAndDeleteSkipsDirectories)
{
    QTemporaryDir dir;
    const auto a = pathIn(dir, "a");
    const auto b = pathIn(dir, "b");
    put(a, "A");
    put(b, "B");
    // The rename is refused because b exists, and b keeps its own content.
    EXPECT_FALSE(FileOps::renameNoReplace(a, b));
    EXPECT_EQ(FileOps::readAll(b), "B");
    ASSERT_TRUE(FileOps::deleteFile(b));
    EXPECT_TRUE(FileOps::renameNoReplace(a, b));
    EXPECT_EQ(FileOps::readAll(b), "A");
    EXPECT_EQ(FileOps::fileSize(b), 1);
    // A directory is neither deleted nor given a size.
    EXPECT_FALSE(FileOps::deleteFile(dir.path().toStdString()));
    EXPECT_FALSE(FileOps::fileSize(dir.path().toStdString()).has_value());
}
