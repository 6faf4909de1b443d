/*
 * Writes the dictionary after trying to back up the old file. makeBackup() does nothing when kopia
 * exists. Otherwise it copies the whole of plik with writeIfAbsent(), and any FileError means only
 * that no backup is made. Both saves ignore that result.
 */
#include "editor/DictionarySaver.h"

#include "platform/FileError.h"
#include "platform/FileOps.h"
#include "ticker/DictionaryFile.h"

bool DictionarySaver::makeBackup(const std::string& plik, const std::string& kopia)
{
    if (FileOps::fileSize(kopia).has_value())
        return false;
    try {
        return FileOps::writeIfAbsent(kopia, FileOps::readAll(plik));
    } catch (const FileError&) {
        return false;
    }
}

void DictionarySaver::save(const std::string& plik, const std::string& kopia, const std::vector<std::string>& linie)
{
    (void)makeBackup(plik, kopia);
    ZapiszLinie(plik, linie);
}

void DictionarySaver::saveInPieces(const std::string& plik, const std::string& kopia, const std::function<std::string_view()>& bajty)
{
    (void)makeBackup(plik, kopia);
    FileOps::writeAtomically(plik, bajty);
}
