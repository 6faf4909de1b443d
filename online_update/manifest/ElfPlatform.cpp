/*
 * Names the platform an ELF program is built for from the first 20 bytes of its header. of() reads
 * the class (byte 4), byte order (byte 5) and e_machine (bytes 18 and 19) and looks the triple up
 * in a table of known machines. Triples that are not in the table still get a name that carries
 * all three values. ofFile() reads the bytes from a file, and running() does the same once for the
 * program's own executable.
 */
#include "online_update/manifest/ElfPlatform.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <fstream>

namespace {

// Enough bytes to reach e_machine, the last field read here, at offsets 18 and 19.
constexpr std::size_t kHeaderBytes = 20;

struct Known {
    int bits;
    bool littleEndian;
    unsigned machine;
    const char* name;
};

// Values of the ELF header's e_machine field for the machines we name.
constexpr Known kKnown[] = {
    {64, true, 62, "x86_64"}, {32, true, 3, "i386"},      {64, true, 183, "aarch64"}, {32, true, 40, "arm"},
    {64, true, 243, "riscv64"}, {64, true, 21, "ppc64le"}, {64, false, 21, "ppc64"},   {64, false, 22, "s390x"},
};

} // namespace

std::optional<std::string> ElfPlatform::of(std::string_view header)
{
    if (header.size() < kHeaderBytes || !header.starts_with("\x7f" "ELF"))
        return std::nullopt;
    // Goes through unsigned char so that bytes of 0x80 and above do not sign-extend before the
    // shifts below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(header[i])); };
    const unsigned elfClass = byte(4);
    const unsigned data = byte(5);
    // Class 1 is 32-bit and 2 is 64-bit; data 1 is little-endian and 2 is big-endian. Any other
    // value is no ELF header this can name.
    if ((elfClass != 1 && elfClass != 2) || (data != 1 && data != 2))
        return std::nullopt;
    const int bits = elfClass == 2 ? 64 : 32;
    const bool littleEndian = data == 1;
    // e_machine is stored in the file's own byte order; for example, little-endian bytes 0x3e 0x00
    // give 62.
    const unsigned machine = littleEndian ? byte(18) | byte(19) << 8 : byte(18) << 8 | byte(19);
    const auto* known = std::find_if(std::begin(kKnown), std::end(kKnown), [&](const Known& k) {
        return k.bits == bits && k.littleEndian == littleEndian && k.machine == machine;
    });
    if (known != std::end(kKnown))
        return std::string("linux-") + known->name;
    // A triple that is not in the table still gets a name that keeps class, order and machine
    // apart, such as "linux-elf64be-999", so two different platforms never share one.
    return "linux-elf" + std::to_string(bits) + (littleEndian ? "le" : "be") + "-" + std::to_string(machine);
}

std::optional<std::string> ElfPlatform::ofFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string header(kHeaderBytes, '\0');
    // A file shorter than the header fails the read and yields nullopt, as does a file that cannot
    // be opened.
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size())))
        return std::nullopt;
    return of(header);
}

std::string ElfPlatform::running()
{
    // Computed on the first call only; every later call returns the same name, or "unknown" when
    // the executable could not be read or named.
    static const std::string platform = ofFile("/proc/self/exe").value_or("unknown");
    return platform;
}
