/*
 * Reads and writes the settings record as raw bytes through FileOps, turning a FileError into
 * false so the caller decides what the user is told.
 */
#include "ticker/SettingsFile.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"

bool SettingsFile::load(const std::string& sciezka, TUstawienia& ustawienia)
{
    try {
        const std::string bajty = FileOps::readAll(sciezka);
        ustawienia.loadImage(bajty);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

bool SettingsFile::save(const std::string& sciezka, const TUstawienia& ustawienia)
{
    const auto image = ustawienia.obraz();
    try {
        FileOps::writeAtomically(sciezka, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
        return true;
    } catch (const FileError&) {
        return false;
    }
}
