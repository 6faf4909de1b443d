#include "ticker/TPaintBox.h"

#include "platform/Cp1250.h"
#include "ticker/KlatkaTickera.h"

#include <QEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

// Enough for every entry of a large dictionary, small enough to stay cheap.
constexpr std::size_t kSzerokosciNajwiecej = std::size_t{1} << 16;
// Rendered texts beyond those on the strip are dropped once there are more.
constexpr std::size_t kObrazyNajwiecej = 64;

} // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), metrics_(font())
{
    updateTickerFont();
}

void TPaintBox::wyczysc()
{
    adoptSize();
    surface_.fill(Qt::transparent);
    napisy_.clear();
    update();
}

void TPaintBox::nowaKlatka()
{
    adoptSize();
    surface_.fill(Qt::transparent);
    napisy_.clear();
    ++klatka_;
    if (obrazy_.size() > kObrazyNajwiecej)
        std::erase_if(obrazy_, [this](const auto& entry) { return entry.second.klatka + 1 < klatka_; });
}

void TPaintBox::setSeparator(const QImage& picture)
{
    if (picture.cacheKey() != separator_.cacheKey())
        separator_ = picture;
}

void TPaintBox::updateTickerFont()
{
    tickerFont_ = font();
    tickerFont_.setBold(true);
    metrics_ = QFontMetrics(tickerFont_);
    szerokosci_.clear();
    obrazy_.clear();
}

int TPaintBox::szerokosc() const
{
    return width();
}

int TPaintBox::szerokoscTekstu(std::string_view tekst)
{
    std::string key(tekst);
    if (const auto found = szerokosci_.find(key); found != szerokosci_.end())
        return found->second;
    if (szerokosci_.size() >= kSzerokosciNajwiecej)
        szerokosci_.clear();
    const int w = metrics_.horizontalAdvance(Cp1250::toUnicode(tekst));
    szerokosci_.emplace(std::move(key), w);
    return w;
}

const QImage& TPaintBox::obrazTekstu(std::string_view tekst, std::uint32_t kolor)
{
    std::string key(tekst);
    key.append(reinterpret_cast<const char*>(&kolor), sizeof kolor);
    Obraz& obraz = obrazy_[key];
    obraz.klatka = klatka_;
    if (!obraz.image.isNull())
        return obraz.image;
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

void TPaintBox::rysujTekst(int x, int y, std::string_view tekst, std::uint32_t kolor)
{
    // The frame began on a clean surface: its erase is done.
    if (kolor == Ticker::KolorPaska)
        return;
    adoptSize();
    napisy_.push_back({x, y, std::string(tekst)});
    const int w = szerokoscTekstu(tekst);
    if (kolor == Ticker::KolorTekstu && x + w > 0) {
        if (!tekstyKlatki_.empty())
            tekstyKlatki_ += "; ";
        tekstyKlatki_ += tekst;
    }
    // Nothing of a text that starts at the right edge or beyond can show.
    if (x >= width() || x + w + kMargines <= 0)
        return;
    const QImage& image = obrazTekstu(tekst, kolor);
    QPainter painter(&surface_);
    painter.drawImage(QPoint(x - kMargines, y - kMargines), image);
}

void TPaintBox::zacznijKlatke()
{
    tekstyKlatki_.clear();
}

void TPaintBox::zakonczKlatke()
{
    // Setting the name tells screen readers; only a change is news. Most
    // frames show the same entries, so they compare bytes and decode nothing.
    if (tekstyKlatki_ == tekstyPoprzedniej_)
        return;
    tekstyPoprzedniej_ = tekstyKlatki_;
    setAccessibleName(Cp1250::toUnicode(tekstyPoprzedniej_));
}

void TPaintBox::wypelnij(int lewo, int gora, int prawo, int dol, std::uint32_t kolor)
{
    adoptSize();
    if (prawo <= lewo || dol <= gora || lewo >= width() || prawo <= 0)
        return;
    QPainter painter(&surface_);
    painter.fillRect(QRect(QPoint(lewo, gora), QPoint(prawo - 1, dol - 1)), QColor::fromRgb(kolor));
}

void TPaintBox::rysujObrazek(int x, int y)
{
    adoptSize();
    if (separator_.isNull() || x >= width() || x + separator_.deviceIndependentSize().width() <= 0)
        return;
    QPainter painter(&surface_);
    painter.drawImage(QPoint(x, y), separator_);
}

void TPaintBox::pokazKlatke()
{
    przygotujTlo();
    repaint();
}

void TPaintBox::przygotujTlo()
{
    QWidget* rodzic = parentWidget();
    adoptSize();
    if (!tlo_.isNull() || rodzic == nullptr || !isVisible())
        return;
    QImage tlo(surface_.size(), QImage::Format_ARGB32_Premultiplied);
    tlo.setDevicePixelRatio(ratio_);
    tlo.fill(Qt::black);
    rysujeTlo_ = true;
    rodzic->render(&tlo, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    rysujeTlo_ = false;
    tlo_ = tlo.convertToFormat(QImage::Format_RGB32);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TPaintBox::zapomnijTlo()
{
    tlo_ = QImage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // Inside the copy of the skin beneath, the box itself is not there.
    if (rysujeTlo_)
        return;
    QPainter painter(this);
    if (!tlo_.isNull())
        painter.drawImage(QPoint(0, 0), tlo_);
    painter.drawImage(QPoint(0, 0), surface_);
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    zapomnijTlo();
    adoptSize();
}

void TPaintBox::moveEvent(QMoveEvent*)
{
    zapomnijTlo();
}

void TPaintBox::adoptSize()
{
    const qreal ratio = devicePixelRatioF();
    const QSize device(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
    if (device == surface_.size() && ratio == ratio_ && !surface_.isNull())
        return;
    if (ratio != ratio_) {
        obrazy_.clear();
        zapomnijTlo();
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
