/*
 * Loads libcrypto once and resolves each EVP function it needs into a member pointer of the exact
 * declared type.
 */
#include "online_update/manifest/LibCrypto.h"

// Each function by the name its type comes from.
#define SLOWNIK_EVP_FUNCTION(name) name(library_.function<decltype(&::EVP_##name)>("EVP_" #name))

const LibCrypto& LibCrypto::get()
{
    // If the constructor throws, the static is left uninitialised and the next call tries the load
    // again.
    static const LibCrypto loaded(Soname);
    return loaded;
}

// library_ is declared before the function members, so it is opened before any lookup below uses
// it.
LibCrypto::LibCrypto(const char* soname)
    : library_(soname), SLOWNIK_EVP_FUNCTION(MD_CTX_new), SLOWNIK_EVP_FUNCTION(MD_CTX_free),
      SLOWNIK_EVP_FUNCTION(sha256), SLOWNIK_EVP_FUNCTION(DigestInit_ex), SLOWNIK_EVP_FUNCTION(DigestUpdate),
      SLOWNIK_EVP_FUNCTION(DigestFinal_ex), SLOWNIK_EVP_FUNCTION(PKEY_new_raw_public_key),
      SLOWNIK_EVP_FUNCTION(PKEY_free), SLOWNIK_EVP_FUNCTION(DigestVerifyInit), SLOWNIK_EVP_FUNCTION(DigestVerify)
{
}

#undef SLOWNIK_EVP_FUNCTION
