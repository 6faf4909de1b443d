#pragma once

#include <cstdint>

// The strip's face as 0xRRGGBB: the ticker paints and erases in it, and every
// dialog's face is it (Colours::Strip). Free of Qt, for the GUI-free ticker.
inline constexpr std::uint32_t StripColourRgb = 0x1A99CC;
