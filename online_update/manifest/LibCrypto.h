#pragma once

#include "online_update/manifest/SharedLibrary.h"

#include <openssl/evp.h>

// The digest and signature functions of OpenSSL's libcrypto, loaded when a
// digest or signature is first computed. Members are named after the
// functions without their EVP_ prefix.
class LibCrypto final {
public:
    static constexpr const char* Soname = "libcrypto.so.3";

    // Loads the library on first use; throws std::runtime_error when it or
    // one of its functions is missing (and tries again on the next call).
    static const LibCrypto& get();

    explicit LibCrypto(const char* soname);

private:
    SharedLibrary library_;

public:
    const decltype(&::EVP_MD_CTX_new) MD_CTX_new;
    const decltype(&::EVP_MD_CTX_free) MD_CTX_free;
    const decltype(&::EVP_sha256) sha256;
    const decltype(&::EVP_DigestInit_ex) DigestInit_ex;
    const decltype(&::EVP_DigestUpdate) DigestUpdate;
    const decltype(&::EVP_DigestFinal_ex) DigestFinal_ex;
    const decltype(&::EVP_PKEY_new_raw_public_key) PKEY_new_raw_public_key;
    const decltype(&::EVP_PKEY_free) PKEY_free;
    const decltype(&::EVP_DigestVerifyInit) DigestVerifyInit;
    const decltype(&::EVP_DigestVerify) DigestVerify;
};
