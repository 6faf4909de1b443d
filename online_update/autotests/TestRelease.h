#pragma once

#include "ElfPlatform.h"
#include "ReleaseManifest.h"
#include "Sha256.h"
#include "TestHttpServer.h"
#include "TestSigner.h"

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
