#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// Letter case folding of Windows-1250 text, byte by byte. The code page
// has one byte per character and its case folding maps every character to
// one that the code page holds again, so folding is a 256-entry table (made
// once from Qt's Unicode folding): two texts are the same, letter case
// ignored, exactly when their folded bytes are equal.
class CaseFold final {
public:
    [[nodiscard]] static const std::array<unsigned char, 256>& table();

    [[nodiscard]] static unsigned char fold(char c) { return table()[static_cast<unsigned char>(c)]; }
    [[nodiscard]] static bool same(std::string_view a, std::string_view b);
    // The folded bytes, into `out` (replacing what it held).
    static void fold(std::string_view text, std::string& out);
    [[nodiscard]] static std::string folded(std::string_view text);
    // A hash of the folded bytes, without making them.
    [[nodiscard]] static std::size_t hash(std::string_view text);
};
