"""The signing tool as the vendor and publish.sh use it."""
import hashlib
import os
import stat
import subprocess
import tempfile
import unittest

SIGN = os.environ["SLOWNIK_SIGN"]
OPENSSL = os.environ.get("OPENSSL", "openssl")

# A program-like file: every byte value, CR, LF and NUL among them.
PAYLOAD = bytes(range(256)) * 40 + b"\r\n\x00end"


def run(*args):
    return subprocess.run([SIGN, *args], capture_output=True, text=True)


class SigningTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="slownik_sign_test_")
        self.key = os.path.join(self.dir.name, "vendor.pem")
        self.file = os.path.join(self.dir.name, "slownik.exe")
        with open(self.file, "wb") as f:
            f.write(PAYLOAD)
        made = run("genkey", "--no-passphrase", self.key)
        self.assertEqual(made.returncode, 0, made.stderr)
        self.public = made.stdout.strip()

    def tearDown(self):
        self.dir.cleanup()

    def sign(self):
        signed = run("sign", self.key, self.file)
        self.assertEqual(signed.returncode, 0, signed.stderr)

    def verify(self, public=None):
        return run("verify", self.public if public is None else public, self.file).returncode

    def test_genkey_writes_a_private_key_and_prints_the_public_one(self):
        self.assertRegex(self.public, r"^[0-9a-f]{64}$")
        self.assertEqual(stat.S_IMODE(os.stat(self.key).st_mode), 0o600)
        self.assertEqual(run("pubkey", self.key).stdout.strip(), self.public)

    def test_genkey_never_overwrites_a_key(self):
        with open(self.key, "rb") as f:
            before = f.read()
        again = run("genkey", "--no-passphrase", self.key)
        self.assertNotEqual(again.returncode, 0)
        self.assertEqual(again.stdout, "")
        with open(self.key, "rb") as f:
            self.assertEqual(f.read(), before)

    def test_a_signed_file_verifies(self):
        self.sign()
        with open(self.file + ".sig", "rb") as f:
            self.assertEqual(len(f.read()), 64)
        self.assertEqual(self.verify(), 0)

    def test_any_change_fails_verification(self):
        self.sign()
        other = os.path.join(self.dir.name, "other.pem")
        other_public = run("genkey", "--no-passphrase", other).stdout.strip()
        with open(self.file + ".sig", "rb") as f:
            signature = f.read()

        def flip(path, data, index):
            changed = bytearray(data)
            changed[index] ^= 0x01
            with open(path, "wb") as f:
                f.write(changed)

        cases = [
            ("file byte flipped", lambda: flip(self.file, PAYLOAD, len(PAYLOAD) // 2), None),
            ("last file byte flipped", lambda: flip(self.file, PAYLOAD, len(PAYLOAD) - 1), None),
            ("signature byte flipped", lambda: flip(self.file + ".sig", signature, 10), None),
            ("signature cut short", lambda: open(self.file + ".sig", "wb").write(signature[:63]), None),
            ("signature missing", lambda: os.remove(self.file + ".sig"), None),
            ("another key", lambda: None, other_public),
        ]
        for name, spoil, public in cases:
            with self.subTest(name):
                with open(self.file, "wb") as f:
                    f.write(PAYLOAD)
                with open(self.file + ".sig", "wb") as f:
                    f.write(signature)
                self.assertEqual(self.verify(), 0)
                spoil()
                self.assertNotEqual(self.verify(public), 0)

    def test_signature_is_plain_ed25519_over_the_whole_file(self):
        # What the program's own verifier relies on: a standard Ed25519
        # signature of the raw bytes, and the key in its raw 32-byte form.
        self.sign()
        public_pem = os.path.join(self.dir.name, "public.pem")
        subprocess.run([OPENSSL, "pkey", "-in", self.key, "-pubout", "-out", public_pem], check=True)
        der = subprocess.run([OPENSSL, "pkey", "-pubin", "-in", public_pem, "-outform", "DER"],
                             check=True, capture_output=True).stdout
        self.assertEqual(der[-32:].hex(), self.public)
        checked = subprocess.run([OPENSSL, "pkeyutl", "-verify", "-pubin", "-inkey", public_pem,
                                  "-rawin", "-in", self.file, "-sigfile", self.file + ".sig"],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_bad_public_keys_are_refused(self):
        self.sign()
        for public in ["", "00" * 31, "zz" * 32, self.public + "0"]:
            with self.subTest(public):
                self.assertNotEqual(self.verify(public), 0)

    def passphrase_file(self, text):
        path = os.path.join(self.dir.name, "passphrase-" + hashlib.sha256(text.encode()).hexdigest()[:8])
        with open(path, "w") as f:
            f.write(text + "\n")
        return path

    def test_a_key_is_kept_encrypted_with_its_passphrase(self):
        key = os.path.join(self.dir.name, "encrypted.pem")
        right = self.passphrase_file("correct horse battery staple")
        made = run("genkey", "--passphrase-file", right, key)
        self.assertEqual(made.returncode, 0, made.stderr)
        public = made.stdout.strip()
        with open(key) as f:
            self.assertTrue(f.read().startswith("-----BEGIN ENCRYPTED PRIVATE KEY-----"))
        self.assertEqual(run("pubkey", "--passphrase-file", right, key).stdout.strip(), public)
        signed = run("sign", "--passphrase-file", right, key, self.file)
        self.assertEqual(signed.returncode, 0, signed.stderr)
        self.assertEqual(self.verify(public), 0)
        # A wrong passphrase, or none without a terminal to ask on, signs nothing.
        os.remove(self.file + ".sig")
        for args in [["--passphrase-file", self.passphrase_file("wrong horse")], []]:
            with self.subTest(args):
                done = subprocess.run([SIGN, "sign", *args, key, self.file], capture_output=True, text=True,
                                      stdin=subprocess.DEVNULL, start_new_session=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertFalse(os.path.exists(self.file + ".sig"))

    def test_genkey_without_a_terminal_needs_a_passphrase_or_no_passphrase(self):
        key = os.path.join(self.dir.name, "asked.pem")
        done = subprocess.run([SIGN, "genkey", key], capture_output=True, text=True,
                              stdin=subprocess.DEVNULL, start_new_session=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertFalse(os.path.exists(key))
        self.assertNotEqual(run("genkey", "--passphrase-file", self.passphrase_file("abc"), key).returncode, 0)

    def manifest(self, release="3", program=None):
        program = program or self.program()
        dictionary = os.path.join(self.dir.name, "slownik.txt")
        with open(dictionary, "wb") as f:
            f.write(b'"dog";"pies";"a"\r\n')
        out = os.path.join(self.dir.name, "slownik.manifest")
        return run("manifest", self.key, release, program, dictionary, out), out, dictionary

    def program(self, machine=b"\x3e\x00"):
        path = os.path.join(self.dir.name, "program")
        with open(path, "wb") as f:
            f.write(b"\x7fELF\x02\x01\x01" + bytes(11) + machine + PAYLOAD)
        return path

    def test_manifest_binds_release_platform_sizes_and_hashes_under_the_domain(self):
        program = self.program(machine=b"\xb7\x00")
        made, out, dictionary = self.manifest("3", program)
        self.assertEqual(made.returncode, 0, made.stderr)
        data = {p: open(p, "rb").read() for p in [program, dictionary, out, out + ".sig"]}
        self.assertEqual(data[out].decode("ascii"), (
            "slownik-manifest 1\nproduct slownik\nplatform linux-aarch64\nrelease 3\n"
            f"program slownik.exe {len(data[program])} {hashlib.sha256(data[program]).hexdigest()}\n"
            f"dictionary slownik.txt {len(data[dictionary])} {hashlib.sha256(data[dictionary]).hexdigest()}\n"))
        self.assertEqual(run("verify-manifest", self.public, out).returncode, 0)
        # The signature covers the domain prefix, so it is no plain signature of the text ...
        os.rename(out + ".sig", out + ".sig.keep")
        with open(out + ".sig", "wb") as f:
            f.write(data[out + ".sig"])
        self.assertNotEqual(run("verify", self.public, out).returncode, 0)
        # ... and a plain signature of the text is no manifest signature.
        self.assertEqual(run("sign", self.key, out).returncode, 0)
        self.assertNotEqual(run("verify-manifest", self.public, out).returncode, 0)

    def test_manifest_refuses_bad_releases_and_non_elf_programs(self):
        for release in ["0", "7", "18446744073709551615"[:18]]:
            with self.subTest(release):
                self.assertEqual(self.manifest(release)[0].returncode, 0)
        for release in ["", "07", "-1", "1.0", "x", "1" * 19]:
            with self.subTest(release):
                made, out, _ = self.manifest(release)
                self.assertNotEqual(made.returncode, 0)
        os.remove(out)
        os.remove(out + ".sig")
        made, out, _ = self.manifest("3", self.file)
        self.assertNotEqual(made.returncode, 0)
        self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
