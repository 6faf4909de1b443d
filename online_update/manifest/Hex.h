#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Bytes written as hex digits, as digests, keys and signatures travel in text.
namespace Hex {
// Two lower-case digits a byte.
[[nodiscard]] std::string from(const unsigned char* bytes, std::size_t size);
// The bytes of an even number of digits in either case; nullopt for anything else.
[[nodiscard]] std::optional<std::vector<unsigned char>> bytes(std::string_view hex);
} // namespace Hex
