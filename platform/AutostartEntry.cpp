/*
 * Writes and removes the user's autostart desktop entry. contents() builds the text, escaping
 * TryExec and Path as string values and quoting Exec as an argument. create() makes the config and
 * autostart folders and replaces the file atomically; remove() deletes it.
 */
#include "platform/AutostartEntry.h"

#include "platform/FileOps.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

std::string configHome()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg)
        return xdg;
    const char* home = std::getenv("HOME");
    // With HOME unset as well, this falls back to "/.config".
    return std::string(home ? home : "") + "/.config";
}

// Exec= takes a quoted argument: ", `, $ and \ are escaped inside the quotes,
// then the string-value rule doubles every backslash, and % is doubled.
std::string quoteExec(const std::string& path)
{
    std::string quoted = "\"";
    for (const char c : path) {
        // For example, the path /a/x$ becomes "/a/x\\$", so after the string-value rule undoes the
        // doubling, the quoted argument reads \$.
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        // Doubling % keeps it from being read as a field code such as %f; for example, 50% becomes
        // 50%%.
        if (c == '%') {
            quoted += "%%";
            continue;
        }
        quoted += c;
    }
    return quoted + "\"";
}

// Only backslash and newline need escaping in a plain string value; a newline would otherwise end
// the line.
std::string escapeValue(const std::string& value)
{
    std::string out;
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string AutostartEntry::entryPath()
{
    return configHome() + "/autostart/Orlenta Vandra.desktop";
}

std::string AutostartEntry::contents(const std::string& executable, const std::string& workingDirectory)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Orlenta Vandra\n"
           "Icon=" SLOWNIK_APP_ID "\n"
           "TryExec=" + escapeValue(executable) + "\n"
           "Exec=" + quoteExec(executable) + "\n"
           "Path=" + escapeValue(workingDirectory) + "\n";
}

bool AutostartEntry::create(const std::string& executable, const std::string& workingDirectory)
{
    const std::string config = configHome();
    ::mkdir(config.c_str(), 0700);
    ::mkdir((config + "/autostart").c_str(), 0700);
    try {
        FileOps::writeAtomically(entryPath(), contents(executable, workingDirectory));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool AutostartEntry::remove()
{
    return FileOps::deleteFile(entryPath());
}
