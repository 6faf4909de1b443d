/*
 * Each next() takes 9 ms more off the 100 ms base, capped at 90: 91, 82, … down to 10.
 */
#include "settings_dialog/RepeatAcceleration.h"

#include <algorithm>

int RepeatAcceleration::restart()
{
    acceleration_ = 0;
    return BaseInterval;
}

int RepeatAcceleration::next()
{
    acceleration_ = std::min(acceleration_ + BaseInterval * 9 / 100, BaseInterval - ShortestInterval);
    return BaseInterval - acceleration_;
}
