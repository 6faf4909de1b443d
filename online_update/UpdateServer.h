#pragma once

#include <cstdint>
#include <string>

// Where an update comes from, whose signature its manifest must carry, and
// which release the running program is. The program knows one such server,
// fixed at build time (BuiltInUpdateServer); tests name their own.
struct UpdateServer {
    // The folder of the update files with its scheme and a trailing "/",
    // e.g. "https://updates.example.com/vandra/".
    std::string baseUrl;
    // The signer's Ed25519 public key as 64 hex digits; anything else
    // matches no signature, so every update fails.
    std::string publicKeyHex;
    // The running program's release: only a manifest of a greater one is installed.
    std::uint64_t ownRelease = 1;
    // Certificate authorities (PEM) trusted for https instead of the
    // system's store; empty: the system's store.
    std::string trustedCaPem{};

    [[nodiscard]] std::string versionCheckUrl(const std::string& programSize, const std::string& dictionarySize) const;
    [[nodiscard]] std::string manifestUrl() const;
    [[nodiscard]] std::string manifestSignatureUrl() const;
    [[nodiscard]] std::string dictionaryUrl() const;
    [[nodiscard]] std::string programUrl() const;
    // The page offered for a manual download when an update fails.
    [[nodiscard]] std::string manualDownloadUrl() const;
};
