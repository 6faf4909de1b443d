/*
 * Checks the release manifest's text format in both directions, the domain prefix placed before
 * the signed bytes, the platform names read from ELF headers, and the SHA-256 helper. parse must
 * accept exactly the layout that format produces. It must throw std::invalid_argument on any
 * deviation in line ends, spacing, line order, number syntax, hash form, file names or length.
 */
#include "online_update/manifest/ElfPlatform.h"
#include "online_update/manifest/ReleaseManifest.h"
#include "online_update/manifest/Sha256.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

namespace {

const std::string kHash(64, 'a');

// Builds six LF-terminated lines in a fixed order. The release is inserted as raw text so that
// rows can supply malformed numbers.
std::string manifestText(const std::string& release = "7")
{
    return "slownik-manifest 1\nproduct slownik\nplatform linux-x86_64\nrelease " + release
        + "\nprogram slownik.exe 183472 " + kHash + "\ndictionary slownik.txt 0 " + std::string(64, '0') + "\n";
}

TEST(ReleaseManifest, ReadsWhatItWrites)
{
    const ReleaseManifest manifest = ReleaseManifest::parse(manifestText());
    EXPECT_EQ(manifest.product, "slownik");
    EXPECT_EQ(manifest.platform, "linux-x86_64");
    EXPECT_EQ(manifest.release, 7u);
    EXPECT_EQ(manifest.program.name, "slownik.exe");
    EXPECT_EQ(manifest.program.size, 183472u);
    EXPECT_EQ(manifest.program.sha256, kHash);
    EXPECT_EQ(manifest.dictionary.size, 0u);
    // format reproduces the parsed text byte for byte, so format and parse round-trip on valid
    // input.
    EXPECT_EQ(manifest.format(), manifestText());
    // An 18-digit release still parses, while the 19-digit row below must be refused.
    EXPECT_EQ(ReleaseManifest::parse(manifestText("999999999999999999")).release, 999999999999999999u);
}

TEST(ReleaseManifest, SignedBytesBeginWithTheDomain)
{
    const std::string bytes = ReleaseManifest::signedBytes("x");
    // The expected value is 24 bytes of domain text, one NUL, then the payload, 26 bytes in all.
    // The explicit length is needed because a plain literal would stop at the NUL.
    EXPECT_EQ(bytes, std::string("slownik release manifest\0x", 26));
}

struct BadRow {
    const char* name;
    std::string text;
};

void PrintTo(const BadRow& row, std::ostream* os)
{
    *os << row.name;
}

std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    // Replaces only the first occurrence. Every row passes a from string that occurs in the
    // manifest text.
    text.replace(text.find(from), from.size(), to);
    return text;
}

class BadManifests : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadManifests, AreRefused)
{
    EXPECT_THROW((void)ReleaseManifest::parse(GetParam().text), std::invalid_argument);
}

// linesSwapped turns the product line into X and moves the product line to where the platform line
// was. tooLong appends MaxBytes newlines, so the text is longer than MaxBytes.
INSTANTIATE_TEST_SUITE_P(
    Rows, BadManifests,
    ::testing::Values(BadRow{"empty", ""},
                      BadRow{"lastLineWithoutEnd", manifestText().substr(0, manifestText().size() - 1)},
                      BadRow{"crLfLineEnds", replaced(manifestText(), "\nproduct", "\r\nproduct")},
                      BadRow{"lineTooMany", manifestText() + "\n"},
                      BadRow{"otherFormat", replaced(manifestText(), "manifest 1", "manifest 2")},
                      BadRow{"linesSwapped", replaced(replaced(manifestText(), "product slownik", "X"),
                                                      "platform linux-x86_64", "product slownik")},
                      BadRow{"releaseWithLeadingZero", manifestText("07")},
                      BadRow{"negativeRelease", manifestText("-7")},
                      BadRow{"releaseTooLarge", manifestText("9999999999999999999")},
                      BadRow{"doubleSpace", replaced(manifestText(), "release 7", "release  7")},
                      BadRow{"trailingSpace", replaced(manifestText(), "release 7", "release 7 ")},
                      BadRow{"upperCaseHash", replaced(manifestText(), kHash, std::string(64, 'A'))},
                      BadRow{"shortHash", replaced(manifestText(), kHash, std::string(63, 'a'))},
                      BadRow{"otherFileName", replaced(manifestText(), "program slownik.exe", "program update")},
                      BadRow{"platformWithSlash", replaced(manifestText(), "linux-x86_64", "linux/x86_64")},
                      BadRow{"tooLong", manifestText() + std::string(ReleaseManifest::MaxBytes, '\n')}),
    [](const auto& info) { return std::string(info.param.name); });

struct ElfRow {
    const char* name;
    std::string header;
    std::optional<std::string> platform;
};

void PrintTo(const ElfRow& row, std::ostream* os)
{
    *os << row.name;
}

// Builds the magic, the class and data bytes, twelve filler bytes, the machine number at offsets
// 18 and 19, and zero padding up to 64 bytes.
std::string elfHeader(char elfClass, char data, char machineLow, char machineHigh)
{
    std::string header("\x7f" "ELF", 4);
    header += elfClass;
    header += data;
    header += std::string(12, '\1');
    header += machineLow;
    header += machineHigh;
    return header + std::string(44, '\0');
}

class ElfPlatforms : public ::testing::TestWithParam<ElfRow> {};

TEST_P(ElfPlatforms, NameClassByteOrderAndMachine)
{
    EXPECT_EQ(ElfPlatform::of(GetParam().header), GetParam().platform);
}

// The big-endian row stores the machine bytes 0 and 21 and expects them read high byte first, so
// it passes only if the data byte sets the byte order. A class and machine pair with no known name
// is named from class, order and number. A header cut to 19 bytes loses the second machine byte.
INSTANTIATE_TEST_SUITE_P(
    Rows, ElfPlatforms,
    ::testing::Values(ElfRow{"x86_64", elfHeader(2, 1, 62, 0), "linux-x86_64"},
                      ElfRow{"aarch64", elfHeader(2, 1, static_cast<char>(183), 0), "linux-aarch64"},
                      ElfRow{"i386", elfHeader(1, 1, 3, 0), "linux-i386"},
                      ElfRow{"x86_64MachineIn32BitClass", elfHeader(1, 1, 62, 0), "linux-elf32le-62"},
                      ElfRow{"bigEndianPowerPc", elfHeader(2, 2, 0, 21), "linux-ppc64"},
                      ElfRow{"badClass", elfHeader(3, 1, 62, 0), std::nullopt},
                      ElfRow{"shortHeader", elfHeader(2, 1, 62, 0).substr(0, 19), std::nullopt},
                      ElfRow{"notElf", "#!/bin/sh\necho hello world\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ElfPlatform, RunningProgramIsKnown)
{
    // running must agree with the platform read from this test's own executable through /proc.
    EXPECT_EQ(ElfPlatform::running(), ElfPlatform::ofFile("/proc/self/exe").value());
    EXPECT_TRUE(ElfPlatform::running().starts_with("linux-"));
}

TEST(Sha256, KnownDigest)
{
    EXPECT_EQ(Sha256::of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

} // namespace
