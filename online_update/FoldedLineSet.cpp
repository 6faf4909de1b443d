/*
 * Open-addressing hash set with linear probing over a power-of-two slot table; each nonzero slot
 * packs the upper 32 bits of the CaseFold hash with a 1-based index into lines_, so 0 marks a free
 * slot. insert probes with find, doubles the table before the load would pass two thirds, then
 * appends the view; grow rehashes the packed slots without touching lines_.
 */
#include "online_update/FoldedLineSet.h"

#include "ticker/CaseFold.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace {

// Where size_t has 32 bits, the shift leaves 0, so every tag is 0 and all matching falls to
// CaseFold::same.
std::uint32_t upper(std::size_t hash)
{
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
}

} // namespace

FoldedLineSet::FoldedLineSet(std::size_t expected)
{
    lines_.reserve(expected);
    // At most two thirds full.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(16, expected + expected / 2 + 1)), 0);
}

std::size_t FoldedLineSet::find(std::string_view line, std::size_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    const std::uint32_t tag = upper(hash);
    // The probe always ends because the table is never more than two thirds full, so a free slot
    // exists.
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const std::uint64_t slot = slots_[i];
        if (slot == 0)
            return i;
        if (static_cast<std::uint32_t>(slot >> 32) == tag &&
            CaseFold::same(lines_[static_cast<std::uint32_t>(slot) - 1], line))
            return i;
    }
}

bool FoldedLineSet::insert(std::string_view line)
{
    const std::size_t hash = CaseFold::hash(line);
    std::size_t i = find(line, hash);
    if (slots_[i] != 0)
        return false;
    // The stored index + 1 must fit in 32 bits and never be 0.
    if (lines_.size() + 1 >= std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("too many lines");
    // With 16 slots, the 11th line gives 33 > 32 and doubles the table, while 10 lines fit.
    if ((lines_.size() + 1) * 3 > slots_.size() * 2) {
        grow();
        // The free slot must be found again, since its position depends on the new mask.
        i = find(line, hash);
    }
    lines_.push_back(line);
    slots_[i] = (std::uint64_t{upper(hash)} << 32) | static_cast<std::uint32_t>(lines_.size());
    return true;
}

void FoldedLineSet::grow()
{
    std::vector<std::uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0)
            continue;
        // Only the hash's upper half is stored, so the full hash is recomputed from the line; the
        // lines are already distinct, so no comparison is needed.
        std::size_t i = CaseFold::hash(lines_[static_cast<std::uint32_t>(slot) - 1]) & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}
