#pragma once

// What the settings dialog's tests share, whether the dialog works on a
// stand-in strip or on the real main window: the fixtures' categories, a
// program directory with slownik.txt and a private XDG_CONFIG_HOME, message
// boxes answered and recorded, and the user's moves on the dialog.
#include "platform/Cp1250.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxes.h"
#include "settings_dialog/TKonfigDialog.h"
#include "ticker/TUstawienia.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

inline const std::string kKonfigDialogData = SLOWNIK_SOURCE_DIR "/settings_dialog/autotests/data";

inline std::string cp(const char* utf8)
{
    return Cp1250::fromUnicodeOrDie(QString::fromUtf8(utf8));
}

inline const std::string kDluga = cp("Kategoria o bardzo długiej nazwie, dłuższej niż pięćdziesiąt znaków");

// The category list slownik.txt of the fixtures gives, and the box's order of it.
inline const std::vector<std::string> kKategoriePliku{cp("*wszystkie"), cp("zwierzęta"), kDluga,
                                                      cp("Łąka"),       cp("Owoce"),     cp("dom")};
inline const std::vector<std::string> kPozycje{cp("*wszystkie"), cp("dom"),   kDluga,
                                               cp("Łąka"),       cp("Owoce"), cp("zwierzęta")};
// A list no load of the fixture produces: still in place after OK means no reload.
inline std::vector<std::string> wartownik()
{
    std::vector<std::string> k = kKategoriePliku;
    k.push_back("Wartownik");
    return k;
}

// The fixtures' konfig.cfg as a record, changed as the test needs.
inline TUstawienia ustawieniaTestu(const std::function<void(TUstawienia&)>& change)
{
    TUstawienia u;
    u.loadImage(FileOps::readAll(kKonfigDialogData + "/konfig.cfg"));
    if (change)
        change(u);
    return u;
}

class KonfigDialogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        katalog_ = dir_.path().toStdString() + "/";
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(katalog_ + "config"));
        std::filesystem::copy_file(kKonfigDialogData + "/slownik.txt", katalog_ + "slownik.txt");
        boxes_.clear();
        MessageBoxes::setResponder([this](const BoxRecord& box) {
            boxes_.push_back(box);
            if (onBox_)
                onBox_(box);
            return BoxOk;
        });
    }

    void TearDown() override
    {
        MessageBoxes::setResponder({});
        dialog_ = nullptr;
    }

    void otworz()
    {
        dialog_->show();
        ASSERT_TRUE(dialog_->isVisible());
    }
    void ok() { QTest::mouseClick(dialog_->SpeedButton2, Qt::LeftButton); }
    void wybierz(const std::string& kategoria)
    {
        const int i = dialog_->KategoriaCombo->findText(Cp1250::toUnicode(kategoria), Qt::MatchExactly);
        ASSERT_GE(i, 0);
        dialog_->KategoriaCombo->setCurrentIndex(i);
    }
    std::vector<std::string> pozycjeBoxu() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < dialog_->KategoriaCombo->count(); ++i)
            out.push_back(Cp1250::fromUnicodeOrDie(dialog_->KategoriaCombo->itemText(i)));
        return out;
    }

    QTemporaryDir dir_;
    std::string katalog_;
    TKonfigDialog* dialog_ = nullptr;
    std::vector<BoxRecord> boxes_;
    std::function<void(const BoxRecord&)> onBox_;
};
