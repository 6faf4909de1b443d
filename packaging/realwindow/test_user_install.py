"""A per-user install as a user makes it: cmake --install into a fresh home's
.local, the program started by the launcher entry's Exec, then the online
update of online_update/realwindow run in the application folder the launcher
made: release 2 comes from the update server, and the next start through the
launcher keeps it, although the installed copy is release 1. The program
built with that test's server and key stands in for the installed one."""
import os
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

SOURCE = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE / "online_update" / "realwindow"))
sys.path.insert(0, str(SOURCE / "platform" / "testing"))
import test_self_update as self_update  # noqa: E402
from realwindow import main  # noqa: E402
from xsession import wait_for  # noqa: E402

BUILD = Path(os.environ["SLOWNIK_BUILD_DIR"])
APP_ID = os.environ["SLOWNIK_APP_ID"]


class UserInstallSelfUpdateTest(self_update.SelfUpdateTest):
    # This class runs only its own case, on the base's set-up and helpers.
    test_release_1_updates_to_release_2_once_and_never_back = None
    test_update_signed_by_another_key_installs_nothing = None

    def setUp(self):
        self.start_session_and_server("slownik-user-install-")

        self.home = self.tmp / "home"
        local = self.home / ".local"
        subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(local)], check=True, capture_output=True)
        master = local / "libexec" / "slownik"
        shutil.copy2(self_update.RELEASE_1, master / "slownik")
        (master / "slownik.txt").write_bytes(self_update.OLD_DICTIONARY)
        self.release_1 = (master / "slownik").read_bytes()
        self.release_2 = self_update.RELEASE_2.read_bytes() + b"\0release 2\0"
        # The folder the launcher makes at the first start.
        self.app = local / "share" / "slownik"

        entry = (local / "share" / "applications" / f"{APP_ID}.desktop").read_text().splitlines()
        self.command = shlex.split(next(line for line in entry if line.startswith("Exec="))[len("Exec="):])
        self.env = dict(self.x.env, HOME=str(self.home))
        self.env.pop("XDG_DATA_HOME", None)

    def start_release_1(self):
        """Runs the launcher entry's command; returns the strip's process and window."""
        proc = subprocess.Popen(self.command, cwd=self.home, env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.x.processes.append(proc)
        win = self.strip_of(proc.pid, timeout=30)
        self.assertEqual(os.readlink(f"/proc/{proc.pid}/exe"), str(self.app / "slownik"))
        return proc, win

    def test_update_in_the_launchers_folder_is_kept_at_the_next_start(self):
        self.publish(2, self.release_2)
        self.server.start()
        self.assertFalse(self.app.exists())
        proc, win = self.start_release_1()
        self.assertEqual((self.app / "slownik").read_bytes(), self.release_1)
        self.assertEqual((self.app / "slownik.txt").read_bytes(), self_update.OLD_DICTIONARY)
        self.shot("1-release-1")

        self.pick(self_update.UPDATE_ITEM, win)
        self.confirm_installed_box(proc.pid)
        self.assertEqual(proc.wait(15), 0)
        win_2, pid_2 = self.release_2_strip(proc.pid)
        self.assertEqual(os.readlink(f"/proc/{pid_2}/exe"), str(self.app / "slownik"))
        self.assertEqual((self.app / "slownik").read_bytes(), self.release_2)
        self.assertEqual((self.app / "slownik.txt").read_bytes(), self_update.MERGED_DICTIONARY)
        self.shot("2-release-2")

        # Closed and started again through the launcher: release 2 stays.
        self.x.request_close(win_2)
        wait_for(lambda: not os.path.exists(f"/proc/{pid_2}"), what="release 2 ended")
        proc, _ = self.start_release_1()
        self.assertEqual((self.app / "slownik").read_bytes(), self.release_2)
        self.assertEqual((self.app / "slownik.txt").read_bytes(), self_update.MERGED_DICTIONARY)
        self.assertTrue((self.app / "konfig.cfg").exists())
        self.shot("3-started-again")


if __name__ == "__main__":
    main()
