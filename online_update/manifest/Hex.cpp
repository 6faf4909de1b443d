/*
 * Converts between bytes and hex text: from() writes two lower-case digits for each byte, high
 * nibble first, and bytes() reads pairs of digits back.
 */
#include "online_update/manifest/Hex.h"

namespace {

int valueOf(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    // -1 marks a non-hex character; bytes() rejects the whole text on any such character.
    return -1;
}

} // namespace

std::string Hex::from(const unsigned char* bytes, std::size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        // For example, byte 0xa7 gives 'a' from its high nibble and then '7' from its low nibble.
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0f];
    }
    return hex;
}

std::optional<std::vector<unsigned char>> Hex::bytes(std::string_view hex)
{
    // An odd count cannot pair into bytes. An empty text gives an empty vector, not nullopt.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<unsigned char> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = valueOf(hex[i]);
        const int low = valueOf(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // For example, "A7" and "a7" both give 10*16+7 = 167.
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return bytes;
}
