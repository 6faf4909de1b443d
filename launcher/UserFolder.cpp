/*
 * Brings a per-user folder up to date from an installed master folder. location picks the folder
 * from XDG_DATA_HOME or the home directory. refresh first creates every missing path component,
 * then takes an exclusive flock on the folder so that concurrent launchers run one after another.
 * It compares release numbers to decide whether to replace the programs, writes the master
 * dictionary when the user has none or merges it through ScalSlowniki on replacement, and copies
 * the main program last.
 */
#include "launcher/UserFolder.h"

#include "online_update/UpdateSteps.h"
#include "platform/AppFiles.h"
#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "platform/ReleaseNote.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Copies get this mode whatever the master's mode is. A master at 0555 yields a user copy at 0755,
// which the user can overwrite.
constexpr unsigned ProgramMode = 0755;

bool exists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// Reads the whole source into memory, so the source's permission bits are not carried over.
void copyProgram(const std::string& from, const std::string& to)
{
    FileOps::replaceFile(to, FileOps::readAll(from), ProgramMode);
}

void makeDirectories(const std::string& path)
{
    // The search starts at index 1 so that the leading "/" gives no empty part. Each prefix up to
    // a slash is created, and EEXIST is accepted. For "/a/b/" it makes "/a", then "/a/b".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            throw FileError("Cannot create folder \"" + part + "\". " + FileOps::describeError(errno));
    }
    // An existing file where the folder should be makes mkdir return EEXIST, so the loop passes
    // it. This stat catches that case, because stat on "file/" fails.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw FileError("Cannot create folder \"" + path + "\". " + FileOps::describeError(ENOTDIR));
}

// Holds an exclusive lock on the folder itself for the length of a refresh.
class FolderLock final {
public:
    explicit FolderLock(const std::string& folder) : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        // LOCK_EX blocks until another holder closes its descriptor, so two refreshes take turns.
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
            throw FileError("Cannot open folder \"" + folder + "\". " + FileOps::describeError(errno));
    }
    // Closing the descriptor releases the flock.
    ~FolderLock() { ::close(fd_); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

} // namespace

std::string UserFolder::location()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored.
    if (data && data[0] == '/')
        return std::string(data) + "/slownik/";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset. With no passwd entry either, the result is
    // "/.local/share/slownik/".
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : "";
    }
    return std::string(home) + "/.local/share/slownik/";
}

UserFolder::Refresh UserFolder::refresh(const std::string& master, const std::string& user)
{
    Refresh done;
    // Recorded before makeDirectories, which makes the folder exist.
    done.made = !exists(user);
    makeDirectories(user);
    // The lock is taken only after the folder exists, because it locks the folder itself. It is
    // held until return or throw.
    const FolderLock lock(user);

    const std::string program = user + AppFiles::Program;
    const std::string dictionary = user + AppFiles::Dictionary;
    const auto installed = ReleaseNote::read(master + AppFiles::Program);
    const bool present = exists(program);
    // A missing release note gives 0. With own 3 and installed 2 the program is kept, and with own
    // 1 it is replaced.
    const auto own = ReleaseNote::read(program);
    // A program without a release number is older than any release.
    done.programsReplaced = !present || own.value_or(0) < installed.value_or(0);

    // The updater has no release check of its own. It follows the program's decision, or is
    // restored when missing.
    if (done.programsReplaced || !exists(user + AppFiles::Updater))
        copyProgram(master + AppFiles::Updater, user + AppFiles::Updater);
    if (!exists(dictionary)) {
        // A false result is accepted when the file exists afterwards; only a still-missing
        // dictionary is an error.
        if (!FileOps::writeIfAbsent(dictionary, FileOps::readAll(master + AppFiles::Dictionary)) && !exists(dictionary))
            throw FileError("Cannot create file \"" + dictionary + "\".");
    } else if (done.programsReplaced) {
        // Exactly the online update's merge: the download's name, then ScalSlowniki.
        const std::string download = user + AppFiles::NewDictionary;
        // The master dictionary is first written atomically under the download's name, so
        // ScalSlowniki sees the same input as after an online update.
        FileOps::writeAtomically(download, FileOps::readAll(master + AppFiles::Dictionary));
        ScalSlowniki(dictionary, download);
        done.dictionaryMerged = true;
    }
    // The program last: until it is in place, the next start repeats the steps.
    if (done.programsReplaced)
        copyProgram(master + AppFiles::Program, program);
    return done;
}
