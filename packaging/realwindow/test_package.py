"""The Debian package as users meet it: installed with dpkg, started from its
launcher by ordinary users with fresh home folders on a real X display, then
upgraded by a newer package and removed. Needs root (dpkg, test users)."""
import os
import pwd
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from xsession import XSession, wait_for  # noqa: E402

PACKAGES = Path(os.environ["SLOWNIK_PACKAGES"])
APP_ID = os.environ["SLOWNIK_APP_ID"]
ARTIFACTS = Path(os.environ.get("SLOWNIK_ARTIFACTS", "realwindow-artifacts")) / "package"
MASTER = Path("/usr/libexec/slownik")
NOTE = struct.pack("<III", 8, 8, 1) + b"slownik\0"
NEW_LINES = '"hovercraft";"poduszkowiec";"nowości"\r\n"zither";"cytra";"nowości"\r\n'.encode("cp1250")


def read_settings(path):
    return struct.unpack_from("<5i", path.read_bytes(), 0)


def installed(package="slownik"):
    done = subprocess.run(["dpkg-query", "-W", "-f=${Status} ${Version}", package], capture_output=True, text=True)
    return done.stdout if done.returncode == 0 and "install ok installed" in done.stdout else None


def release_of(program):
    data = Path(program).read_bytes()
    at = data.find(NOTE)
    return struct.unpack_from("<Q", data, at + len(NOTE))[0] if at >= 0 else None


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("dpkg"), "installs a package and adds users: needs root")
class PackageTest(unittest.TestCase):
    def setUp(self):
        self.assertIsNone(installed(), "a slownik package is installed already; this test would replace it")
        self.tmp = Path(tempfile.mkdtemp(prefix="slownik-package-"))
        self.tmp.chmod(0o755)
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.x = XSession()
        self.addCleanup(self.x.close)
        self.users = {}
        self.procs = []
        self.addCleanup(self.remove_users)
        self.addCleanup(self.stop_programs)
        self.addCleanup(self.remove_package)
        self.dpkg("-i", PACKAGES / "slownik.deb")

    # -- set-up and clean-up ------------------------------------------------
    def dpkg(self, *args):
        done = subprocess.run(["dpkg", *map(str, args)], capture_output=True, text=True,
                              env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def remove_package(self):
        if installed():
            subprocess.run(["dpkg", "--purge", "slownik"], capture_output=True)

    def add_user(self, key):
        name = f"slowtest{os.getpid() % 100000}{key}"
        home = self.tmp / f"home-{key}"
        subprocess.run(["useradd", "--create-home", "--home-dir", str(home), "--shell", "/bin/sh",
                        "--user-group", name], check=True, capture_output=True)
        self.users[key] = name
        runtime = self.tmp / f"runtime-{key}"
        runtime.mkdir(mode=0o700)
        entry = pwd.getpwnam(name)
        os.chown(runtime, entry.pw_uid, entry.pw_gid)
        return home

    def remove_users(self):
        for name in self.users.values():
            subprocess.run(["userdel", name], capture_output=True)
            subprocess.run(["groupdel", name], capture_output=True)

    def stop_programs(self):
        for proc in self.procs:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    # -- the user's side ----------------------------------------------------
    def launch(self, key):
        """Runs the launcher's command as the user, as the desktop would."""
        entry = pwd.getpwnam(self.users[key])
        env = {"HOME": entry.pw_dir, "USER": entry.pw_name, "LOGNAME": entry.pw_name, "PATH": "/usr/bin:/bin",
               "DISPLAY": self.x.display, "XDG_RUNTIME_DIR": str(self.tmp / f"runtime-{key}"),
               "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8"}
        proc = subprocess.Popen(["/usr/bin/slownik"], cwd=entry.pw_dir, env=env, user=entry.pw_uid,
                                group=entry.pw_gid, extra_groups=[], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.procs.append(proc)
        win = self.x.window_of(proc.pid, title="Orlenta Vandra ", timeout=60)
        return proc, win

    def folder(self, key):
        return Path(pwd.getpwnam(self.users[key]).pw_dir) / ".local" / "share" / "slownik"

    def close(self, proc, win):
        self.x.request_close(win)
        self.assertEqual(proc.wait(15), 0)
        self.assertEqual(proc.stderr.read(), b"")

    def shot(self, name):
        return self.x.screenshot(ARTIFACTS / f"{name}.png")

    def newer_package(self):
        """The installed package once more as its next release: a renumbered
        program and a dictionary with two more lines."""
        root = self.tmp / "newer"
        subprocess.run(["dpkg-deb", "-R", str(PACKAGES / "slownik.deb"), str(root)], check=True)
        program = root / "usr" / "libexec" / "slownik" / "slownik"
        data = bytearray(program.read_bytes())
        at = data.find(NOTE) + len(NOTE)
        release = struct.unpack_from("<Q", data, at)[0] + 1
        struct.pack_into("<Q", data, at, release)
        program.write_bytes(bytes(data))
        dictionary = root / "usr" / "libexec" / "slownik" / "slownik.txt"
        dictionary.write_bytes(dictionary.read_bytes() + NEW_LINES)
        control = root / "DEBIAN" / "control"
        lines = control.read_text().splitlines()
        version = next(line for line in lines if line.startswith("Version: "))
        upstream = version.split(" ")[1].rsplit("-", 1)[0]
        control.write_text("\n".join(f"Version: {upstream}-{release}" if line == version else line
                                     for line in lines) + "\n")
        (root / "DEBIAN" / "md5sums").unlink()
        deb = self.tmp / "newer.deb"
        subprocess.run(["dpkg-deb", "--root-owner-group", "-b", str(root), str(deb)], check=True, capture_output=True)
        return deb, release

    # -- the test -----------------------------------------------------------
    def test_package_installed_used_upgraded_and_removed(self):
        desktop = Path("/usr/share/applications") / f"{APP_ID}.desktop"
        self.assertIn('Exec="/usr/bin/slownik"', desktop.read_text().splitlines())
        home_a = self.add_user("a")
        folder_a = self.folder("a")
        self.assertFalse(folder_a.exists())

        # The first start makes the user's own folder and runs the program from it.
        proc, win = self.launch("a")
        wait_for(lambda: self.x.geometry(win)[:2] == (200, 200), what="the strip at its first place")
        self.assertEqual(os.readlink(f"/proc/{proc.pid}/exe"), str(folder_a / "slownik"))
        uid_a = pwd.getpwnam(self.users["a"]).pw_uid
        for name in ("slownik", "update", "slownik.txt"):
            self.assertEqual((folder_a / name).stat().st_uid, uid_a, name)
            self.assertEqual((folder_a / name).read_bytes(), (MASTER / name).read_bytes(), name)
        autostart = home_a / ".config" / "autostart" / "Orlenta Vandra.desktop"
        entry = autostart.read_text().splitlines()
        self.assertIn(f'Exec="{folder_a}/slownik"', entry)
        self.assertIn(f"TryExec={folder_a}/slownik", entry)
        self.assertIn(f"Icon={APP_ID}", entry)
        done = subprocess.run(["desktop-file-validate", str(autostart)], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout), (0, ""))
        time.sleep(8)
        self.shot("1-first-start")

        # Moved with the window manager and closed ...
        self.x.drag(260, 205, 460, 405)
        wait_for(lambda: self.x.geometry(win)[:2] == (400, 400), what="the strip moved")
        self.close(proc, win)
        self.assertEqual(read_settings(folder_a / "konfig.cfg")[2:], (400, 400, 350))
        # ... it comes back at the new place.
        proc, win = self.launch("a")
        wait_for(lambda: self.x.geometry(win)[:2] == (400, 400), what="the strip at its new place")
        self.shot("2-started-again")
        self.close(proc, win)

        # A second user gets a folder of their own.
        self.add_user("b")
        proc_b, win_b = self.launch("b")
        wait_for(lambda: self.x.geometry(win_b)[:2] == (200, 200), what="the second user's strip")
        self.assertEqual(os.readlink(f"/proc/{proc_b.pid}/exe"), str(self.folder("b") / "slownik"))
        self.close(proc_b, win_b)
        self.assertEqual(read_settings(folder_a / "konfig.cfg")[2:], (400, 400, 350))

        # The user's edits, then a newer package.
        edit = '"ship";"statek";"własne"\r\n'.encode("cp1250")
        edited = (folder_a / "slownik.txt").read_bytes() + edit
        (folder_a / "slownik.txt").write_bytes(edited)
        settings = (folder_a / "konfig.cfg").read_bytes()
        deb, release = self.newer_package()
        self.dpkg("-i", deb)
        self.assertEqual(release_of(MASTER / "slownik"), release)
        proc, win = self.launch("a")
        wait_for(lambda: self.x.geometry(win)[:2] == (400, 400), what="the upgraded strip at the user's place")
        self.assertEqual((folder_a / "slownik").read_bytes(), (MASTER / "slownik").read_bytes())
        self.assertEqual((folder_a / "slownik.txt").read_bytes(), edited + NEW_LINES)
        self.assertFalse((folder_a / "slownik_nowy.txt").exists())
        self.assertEqual((folder_a / "konfig.cfg").read_bytes(), settings)
        time.sleep(8)
        self.shot("3-after-upgrade")
        self.close(proc, win)

        # Removing the package leaves the users' folders alone.
        before = {key: sorted((p.name, p.read_bytes()) for p in self.folder(key).iterdir()) for key in self.users}
        self.dpkg("-r", "slownik")
        self.assertFalse(Path("/usr/bin/slownik").exists())
        for key, files in before.items():
            self.assertEqual(sorted((p.name, p.read_bytes()) for p in self.folder(key).iterdir()), files)


if __name__ == "__main__":
    unittest.main()
