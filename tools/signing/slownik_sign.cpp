// The vendor's signing tool for published updates: Ed25519 key pairs, the
// signed release manifest, and detached signatures of 64 raw bytes over a
// whole file, kept in FILE.sig.
//
//   slownik_sign genkey [--no-passphrase] KEY     new key (PEM, mode 0600); prints the public key
//   slownik_sign pubkey KEY                       prints the public key
//   slownik_sign manifest KEY RELEASE PROGRAM DICTIONARY OUT
//                                                 writes the release manifest OUT and its signature OUT.sig
//   slownik_sign verify-manifest PUBLIC_HEX OUT   exit code 0 when OUT.sig is OUT's valid manifest signature
//   slownik_sign sign KEY FILE                    writes FILE.sig
//   slownik_sign verify PUBLIC_HEX FILE           exit code 0 when FILE.sig is FILE's valid signature
//
// The private key is kept encrypted with a passphrase (AES-256, PKCS#8),
// asked for on the terminal or read from the first line of the file given
// with --passphrase-file FILE before the command's other arguments;
// genkey --no-passphrase writes it unencrypted, for tests. The public key is
// printed as 64 lower-case hex digits, the form the build setting
// SLOWNIK_UPDATE_KEY takes.
#include "online_update/manifest/ElfPlatform.h"
#include "online_update/manifest/Hex.h"
#include "online_update/manifest/ReleaseManifest.h"
#include "online_update/manifest/Sha256.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t KeySize = 32;
constexpr std::size_t SignatureSize = 64;

// Exit codes: 0 success (and a valid signature), 1 an invalid signature, 2 misuse or an error.
constexpr int Invalid = 1;
constexpr int Failure = 2;

struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Context = std::unique_ptr<EVP_MD_CTX, ContextDeleter>;

std::vector<unsigned char> readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot open " + path);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        throw std::runtime_error("cannot read " + path);
    return bytes;
}

// Written beside the target and renamed over it, so a reader never sees half a signature.
void writeAtomically(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            throw std::runtime_error("cannot write " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot write " + path);
    }
}

std::string publicHex(EVP_PKEY* key)
{
    unsigned char raw[KeySize];
    std::size_t size = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != KeySize)
        throw std::runtime_error("not an Ed25519 key");
    return Hex::from(raw, size);
}

// The passphrase from --passphrase-file; empty: ask on the terminal.
struct Passphrase {
    std::optional<std::string> text;
    bool none = false;
};

Passphrase readPassphraseFile(const std::string& path)
{
    const std::vector<unsigned char> bytes = readAll(path);
    std::string text(bytes.begin(), bytes.end());
    text.resize(std::min(text.size(), text.find_first_of("\r\n")));
    if (text.size() < 4)
        throw std::runtime_error("the passphrase in " + path + " is shorter than 4 characters");
    return Passphrase{text, false};
}

Key readPrivateKey(const std::string& path, const Passphrase& passphrase)
{
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        throw std::runtime_error("cannot open " + path);
    // Without a passphrase given, OpenSSL asks on the terminal when the key is encrypted.
    void* given = passphrase.text ? const_cast<char*>(passphrase.text->c_str()) : nullptr;
    Key key(PEM_read_PrivateKey(file, nullptr, nullptr, given));
    std::fclose(file);
    if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw std::runtime_error(path + " holds no Ed25519 private key, or the passphrase is wrong");
    return key;
}

int genkey(const std::string& path, const Passphrase& passphrase)
{
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    if (!key)
        throw std::runtime_error("cannot generate a key");
    // Never overwrites: losing the vendor's key would orphan every installed program.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot create " + path + " (does it exist already?)");
    FILE* file = ::fdopen(fd, "w");
    if (file == nullptr) {
        ::close(fd);
        throw std::runtime_error("cannot write " + path);
    }
    // Without a passphrase given, OpenSSL asks for one (twice) on the terminal.
    const EVP_CIPHER* cipher = passphrase.none ? nullptr : EVP_aes_256_cbc();
    auto* text = passphrase.text ? reinterpret_cast<unsigned char*>(const_cast<char*>(passphrase.text->data())) : nullptr;
    const int length = passphrase.text ? static_cast<int>(passphrase.text->size()) : 0;
    const bool written = PEM_write_PrivateKey(file, key.get(), cipher, text, length, nullptr, nullptr) == 1;
    if (std::fclose(file) != 0 || !written) {
        std::remove(path.c_str());
        throw std::runtime_error("cannot write " + path);
    }
    std::cout << publicHex(key.get()) << '\n';
    return 0;
}

int pubkey(const std::string& path, const Passphrase& passphrase)
{
    std::cout << publicHex(readPrivateKey(path, passphrase).get()) << '\n';
    return 0;
}

std::vector<unsigned char> signatureOf(EVP_PKEY* key, const std::vector<unsigned char>& message)
{
    const Context context(EVP_MD_CTX_new());
    std::vector<unsigned char> signature(SignatureSize);
    std::size_t size = signature.size();
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1
        || EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) != 1
        || size != SignatureSize)
        throw std::runtime_error("cannot sign");
    return signature;
}

int sign(const std::string& keyPath, const std::string& path, const Passphrase& passphrase)
{
    const Key key = readPrivateKey(keyPath, passphrase);
    writeAtomically(path + ".sig", signatureOf(key.get(), readAll(path)));
    return 0;
}

ReleaseFile describe(const std::string& path, std::string_view name)
{
    return ReleaseFile{std::string(name), readAll(path).size(), Sha256::ofFile(path)};
}

int manifest(const std::string& keyPath, const std::string& release, const std::string& program,
             const std::string& dictionary, const std::string& out, const Passphrase& passphrase)
{
    ReleaseManifest manifest;
    manifest.product = std::string(ReleaseManifest::Product);
    const std::optional<std::string> platform = ElfPlatform::ofFile(program);
    if (!platform)
        throw std::runtime_error(program + " is not an ELF executable");
    manifest.platform = *platform;
    manifest.program = describe(program, ReleaseManifest::ProgramName);
    manifest.dictionary = describe(dictionary, ReleaseManifest::DictionaryName);
    // The release number as clients read it: plain digits, no leading zero.
    std::uint64_t number = 0;
    const auto [end, error] = std::from_chars(release.data(), release.data() + release.size(), number);
    if (error != std::errc() || end != release.data() + release.size() || std::to_string(number) != release
        || release.size() > 18)
        throw std::runtime_error("the release must be a whole number without leading zeros: " + release);
    manifest.release = number;
    const std::string text = manifest.format();
    const Key key = readPrivateKey(keyPath, passphrase);
    const std::string signedBytes = ReleaseManifest::signedBytes(text);
    writeAtomically(out + ".sig", signatureOf(key.get(), {signedBytes.begin(), signedBytes.end()}));
    writeAtomically(out, {text.begin(), text.end()});
    std::cout << text;
    return 0;
}

int verifySignature(const std::string& hex, const std::vector<unsigned char>& message, const std::string& sigPath)
{
    const std::optional<std::vector<unsigned char>> raw = Hex::bytes(hex);
    if (!raw || raw->size() != KeySize)
        throw std::runtime_error("the public key must be 64 hex digits");
    const Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()));
    if (!key)
        throw std::runtime_error("not an Ed25519 public key");
    const std::vector<unsigned char> signature = readAll(sigPath);
    if (signature.size() != SignatureSize)
        return Invalid;
    const Context context(EVP_MD_CTX_new());
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        throw std::runtime_error("cannot verify");
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1
        ? 0
        : Invalid;
}

int verify(const std::string& hex, const std::string& path)
{
    return verifySignature(hex, readAll(path), path + ".sig");
}

int verifyManifest(const std::string& hex, const std::string& path)
{
    const std::vector<unsigned char> text = readAll(path);
    const std::string signedBytes = ReleaseManifest::signedBytes({reinterpret_cast<const char*>(text.data()), text.size()});
    return verifySignature(hex, {signedBytes.begin(), signedBytes.end()}, path + ".sig");
}

int usage()
{
    std::cerr << "usage: slownik_sign genkey [--no-passphrase | --passphrase-file FILE] PRIVATE_KEY_FILE\n"
                 "       slownik_sign pubkey [--passphrase-file FILE] PRIVATE_KEY_FILE\n"
                 "       slownik_sign manifest [--passphrase-file FILE] PRIVATE_KEY_FILE RELEASE PROGRAM DICTIONARY OUT\n"
                 "       slownik_sign verify-manifest PUBLIC_HEX MANIFEST\n"
                 "       slownik_sign sign [--passphrase-file FILE] PRIVATE_KEY_FILE FILE\n"
                 "       slownik_sign verify PUBLIC_HEX FILE\n";
    return Failure;
}

}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        // The options stand right after the command.
        Passphrase passphrase;
        if (args.size() >= 2 && args[1] == "--no-passphrase" && args[0] == "genkey") {
            passphrase.none = true;
            args.erase(args.begin() + 1);
        } else if (args.size() >= 3 && args[1] == "--passphrase-file" && args[0] != "verify"
                   && args[0] != "verify-manifest") {
            passphrase = readPassphraseFile(args[2]);
            args.erase(args.begin() + 1, args.begin() + 3);
        }
        if (args.size() == 2 && args[0] == "genkey")
            return genkey(args[1], passphrase);
        if (args.size() == 2 && args[0] == "pubkey")
            return pubkey(args[1], passphrase);
        if (args.size() == 6 && args[0] == "manifest")
            return manifest(args[1], args[2], args[3], args[4], args[5], passphrase);
        if (args.size() == 3 && args[0] == "verify-manifest")
            return verifyManifest(args[1], args[2]);
        if (args.size() == 3 && args[0] == "sign")
            return sign(args[1], args[2], passphrase);
        if (args.size() == 3 && args[0] == "verify")
            return verify(args[1], args[2]);
        return usage();
    } catch (const std::exception& error) {
        std::cerr << "slownik_sign: " << error.what() << '\n';
        return Failure;
    }
}
