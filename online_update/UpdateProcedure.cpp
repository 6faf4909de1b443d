#include "online_update/UpdateProcedure.h"

#include "online_update/manifest/ElfPlatform.h"
#include "online_update/manifest/Sha256.h"
#include "online_update/UpdateError.h"
#include "online_update/UpdateSteps.h"
#include "online_update/UpdateUi.h"
#include "platform/AppFiles.h"
#include "platform/FileOps.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// The version reply is a digit or two; anything much longer is not one.
constexpr std::uint64_t kMaxReplyBytes = 64 * 1024;

void checkDictionaryKind(const std::string& file)
{
    if (!looksLikeDictionary(file))
        throw UpdateError("The downloaded dictionary holds a NUL byte");
}

void checkProgramKind(const std::string& file)
{
    if (ElfPlatform::ofFile(file) != ElfPlatform::running())
        throw UpdateError("The downloaded program is not built for this platform");
}

} // namespace

UpdateProcedure::UpdateProcedure(UpdateServer server, std::string directory, const Downloader::Limits& limits)
    : server_(std::move(server)), directory_(std::move(directory)), limits_(limits), verifier_(server_.publicKeyHex)
{
}

std::string UpdateProcedure::path(const char* name) const
{
    return directory_ + name;
}

bool UpdateProcedure::run(UpdateUi& ui)
{
    try {
        downloader_ = std::make_unique<Downloader>(limits_, server_.trustedCaPem);
        ui.showFileLabel("");
        const std::string programSize = ui.RozmiarPliku(path(AppFiles::Program));
        const std::string dictionarySize = ui.RozmiarPliku(path(AppFiles::Dictionary));
        // Without a progress handler: runs no events and cannot be cancelled.
        downloader_->download(server_.versionCheckUrl(programSize, dictionarySize), path(AppFiles::VersionReply), {},
                              kMaxReplyBytes);
        if (readVersionReply(path(AppFiles::VersionReply)) == VersionReply::UpToDate) {
            ui.tellUpToDate();
            downloader_.reset();
            return true;
        }
        const ReleaseManifest manifest = fetchManifest();
        // The same release again (the server counts a merged dictionary as
        // outdated) or an older one (a rollback): nothing to install.
        if (manifest.release <= server_.ownRelease) {
            ui.tellUpToDate();
            downloader_.reset();
            return true;
        }
        // A program left by an earlier run must not be handed over with this one's dictionary.
        (void)FileOps::deleteFile(path(AppFiles::NewProgram));

        ui.showFileLabel("1/2");
        download(ui, server_.dictionaryUrl(), path(AppFiles::NewDictionary), manifest.dictionary, &checkDictionaryKind);
        ui.ScalSlowniki(path(AppFiles::Dictionary), path(AppFiles::NewDictionary));

        ui.showFileLabel("2/2");
        download(ui, server_.programUrl(), path(AppFiles::NewProgram), manifest.program, &checkProgramKind);

        const bool restart = ui.confirmRestart();
        // Its connections closed first, so that the updater inherits no socket.
        downloader_.reset();
        if (!restart)
            return true;
        ui.startUpdater(directory_);
        return false;
    } catch (const std::exception&) {
        // One box for every failure; what the steps before it wrote stays.
        downloader_.reset();
        if (ui.askManualDownload())
            ui.openPage(server_.manualDownloadUrl());
        return true;
    }
}

ReleaseManifest UpdateProcedure::fetchManifest()
{
    const std::string text = downloader_->fetch(server_.manifestUrl(), ReleaseManifest::MaxBytes);
    const std::string signature = downloader_->fetch(server_.manifestSignatureUrl(), SignatureVerifier::SignatureBytes);
    if (!verifier_.verify(ReleaseManifest::signedBytes(text), signature))
        throw UpdateError("The release manifest does not carry the vendor's signature");
    ReleaseManifest manifest;
    try {
        manifest = ReleaseManifest::parse(text);
    } catch (const std::invalid_argument& error) {
        throw UpdateError(error.what());
    }
    if (manifest.product != ReleaseManifest::Product)
        throw UpdateError("The release manifest is for another product");
    if (manifest.platform != ElfPlatform::running())
        throw UpdateError("The release is built for " + manifest.platform);
    return manifest;
}

void UpdateProcedure::download(UpdateUi& ui, const std::string& url, const std::string& file,
                               const ReleaseFile& expected, void (*looksRight)(const std::string&))
{
    const auto check = [&](const std::string& received) {
        const auto size = FileOps::fileSize(received);
        if (!size || static_cast<std::uint64_t>(*size) != expected.size)
            throw UpdateError(url + " does not have the size of the release");
        if (Sha256::ofFile(received) != expected.sha256)
            throw UpdateError(url + " is not the file of the release");
        looksRight(received);
    };
    // A body longer than the release's file fails while it arrives; a zero
    // size leaves the downloader's own cap, and the check refuses the rest.
    const std::uint64_t cap = std::min(expected.size, limits_.maxFileBytes);
    downloader_->download(
        url, file,
        [&ui](Downloader& sender, std::uint32_t soFar, std::uint32_t size, bool& cancel) {
            ui.progress(sender, soFar, size, cancel);
        },
        cap, check);
}
