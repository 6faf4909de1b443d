#include "platform/Cp1250.h"
#include "ticker/CaseFold.h"
#include "ticker/DictionaryFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Sameness as it was first built: decode, fold each text with Unicode case
// folding, compare.
bool sameByUnicode(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Cp1250::toUnicode(a).toCaseFolded() == Cp1250::toUnicode(b).toCaseFolded();
}

} // namespace

TEST(CaseFold, EveryBytePairAgreesWithUnicodeFolding)
{
    int sameCount = 0;
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string x(1, static_cast<char>(a));
            const std::string y(1, static_cast<char>(b));
            const bool expected = sameByUnicode(x, y);
            ASSERT_EQ(TakieSame(x, y), expected) << a << " " << b;
            ASSERT_EQ(CaseFold::folded(x) == CaseFold::folded(y), expected) << a << " " << b;
            if (expected) {
                ASSERT_EQ(CaseFold::hash(x), CaseFold::hash(y)) << a << " " << b;
            }
            sameCount += expected ? 1 : 0;
        }
    }
    // Not just the identity: the letter pairs of the code page fold together.
    EXPECT_GT(sameCount, 256 + 2 * 26);
}

TEST(CaseFold, LongerTextsAgreeWithUnicodeFolding)
{
    // Polish capitals and small letters, ASCII, C1 controls, the undefined bytes.
    const std::string texts[] = {"\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF" "abc", "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF" "ABC",
                                 "\x81\x83\x88\x90\x98", "\xDF\xFF\xB5", "\x8A\x9A\x8D\x9D\x8E\x9E", "\xBC\xBE\xAA\xBA"};
    for (const auto& a : texts) {
        for (const auto& b : texts) {
            EXPECT_EQ(TakieSame(a, b), sameByUnicode(a, b)) << a << " " << b;
            EXPECT_EQ(TakieSame(a, a + "x"), false);
        }
    }
    EXPECT_EQ(CaseFold::hash("\"Dom\";\"\xAF" "aba\""), CaseFold::hash("\"dOM\";\"\xBF" "ABA\""));
}
