/*
 * Checks SignatureVerifier, which is built from a hex public key and then reports whether a
 * signature fits some bytes or the contents of a file. One test uses a fixed published vector. The
 * other tests sign with a fresh TestSigner key, so that changed data, a changed or wrongly sized
 * signature and a different key can each be shown to fail. A malformed key is expected to leave
 * hasKey() false and make verify fail. verifyFile is expected to throw FileError for a path that
 * does not exist.
 */
#include "online_update/SignatureVerifier.h"

#include "online_update/autotests/TestSigner.h"
#include "platform/FileError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Turns each pair of hex digits into one byte, so "0a7f" gives the bytes 10 and 127. The input
// should have an even length, because an odd last digit is read on its own. std::stoi throws if a
// pair does not start with a hex digit.
std::string fromHex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// The same signature must fail for a one-byte message that differs only in its lowest bit, which
// ties acceptance to the exact data.
TEST(SignatureVerifier, AcceptsTheStandardTestVector)
{
    // RFC 8032, section 7.1, test 2: a one-byte message.
    const SignatureVerifier verifier("3D4017C3E843895A92B70AA74D1B7EBC9C982CCF2EC4968CC0CD55F12AF4660C");
    const std::string signature = fromHex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da"
                                          "085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    EXPECT_TRUE(verifier.hasKey());
    EXPECT_TRUE(verifier.verify("\x72", signature));
    EXPECT_FALSE(verifier.verify("\x73", signature));
}

TEST(SignatureVerifier, RejectsChangedDataOrSignatureOrAnotherKey)
{
    // The key of other is used only as a public key that the signature was not made with.
    const TestSigner signer, other;
    const std::string data = "\"a\";\"b\";\"c\"\r\n";
    const std::string signature = signer.sign(data);
    const SignatureVerifier verifier(signer.publicKeyHex());
    EXPECT_TRUE(verifier.verify(data, signature));

    std::string changed = data;
    // Index 1 is the first letter inside the opening quote.
    changed[1] = 'A';
    EXPECT_FALSE(verifier.verify(changed, signature));
    std::string flipped = signature;
    // Flipping a single bit in byte 10 must be enough to break the signature.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    EXPECT_FALSE(verifier.verify(data, flipped));
    // 63 bytes is one short of the 64 that sign() produces, and the appended NUL makes 65. Both
    // lengths must be refused rather than cut or padded.
    EXPECT_FALSE(verifier.verify(data, signature.substr(0, 63)));
    EXPECT_FALSE(verifier.verify(data, signature + '\0'));
    EXPECT_FALSE(verifier.verify(data, ""));
    EXPECT_FALSE(SignatureVerifier(other.publicKeyHex()).verify(data, signature));
}

TEST(SignatureVerifier, MalformedKeyAcceptsNothing)
{
    const TestSigner signer;
    const std::string data = "program";
    const std::string signature = signer.sign(data);
    const std::string hex = signer.publicKeyHex();
    // Overwrite the first digit in place: prepending to a substring trips
    // GCC 12's -Wrestrict false positive in Release builds.
    const auto withFirst = [&hex](char digit) {
        std::string key = hex;
        key.front() = digit;
        return key;
    };
    // The keys are empty, one digit short, one digit too many, a non-hex letter first and a space
    // first. Each must leave the verifier without a key.
    for (const std::string& key : {std::string(), hex.substr(1), hex + "0", withFirst('g'), withFirst(' ')}) {
        const SignatureVerifier verifier(key);
        EXPECT_FALSE(verifier.hasKey()) << key;
        EXPECT_FALSE(verifier.verify(data, signature)) << key;
    }
}

TEST(SignatureVerifier, VerifiesAWholeFile)
{
    const TestSigner signer;
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/slownik_nowy";
    // The length 8 is given because the literal holds NUL bytes. The literal is split so that the
    // E is not read as part of the \x7f escape.
    std::string bytes("\x7f" "ELF\0\0\r\n", 8);
    // The 100000 extra bytes make the file far longer than its header, so the test shows that the
    // whole file is checked.
    bytes += std::string(100000, '\xAB');
    std::ofstream(file, std::ios::binary) << bytes;
    const SignatureVerifier verifier(signer.publicKeyHex());
    EXPECT_TRUE(verifier.verifyFile(file, signer.sign(bytes)));
    // A valid signature over only the first 8 bytes must not pass for the whole file.
    EXPECT_FALSE(verifier.verifyFile(file, signer.sign(bytes.substr(0, 8))));
    // A missing path raises FileError instead of returning false.
    EXPECT_THROW((void)verifier.verifyFile(file + "_brak", signer.sign(bytes)), FileError);
}

} // namespace
