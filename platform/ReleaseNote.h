#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A program's release number, kept in its executable file as an ELF note
// (owner "slownik", type 1, eight bytes little-endian) so that it can be read
// without running the program: the launcher keeps a user's program that a
// self-update made newer than the installed copy.
class ReleaseNote final {
public:
    static constexpr std::uint32_t Type = 1;

    // The layout the linker places in the section ".note.slownik.release".
    struct Layout {
        std::uint32_t nameSize = 8;
        std::uint32_t descriptionSize = 8;
        std::uint32_t type = Type;
        char name[8] = {'s', 'l', 'o', 'w', 'n', 'i', 'k', '\0'};
        // Two words: the note's fields need only four-byte alignment.
        std::uint32_t releaseLow = 0;
        std::uint32_t releaseHigh = 0;
    };

    // The release of the program file; none when the file cannot be read,
    // is no 64-bit little-endian ELF file or carries no such note.
    [[nodiscard]] static std::optional<std::uint64_t> read(const std::string& program);
};
