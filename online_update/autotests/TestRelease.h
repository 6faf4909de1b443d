#pragma once

#include "platform/testing/TestHttpServer.h"
#include "online_update/autotests/TestSigner.h"
#include "online_update/manifest/ElfPlatform.h"
#include "online_update/manifest/ReleaseManifest.h"
#include "online_update/manifest/Sha256.h"

#include <cstdint>
#include <string>

// A release as the vendor's tool publishes it: the manifest binding both
// files, signed like the real one.
struct TestRelease {
    std::uint64_t release = 2;
    std::string program;
    std::string dictionary;
    std::string platform = ElfPlatform::running();
    std::string product = std::string(ReleaseManifest::Product);

    [[nodiscard]] std::string manifest() const;
    [[nodiscard]] std::string signatureBy(const TestSigner& signer) const;
    // Routes the version reply, the signed manifest and both files.
    void publishOn(TestHttpServer& server, const TestSigner& signer, const std::string& checkReply = "1") const;
};

// An executable of the running program's platform: its ELF header, then the tail.
[[nodiscard]] std::string elfProgram(const std::string& tail);
