"""The online update as a user meets it on a real X display: release 1 asks
the reference server, where publish.sh has published release 2 with a bigger
dictionary; after the confirmation, release 2 runs from the same folder with
the merged dictionary. Asked again, it is up to date and fetches nothing; a
server that then offers release 1 again installs nothing."""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "platform" / "testing"))
from realwindow import STRIP_TITLE, StripTestCase, main  # noqa: E402
from xsession import wait_for  # noqa: E402
from update_server import TestUpdateServer  # noqa: E402

APP_DIR = Path(os.environ["SLOWNIK_APP_DIR"])
RELEASE_1 = Path(os.environ["SLOWNIK_UPDATE_VARIANT"])
RELEASE_2 = Path(os.environ["SLOWNIK_UPDATE_VARIANT_RELEASE2"])
SIGN = os.environ["SLOWNIK_SIGN"]
UPDATE_ITEM = "Aktualizuj program"

OLD_DICTIONARY = '"house";"dom";"a"\r\n"cat";"kot";"a"\r\n'.encode("cp1250")
# One line known in other letter case, two new ones (one given twice).
NEW_DICTIONARY = '"HOUSE";"DOM";"A"\r\n"frog";"żaba";"b"\r\n"boat";"łódź";"b"\r\n"frog";"żaba";"b"\r\n'.encode("cp1250")
MERGED_DICTIONARY = OLD_DICTIONARY + '"frog";"żaba";"b"\r\n"boat";"łódź";"b"\r\n'.encode("cp1250")
MANIFEST_AND_FILES = ["/vandra/slownik.manifest", "/vandra/slownik.manifest.sig", "/vandra/slownik.txt",
                      "/vandra/slownik.exe"]


class SelfUpdateTest(StripTestCase):
    ARTIFACTS = "self_update"

    def start_session_and_server(self, prefix):
        """A temporary folder, an X session and an update server, all cleaned up."""
        self.tmp = Path(tempfile.mkdtemp(prefix=prefix))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.start_session()
        self.extra_pids = []
        self.addCleanup(self.kill_extra)
        self.server = TestUpdateServer(self.tmp / "server", sign=SIGN)
        self.addCleanup(self.server.stop)

    def setUp(self):
        self.start_session_and_server("slownik-update-")

        # The application folder of release 1, the updater beside it.
        self.app = self.x.application_folder(APP_DIR, files=("update",))
        shutil.copy2(RELEASE_1, self.app / "slownik")
        (self.app / "slownik.txt").write_bytes(OLD_DICTIONARY)
        self.release_1 = (self.app / "slownik").read_bytes()
        # Release 2 differs by its compiled-in release number, and in size by
        # bytes after its ELF image, which change nothing when it runs: the
        # server's version check compares program sizes.
        self.release_2 = RELEASE_2.read_bytes() + b"\0release 2\0"

    def kill_extra(self):
        for pid in self.extra_pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def publish(self, release, program, key=None):
        done = self.server.publish(release, program, NEW_DICTIONARY, **({"key": key} if key else {}))
        self.assertEqual(done.returncode, 0, done.stderr)

    def start_release_1(self):
        return self.start_strip()

    def dialog_of(self, pid):
        def find():
            for w in self.x.windows_of(pid):
                try:
                    if self.x.is_viewable(w) and self.x.geometry(w)[2:] == (306, 86):
                        return w
                except AttributeError:
                    pass  # a window that went away meanwhile (the popup menu)
            return None
        return wait_for(find, timeout=30, what="the update dialog")

    def wait_box(self, pid, title):
        """Waits for the box; returns it and the update dialog behind it."""
        box = self.x.window_of(pid, title=title, timeout=60)
        dialog = self.dialog_of(pid)
        time.sleep(0.3)
        return box, dialog

    def close_dialog(self, dialog):
        x, y, _, _ = self.x.geometry(dialog)
        self.x.click(x + 232 + 32, y + 40 + 12)
        wait_for(lambda: not self.x.is_viewable(dialog), what="the dialog closed")

    def confirm_installed_box(self, pid, name=None):
        """Answers the box "Pobrano i zainstalowano ..." with OK."""
        box, _ = self.wait_box(pid, "Information")
        if name:
            self.shot(name)
        self.x.xdotool("windowactivate", "--sync", box)
        self.x.key("Return")

    def release_2_strip(self, release_1_pid):
        """The strip of the program the updater started; returns its window and process id."""
        def find():
            for w in self.x.client_windows():
                pid = self.x.pid_of(w)
                if pid and pid != release_1_pid and self.x.is_viewable(w) and self.x.title(w) == "Orlenta Vandra ":
                    return w, pid
            return None
        win, pid = wait_for(find, timeout=20, what="release 2's strip")
        self.extra_pids.append(pid)
        return win, pid

    def ask_up_to_date(self, pid, name):
        """Aktualizuj program on the running strip: the information box, which the caller
        identifies by the requests; answered with OK; then ZAMKNIJ."""
        self.server.mark()
        self.pick(UPDATE_ITEM, self.x.window_of(pid, title=STRIP_TITLE))
        box, dialog = self.wait_box(pid, "Information")
        self.shot(name)
        self.x.xdotool("windowactivate", "--sync", box)
        self.x.key("Return")
        wait_for(lambda: not self.x.is_viewable(box), what="the box closed")
        self.close_dialog(dialog)
        return self.server.requests()

    def test_release_1_updates_to_release_2_once_and_never_back(self):
        self.publish(2, self.release_2)
        self.server.start()
        proc, win = self.start_release_1()
        self.shot("1-release-1")

        self.pick(UPDATE_ITEM, win)
        self.confirm_installed_box(proc.pid, "2-installed-box")

        # Release 1 ends at once, without its closing steps ...
        self.assertEqual(proc.wait(15), 0)
        self.assertEqual(proc.stdout.read(), b"")
        # ... and the updater starts release 2 from the same folder.
        win_2, pid_2 = self.release_2_strip(proc.pid)
        self.assertEqual(os.readlink(f"/proc/{pid_2}/exe"), str(self.app / "slownik"))
        self.assertEqual(os.readlink(f"/proc/{pid_2}/cwd"), str(self.app))
        self.assertEqual((self.app / "slownik").read_bytes(), self.release_2)
        self.assertTrue(os.access(self.app / "slownik", os.X_OK))
        self.assertFalse((self.app / "slownik_nowy").exists())
        self.assertFalse((self.app / "slownik_nowy.txt").exists())
        self.assertEqual((self.app / "slownik.txt").read_bytes(), MERGED_DICTIONARY)
        self.assertEqual((self.app / "temp.tmp").read_bytes(), b"1")
        self.assertFalse((self.app / "konfig.cfg").exists())
        self.assertEqual(self.x.geometry(win_2)[:2], (200, 200))
        self.assertEqual(self.server.requests(), [
            f"/vandra/sprawdz.php?exe={len(self.release_1)}&txt={len(OLD_DICTIONARY)}", *MANIFEST_AND_FILES])
        # Let the ticker bring in its first words.
        time.sleep(8.0)
        self.shot("3-release-2")

        # Asked again right away: up to date, nothing fetched.
        merged_size = len(MERGED_DICTIONARY)
        self.assertEqual(self.ask_up_to_date(pid_2, "4-up-to-date"),
                         [f"/vandra/sprawdz.php?exe={len(self.release_2)}&txt={merged_size}"])
        self.assertEqual((self.app / "temp.tmp").read_bytes(), b"0")

        # A server that offers release 1 again (correctly signed) installs nothing.
        self.server.replay(1, self.release_1, NEW_DICTIONARY + b'"evil";"zly";"x"\r\n')
        self.assertEqual(self.ask_up_to_date(pid_2, "5-rollback-refused"), [
            f"/vandra/sprawdz.php?exe={len(self.release_2)}&txt={merged_size}",
            "/vandra/slownik.manifest", "/vandra/slownik.manifest.sig"])
        self.assertEqual((self.app / "slownik").read_bytes(), self.release_2)
        self.assertEqual((self.app / "slownik.txt").read_bytes(), MERGED_DICTIONARY)
        self.assertFalse((self.app / "slownik_nowy").exists())
        self.assertFalse((self.app / "slownik_nowy.txt").exists())
        self.assertEqual(sorted(os.listdir(self.app)), ["slownik", "slownik.txt", "temp.tmp", "update"])

    def test_update_signed_by_another_key_installs_nothing(self):
        foreign = self.tmp / "foreign.pem"
        subprocess.run([SIGN, "genkey", "--no-passphrase", str(foreign)], check=True, capture_output=True)
        self.publish(2, self.release_2, key=foreign)
        self.server.start()
        proc, win = self.start_release_1()

        self.pick(UPDATE_ITEM, win)
        box, dialog = self.wait_box(proc.pid, "Confirm")
        self.shot("1-failure-box")
        self.x.xdotool("windowactivate", "--sync", box)
        self.x.key("alt+n")
        wait_for(lambda: not self.x.is_viewable(box), what="the failure box closed")
        time.sleep(0.3)
        self.shot("2-zamknij")

        self.assertEqual((self.app / "slownik.txt").read_bytes(), OLD_DICTIONARY)
        self.assertEqual((self.app / "slownik").read_bytes(), self.release_1)
        self.assertFalse((self.app / "slownik_nowy").exists())
        self.assertFalse((self.app / "slownik_nowy.txt").exists())
        self.assertEqual(self.server.requests(), [
            f"/vandra/sprawdz.php?exe={len(self.release_1)}&txt={len(OLD_DICTIONARY)}",
            "/vandra/slownik.manifest", "/vandra/slownik.manifest.sig"])

        # "ZAMKNIJ" closes the dialog; the program goes on.
        self.close_dialog(dialog)
        self.assertIsNone(proc.poll())
        self.x.request_close(win)
        self.assertEqual(proc.wait(10), 0)
        self.assertTrue((self.app / "konfig.cfg").exists())


if __name__ == "__main__":
    main()
