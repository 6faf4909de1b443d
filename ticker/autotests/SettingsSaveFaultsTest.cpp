// Saving the settings on a full disk: the settings dialog's save shows the
// described error box, the silent save on closing shows nothing, and
// konfig.cfg keeps its old record either way.
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "ticker/SettingsFile.h"
#include "ticker/TForm1.h"

#include <QDir>
#include <QTemporaryDir>

#include "platform/testing/FullDisk.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

TEST(SettingsSaveFaults, FullDiskShowsTheErrorUnlessSilentAndKeepsTheOldRecord)
{
    QTemporaryDir dir, config;
    ASSERT_TRUE(dir.isValid() && config.isValid());
    // A temporary config home keeps the window from touching the user's real configuration.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const std::string katalog = dir.path().toStdString() + "/";
    FileOps::writeAtomically(katalog + "slownik.txt", "\"a\";\"b\";\"c\"\r\n");
    ASSERT_TRUE(SettingsFile::save(katalog + "konfig.cfg", TUstawienia::Domyslne()));
    const std::string before = FileOps::readAll(katalog + "konfig.cfg");

    std::vector<BoxRecord> boxes;
    MessageBoxes::setResponder([&](const BoxRecord& box) {
        boxes.push_back(box);
        return BoxOk;
    });
    TForm1 form(katalog);
    form.Ustawienia.Piksele = 9;
    form.Ustawienia.Kategoria = "jedzenie";
    {
        // The failing writes last only for this block, so both saves run under them.
        const FullDisk full(16);
        ASSERT_TRUE(full.ok());
        // The silent save must raise no box; the one after it must raise exactly one.
        form.ZapiszKonfiguracje(true);
        EXPECT_TRUE(boxes.empty());
        form.ZapiszKonfiguracje(false);
    }
    MessageBoxes::setResponder({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes[0].buttons, BoxOk);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Nie udało się zapisać ustawień. Plik może być tylko-do-odczytu."));
    EXPECT_EQ(FileOps::readAll(katalog + "konfig.cfg"), before);
    // Only the two files remain, hidden ones included, so the failed saves leave no stray file
    // behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"konfig.cfg", "slownik.txt"}));
}

} // namespace
