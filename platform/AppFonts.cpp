#include "platform/AppFonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QResource>
#include <QStringList>

namespace {

QString& family()
{
    static QString name = QStringLiteral("DejaVu Sans");
    return name;
}

QFont sized(int pixels)
{
    QFont font(family());
    font.setPixelSize(pixels);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace

void AppFonts::install()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* face : {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf"}) {
        // The faces are stored uncompressed and read where they lie in the
        // program file: registered by name, Qt would copy each to the heap,
        // and again when it first draws with it (3 MB together).
        const QResource resource(QString::fromLatin1(face));
        const QByteArray data = resource.compressionAlgorithm() == QResource::NoCompression
            ? QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size())
            : resource.uncompressedData();
        const int id = QFontDatabase::addApplicationFontFromData(data);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            family() = families.front();
    }
}

QFont AppFonts::windowFont()
{
    return sized(13);
}

QFont AppFonts::memoFont()
{
    return sized(12);
}
