#include "platform/Colours.h"
#include "platform/PictureBox.h"
#include "platform/SkinnedDialog.h"

#include <gtest/gtest.h>

#include <QImage>

// The frame's pixels are made when the dialog is first drawn, shown or not,
// and then look as if they had been painted at creation.
TEST(SkinnedDialog, FramePictureIsMadeWhenFirstDrawn)
{
    SkinnedDialog dialog(nullptr, QStringLiteral("Próba"), QSize(120, 70), QStringLiteral("PRÓBA"));
    EXPECT_TRUE(dialog.TloRamka->picture().isNull());

    const QImage shot = dialog.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(120, 70));
    for (const QPoint border : {QPoint(0, 0), QPoint(119, 69), QPoint(0, 40), QPoint(60, 69), QPoint(119, 20)})
        EXPECT_EQ(QColor(shot.pixel(border)), QColor(Qt::black)) << border.x() << "," << border.y();
    for (const QPoint inside : {QPoint(1, 68), QPoint(60, 50), QPoint(118, 35)})
        EXPECT_EQ(QColor(shot.pixel(inside)), Colours::Strip) << inside.x() << "," << inside.y();
    EXPECT_EQ(dialog.TloRamka->picture().size(), QSize(120, 70));
}
