#pragma once

#include "online_update/Downloader.h"
#include "online_update/manifest/ReleaseManifest.h"
#include "online_update/SignatureVerifier.h"
#include "online_update/UpdateServer.h"

#include <memory>
#include <string>

class UpdateUi;

// One run of the online update in a program directory: the version check,
// the release manifest (signed by the built-in key, of this product and
// platform, of a release above the program's own), both downloads checked
// against it before they get their names, the merge, and the hand-over to
// `update`. Every failure ends in the one failure box; nothing that failed
// a check is merged or installed.
class UpdateProcedure final {
public:
    UpdateProcedure(UpdateServer server, std::string directory, const Downloader::Limits& limits = {});

    // True: the program goes on (up to date, failed, cancelled, or the
    // restart declined); false: `update` has been started and the program
    // must end.
    bool run(UpdateUi& ui);

private:
    [[nodiscard]] ReleaseManifest fetchManifest();
    void download(UpdateUi& ui, const std::string& url, const std::string& file, const ReleaseFile& expected,
                  void (*looksRight)(const std::string&));
    [[nodiscard]] std::string path(const char* name) const;

    UpdateServer server_;
    std::string directory_;
    Downloader::Limits limits_;
    SignatureVerifier verifier_;
    std::unique_ptr<Downloader> downloader_;
};
