// The command that starts slownik for the user who runs it: makes or
// refreshes the user's application folder from the installed master copy,
// then runs the program from there in place of itself, with no arguments.
#include "launcher/UserFolder.h"
#include "platform/AppFiles.h"
#include "platform/ApplicationPaths.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"

#include <QApplication>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace {

// Tells the user on the desktop when there is one, and on standard error.
void report(const std::string& folder, const std::string& cause)
{
    std::fprintf(stderr, "slownik: %s: %s\n", folder.c_str(), cause.c_str());
    const std::string shown = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return;
    int argc = 1;
    char name[] = "slownik";
    char* argv[] = {name, nullptr};
    const QApplication application(argc, argv);
    MessageBoxes::show(BoxKind::Error,
                       QStringLiteral("Nie udało się przygotować folderu programu %1.\r\n%2")
                           .arg(QString::fromLocal8Bit(shown), QString::fromLocal8Bit(cause)),
                       BoxOk);
}

} // namespace

int main()
{
    const std::string master = ApplicationPaths::applicationDirectory() + SLOWNIK_MASTER_FROM_LAUNCHER "/";
    const std::string user = UserFolder::location();
    const std::string program = user + AppFiles::Program;
    try {
        UserFolder::refresh(master, user);
    } catch (const std::exception& error) {
        report(user, error.what());
        // An older copy that is still there is better than nothing.
        if (::access(program.c_str(), X_OK) != 0)
            return 1;
    }
    if (::chdir(user.c_str()) == 0)
        ::execl(program.c_str(), AppFiles::Program, static_cast<char*>(nullptr));
    report(user, FileOps::describeError(errno));
    return 1;
}
