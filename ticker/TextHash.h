#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Hashes a std::string key from a std::string_view as well, so that a
// lookup makes no string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};
