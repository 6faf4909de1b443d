/*
 * Finds the running program's path through /proc/self/exe and the folder it lies in.
 */
#include "platform/ApplicationPaths.h"

#include <climits>
#include <unistd.h>

std::string ApplicationPaths::executablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating NUL; the length n bounds the string instead.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string ApplicationPaths::applicationDirectory()
{
    return directoryOf(executablePath());
}

// Keeps the trailing slash: "/opt/app/slownik" gives "/opt/app/". A path without a slash, the
// empty one included, gives "./".
std::string ApplicationPaths::directoryOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return "./";
    return path.substr(0, slash + 1);
}
