#pragma once

#include "ticker/Canvas.h"
#include "ticker/FramePixels.h"
#include "ticker/TextHash.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

// The ticker's drawing surface. Qt draws on a widget only inside its paint
// event, so the box keeps an image, at the screen's device pixel ratio, that
// stands for the screen pixels under it: frames draw into the image, the
// paint event shows it over the skin. Transparent at first; wiped by a full
// repaint of the main window.
//
// Texts are antialiased, which a second drawing in the strip colour cannot
// erase. So every frame starts on a clean image and draws the
// frame's texts, boxes and pictures at the frame's own positions; a text
// drawn in the strip colour is an erase, which the clean start has done
// already. Each text is shaped and rasterised once and kept while it is on
// the strip; its width is measured once.
class TPaintBox final : public QWidget, public Canvas {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);

    [[nodiscard]] QImage& surface()
    {
        endPainting();
        drawPending();
        return surface_;
    }
    [[nodiscard]] const QImage& surface() const
    {
        endPainting();
        drawPending();
        return surface_;
    }
    // Drops everything drawn so far.
    void clearAll();

    // Around one frame: the texts it draws in the ink colour, the entries in
    // view, become the box's accessible name for screen readers.
    void beginFrame();
    void endFrame();

    // Shows the frame at once. The box paints the skin beneath it from a copy
    // made once per size, so a frame repaints nothing but the box. A frame
    // that moved everything scrolledLeft pixels to the left may say so: on
    // X11 the window's pixels are then moved rather than sent again.
    void showFrame(int scrolledLeft = 0);

    // Whether the next frame may be drawn and shown off the GUI thread, by a
    // caller that keeps every event handler out meanwhile: true after a
    // frame went straight to an X11 window, until the box gets any event.
    // There the frame touches no window-system state; its accessible name
    // reaches the GUI thread as a queued call.
    [[nodiscard]] bool drawsOffGuiThread() const { return offThread_; }
    [[nodiscard]] bool onGuiThread() const;

    // The picture drawSeparator draws, its key colour already transparent.
    void setSeparator(const QImage& picture);
    [[nodiscard]] const QFont& tickerFont() const { return tickerFont_; }
    // The device pixel ratio the surface was made for, as of the last frame.
    [[nodiscard]] qreal pixelRatio() const { return ratio_; }

    // The texts drawn since the frame began, left to right as drawn.
    struct DrawnText {
        int x;
        int y;
        std::string text;
        bool operator==(const DrawnText&) const = default;
    };
    [[nodiscard]] const std::vector<DrawnText>& drawnTexts() const
    {
        drawnTexts_.resize(drawnCount_);
        return drawnTexts_;
    }

    void newFrame() override;
    [[nodiscard]] int surfaceWidth() const override;
    [[nodiscard]] int textWidth(std::string_view text) override;
    void drawEntryText(int x, int y, std::string_view text, std::uint32_t colour) override;
    void fillArea(int left, int top, int right, int bottom, std::uint32_t colour) override;
    void drawSeparator(int x, int y) override;

    // Nothing is drawn further out than this: frames place texts far off the
    // strip only when they lie wholly beyond it.
    static constexpr int kMargines = 4;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A rendered text, or the separator, with what a frame's drawing needs
    // of it, so that a frame reads nothing of the image but the pixels it
    // shows.
    struct Picture {
        QImage image;
        qint64 key = 0;
        int width = 0;
        int height = 0;
        qreal ratio = 1.0;
        std::uint32_t colour = 0;
        std::uint64_t usedInFrame = 0;
        void take(QImage picture);
        // Drawn with its top-left corner at device pixel (x, y).
        [[nodiscard]] FramePixels::Drawing at(std::int64_t x, std::int64_t y) const
        {
            return {&image, key, x, y, width, height};
        }
    };

    void updateTickerFont();
    // A hidden widget gets its resize event only when shown; frames may
    // draw before that. The image follows the size and the pixel ratio.
    void adoptSize();
    // The same, but the pixel ratio is looked at only when a frame begins.
    void prepareSurface();
    // At a whole pixel ratio frames draw without a painter (a change of
    // ratio ends it) and go straight to an X11 window.
    [[nodiscard]] bool wholePixels() const;
    // One painter serves the frames' drawing; it stays open between frames
    // and is ended only when the surface is read or replaced.
    QPainter& framePainter();
    void endPainting() const;
    // At a whole pixel ratio a frame's drawings are kept, and drawn on the
    // surface only when it is read: a frame that moved the last one's
    // drawings to the left goes to the window as its fresh columns alone.
    void drawPending() const;
    // That frame, if it is one; false when the whole frame must be composed.
    bool sendFreshColumns(int shift);
    // Puts parts_ of toWindow_ after moving the window's pixels scrolledBy
    // to the left; the window then shows this frame's drawings.
    void putParts(int scrolledBy);
    const Picture& textPicture(std::string_view text, std::uint32_t colour);
    // Copies what the window shows under the box; until then, and after a
    // change of size or pixel ratio, the box is painted over its parent.
    void prepareBackground();
    void forgetBackground();
    // On X11 at a whole pixel ratio, the frame over the skin copy goes
    // straight to the window's pixels.
    bool sendToWindow(std::int64_t scrolledLeft);

    mutable QImage surface_;
    std::vector<FramePixels::Drawing> drawings_;
    // How many of them are on the surface, and whether it is to be cleared
    // before the rest; whether they are all the frame drew since newFrame.
    mutable std::size_t drawn_ = 0;
    mutable bool clearFirst_ = false;
    bool recorded_ = false;
    // What the window shows over the skin, as the frame's drawings.
    std::vector<FramePixels::Drawing> shownDrawings_;
    bool drawingsShown_ = false;
    // toWindow_ and inWindow_ no longer hold what the window shows.
    bool copyStale_ = false;
    QImage columns_;
    std::vector<FramePixels::Columns> fresh_;
    // Where moving the window's pixels would move the skin, for one skin
    // and one step.
    std::vector<FramePixels::Columns> skinMoves_;
    // -1 when the skin changed since they were found.
    int skinMovesBy_ = -1;
    QSize adoptedSize_;
    mutable std::optional<QPainter> framePainter_;
    Picture separator_;
    qint64 separatorSource_ = 0;
    QImage background_;
    // What goes to the window, and what went there last: only the part
    // that differs is sent.
    QImage toWindow_;
    QImage inWindow_;
    std::vector<std::uint8_t> movedOff_;
    std::vector<QRect> parts_;
    // Where the window's pixels go, as found by the last frame on the GUI
    // thread: the box moves only by events, which bring frames back there.
    QWidget* pixelsWindow_ = nullptr;
    QPoint placeInWindow_;
    // Frames go straight to the window; Qt's copy of the box holds the skin.
    bool direct_ = false;
    bool noDirectPixels_ = false;
    // Qt has painted its copy over the box: the next frame goes whole.
    bool wholeFrame_ = true;
    QObject* watchedWindow_ = nullptr;
    bool paintsBackground_ = false;
    QFont tickerFont_;
    QFontMetrics metrics_;
    int lineHeight_ = 0;
    int ascent_ = 0;
    // The entries in view as bytes, this frame's and the last name's.
    std::string frameTexts_;
    std::string previousTexts_;
    qreal ratio_ = 1.0;
    bool ratioKnown_ = false;
    bool offThread_ = false;
    std::thread::id guiThread_;
    std::uint64_t frame_ = 0;
    // Entries past drawnCount_ are kept for their strings' room.
    mutable std::vector<DrawnText> drawnTexts_;
    std::size_t drawnCount_ = 0;
    std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths_;
    std::unordered_map<std::string, Picture, TextHash, std::equal_to<>> pictures_;
};
