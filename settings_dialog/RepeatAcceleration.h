#pragma once

// How an arrow held down repeats faster, as the toolkit's spin boxes do:
// from the first repeat at the base interval, each repeat comes 9 % of the
// base sooner than the one before, down to 10 ms.
class RepeatAcceleration final {
public:
    static constexpr int BaseInterval = 100; // ms
    static constexpr int FirstDelay = 300;   // ms before the first repeat
    static constexpr int ShortestInterval = 10;

    // The interval after the arrow is pressed again.
    int restart();
    // The interval until the repeat after this one.
    int next();

private:
    int acceleration_ = 0;
};
