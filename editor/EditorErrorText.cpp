/*
 * Turns an exception into the editor's error text. A FileError with a nonzero code gets a short
 * cause from causeText(), and keeps its message's leading part when the message ends with the
 * system text.
 */
#include "editor/EditorErrorText.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"

#include <cerrno>
#include <string>

namespace {

QString causeText(int code)
{
    switch (code) {
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("File not found");
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return QStringLiteral("File access denied");
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // over the file-size limit: no room for this file
        return QStringLiteral("Disk full");
    default:
        // Any other code is shown by its number.
        return QStringLiteral("I/O error %1").arg(code);
    }
}

} // namespace

QString editorErrorText(const std::exception& error)
{
    const auto* fileError = dynamic_cast<const FileError*>(&error);
    // Code 0 carries no system cause, so the message is shown whole.
    if (fileError == nullptr || fileError->code() == 0)
        return QString::fromUtf8(error.what());
    // "Cannot open file "<path>". <system text>" keeps its first part.
    const std::string message = error.what();
    const std::string systemText = FileOps::describeError(fileError->code());
    // When the message ends in a period, a space and describeError(code), the part before the
    // system text is kept and the cause replaces that text.
    if (message.size() > systemText.size() && message.ends_with(". " + systemText))
        return QString::fromUtf8(message.substr(0, message.size() - systemText.size())) + causeText(fileError->code());
    return causeText(fileError->code());
}
