#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// A set of lines under TakieSame: two lines are one member when their
// case-folded bytes are equal. It keeps views of the lines, not copies, so
// the lines must outlive the set; hashing and comparing fold byte by byte.
class FoldedLineSet final {
public:
    explicit FoldedLineSet(std::size_t expected = 0);

    // Adds the line unless a line that is the same is there; true when added.
    bool insert(std::string_view line);
    [[nodiscard]] std::size_t size() const { return lines_.size(); }

private:
    void grow();
    // Where the line is, or the free slot where it belongs.
    [[nodiscard]] std::size_t find(std::string_view line, std::size_t hash) const;

    std::vector<std::string_view> lines_;
    // Each slot: the hash's upper 32 bits, then the line's index + 1 (0: free).
    std::vector<std::uint64_t> slots_;
};
