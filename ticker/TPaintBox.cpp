#include "ticker/TPaintBox.h"

#include "platform/Cp1250.h"
#include "platform/WindowFunctions.h"
#include "ticker/FramePixels.h"
#include "ticker/TickerFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Enough for every entry of a large dictionary, small enough to stay cheap.
constexpr std::size_t kMaxWidths = std::size_t{1} << 16;
// Rendered texts beyond those on the strip are dropped once there are more.
constexpr std::size_t kMaxPictures = 64;

} // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), metrics_(font()), guiThread_(std::this_thread::get_id())
{
    updateTickerFont();
}

void TPaintBox::clearAll()
{
    endPainting();
    adoptSize();
    drawings_.clear();
    drawn_ = 0;
    clearFirst_ = false;
    surface_.fill(Qt::transparent);
    drawnCount_ = 0;
    update();
}

void TPaintBox::newFrame()
{
    adoptSize();
    drawings_.clear();
    drawn_ = 0;
    recorded_ = wholePixels();
    clearFirst_ = recorded_;
    if (!recorded_)
        surface_.fill(Qt::transparent);
    drawnCount_ = 0;
    ++frame_;
    if (pictures_.size() > kMaxPictures)
        std::erase_if(pictures_, [this](const auto& entry) { return entry.second.usedInFrame + 1 < frame_; });
}

void TPaintBox::setSeparator(const QImage& picture)
{
    if (picture.cacheKey() == separatorSource_)
        return;
    drawPending();
    separatorSource_ = picture.cacheKey();
    separator_.take(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void TPaintBox::Picture::take(QImage picture)
{
    image = std::move(picture);
    key = image.cacheKey();
    width = image.width();
    height = image.height();
    ratio = image.devicePixelRatio();
}

void TPaintBox::updateTickerFont()
{
    drawPending();
    tickerFont_ = font();
    tickerFont_.setBold(true);
    metrics_ = QFontMetrics(tickerFont_);
    // Asking the metrics looks the font up again: a new text's picture
    // would pay for it off the GUI thread.
    lineHeight_ = metrics_.height();
    ascent_ = metrics_.ascent();
    widths_.clear();
    drawings_.clear();
    drawn_ = 0;
    pictures_.clear();
}

int TPaintBox::surfaceWidth() const
{
    return width();
}

int TPaintBox::textWidth(std::string_view text)
{
    if (const auto found = widths_.find(text); found != widths_.end())
        return found->second;
    if (widths_.size() >= kMaxWidths)
        widths_.clear();
    const int w = metrics_.horizontalAdvance(Cp1250::toUnicode(text));
    widths_.emplace(std::string(text), w);
    return w;
}

const TPaintBox::Picture& TPaintBox::textPicture(std::string_view text, std::uint32_t colour)
{
    auto found = pictures_.find(text);
    if (found == pictures_.end())
        found = pictures_.emplace(std::string(text), Picture{}).first;
    Picture& picture = found->second;
    picture.usedInFrame = frame_;
    if (!picture.image.isNull() && picture.colour == colour)
        return picture;
    // Drawings kept so far may show the picture in its old colour.
    if (!picture.image.isNull())
        drawPending();
    picture.colour = colour;
    // A margin round the line for glyphs that reach past their advance.
    const QSizeF logical(textWidth(text) + 2 * kMargines, lineHeight_ + 2 * kMargines);
    QImage image(QSize(static_cast<int>(std::ceil(logical.width() * ratio_)),
                       static_cast<int>(std::ceil(logical.height() * ratio_))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio_);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(tickerFont_);
    painter.setPen(QColor::fromRgb(colour));
    painter.drawText(QPointF(kMargines, kMargines + ascent_), Cp1250::toUnicode(text));
    painter.end();
    picture.take(std::move(image));
    return picture;
}

void TPaintBox::drawEntryText(int x, int y, std::string_view text, std::uint32_t colour)
{
    // The frame began on a clean surface: its erase is done.
    if (colour == Ticker::BandColour)
        return;
    prepareSurface();
    if (drawnCount_ < drawnTexts_.size()) {
        DrawnText& drawn = drawnTexts_[drawnCount_];
        drawn.x = x;
        drawn.y = y;
        drawn.text.assign(text);
    } else {
        drawnTexts_.push_back({x, y, std::string(text)});
    }
    ++drawnCount_;
    const int w = textWidth(text);
    if (colour == Ticker::TextColour && x + w > 0) {
        if (!frameTexts_.empty())
            frameTexts_ += "; ";
        frameTexts_ += text;
    }
    // Nothing of a text that starts at the right edge or beyond can show.
    if (x >= width() || x + w + kMargines <= 0)
        return;
    const Picture& picture = textPicture(text, colour);
    if (wholePixels()) {
        const auto r = static_cast<std::int64_t>(ratio_);
        drawings_.push_back(picture.at((std::int64_t{x} - kMargines) * r, (std::int64_t{y} - kMargines) * r));
        return;
    }
    framePainter().drawImage(QPoint(x - kMargines, y - kMargines), picture.image);
}

void TPaintBox::beginFrame()
{
    frameTexts_.clear();
}

void TPaintBox::endFrame()
{
    // Setting the name tells screen readers; only a change is news. Most
    // frames show the same entries, so they compare bytes and decode nothing.
    if (frameTexts_ == previousTexts_)
        return;
    previousTexts_ = frameTexts_;
    if (onGuiThread()) {
        setAccessibleName(Cp1250::toUnicode(previousTexts_));
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, name = Cp1250::toUnicode(previousTexts_)] { setAccessibleName(name); }, Qt::QueuedConnection);
}

void TPaintBox::fillArea(int left, int top, int right, int bottom, std::uint32_t colour)
{
    prepareSurface();
    if (right <= left || bottom <= top || left >= width() || right <= 0)
        return;
    if (wholePixels()) {
        const auto r = static_cast<std::int64_t>(ratio_);
        drawings_.push_back(
            {nullptr, colour, left * r, top * r, (std::int64_t{right} - left) * r, (std::int64_t{bottom} - top) * r});
        return;
    }
    framePainter().fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), QColor::fromRgb(colour));
}

void TPaintBox::drawSeparator(int x, int y)
{
    prepareSurface();
    if (separator_.key == 0 || x >= width() || x + separator_.width / separator_.ratio <= 0)
        return;
    if (wholePixels() && separator_.ratio == ratio_) {
        const auto r = static_cast<std::int64_t>(ratio_);
        drawings_.push_back(separator_.at(x * r, y * r));
        return;
    }
    framePainter().drawImage(QPoint(x, y), separator_.image);
}

QPainter& TPaintBox::framePainter()
{
    // The painter draws on the surface at once, after what was kept; the
    // frame is then more than its drawings.
    drawPending();
    recorded_ = false;
    if (!framePainter_)
        framePainter_.emplace(&surface_);
    return *framePainter_;
}

void TPaintBox::endPainting() const
{
    framePainter_.reset();
}

void TPaintBox::drawPending() const
{
    if (!clearFirst_ && drawn_ == drawings_.size())
        return;
    endPainting();
    if (clearFirst_)
        surface_.fill(Qt::transparent);
    clearFirst_ = false;
    FramePixels::draw(surface_, std::span(drawings_).subspan(drawn_));
    drawn_ = drawings_.size();
}

bool TPaintBox::onGuiThread() const
{
    // Cheaper than asking Qt, which a frame off the GUI thread would do cold.
    return std::this_thread::get_id() == guiThread_;
}

bool TPaintBox::wholePixels() const
{
    return ratio_ == std::floor(ratio_);
}

void TPaintBox::prepareSurface()
{
    if (surface_.isNull() || size() != adoptedSize_)
        adoptSize();
}

void TPaintBox::showFrame(int scrolledLeft)
{
    const bool guiThread = onGuiThread();
    if (guiThread)
        prepareBackground();
    const bool sent = sendToWindow(scrolledLeft);
    offThread_ = sent && (guiThread || offThread_);
    if (sent)
        return;
    if (guiThread)
        repaint();
    else
        QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

bool TPaintBox::sendToWindow(std::int64_t scrolledLeft)
{
    bool whole = std::exchange(wholeFrame_, false);
    // Not X11, or a window of another pixel layout: Qt paints.
    if (!direct_ && QGuiApplication::platformName() != u"xcb")
        noDirectPixels_ = true;
    if (background_.isNull() || !wholePixels() || noDirectPixels_) {
        direct_ = false;
        return false;
    }
    if (toWindow_.size() != background_.size() || inWindow_.size() != background_.size()) {
        toWindow_ = QImage(background_.size(), QImage::Format_RGB32);
        inWindow_ = QImage(background_.size(), QImage::Format_RGB32);
        whole = true;
    }
    const int w = toWindow_.width();
    // When the frame moved its texts left, the window's copy can be moved
    // the same way first; then only what differs from the moved copy is
    // sent, mostly the columns that scrolled in at the right.
    const std::int64_t deviceShift = scrolledLeft * static_cast<std::int64_t>(ratio_);
    if (!whole && direct_ && recorded_ && drawingsShown_ && deviceShift >= 0 && deviceShift < w &&
        sendFreshColumns(static_cast<int>(deviceShift)))
        return direct_;
    drawPending();
    whole = whole || copyStale_;
    const int shift = !whole && deviceShift > 0 && deviceShift < w ? static_cast<int>(deviceShift) : 0;
    const FramePixels::Differences differences =
        FramePixels::compose(surface_, background_, toWindow_, inWindow_, shift, movedOff_);
    if (!direct_) {
        whole = true;
        // From now on Qt's copy of the box holds the skin alone, never an
        // old frame; the window shows it only until the frame below.
        direct_ = true;
        repaint();
        if (QWindow* handle = window()->windowHandle(); handle != watchedWindow_ && handle != nullptr) {
            handle->installEventFilter(this);
            watchedWindow_ = handle;
        }
    }
    int scrolledBy = 0;
    const QRect& changed = differences.changed;
    if (whole) {
        parts_.assign(1, toWindow_.rect());
    } else if (shift > 0 && FramePixels::movedParts(differences, movedOff_, parts_) <
                                static_cast<qint64>(changed.width()) * changed.height()) {
        scrolledBy = shift;
    } else {
        parts_.assign(1, changed);
    }
    putParts(scrolledBy);
    std::swap(toWindow_, inWindow_);
    copyStale_ = false;
    return direct_;
}

void TPaintBox::putParts(int scrolledBy)
{
    if (onGuiThread()) {
        pixelsWindow_ = window();
        placeInWindow_ = mapTo(pixelsWindow_, QPoint(0, 0)) * static_cast<int>(ratio_);
    }
    direct_ = putPixels(pixelsWindow_, toWindow_, parts_, placeInWindow_, scrolledBy);
    noDirectPixels_ = !direct_;
    shownDrawings_ = drawings_;
    drawingsShown_ = direct_ && recorded_;
}

bool TPaintBox::sendFreshColumns(int shift)
{
    const int w = toWindow_.width();
    const int h = toWindow_.height();
    if (skinMovesBy_ != shift) {
        FramePixels::skinMoves(background_, shift, skinMoves_);
        skinMovesBy_ = shift;
    }
    // Beyond a quarter of the box the whole frame is about as cheap.
    if (FramePixels::freshColumns(drawings_, shownDrawings_, shift, w, skinMoves_, fresh_) > w / 4)
        return false;
    parts_.clear();
    for (const FramePixels::Columns& run : fresh_) {
        const int n = run.end - run.begin;
        if (columns_.width() != n || columns_.height() != h)
            columns_ = QImage(n, h, QImage::Format_ARGB32_Premultiplied);
        columns_.fill(0U);
        FramePixels::draw(columns_, drawings_, run.begin);
        FramePixels::overSkin(columns_, background_, toWindow_, run.begin);
        parts_.emplace_back(run.begin, 0, n, h);
    }
    putParts(shift);
    // The window's copy in memory was not moved with the window.
    copyStale_ = true;
    return true;
}

bool TPaintBox::eventFilter(QObject* watched, QEvent* event)
{
    // After Qt has shown its copy of an uncovered window, the frame again.
    if (event->type() == QEvent::Expose && direct_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                wholeFrame_ = true;
                sendToWindow(0);
            },
            Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TPaintBox::prepareBackground()
{
    QWidget* parentBox = parentWidget();
    adoptSize();
    if (!background_.isNull() || parentBox == nullptr || !isVisible())
        return;
    QImage skin(surface_.size(), QImage::Format_ARGB32_Premultiplied);
    skin.setDevicePixelRatio(ratio_);
    skin.fill(Qt::black);
    paintsBackground_ = true;
    parentBox->render(&skin, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    paintsBackground_ = false;
    background_ = skin.convertToFormat(QImage::Format_RGB32);
    skinMovesBy_ = -1;
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TPaintBox::forgetBackground()
{
    background_ = QImage();
    skinMovesBy_ = -1;
    direct_ = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // Inside the copy of the skin beneath, the box itself is not there.
    if (paintsBackground_)
        return;
    endPainting();
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(QPoint(0, 0), background_);
    if (direct_) {
        wholeFrame_ = true;
    } else {
        drawPending();
        painter.drawImage(QPoint(0, 0), surface_);
    }
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    forgetBackground();
    adoptSize();
}

void TPaintBox::moveEvent(QMoveEvent*)
{
    forgetBackground();
}

bool TPaintBox::event(QEvent* event)
{
    // The pixel ratio is asked again only after something that can change
    // it; a change of ratio also repaints the window.
    static constexpr std::array ratioEvents{
        QEvent::ScreenChangeInternal, QEvent::Show, QEvent::Paint, QEvent::Resize, QEvent::Move, QEvent::ParentChange};
    if (std::find(ratioEvents.begin(), ratioEvents.end(), event->type()) != ratioEvents.end())
        ratioKnown_ = false;
    // Whatever the event changed, the next frame looks at it on the GUI thread.
    offThread_ = false;
    return QWidget::event(event);
}

void TPaintBox::adoptSize()
{
    const qreal ratio = ratioKnown_ ? ratio_ : devicePixelRatioF();
    ratioKnown_ = true;
    adoptedSize_ = size();
    const QSize device(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (device == surface_.size() && ratio == ratio_ && !surface_.isNull())
        return;
    endPainting();
    drawPending();
    if (ratio != ratio_) {
        drawings_.clear();
        drawn_ = 0;
        pictures_.clear();
        forgetBackground();
    }
    ratio_ = ratio;
    // What was drawn stays where it was; new area starts empty.
    QImage grown(device, QImage::Format_ARGB32_Premultiplied);
    grown.setDevicePixelRatio(ratio);
    grown.fill(Qt::transparent);
    if (!surface_.isNull()) {
        QPainter painter(&grown);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), surface_);
    }
    surface_ = std::move(grown);
}

void TPaintBox::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateTickerFont();
    QWidget::changeEvent(event);
}
