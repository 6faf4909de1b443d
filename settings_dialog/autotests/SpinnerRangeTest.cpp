/*
 * Checks SpinnerRange stepping, including values outside the range and at the int32 limits, and
 * the round trip between numbers and text.
 */
#include "settings_dialog/SpinnerRange.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One case: the range, the value shown, the direction and the expected result.
struct Step {
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t shown;
    int direction;
    std::int32_t expected;
};

// Lets gtest name a failing case as, for example, "150 up in 0..100".
void PrintTo(const Step& s, std::ostream* os)
{
    *os << s.shown << (s.direction > 0 ? " up in " : " down in ") << s.minimum << ".." << s.maximum;
}

class SpinnerStep : public ::testing::TestWithParam<Step> {};

TEST_P(SpinnerStep, StaysWithinRangeAndStepsFromNearestEnd)
{
    const Step& s = GetParam();
    EXPECT_EQ(SpinnerRange(s.minimum, s.maximum).stepped(s.shown, s.direction), s.expected);
}

// Inside the range a value moves by one, and at either end it holds. Outside the range it is
// clamped first: -5 up in 0..2000 gives 1, and INT_MIN down gives 0 without overflowing.
INSTANTIATE_TEST_SUITE_P(Cases, SpinnerStep,
                         ::testing::Values(Step{0, 100, 2, +1, 3}, Step{0, 100, 2, -1, 1},
                                           Step{0, 100, 100, +1, 100}, Step{0, 100, 0, -1, 0},
                                           Step{0, 2000, 1999, +1, 2000}, Step{0, 2000, 2000, +1, 2000},
                                           // Outside the range (a hand-made konfig.cfg).
                                           Step{0, 100, 150, +1, 100}, Step{0, 100, 150, -1, 99},
                                           Step{0, 2000, -5, +1, 1}, Step{0, 2000, -5, -1, 0},
                                           Step{0, 2000, INT_MIN, -1, 0}, Step{0, 100, INT_MAX, +1, 100}));

TEST(SpinnerText, PlainDigitsRoundTrip)
{
    for (const std::int32_t value : {0, 7, 2000, 123456789, -42, INT_MIN, INT_MAX}) {
        const std::string text = SpinnerRange::text(value);
        // Plain digits only: no grouping or decimal separator.
        EXPECT_EQ(text.find_first_of(", '."), std::string::npos) << text;
        EXPECT_EQ(SpinnerRange::number(text), value) << text;
    }
    EXPECT_EQ(SpinnerRange::text(-42), "-42");
    EXPECT_EQ(SpinnerRange::text(2000), "2000");
}

TEST(SpinnerText, RejectsWhatIsNoWholeNumber)
{
    // Empty text, a sign alone, trailing letters, a leading or inner space, one past INT_MAX and a
    // leading plus all fail.
    for (const char* text : {"", "-", "12a", " 12", "1 000", "2147483648", "+5"})
        EXPECT_FALSE(SpinnerRange::number(text).has_value()) << text;
}

} // namespace
