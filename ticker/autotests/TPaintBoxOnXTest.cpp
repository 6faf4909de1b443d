// The paint box on a real X display: after every frame the window's pixels
// are exactly the frame over the skin, whether the frame went whole, as a
// changed part, or as a move of what the window held plus what scrolled in.
#include "platform/AppFonts.h"
#include "ticker/TPaintBox.h"
#include "ticker/TickerFrame.h"
#include "ticker/autotests/PaintBoxFixtures.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <xcb/xcb.h>

namespace {

// A skin that is the same along each row, or one whose every column differs.
QRgb skinAt(bool gradient, int x, int y)
{
    return gradient ? qRgb((x * 7) & 255, (y * 40) & 255, 128) : qRgb(0x1a, 0x99, 0xcc);
}

// The strip under the box, drawn pixel by pixel at the device's density.
class Skin final : public QWidget {
public:
    explicit Skin(bool gradient) : gradient_(gradient) { setWindowFlags(Qt::FramelessWindowHint); }
    [[nodiscard]] QImage at(const QRect& logical) const
    {
        const qreal ratio = devicePixelRatioF();
        const auto device = [ratio](int v) { return static_cast<int>(std::lround(v * ratio)); };
        QImage image(device(logical.width()), device(logical.height()), QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, skinAt(gradient_, device(logical.x()) + x, device(logical.y()) + y));
        image.setDevicePixelRatio(ratio);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), at(rect()));
    }

private:
    bool gradient_;
};

// The window's device pixels in a rectangle, read back from the X server.
QImage windowPixels(QWidget& window, const QRect& device)
{
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const auto cookie =
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(window.winId()),
                      static_cast<std::int16_t>(device.x()), static_cast<std::int16_t>(device.y()),
                      static_cast<std::uint16_t>(device.width()), static_cast<std::uint16_t>(device.height()), ~0U);
    xcb_get_image_reply_t* reply = xcb_get_image_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return {};
    QImage image(device.size(), QImage::Format_RGB32);
    const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply));
    for (int y = 0; y < device.height(); ++y)
        for (int x = 0; x < device.width(); ++x)
            image.setPixel(x, y, 0xff000000U | data[y * device.width() + x]);
    std::free(reply);
    return image;
}

struct FrameRun {
    const char* name;
    bool gradient;
    std::int32_t piksele;
    // What the frame tells the box it moved by; not always the truth.
    int scrolledLeft;
    // Frames the box allows off the GUI thread are drawn on another thread.
    bool offThread = false;
};

void PrintTo(const FrameRun& run, std::ostream* os)
{
    *os << run.name;
}

} // namespace

class OnX : public ::testing::TestWithParam<FrameRun> {};

TEST_P(OnX, WindowShowsEveryFrameExactly)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs an X display";
    const FrameRun& run = GetParam();
    Skin strip(run.gradient);
    strip.resize(350, 52);
    auto* box = new TPaintBox(&strip);
    PaintBoxFixtures::prepare(*box, 306);
    box->move(16, 21);
    strip.show();
    QElapsedTimer waited;
    waited.start();
    while (!(strip.windowHandle() != nullptr && strip.windowHandle()->isExposed()) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(strip.windowHandle()->isExposed());
    const qreal ratio = strip.devicePixelRatioF();
    ASSERT_EQ(ratio, std::floor(ratio)) << "frames go straight to the window at whole ratios only";
    const QRect device(QPoint(16, 21) * static_cast<int>(ratio), box->size() * static_cast<int>(ratio));

    WordListState stan = PaintBoxFixtures::lista(PaintBoxFixtures::kSeveral);
    stan.PozycjaX = 402;
    stan.PozycjaY = (17 - QFontMetrics(AppFonts::windowFont()).height()) / 2;
    const int frames = 1000 / run.piksele + 60;
    int offThreadFrames = 0;
    QString lastName;
    int names = 0;
    for (int k = 0; k < frames; ++k) {
        QCoreApplication::processEvents();
        const auto frame = [&] {
            box->beginFrame();
            Ticker::WyswietlSlowa(stan, run.piksele, *box);
            box->endFrame();
            box->showFrame(run.scrolledLeft);
        };
        if (run.offThread && box->drawsOffGuiThread()) {
            std::thread(frame).join();
            ++offThreadFrames;
            // The name comes over as a queued call.
            QCoreApplication::processEvents();
        } else {
            frame();
        }
        if (k > 0) {
            EXPECT_TRUE(box->drawsOffGuiThread() || box->accessibleName() != lastName)
                << "only a new name, an event, sends the next frame to the GUI thread; frame " << k;
        }
        if (box->accessibleName() != lastName)
            ++names;
        lastName = box->accessibleName();
        QImage expected = strip.at(box->geometry());
        {
            QPainter painter(&expected);
            painter.drawImage(QPoint(0, 0), box->surface());
        }
        expected.setDevicePixelRatio(1);
        const QImage shown = windowPixels(strip, device);
        ASSERT_EQ(shown, expected) << "frame " << k;
    }
    if (run.offThread) {
        EXPECT_GT(offThreadFrames, frames / 2);
        EXPECT_GT(names, 3) << "the entries in view reach screen readers";
    }
}

INSTANTIATE_TEST_SUITE_P(
    TPaintBox, OnX,
    ::testing::Values(FrameRun{"flat_step2", false, 2, 2}, FrameRun{"flat_step1", false, 1, 1},
                      FrameRun{"flat_step7", false, 7, 7}, FrameRun{"flat_step100", false, 100, 100},
                      FrameRun{"gradient_step2", true, 2, 2}, FrameRun{"gradient_step7", true, 7, 7},
                      FrameRun{"told_too_little", false, 7, 3}, FrameRun{"told_too_much", true, 2, 5},
                      FrameRun{"told_nothing", false, 2, 0}, FrameRun{"off_thread_step2", true, 2, 2, true},
                      FrameRun{"off_thread_step100", false, 100, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });
