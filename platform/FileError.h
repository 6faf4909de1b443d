#pragma once

#include <stdexcept>
#include <string>

// A failed file operation; what() is the message the user is shown, code()
// the operating system's error number behind it (0 when there is none).
class FileError final : public std::runtime_error {
public:
    explicit FileError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}

    [[nodiscard]] int code() const { return code_; }

private:
    int code_;
};
