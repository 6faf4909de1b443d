#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One signed statement per release: the product, the platform the program is
// built for, the release number, and the name, size and SHA-256 of both
// files. The vendor signs the domain prefix followed by the manifest's bytes,
// so that no other signed text can pass for a manifest.
//
//   slownik-manifest 1
//   product slownik
//   platform linux-x86_64
//   release 7
//   program slownik.exe 183472 <64 hex digits>
//   dictionary slownik.txt 52811 <64 hex digits>
//
// Every line ends in LF; nothing else may stand in the text.
struct ReleaseFile {
    std::string name;
    std::uint64_t size = 0;
    // Lower-case hex, 64 digits.
    std::string sha256;
};

struct ReleaseManifest {
    static constexpr std::string_view FormatLine = "slownik-manifest 1";
    static constexpr std::string_view SignatureDomain{"slownik release manifest\0", 25};
    static constexpr std::string_view Product = "slownik";
    static constexpr std::string_view ProgramName = "slownik.exe";
    static constexpr std::string_view DictionaryName = "slownik.txt";
    // A manifest is a few hundred bytes; anything longer is not one.
    static constexpr std::size_t MaxBytes = 4096;

    std::string product;
    std::string platform;
    std::uint64_t release = 0;
    ReleaseFile program;
    ReleaseFile dictionary;

    // Throws std::invalid_argument on anything but a well-formed manifest.
    [[nodiscard]] static ReleaseManifest parse(std::string_view text);
    [[nodiscard]] std::string format() const;
    // What the signature covers.
    [[nodiscard]] static std::string signedBytes(std::string_view manifestText);
};
