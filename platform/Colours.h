#pragma once

#include "platform/StripColour.h"

#include <QColor>

// The colours the whole program is painted in.
namespace Colours {
// Ticker background and erase colour, face of every dialog.
inline const QColor Strip{QRgb{StripColourRgb}};
// The skin's red.
inline const QColor SkinRed{183, 16, 8};
// Keyboard focus and selection on the dialogs: dark navy, 4.4:1 against the
// strip colour and 14:1 against white (the toolkit's blue is 1.1:1 there).
inline const QColor Focus{0, 38, 77};
} // namespace Colours
