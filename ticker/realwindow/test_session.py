"""The strip and the desktop session: one strip per log-in, never registered
for restarting, ended at once and without saving when the session ends, and
deaf to Qt's command-line options."""
import os
import signal
import socket
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from xsession import XSession, wait_for  # noqa: E402
from realwindow import settings  # noqa: E402

APP_DIR = Path(os.environ["SLOWNIK_APP_DIR"])
ARTIFACTS = Path(os.environ.get("SLOWNIK_ARTIFACTS", "realwindow-artifacts")) / "session"
TITLE = "Orlenta Vandra "


class SessionTest(unittest.TestCase):
    def setUp(self):
        self.x = XSession()
        self.addCleanup(self.x.close)
        self.app = self.x.application_folder(APP_DIR)
        self.konfig = settings(lewo=150, gora=120, szerokosc=400, autostart=1)
        (self.app / "konfig.cfg").write_bytes(self.konfig)

    def start_strip(self, args=()):
        proc = self.x.start(self.app, args=args)
        win = self.x.window_of(proc.pid, title=TITLE)
        wait_for(lambda: self.x.geometry(win)[:2] == (150, 120), what="the strip at its remembered place")
        return proc, win

    def test_registers_with_no_session_manager(self):
        # A session manager's listening socket, as xsm or a desktop's own
        # manager offers it: a client that registers (and so leaves a restart
        # command) has to connect here first.
        path = self.x.tmp / "ice-socket"
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.addCleanup(listener.close)
        listener.bind(str(path))
        listener.listen(4)
        listener.setblocking(False)
        self.x.env["SESSION_MANAGER"] = f"local/{socket.gethostname()}:{path}"
        proc, win = self.start_strip()
        time.sleep(1)
        with self.assertRaises(BlockingIOError, msg="the strip connected to the session manager"):
            listener.accept()
        self.assertIsNone(proc.poll())

    def test_session_end_exits_at_once_with_code_0_and_saves_nothing(self):
        ends = {
            "SIGTERM": lambda proc: proc.send_signal(signal.SIGTERM),
            "SIGHUP": lambda proc: proc.send_signal(signal.SIGHUP),
            # At log-out the X server goes away under its clients.
            "display gone": lambda proc: self.x.xvfb.kill(),
        }
        for name, end in ends.items():
            with self.subTest(name):
                if self.x.xvfb.poll() is not None:
                    self.x.close()
                    self.x = XSession()
                    self.addCleanup(self.x.close)
                    self.app = self.x.application_folder(APP_DIR)
                    (self.app / "konfig.cfg").write_bytes(self.konfig)
                proc, win = self.start_strip()
                # Moved and widened: a save would change konfig.cfg.
                self.x.drag(150 + 60, 120 + 5, 150 + 160, 120 + 105)
                wait_for(lambda: self.x.geometry(win)[:2] == (250, 220), what="the strip moved")
                end(proc)
                self.assertEqual(proc.wait(5), 0)
                self.assertEqual((self.app / "konfig.cfg").read_bytes(), self.konfig)

    def test_qt_command_line_options_are_not_read(self):
        proc, win = self.start_strip(["-qwindowgeometry", "600x52+10+10", "-qwindowtitle", "X"])
        time.sleep(0.5)
        self.assertEqual(self.x.geometry(win), (150, 120, 400, 52))
        self.assertEqual(self.x.title(win), TITLE)
        self.x.screenshot(ARTIFACTS / "command-line.png")
        self.x.request_close(win)
        self.assertEqual(proc.wait(10), 0)
        self.assertEqual((self.app / "konfig.cfg").read_bytes(), self.konfig)


if __name__ == "__main__":
    unittest.main()
