#include "settings_dialog/RepeatAcceleration.h"

#include <gtest/gtest.h>

// Holding the interval arrow from 120 to 2000 ms took over three minutes at a
// steady ten steps a second.
TEST(RepeatAcceleration, HoldingAnArrowSpeedsUpFromTheBaseRateToTheShortest)
{
    RepeatAcceleration acceleration;
    EXPECT_EQ(acceleration.restart(), 100);
    EXPECT_EQ(acceleration.next(), 91);
    EXPECT_EQ(acceleration.next(), 82);

    int held = RepeatAcceleration::FirstDelay;
    int interval = acceleration.restart();
    for (int step = 120; step < 2000; ++step) {
        held += interval;
        interval = acceleration.next();
        ASSERT_GE(interval, 10);
    }
    EXPECT_LT(held, 20'000) << "120 to 2000 ms within 20 s of holding";
    EXPECT_EQ(acceleration.restart(), 100) << "a new press starts slowly again";
}
