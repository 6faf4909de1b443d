#include "ticker/TPaintBox.h"

#include "platform/Cp1250.h"
#include "platform/WindowFunctions.h"
#include "ticker/TickerFrame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Enough for every entry of a large dictionary, small enough to stay cheap.
constexpr std::size_t kMaxWidths = std::size_t{1} << 16;
// Rendered texts beyond those on the strip are dropped once there are more.
constexpr std::size_t kMaxPictures = 64;

} // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), metrics_(font())
{
    updateTickerFont();
}

void TPaintBox::clearAll()
{
    zakonczMalowanie();
    adoptSize();
    surface_.fill(Qt::transparent);
    napisy_.clear();
    update();
}

void TPaintBox::newFrame()
{
    adoptSize();
    surface_.fill(Qt::transparent);
    napisy_.clear();
    ++frame_;
    if (pictures_.size() > kMaxPictures)
        std::erase_if(pictures_, [this](const auto& entry) { return entry.second.klatka + 1 < frame_; });
}

void TPaintBox::setSeparator(const QImage& picture)
{
    if (picture.cacheKey() == separatorZrodlo_)
        return;
    separatorZrodlo_ = picture.cacheKey();
    separator_ = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void TPaintBox::updateTickerFont()
{
    tickerFont_ = font();
    tickerFont_.setBold(true);
    metrics_ = QFontMetrics(tickerFont_);
    widths_.clear();
    pictures_.clear();
}

int TPaintBox::szerokosc() const
{
    return width();
}

int TPaintBox::szerokoscTekstu(std::string_view tekst)
{
    if (const auto found = widths_.find(tekst); found != widths_.end())
        return found->second;
    if (widths_.size() >= kMaxWidths)
        widths_.clear();
    const int w = metrics_.horizontalAdvance(Cp1250::toUnicode(tekst));
    widths_.emplace(std::string(tekst), w);
    return w;
}

const QImage& TPaintBox::obrazTekstu(std::string_view tekst, std::uint32_t kolor)
{
    auto found = pictures_.find(tekst);
    if (found == pictures_.end())
        found = pictures_.emplace(std::string(tekst), Obraz{}).first;
    Obraz& obraz = found->second;
    obraz.klatka = frame_;
    if (!obraz.image.isNull() && obraz.kolor == kolor)
        return obraz.image;
    obraz.kolor = kolor;
    // A margin round the line for glyphs that reach past their advance.
    const QSizeF logical(szerokoscTekstu(tekst) + 2 * kMargines, metrics_.height() + 2 * kMargines);
    QImage image(QSize(static_cast<int>(std::ceil(logical.width() * ratio_)),
                       static_cast<int>(std::ceil(logical.height() * ratio_))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio_);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(tickerFont_);
    painter.setPen(QColor::fromRgb(kolor));
    painter.drawText(QPointF(kMargines, kMargines + metrics_.ascent()), Cp1250::toUnicode(tekst));
    painter.end();
    obraz.image = std::move(image);
    return obraz.image;
}

void TPaintBox::drawEntryText(int x, int y, std::string_view tekst, std::uint32_t kolor)
{
    // The frame began on a clean surface: its erase is done.
    if (kolor == Ticker::BandColour)
        return;
    przygotujPowierzchnie();
    napisy_.push_back({x, y, std::string(tekst)});
    const int w = szerokoscTekstu(tekst);
    if (kolor == Ticker::TextColour && x + w > 0) {
        if (!frameTexts_.empty())
            frameTexts_ += "; ";
        frameTexts_ += tekst;
    }
    // Nothing of a text that starts at the right edge or beyond can show.
    if (x >= width() || x + w + kMargines <= 0)
        return;
    const QImage& image = obrazTekstu(tekst, kolor);
    malarz().drawImage(QPoint(x - kMargines, y - kMargines), image);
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
    setAccessibleName(Cp1250::toUnicode(previousTexts_));
}

void TPaintBox::wypelnij(int lewo, int gora, int prawo, int dol, std::uint32_t kolor)
{
    przygotujPowierzchnie();
    if (prawo <= lewo || dol <= gora || lewo >= width() || prawo <= 0)
        return;
    malarz().fillRect(QRect(QPoint(lewo, gora), QPoint(prawo - 1, dol - 1)), QColor::fromRgb(kolor));
}

void TPaintBox::drawSeparator(int x, int y)
{
    przygotujPowierzchnie();
    if (separator_.isNull() || x >= width() || x + separator_.deviceIndependentSize().width() <= 0)
        return;
    malarz().drawImage(QPoint(x, y), separator_);
}

QPainter& TPaintBox::malarz()
{
    if (!malarz_)
        malarz_.emplace(&surface_);
    return *malarz_;
}

void TPaintBox::zakonczMalowanie() const
{
    malarz_.reset();
}

void TPaintBox::przygotujPowierzchnie()
{
    if (surface_.isNull() || size() != rozmiar_)
        adoptSize();
}

void TPaintBox::showFrame()
{
    prepareBackground();
    if (!sendToWindow())
        repaint();
}

bool TPaintBox::sendToWindow()
{
    bool calosc = std::exchange(calosc_, false);
    // Not X11, or a window of another pixel layout: Qt paints.
    if (!wprost_ && QGuiApplication::platformName() != u"xcb")
        bezPikseli_ = true;
    if (background_.isNull() || ratio_ != std::floor(ratio_) || bezPikseli_) {
        wprost_ = false;
        return false;
    }
    if (doOkna_.size() != background_.size() || wOknie_.size() != background_.size()) {
        doOkna_ = QImage(background_.size(), QImage::Format_RGB32);
        wOknie_ = QImage(background_.size(), QImage::Format_RGB32);
        calosc = true;
    }
    // The frame's premultiplied pixels over the opaque skin, row by row: a
    // painter would cost more to set up than the few pixels it blends. On
    // the way, where the result differs from what the window shows.
    const int w = doOkna_.width();
    const int h = doOkna_.height();
    const auto linia = [](const QImage& obraz, int y) {
        return reinterpret_cast<const QRgb*>(obraz.constBits() + y * obraz.bytesPerLine());
    };
    auto* wynikBity = doOkna_.bits();
    const qsizetype wynikLinia = doOkna_.bytesPerLine();
    QRect zmiana;
    for (int y = 0; y < h; ++y) {
        const QRgb* tlo = linia(background_, y);
        const QRgb* klatka = linia(surface_, y);
        const QRgb* bylo = linia(wOknie_, y);
        auto* wynik = reinterpret_cast<QRgb*>(wynikBity + y * wynikLinia);
        int pierwszy = w;
        int ostatni = -1;
        for (int x = 0; x < w; ++x) {
            const QRgb p = klatka[x];
            const unsigned a = qAlpha(p);
            QRgb v = p;
            if (a == 0) {
                v = tlo[x];
            } else if (a != 255) {
                const QRgb t = tlo[x];
                const auto kanal = [a](unsigned z, unsigned pod) { return z + (pod * (255 - a) + 127) / 255; };
                v = qRgb(static_cast<int>(kanal(qRed(p), qRed(t))), static_cast<int>(kanal(qGreen(p), qGreen(t))),
                         static_cast<int>(kanal(qBlue(p), qBlue(t))));
            }
            wynik[x] = v;
            if (v != bylo[x]) {
                pierwszy = std::min(pierwszy, x);
                ostatni = x;
            }
        }
        if (ostatni >= 0)
            zmiana |= QRect(pierwszy, y, ostatni - pierwszy + 1, 1);
    }
    if (!wprost_) {
        calosc = true;
        // From now on Qt's copy of the box holds the skin alone, never an
        // old frame; the window shows it only until the frame below.
        wprost_ = true;
        repaint();
        if (QWindow* handle = window()->windowHandle(); handle != watchedWindow_ && handle != nullptr) {
            handle->installEventFilter(this);
            watchedWindow_ = handle;
        }
    }
    if (calosc)
        zmiana = doOkna_.rect();
    wprost_ = putPixels(window(), doOkna_, zmiana, mapTo(window(), QPoint(0, 0)) * static_cast<int>(ratio_));
    bezPikseli_ = !wprost_;
    std::swap(doOkna_, wOknie_);
    return wprost_;
}

bool TPaintBox::eventFilter(QObject* watched, QEvent* event)
{
    // After Qt has shown its copy of an uncovered window, the frame again.
    if (event->type() == QEvent::Expose && wprost_)
        QMetaObject::invokeMethod(
            this,
            [this] {
                calosc_ = true;
                sendToWindow();
            },
            Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void TPaintBox::prepareBackground()
{
    QWidget* rodzic = parentWidget();
    adoptSize();
    if (!background_.isNull() || rodzic == nullptr || !isVisible())
        return;
    QImage tlo(surface_.size(), QImage::Format_ARGB32_Premultiplied);
    tlo.setDevicePixelRatio(ratio_);
    tlo.fill(Qt::black);
    paintsBackground_ = true;
    rodzic->render(&tlo, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    paintsBackground_ = false;
    background_ = tlo.convertToFormat(QImage::Format_RGB32);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TPaintBox::forgetBackground()
{
    background_ = QImage();
    wprost_ = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // Inside the copy of the skin beneath, the box itself is not there.
    if (paintsBackground_)
        return;
    zakonczMalowanie();
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(QPoint(0, 0), background_);
    if (wprost_)
        calosc_ = true;
    else
        painter.drawImage(QPoint(0, 0), surface_);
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

void TPaintBox::adoptSize()
{
    const qreal ratio = devicePixelRatioF();
    rozmiar_ = size();
    const QSize device(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (device == surface_.size() && ratio == ratio_ && !surface_.isNull())
        return;
    if (ratio != ratio_) {
        pictures_.clear();
        forgetBackground();
    }
    ratio_ = ratio;
    zakonczMalowanie();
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
