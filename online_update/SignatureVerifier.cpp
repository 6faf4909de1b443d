/*
 * Verifies Ed25519 signatures through a loaded libcrypto: the hex key is parsed once in the
 * constructor, and each verify builds a fresh raw public key and verify context, both freed by
 * unique_ptr on every return. verifyFile reads the whole file into memory and passes it to verify.
 */
#include "online_update/SignatureVerifier.h"

#include "online_update/manifest/Hex.h"
#include "online_update/manifest/LibCrypto.h"
#include "platform/FileOps.h"

#include <openssl/evp.h>

#include <algorithm>
#include <memory>

SignatureVerifier::SignatureVerifier(std::string_view publicKeyHex) : key_(parseKey(publicKeyHex)) {}

std::optional<std::array<std::uint8_t, SignatureVerifier::KeyBytes>> SignatureVerifier::parseKey(std::string_view hex)
{
    const std::optional<std::vector<unsigned char>> bytes = Hex::bytes(hex);
    // Input that is not hex or has the wrong length gives no key, e.g. 62 digits make 31 bytes and
    // are refused.
    if (!bytes || bytes->size() != KeyBytes)
        return std::nullopt;
    std::array<std::uint8_t, KeyBytes> key{};
    std::copy(bytes->begin(), bytes->end(), key.begin());
    return key;
}

bool SignatureVerifier::verify(std::string_view data, std::string_view signature) const
{
    // These refusals happen before libcrypto is loaded, so they cannot throw.
    if (!key_ || signature.size() != SignatureBytes)
        return false;
    const LibCrypto& crypto = LibCrypto::get();
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        crypto.PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key_->data(), key_->size()), crypto.PKEY_free);
    if (!key)
        return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(crypto.MD_CTX_new(), crypto.MD_CTX_free);
    // Ed25519 takes no separate digest, so no digest type is given, and DigestVerify checks the
    // whole message in one call.
    if (!context || crypto.DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return crypto.DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

bool SignatureVerifier::verifyFile(const std::string& path, std::string_view signature) const
{
    return verify(FileOps::readAll(path), signature);
}
