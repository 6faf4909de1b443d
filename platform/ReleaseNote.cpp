/*
 * Reads a program's release number out of an ELF note in its executable file, without running it.
 * read() checks the ELF header, steps through the section headers and loads each note section of
 * at most 64 KiB. findInNotes then walks the notes in that section, looking for one whose name,
 * type and description size match ReleaseNote::Layout; the first match anywhere in the file wins.
 * A failed read ends the whole search with no value.
 */
#include "platform/ReleaseNote.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <vector>

namespace {

// Note sections larger than this are skipped unread rather than loaded.
constexpr std::uint64_t MaxNoteSection = 64 * 1024;

// memcpy reads the word without needing the vector's bytes to be four-byte aligned.
std::uint32_t word(const char* p)
{
    std::uint32_t value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Note fields are padded to four bytes: 5 becomes 8, and 8 stays 8.
constexpr std::size_t padded(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

std::optional<std::uint64_t> findInNotes(const std::vector<char>& notes)
{
    const ReleaseNote::Layout ours;
    std::size_t at = 0;
    // Each note starts with a 12-byte header: name size, description size, type.
    while (at + 12 <= notes.size()) {
        const std::uint32_t nameSize = word(&notes[at]);
        const std::uint32_t descriptionSize = word(&notes[at + 4]);
        const std::uint32_t type = word(&notes[at + 8]);
        const std::size_t name = at + 12;
        const std::size_t description = name + padded(nameSize);
        const std::size_t next = description + padded(descriptionSize);
        // A note whose end lies past the section marks the data as corrupt, and the section is
        // given up rather than read beyond its end.
        if (nameSize > notes.size() || descriptionSize > notes.size() || next > notes.size())
            return std::nullopt;
        // The name is compared with its terminating NUL, eight bytes in all; the description must
        // be exactly the two release words.
        if (nameSize == sizeof ours.name && std::memcmp(&notes[name], ours.name, sizeof ours.name) == 0 &&
            type == ReleaseNote::Type && descriptionSize == ours.descriptionSize)
            return word(&notes[description]) | std::uint64_t{word(&notes[description + 4])} << 32;
        at = next;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::uint64_t> ReleaseNote::read(const std::string& program)
{
    std::ifstream in(program, std::ios::binary);
    Elf64_Ehdr header{};
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header))
        return std::nullopt;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != ELFDATA2LSB || header.e_shentsize != sizeof(Elf64_Shdr))
        return std::nullopt;
    for (unsigned i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section{};
        // The i-th header lies at e_shoff + i × 64, the size checked against e_shentsize above.
        in.seekg(static_cast<std::streamoff>(header.e_shoff + i * sizeof section));
        if (!in.read(reinterpret_cast<char*>(&section), sizeof section))
            return std::nullopt;
        if (section.sh_type != SHT_NOTE || section.sh_size > MaxNoteSection)
            continue;
        std::vector<char> notes(section.sh_size);
        in.seekg(static_cast<std::streamoff>(section.sh_offset));
        // A truncated note section ends the search instead of going on to the next section.
        if (!in.read(notes.data(), static_cast<std::streamsize>(notes.size())))
            return std::nullopt;
        if (const auto release = findInNotes(notes))
            return release;
    }
    return std::nullopt;
}
