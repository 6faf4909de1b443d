/*
 * Tests how the word-list window loads its dictionary and drives the ticker, using files in a
 * temporary program directory. Each test copies a dictionary fixture to slownik.txt and writes
 * konfig.cfg, then builds a TForm1 and inspects its words, categories, timer and paint box. The
 * message-box responder records every box and, if a test set inBox_, runs it while the box is up.
 * A test can therefore look at the form in the middle of a box, or pump events as a modal loop
 * would. XDG_CONFIG_HOME points at a second temporary directory, so the user's configuration is
 * never read.
 */
#include "platform/Cp1250.h"
#include "platform/MessageBoxes.h"
#include "platform/Timer.h"
#include "ticker/SettingsFile.h"
#include "ticker/TForm1.h"
#include "ticker/TPaintBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

namespace {

// Fixture directory from the build-defined SLOWNIK_TEST_DATA, with a trailing slash so fixture
// names can be appended directly.
const QString kData = QStringLiteral(SLOWNIK_TEST_DATA "/");

// Runs the event loop for a while, as a modal box's loop would.
void pump(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    // Handles events in slices of at most 5 ms until the wall-clock budget runs out, so timer
    // ticks fire as in a real loop; callers therefore check margins, not exact tick counts.
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Counts only pixels exactly equal to opaque white; the zero-interval case expects none on a
// surface no frame has touched.
int whitePixels(const QImage& surface)
{
    int n = 0;
    for (int y = 0; y < surface.height(); ++y)
        for (int x = 0; x < surface.width(); ++x)
            n += surface.pixel(x, y) == 0xFFFFFFFFu;
    return n;
}

class WordListWindowTest : public ::testing::Test {
protected:
    // Answers every box with OK after recording it and running inBox_, if one is set.
    void SetUp() override
    {
        ::setenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit().constData(), 1);
        MessageBoxes::setResponder([this](const BoxRecord& box) {
            boxes_.push_back(box);
            if (inBox_)
                inBox_();
            return BoxOk;
        });
    }
    // The responder captures this, so it is cleared before the fixture goes away.
    void TearDown() override { MessageBoxes::setResponder({}); }

    // Trailing slash, because file names are concatenated straight onto it.
    [[nodiscard]] std::string dir() const { return app_.path().toStdString() + "/"; }
    void putDictionary(const QString& fixture) const
    {
        // QFile::copy refuses to overwrite an existing file, which is why the reload test removes
        // slownik.txt first.
        ASSERT_TRUE(QFile::copy(kData + fixture, app_.filePath(QStringLiteral("slownik.txt"))));
    }
    // Writes konfig.cfg with a 2-pixel step at place (10,10), so each test chooses only the
    // interval, the category and the width.
    void putSettings(int interwal, const char* kategoria, int szerokosc = 500) const
    {
        TUstawienia u;
        u.Piksele = 2;
        u.Interwal = interwal;
        u.Lewo = 10;
        u.Gora = 10;
        u.Szerokosc = szerokosc;
        u.Kategoria = kategoria;
        ASSERT_TRUE(SettingsFile::save(dir() + "konfig.cfg", u));
    }

    QTemporaryDir config_;
    QTemporaryDir app_;
    std::vector<BoxRecord> boxes_;
    std::function<void()> inBox_;
};

} // namespace

// Category X keeps two entries of the fixture; the category list starts with "*wszystkie" ahead of
// the file's categories.
TEST_F(WordListWindowTest, StartUpLoadsTheDictionaryWithTheCategorySetting)
{
    putDictionary(QStringLiteral("slowa_xyx.txt"));
    putSettings(120, "X");
    TForm1 form(dir());
    EXPECT_TRUE(boxes_.empty());
    ASSERT_EQ(form.LiczbaSlow, 2);
    EXPECT_EQ(form.Slowa[0].Angielski.str(), "three");
    EXPECT_EQ(form.Slowa[1].Angielski.str(), "one");
    EXPECT_EQ(form.Kategorie, (std::vector<std::string>{"*wszystkie", "X", "Y"}));
    EXPECT_TRUE(form.Timer1->running());
}

// A dictionary with two fields per line is rejected; the form shows one error box and falls back
// to a single "BŁĄD" entry.
TEST_F(WordListWindowTest, ABrokenDictionaryShowsTheErrorBoxAtStartUpThenTheFallback)
{
    putDictionary(QStringLiteral("slowa_dwa_pola.txt"));
    putSettings(120, "*wszystkie");
    // Starts true, so the later EXPECT_FALSE passes only if the callback really ran.
    bool timerRanDuringBox = true;
    // Goes through the global Form1, since the box opens while form is still being constructed.
    inBox_ = [&] { timerRanDuringBox = Form1->Timer1->running(); };
    TForm1 form(dir());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].kind, BoxKind::Error);
    EXPECT_EQ(boxes_[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Nie udało się odczytać bazy danych."));
    EXPECT_EQ(boxes_[0].buttons, BoxOk);
    // At start-up the timer is switched on only after the load.
    EXPECT_FALSE(timerRanDuringBox);
    EXPECT_TRUE(form.Timer1->running());
    ASSERT_EQ(form.LiczbaSlow, 1);
    EXPECT_EQ(Cp1250::toUnicode(form.Slowa[0].Polski.view()), QStringLiteral("BŁĄD"));
    EXPECT_EQ(form.Kategorie, (std::vector<std::string>{"*wszystkie", "K4", "K3"}));
}

// The strip at its first place, after 300 ms of its timer at this interval.
class TickerInterval : public WordListWindowTest, public ::testing::WithParamInterface<int> {};

// The paint box is the window width minus 44 (500 gives 456), and entries start at 402. A zero
// interval leaves the timer off, so nothing moves or is drawn.
TEST_P(TickerInterval, DrawsAFrameOnEveryTickAndNoneAtZero)
{
    const int interval = GetParam();
    putDictionary(QStringLiteral("slowa_xyx.txt"));
    putSettings(interval, "*wszystkie");
    TForm1 form(dir());
    ASSERT_EQ(form.PaintBox1->width(), 456);
    ASSERT_EQ(form.PozycjaX, 402);
    pump(300);
    if (interval == 0) {
        EXPECT_EQ(form.PozycjaX, 402);
        EXPECT_EQ(whitePixels(form.PaintBox1->surface()), 0);
    } else {
        // 392 means more than five 2-pixel ticks within the 300 ms.
        EXPECT_LT(form.PozycjaX, 402 - 2 * 5);
        EXPECT_EQ((402 - form.PozycjaX) % 2, 0);
        EXPECT_GT(whitePixels(form.PaintBox1->surface()), 50);
    }
}

INSTANTIATE_TEST_SUITE_P(WordListWindowTest, TickerInterval, ::testing::Values(10, 0),
                         [](const auto& info) { return info.param == 0 ? "intervalZero" : "every10ms"; });

// The box of a reload runs a nested event loop in which the timer keeps
// drawing: the list it reads is a consistent one.
TEST_F(WordListWindowTest, FramesRunSafelyWhileTheReloadErrorBoxIsOpen)
{
    putDictionary(QStringLiteral("slowa_xyx.txt"));
    // A 5 ms interval makes many frames fall inside the 200 ms that the box pumps.
    putSettings(5, "*wszystkie");
    TForm1 form(dir());
    // Lets the ticker start moving before the reload.
    pump(100);
    int before = 0;
    int after = 0;
    // Inside the box, the index and count must describe a list that exists. PozycjaX decreasing
    // across the pump proves frames kept running.
    inBox_ = [&] {
        EXPECT_GE(form.PierwszeSlowo, 0);
        EXPECT_LT(form.PierwszeSlowo, form.LiczbaSlow);
        EXPECT_LE(static_cast<std::size_t>(form.LiczbaSlow), form.Slowa.size());
        before = form.PozycjaX;
        pump(200);
        after = form.PozycjaX;
        EXPECT_LT(form.PierwszeSlowo, form.LiczbaSlow);
    };
    QFile::remove(app_.filePath(QStringLiteral("slownik.txt")));
    putDictionary(QStringLiteral("slowa_dwa_pola.txt"));
    // Reloading with the broken fixture opens the error box, which runs inBox_.
    form.WczytajSlownik(form.KatalogProgramu + "slownik.txt");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_LT(after, before);
    EXPECT_EQ(form.LiczbaSlow, 1);
    // Further boxes should not pump; the final 50 ms then lets frames run over the fallback list.
    inBox_ = {};
    pump(50);
}
