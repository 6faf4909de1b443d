/*
 * Makes every pixel of a picture's key colour, taken from its bottom-left pixel, fully
 * transparent, comparing colours with alpha ignored.
 */
#include "platform/KeyedPicture.h"

QImage KeyedPicture::transparentKey(const QImage& picture)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    // A null conversion, as from an unreadable resource, comes back unchanged.
    if (out.isNull())
        return out;
    const QRgb key = out.pixel(0, out.height() - 1) | 0xFF000000u;
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
        }
    }
    return out;
}

QImage KeyedPicture::load(const QString& resource)
{
    return transparentKey(QImage(resource));
}
