#pragma once

#include <optional>
#include <string>
#include <string_view>

// The platform an ELF executable is built for, named from the class, byte
// order and machine of its header ("linux-x86_64", "linux-aarch64", ...).
// A program of another platform cannot run in place of ours.
class ElfPlatform final {
public:
    // Empty when the bytes do not begin with an ELF header.
    [[nodiscard]] static std::optional<std::string> of(std::string_view header);
    // Reads the file's header; empty when it cannot be read or is no ELF file.
    [[nodiscard]] static std::optional<std::string> ofFile(const std::string& path);
    // The platform of the running program.
    [[nodiscard]] static std::string running();
};
