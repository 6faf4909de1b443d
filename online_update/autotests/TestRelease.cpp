/*
 * Builds a release for the update tests: a ReleaseManifest that names the program and the
 * dictionary with their sizes and SHA-256 hashes, a signature over that manifest, and server
 * routes for all five update paths. manifest() is rebuilt from the fields on every call, so
 * signatureBy and publishOn follow the current program and dictionary.
 */
#include "online_update/autotests/TestRelease.h"

#include <fstream>
#include <stdexcept>

std::string TestRelease::manifest() const
{
    ReleaseManifest manifest;
    manifest.product = product;
    manifest.platform = platform;
    manifest.release = release;
    // Each entry binds the file name to the exact byte count and hash, so a changed file fails
    // even when its length is kept.
    manifest.program = {std::string(ReleaseManifest::ProgramName), program.size(), Sha256::of(program)};
    manifest.dictionary = {std::string(ReleaseManifest::DictionaryName), dictionary.size(), Sha256::of(dictionary)};
    return manifest.format();
}

std::string TestRelease::signatureBy(const TestSigner& signer) const
{
    // Signs the bytes that ReleaseManifest::signedBytes derives from the formatted manifest, not
    // the served text as such.
    return signer.sign(ReleaseManifest::signedBytes(manifest()));
}

void TestRelease::publishOn(TestHttpServer& server, const TestSigner& signer, const std::string& checkReply) const
{
    server.route("/vandra/sprawdz.php", {.body = checkReply});
    server.route("/vandra/slownik.manifest", {.body = manifest()});
    server.route("/vandra/slownik.manifest.sig", {.body = signatureBy(signer)});
    server.route("/vandra/slownik.txt", {.body = dictionary});
    server.route("/vandra/slownik.exe", {.body = program});
}

// Takes the first 64 bytes of the running executable, the size of a 64-bit ELF header, so the
// result claims the test binary's platform.
std::string elfProgram(const std::string& tail)
{
    std::ifstream in("/proc/self/exe", std::ios::binary);
    std::string header(64, '\0');
    // A file shorter than 64 bytes, or one that cannot be opened, throws instead of giving a short
    // header.
    if (!in.read(header.data(), static_cast<std::streamsize>(header.size())))
        throw std::runtime_error("cannot read the running program's header");
    return header + tail;
}
