/*
 * Maps every Windows-1250 byte to one representative byte per case-folded character, in a table
 * built once on first use by table(). same, fold, folded and hash all read through that table, so
 * texts that same() calls equal also fold to equal bytes and hash equally.
 */
#include "ticker/CaseFold.h"

#include "platform/Cp1250.h"

#include <cstdint>
#include <stdexcept>

namespace {

std::array<unsigned char, 256> makeTable()
{
    // Each byte goes to the first byte whose folded character is the same
    // as its own, so equal folded characters give equal bytes.
    std::array<QChar, 256> foldedChar{};
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const QString folded = Cp1250::toUnicode(std::string_view(&c, 1)).toCaseFolded();
        // The one-byte table needs each character to fold to exactly one; the throw leaves table()
        // without a table, and its next call tries again.
        if (folded.size() != 1)
            throw std::logic_error("a Windows-1250 character folds to more than one");
        foldedChar[static_cast<std::size_t>(b)] = folded.front();
    }
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
        // The search stops at b at the latest, so it always ends; 'a' and 'A' fold alike, so 'a'
        // maps to the smaller byte, that of 'A'.
        int first = 0;
        while (foldedChar[static_cast<std::size_t>(first)] != foldedChar[static_cast<std::size_t>(b)])
            ++first;
        table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(first);
    }
    return table;
}

} // namespace

const std::array<unsigned char, 256>& CaseFold::table()
{
    static const std::array<unsigned char, 256> instance = makeTable();
    return instance;
}

bool CaseFold::same(std::string_view a, std::string_view b)
{
    // Folding keeps the length, so texts of different lengths never match.
    if (a.size() != b.size())
        return false;
    const auto& t = table();
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (t[static_cast<unsigned char>(a[i])] != t[static_cast<unsigned char>(b[i])])
            return false;
    }
    return true;
}

void CaseFold::fold(std::string_view text, std::string& out)
{
    const auto& t = table();
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(t[static_cast<unsigned char>(text[i])]);
}

std::string CaseFold::folded(std::string_view text)
{
    std::string out;
    fold(text, out);
    return out;
}

std::size_t CaseFold::hash(std::string_view text)
{
    // FNV-1a, 64-bit, over the folded bytes.
    const auto& t = table();
    std::uint64_t h = 14695981039346656037ULL;
    for (const char c : text) {
        h ^= t[static_cast<unsigned char>(c)];
        h *= 1099511628211ULL;
    }
    return static_cast<std::size_t>(h);
}
