#pragma once

#include <string>
#include <string_view>

// SHA-256 digests as 64 lower-case hex digits, by libcrypto, loaded on
// first use (std::runtime_error when it cannot be).
class Sha256 final {
public:
    [[nodiscard]] static std::string of(std::string_view data);
    // Reads the file in pieces; throws std::runtime_error when it cannot be read.
    [[nodiscard]] static std::string ofFile(const std::string& path);
};
