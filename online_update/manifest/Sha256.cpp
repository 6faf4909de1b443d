/*
 * Computes SHA-256 through the dynamically loaded libcrypto. start() creates and initialises a
 * digest context, add() feeds it bytes and finish() turns the result into lower-case hex. of()
 * hashes a buffer in one step; ofFile() streams a file through a 64 KiB buffer.
 */
#include "online_update/manifest/Sha256.h"

#include "online_update/manifest/Hex.h"
#include "online_update/manifest/LibCrypto.h"

#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using Context = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

Context start()
{
    const LibCrypto& crypto = LibCrypto::get();
    // The context is freed through the loaded library's own MD_CTX_free pointer, even when
    // initialisation below fails.
    Context context(crypto.MD_CTX_new(), crypto.MD_CTX_free);
    if (!context || crypto.DigestInit_ex(context.get(), crypto.sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    return context;
}

void add(EVP_MD_CTX* context, const char* data, std::size_t size)
{
    if (LibCrypto::get().DigestUpdate(context, data, size) != 1)
        throw std::runtime_error("SHA-256 failed");
}

std::string finish(EVP_MD_CTX* context)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (LibCrypto::get().DigestFinal_ex(context, digest, &size) != 1)
        throw std::runtime_error("SHA-256 failed");
    // SHA-256 gives size 32, so this returns 64 hex digits.
    return Hex::from(digest, size);
}

} // namespace

std::string Sha256::of(std::string_view data)
{
    const Context context = start();
    add(context.get(), data.data(), data.size());
    return finish(context.get());
}

std::string Sha256::ofFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    const Context context = start();
    std::vector<char> buffer(1 << 16);
    // The last, partial read sets failbit yet still reports its bytes through gcount(), so they
    // are added before the loop ends. An empty file adds zero bytes.
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        add(context.get(), buffer.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Ending at end of file leaves bad() clear; only a real read error sets it.
    if (in.bad())
        throw std::runtime_error("cannot read " + path);
    return finish(context.get());
}
