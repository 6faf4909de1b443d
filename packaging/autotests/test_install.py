"""cmake --install into a temporary prefix: the master copy, the launcher, its
desktop entry, the icons, the metainfo and the manual page land where the
desktop looks for them, and the desktop's own validators accept them."""
import gzip
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

BUILD = Path(os.environ["SLOWNIK_BUILD_DIR"])
APP_ID = os.environ["SLOWNIK_APP_ID"]
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)


def png_size(path):
    data = path.read_bytes()[:24]
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", data[16:24])


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = Path(tempfile.mkdtemp(prefix="slownik-install-"))
        # A prefix with a blank in it, as a home folder may have.
        cls.prefix = cls.tmp / "my prefix"
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(cls.prefix)],
                       check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_master_copy_and_launcher(self):
        master = self.prefix / "libexec" / "slownik"
        self.assertEqual(sorted(p.name for p in master.iterdir()), ["slownik", "slownik.txt", "update"])
        for program in (master / "slownik", master / "update", self.prefix / "bin" / "slownik"):
            self.assertTrue(os.access(program, os.X_OK), program)
        self.assertEqual((master / "slownik.txt").read_bytes(), (BUILD / "app" / "slownik.txt").read_bytes())

    def test_desktop_entry_starts_the_installed_launcher_and_validates(self):
        entry = self.prefix / "share" / "applications" / f"{APP_ID}.desktop"
        lines = entry.read_text(encoding="utf-8").splitlines()
        launcher = self.prefix / "bin" / "slownik"
        self.assertIn(f'Exec="{launcher}"', lines)
        self.assertIn(f"TryExec={launcher}", lines)
        self.assertIn(f"Icon={APP_ID}", lines)
        done = subprocess.run(["desktop-file-validate", str(entry)], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))

    def test_metainfo_validates(self):
        metainfo = self.prefix / "share" / "metainfo" / f"{APP_ID}.metainfo.xml"
        text = metainfo.read_text(encoding="utf-8")
        self.assertIn('<summary xml:lang="pl">', text)
        self.assertIn(f"<launchable type=\"desktop-id\">{APP_ID}.desktop</launchable>", text)
        done = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo)],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_icons_in_the_hicolor_theme(self):
        hicolor = self.prefix / "share" / "icons" / "hicolor"
        svg = (hicolor / "scalable" / "apps" / f"{APP_ID}.svg").read_text()
        self.assertIn('viewBox="0 0 256 256"', svg)
        for size in ICON_SIZES:
            self.assertEqual(png_size(hicolor / f"{size}x{size}" / "apps" / f"{APP_ID}.png"), (size, size))

    def test_manual_page(self):
        page = gzip.decompress((self.prefix / "share" / "man" / "man1" / "slownik.1.gz").read_bytes()).decode()
        self.assertTrue(page.startswith(".TH SLOWNIK 1"))
        self.assertNotIn("@", page)


if __name__ == "__main__":
    unittest.main()
