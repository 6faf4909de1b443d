"""The reference update server under PHP's built-in web server on 127.0.0.1,
with releases published by publish.sh into a copy of the server folder."""
import hashlib
import os
import shutil
import socket
import subprocess
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SIGN = os.environ["SLOWNIK_SIGN"]
PHP = os.environ.get("PHP", "php")
SOURCE = os.path.realpath(os.environ["SERVER_SOURCE"])

# An x86-64 ELF header, then every byte value.
PROGRAM = b"\x7fELF\x02\x01\x01" + bytes(11) + b"\x3e\x00" + bytes(range(256)) * 3 + b"\r\n\x00\n\r"
PUBLISHED = ["slownik.exe", "slownik.txt", "slownik.manifest", "slownik.manifest.sig"]
DICTIONARY = '"dog";"pies";"zwierzęta"\r\n"bee";"pszczoła";"zwierzęta"\r\n'.encode("cp1250")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get(url):
    """(status, content type, body) of a GET, error statuses included."""
    try:
        with urllib.request.urlopen(url, timeout=10) as reply:
            return reply.status, reply.headers.get("Content-Type", ""), reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers.get("Content-Type", ""), error.read()


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="update_server_test_")
        cls.root = os.path.join(cls.tmp.name, "server")
        published = shutil.ignore_patterns("slownik.exe", "slownik.txt", "slownik.manifest", "*.sig", ".staging.*",
                                           ".publish.lock", "autotests")
        shutil.copytree(SOURCE, cls.root, ignore=published)
        cls.key = os.path.join(cls.tmp.name, "vendor.pem")
        cls.public = subprocess.run([SIGN, "genkey", "--no-passphrase", cls.key], check=True,
                                    capture_output=True, text=True).stdout.strip()
        cls.server, cls.base = cls.start_server()

    @classmethod
    def start_server(cls):
        for _ in range(5):
            port = free_port()
            server = subprocess.Popen([PHP, "-S", f"127.0.0.1:{port}", "-t", cls.root],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(200):
                if server.poll() is not None:
                    break
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    return server, f"http://127.0.0.1:{port}"
                except OSError:
                    time.sleep(0.05)
            server.kill()
            server.wait()
        raise RuntimeError("php -S did not start")

    @classmethod
    def tearDownClass(cls):
        cls.server.kill()
        cls.server.wait()
        cls.tmp.cleanup()

    def vandra(self, name):
        return os.path.join(self.root, "vandra", name)

    def setUp(self):
        self.unpublish()

    def unpublish(self):
        for name in PUBLISHED:
            if os.path.exists(self.vandra(name)):
                os.remove(self.vandra(name))

    def publish(self, release, program=PROGRAM, dictionary=DICTIONARY, key=None):
        sources = os.path.join(self.tmp.name, "build")
        os.makedirs(sources, exist_ok=True)
        paths = [os.path.join(sources, "slownik"), os.path.join(sources, "slownik.txt")]
        for path, data in zip(paths, [program, dictionary]):
            with open(path, "wb") as f:
                f.write(data)
        return subprocess.run([os.path.join(self.root, "publish.sh"), str(release), *paths, key or self.key],
                              env={**os.environ, "SLOWNIK_SIGN": SIGN}, capture_output=True, text=True)

    def published(self):
        return {name: open(self.vandra(name), "rb").read() for name in PUBLISHED if os.path.exists(self.vandra(name))}

    def check(self, query):
        status, content_type, body = get(f"{self.base}/vandra/sprawdz.php{query}")
        self.assertEqual(status, 200, query)
        self.assertTrue(content_type.startswith("text/plain"), content_type)
        return body.decode("latin-1")

    def test_version_check_answers_0_only_for_the_published_program_size(self):
        self.assertEqual(self.publish(1).returncode, 0)
        exe, txt = len(PROGRAM), len(DICTIONARY)
        rows = [
            (f"?exe={exe}&txt={txt}", "0"),
            (f"?txt={txt}&exe={exe}", "0"),
            # A merged dictionary has any size: it says nothing about the release.
            (f"?exe={exe}&txt={txt + 57}", "0"),
            (f"?exe={exe}&txt=", "0"),
            (f"?exe={exe}", "0"),
            (f"?exe={exe + 1}&txt={txt}", "1"),
            (f"?exe={txt}&txt={exe}", "1"),
            (f"?exe=&txt={txt}", "1"),
            (f"?txt={txt}", "1"),
            ("", "1"),
            (f"?exe=0{exe}&txt={txt}", "1"),
            (f"?exe=%2B{exe}&txt={txt}", "1"),
            (f"?exe={exe}%20&txt={txt}", "1"),
            (f"?exe[]={exe}&txt={txt}", "1"),
            (f"?exe={exe}.0&txt={txt}", "1"),
        ]
        for query, expected in rows:
            with self.subTest(query):
                self.assertEqual(self.check(query), expected)

    def test_version_check_follows_a_new_release(self):
        self.assertEqual(self.publish(1).returncode, 0)
        old = f"?exe={len(PROGRAM)}&txt={len(DICTIONARY)}"
        self.assertEqual(self.check(old), "0")
        newer = PROGRAM + b"release 2"
        self.assertEqual(self.publish(2, program=newer).returncode, 0)
        self.assertEqual(self.check(old), "1")
        self.assertEqual(self.check(f"?exe={len(newer)}&txt={len(DICTIONARY)}"), "0")

    def test_nothing_published_means_1_and_404s(self):
        for query in ["?exe=&txt=", "?exe=0&txt=0"]:
            with self.subTest(query):
                self.assertEqual(self.check(query), "1")
        for name in PUBLISHED:
            with self.subTest(name):
                self.assertEqual(get(f"{self.base}/vandra/{name}")[0], 404)
        status, _, body = get(f"{self.base}/vandra/")
        self.assertEqual(status, 200)
        self.assertIn("Nie opublikowano jeszcze żadnego wydania.", body.decode("utf-8"))

    def test_a_release_is_served_byte_for_byte_with_its_signed_manifest(self):
        done = self.publish(7)
        self.assertEqual(done.returncode, 0, done.stderr)
        for name, data in [("slownik.exe", PROGRAM), ("slownik.txt", DICTIONARY)]:
            with self.subTest(name):
                self.assertEqual(get(f"{self.base}/vandra/{name}")[:3:2], (200, data))
        status, _, manifest = get(f"{self.base}/vandra/slownik.manifest")
        self.assertEqual(status, 200)
        self.assertEqual(manifest.decode("ascii"), (
            "slownik-manifest 1\nproduct slownik\nplatform linux-x86_64\nrelease 7\n"
            f"program slownik.exe {len(PROGRAM)} {hashlib.sha256(PROGRAM).hexdigest()}\n"
            f"dictionary slownik.txt {len(DICTIONARY)} {hashlib.sha256(DICTIONARY).hexdigest()}\n"))
        status, _, signature = get(f"{self.base}/vandra/slownik.manifest.sig")
        self.assertEqual((status, len(signature)), (200, 64))
        downloaded = os.path.join(self.tmp.name, "slownik.manifest")
        with open(downloaded, "wb") as f:
            f.write(manifest)
        with open(downloaded + ".sig", "wb") as f:
            f.write(signature)
        self.assertEqual(subprocess.run([SIGN, "verify-manifest", self.public, downloaded]).returncode, 0)
        self.assertEqual(sorted(os.listdir(os.path.join(self.root, "vandra"))),
                         sorted([".gitignore", "index.php", "sprawdz.php", *PUBLISHED]))

    def test_manual_download_page_shows_the_release_and_both_hashes(self):
        self.assertEqual(self.publish(12).returncode, 0)
        status, content_type, body = get(f"{self.base}/vandra/")
        self.assertEqual(status, 200)
        self.assertTrue(content_type.startswith("text/html"), content_type)
        page = body.decode("utf-8")
        self.assertIn('<meta charset="utf-8">', page)
        self.assertIn("ręcznie", page)
        self.assertIn('<strong id="release">12</strong>', page)
        self.assertIn(f'<code id="program-sha256">{hashlib.sha256(PROGRAM).hexdigest()}</code>', page)
        self.assertIn(f'<code id="dictionary-sha256">{hashlib.sha256(DICTIONARY).hexdigest()}</code>', page)
        for name in ["slownik.exe", "slownik.txt"]:
            self.assertIn(f'href="{name}"', page)

    def test_publish_refuses_a_release_not_above_the_published_one(self):
        self.assertEqual(self.publish(5).returncode, 0)
        before = self.published()
        for release in [5, 4, 1]:
            with self.subTest(release):
                done = self.publish(release, program=PROGRAM + b"other")
                self.assertNotEqual(done.returncode, 0)
                self.assertIn("release 5 is published", done.stderr)
                self.assertEqual(self.published(), before)
        self.assertEqual(self.publish(6, program=PROGRAM + b"other").returncode, 0)

    def test_a_failed_publication_leaves_the_published_release_whole(self):
        self.assertEqual(self.publish(1).returncode, 0)
        before = self.published()
        not_a_key = os.path.join(self.tmp.name, "not-a-key.pem")
        with open(not_a_key, "w") as f:
            f.write("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")
        for name, args in [("key unusable", dict(key=not_a_key)),
                           ("program not ELF", dict(program=b"#!/bin/sh\necho hi\n"))]:
            with self.subTest(name):
                self.assertNotEqual(self.publish(2, **args).returncode, 0)
                self.assertEqual(self.published(), before)
                self.assertEqual(sorted(os.listdir(os.path.join(self.root, "vandra"))),
                                 sorted([".gitignore", "index.php", "sprawdz.php", *PUBLISHED]))

    def test_publish_refuses_bad_arguments_and_publishes_nothing(self):
        script = os.path.join(self.root, "publish.sh")
        build = os.path.join(self.tmp.name, "build")
        os.makedirs(build, exist_ok=True)
        present = os.path.join(build, "present")
        with open(present, "wb") as f:
            f.write(PROGRAM)
        missing = os.path.join(build, "missing")
        for args in [[], ["1", present, present], ["1", present, missing, self.key],
                     ["1", present, present, missing], ["1", present, present, self.key, missing],
                     ["0", present, present, self.key], ["07", present, present, self.key],
                     ["-1", present, present, self.key], ["1.5", present, present, self.key],
                     ["x", present, present, self.key], ["1" * 19, present, present, self.key]]:
            with self.subTest(args):
                done = subprocess.run([script, *args], env={**os.environ, "SLOWNIK_SIGN": SIGN},
                                      capture_output=True, text=True)
                self.assertNotEqual(done.returncode, 0)
                self.assertEqual(sorted(os.listdir(os.path.join(self.root, "vandra"))),
                                 [".gitignore", "index.php", "sprawdz.php"])


if __name__ == "__main__":
    unittest.main()
