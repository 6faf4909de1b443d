/*
 * Checks that, in a build without self-update, the download menu item shows exactly one
 * information box saying that updates come with the system packages, and leaves no temp.tmp in the
 * program directory. A temporary program directory with an empty slownik.txt and a temporary
 * XDG_CONFIG_HOME keep the window away from real files. A responder records each box and answers
 * OK.
 */
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "ticker/SelfUpdateSetting.h"
#include "ticker/TForm1.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QTemporaryDir>

#include <cstdlib>
#include <vector>

// This build was configured with SLOWNIK_SELF_UPDATE=OFF.
bool selfUpdateBuiltIn()
{
    return false;
}

TEST(SelfUpdateOff, MenuItemTellsThatUpdatesComeWithThePackagesAndDownloadsNothing)
{
    QTemporaryDir app;
    QTemporaryDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    FileOps::writeAtomically(app.path().toStdString() + "/slownik.txt", "");
    std::vector<BoxRecord> boxes;
    MessageBoxes::setResponder([&](const BoxRecord& box) {
        boxes.push_back(box);
        return BoxOk;
    });
    {
        // No update dialog exists in this test: showing it would crash.
        TForm1 form(app.path().toStdString() + "/");
        // The window is destroyed at the end of this block, before the responder is removed and
        // the recorded boxes are checked.
        form.Pobierzsownik1->trigger();
    }
    MessageBoxes::setResponder({});

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Information);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Information"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Aktualizacje programu przychodzą razem z pakietami systemu.\r\n"
                                            "Zainstaluj je menedżerem pakietów."));
    EXPECT_FALSE(FileOps::fileSize(app.path().toStdString() + "/temp.tmp").has_value());
}
