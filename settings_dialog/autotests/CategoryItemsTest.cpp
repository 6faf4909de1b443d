/*
 * Checks the category box's order and lookup on Windows-1250 bytes built from UTF-8 literals.
 */
#include "settings_dialog/CategoryItems.h"

#include "platform/Cp1250.h"

#include <gtest/gtest.h>

namespace {

std::string cp(const char* utf8)
{
    // Turns a UTF-8 literal into the Windows-1250 bytes a category has in the file.
    return Cp1250::fromUnicodeOrDie(QString::fromUtf8(utf8));
}

TEST(CategoryItems, SortsByPolishAlphabetIgnoringCase)
{
    // The marker stays first; ć follows c and Ł follows L, and case is ignored, so "dom" falls
    // between "ćwiczenia" and "Lato".
    const std::vector<std::string> kategorie{cp("*wszystkie"), cp("zwierzęta"), cp("Łąka"), cp("Owoce"),
                                             cp("dom"), cp("Lato"), cp("ćwiczenia"), cp("Cebula")};
    const std::vector<std::string> expected{cp("*wszystkie"), cp("Cebula"), cp("ćwiczenia"), cp("dom"),
                                            cp("Lato"), cp("Łąka"), cp("Owoce"), cp("zwierzęta")};
    EXPECT_EQ(CategoryItems::of(kategorie), expected);
}

TEST(CategoryItems, NoListOffersTheMarkerAlone)
{
    // No list gives the marker alone, but an empty list gives no items; the marker is never added.
    EXPECT_EQ(CategoryItems::of(std::nullopt), std::vector<std::string>{"*wszystkie"});
    EXPECT_TRUE(CategoryItems::of(std::vector<std::string>{}).empty());
}

TEST(CategoryItems, FindsFirstItemIgnoringCase)
{
    const std::vector<std::string> items{cp("*wszystkie"), cp("dom"), cp("Łąka"), cp("zwierzęta")};
    // Matches ignore case, Polish letters included. A longer name such as "domy" does not match
    // "dom", and an empty text matches nothing.
    EXPECT_EQ(CategoryItems::find(items, cp("DOM")), 1u);
    EXPECT_EQ(CategoryItems::find(items, cp("łĄKA")), 2u);
    EXPECT_EQ(CategoryItems::find(items, cp("ZWIERZĘTA")), 3u);
    EXPECT_EQ(CategoryItems::find(items, cp("*WSZYSTKIE")), 0u);
    EXPECT_FALSE(CategoryItems::find(items, cp("domy")).has_value());
    EXPECT_FALSE(CategoryItems::find(items, "").has_value());
}

} // namespace
