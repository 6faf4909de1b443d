#pragma once

#include <QString>

#include <exception>

// The text the editor shows for a failed load or save. A file error's
// system cause reads as the framework's I/O errors do ("File access denied",
// "Disk full", "I/O error 21"), after the file's name where the error names
// it; any other error shows its message.
[[nodiscard]] QString editorErrorText(const std::exception& error);
