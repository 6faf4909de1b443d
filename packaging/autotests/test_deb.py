"""cpack -G DEB on the built tree: a package of the master copy, the launcher
and the desktop files under /usr, with its dependencies found, that lintian
finds no error in. The package stays in SLOWNIK_PACKAGES for the real-window
test of the installed package."""
import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

BUILD = Path(os.environ["SLOWNIK_BUILD_DIR"])
APP_ID = os.environ["SLOWNIK_APP_ID"]
VERSION = os.environ["SLOWNIK_PACKAGE_VERSION"]
PACKAGES = Path(os.environ["SLOWNIK_PACKAGES"])


class DebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="slownik-cpack-"))
        subprocess.run(["cpack", "-G", "DEB", "-B", str(cls.tmp), "--config", str(BUILD / "CPackConfig.cmake")],
                       check=True, capture_output=True, cwd=BUILD)
        (deb,) = cls.tmp.glob("*.deb")
        PACKAGES.mkdir(exist_ok=True)
        cls.deb = PACKAGES / "slownik.deb"
        shutil.copy2(deb, cls.deb)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", str(self.deb), name], check=True, capture_output=True,
                              text=True).stdout.strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "slownik")
        self.assertEqual(self.field("Version"), VERSION)
        depends = self.field("Depends")
        for library in ("libqt6widgets6", "libcurl4", "libssl3"):
            self.assertIn(library, depends)

    def test_programs_load_curl_and_crypto_only_when_updating(self):
        # The online update opens them when it runs; their dependencies come
        # from the Depends field above instead of the programs' own entries.
        unpacked = self.tmp / "unpacked"
        subprocess.run(["dpkg-deb", "-x", str(self.deb), str(unpacked)], check=True)
        for program in ("usr/bin/slownik", "usr/libexec/slownik/slownik", "usr/libexec/slownik/update"):
            dynamic = subprocess.run(["readelf", "-d", str(unpacked / program)], check=True, capture_output=True,
                                     text=True).stdout
            needed = [line for line in dynamic.splitlines() if "(NEEDED)" in line]
            self.assertTrue(needed, program)
            for library in ("libcurl", "libcrypto", "libssl"):
                self.assertFalse([line for line in needed if library in line], program)

    def test_files_owned_by_root_under_usr(self):
        listing = subprocess.run(["dpkg-deb", "-c", str(self.deb)], check=True, capture_output=True,
                                 text=True).stdout.splitlines()
        files = {line.split()[-1]: line.split()[:2] for line in listing}
        for path in ("./usr/bin/slownik", "./usr/libexec/slownik/slownik", "./usr/libexec/slownik/update"):
            self.assertEqual(files[path], ["-rwxr-xr-x", "root/root"], path)
        for path in ("./usr/libexec/slownik/slownik.txt", f"./usr/share/applications/{APP_ID}.desktop",
                     f"./usr/share/metainfo/{APP_ID}.metainfo.xml", "./usr/share/man/man1/slownik.1.gz",
                     f"./usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg", "./usr/share/doc/slownik/copyright"):
            self.assertEqual(files[path], ["-rw-r--r--", "root/root"], path)
        self.assertFalse([p for p in files if "/local/" in p or "/_CPack" in p])

    def test_desktop_entry_names_the_installed_launcher(self):
        unpacked = self.tmp / "unpacked"
        subprocess.run(["dpkg-deb", "-x", str(self.deb), str(unpacked)], check=True)
        entry = (unpacked / "usr" / "share" / "applications" / f"{APP_ID}.desktop").read_text()
        self.assertIn('Exec="/usr/bin/slownik"\n', entry)

    def test_lintian_reports_no_errors(self):
        done = subprocess.run(["lintian", "--fail-on", "error", str(self.deb)], capture_output=True, text=True)
        errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
        self.assertEqual((done.returncode, errors), (0, []), done.stdout + done.stderr)


if __name__ == "__main__":
    unittest.main()
