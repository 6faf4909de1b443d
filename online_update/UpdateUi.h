#pragma once

#include <cstdint>
#include <string>

class Downloader;

// What the update procedure asks of its window: the file label and progress
// bar, the boxes' answers, the manual download page, the updater's start, and
// the two steps the window carries out itself, the sizes sent with the
// version check and the dictionary merge (the window decides how it stays
// responsive meanwhile).
class UpdateUi {
public:
    virtual ~UpdateUi() = default;

    // Which file is being fetched: "", "1/2" or "2/2".
    virtual void showFileLabel(const std::string& text) = 0;
    // At each progress report of a file download; setting cancel aborts it.
    virtual void progress(Downloader& sender, std::uint32_t soFar, std::uint32_t expected, bool& cancel) = 0;
    // "Posiadasz najnowszą wersję programu."
    virtual void tellUpToDate() = 0;
    // "Pobrano i zainstalowano nową wersję programu." True: answered OK.
    virtual bool confirmRestart() = 0;
    // The failure box. True: the user wants the files by hand.
    virtual bool askManualDownload() = 0;
    virtual void openPage(const std::string& url) = 0;
    // Starts `update` in the directory, hidden, without waiting for it.
    virtual void startUpdater(const std::string& directory) = 0;
    // A file's size in decimal digits, empty text when there is no such file.
    [[nodiscard]] virtual std::string RozmiarPliku(const std::string& sciezka) const = 0;
    // Merges the downloaded dictionary into the dictionary and deletes the
    // download; throws FileError as the merge does.
    virtual void ScalSlowniki(const std::string& slownik, const std::string& pobrany) = 0;
};
