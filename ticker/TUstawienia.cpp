/*
 * Turns the settings record into its 72-byte file image and back, and gives the first-run
 * defaults. obraz writes each field at a fixed offset; loadImage starts from the image of the
 * current record, copies the given bytes over it and reads every field back, so both must keep the
 * same offsets.
 */
#include "ticker/TUstawienia.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes the value's two's-complement bits lowest byte first: 350 is 0x15E, stored as 5E 01 00 00.
void putInt(TUstawienia::Obraz& image, std::size_t offset, std::int32_t value)
{
    const auto u = static_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i)
        image[offset + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t getInt(const TUstawienia::Obraz& image, std::size_t offset)
{
    std::uint32_t u = 0;
    for (std::size_t i = 0; i < 4; ++i)
        u |= static_cast<std::uint32_t>(image[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

} // namespace

TUstawienia::Obraz TUstawienia::obraz() const
{
    Obraz image{};
    putInt(image, 0, Piksele);
    putInt(image, 4, Interwal);
    putInt(image, 8, Lewo);
    putInt(image, 12, Gora);
    putInt(image, 16, Szerokosc);
    image[20] = Kategoria.length;
    std::memcpy(&image[21], Kategoria.chars.data(), Kategoria.chars.size());
    image[71] = AutoStart;
    return image;
}

void TUstawienia::loadImage(std::string_view bajty)
{
    Obraz image = obraz();
    std::memcpy(image.data(), bajty.data(), std::min(bajty.size(), Rozmiar));
    Piksele = getInt(image, 0);
    Interwal = getInt(image, 4);
    Lewo = getInt(image, 8);
    Gora = getInt(image, 12);
    Szerokosc = getInt(image, 16);
    // A length byte above 50 from the file is cut to 50.
    Kategoria.length = std::min<std::uint8_t>(image[20], 50);
    std::memcpy(Kategoria.chars.data(), &image[21], Kategoria.chars.size());
    AutoStart = image[71];
}

TUstawienia TUstawienia::Domyslne()
{
    TUstawienia u;
    u.Piksele = 2;
    u.Interwal = 120;
    u.Lewo = 200;
    u.Gora = 200;
    u.Szerokosc = 350;
    u.AutoStart = 1;
    u.Kategoria = "*wszystkie";
    return u;
}
