#pragma once

#include "platform/PictureBox.h"
#include "platform/SkinnedDialog.h"

#include <QLabel>

#include <cstdlib>

// How far, in pixels, the dialog's title stands from the centre of its bar.
inline int titleOffCentre(const SkinnedDialog& dialog)
{
    return std::abs(dialog.NazwaOkna->geometry().center().x() - dialog.Image1->geometry().center().x());
}
