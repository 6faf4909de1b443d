"""The strip in Wayland sessions. With XWayland there it runs as an X11
window, at its remembered place and kept on top; on a compositor without X it
runs natively, keeps the remembered place (the compositor never reports one)
and ends at once at every close."""
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from xsession import XSession, wait_for  # noqa: E402
from realwindow import settings  # noqa: E402

APP_DIR = Path(os.environ["SLOWNIK_APP_DIR"])
ARTIFACTS = Path(os.environ.get("SLOWNIK_ARTIFACTS", "realwindow-artifacts")) / "wayland"
QT_WAYLAND = Path("/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so")
BLACK = (0, 0, 0)


def place_and_width(path):
    return struct.unpack_from("<3i", path.read_bytes(), 8)


def wayland_session_env(base, runtime_dir, socket_name):
    """A client's environment in a Wayland session; no Qt platform chosen."""
    env = dict(base)
    env.pop("QT_QPA_PLATFORM", None)
    env.update({"XDG_RUNTIME_DIR": str(runtime_dir), "WAYLAND_DISPLAY": socket_name,
                "XDG_SESSION_TYPE": "wayland"})
    return env


def start_weston(env, runtime_dir, log, *options):
    runtime_dir.mkdir(mode=0o700, exist_ok=True)
    env = dict(env, XDG_RUNTIME_DIR=str(runtime_dir))
    proc = subprocess.Popen(["weston", "--socket=wl-test", f"--log={log}", *options], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: (runtime_dir / "wl-test").exists(), timeout=30, what="weston's socket")
    return proc


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def wait_for_or_none(predicate, timeout):
    try:
        return wait_for(predicate, timeout)
    except Exception:
        return None


def find_strip(rows, width):
    """The client area's top-left corner of the strip on the screen: a row of
    exactly `width` black pixels (the strip's frame) whose next row starts
    black and goes on in the skin's red."""
    for y, row in enumerate(rows[:-1]):
        run = 0
        for x, p in enumerate(row + [None]):
            if p == BLACK:
                run += 1
                continue
            if run == width:
                left = x - width
                below = rows[y + 1]
                if below[left] == BLACK and below[left + 1][0] > 150 and below[left + 1][1] < 60:
                    return left, y
            run = 0
    return None


@unittest.skipUnless(QT_WAYLAND.exists(), "qt6-wayland is not installed")
class NativeWaylandTest(unittest.TestCase):
    """weston without XWayland, shown in a window of a private X display so
    that the test can click into it."""

    def setUp(self):
        self.x = XSession(window_manager=False)
        self.addCleanup(self.x.close)
        self.runtime = self.x.tmp / "wayland"
        self.weston = start_weston(self.x.env, self.runtime, self.x.tmp / "weston.log",
                                   "--backend=x11-backend.so", "--use-pixman", "--width=1000", "--height=600")
        self.addCleanup(stop, self.weston)
        self.env = wayland_session_env(self.x.env, self.runtime, "wl-test")
        self.env.pop("DISPLAY")
        self.app = self.x.application_folder(APP_DIR)

    def test_twenty_closes_keep_the_place_and_end_within_a_second(self):
        # Below the minimum: the strip comes up 140 wide, so each close has
        # something to save.
        for n in range(20):
            with self.subTest(close=n):
                (self.app / "konfig.cfg").write_bytes(settings(lewo=150, gora=120, szerokosc=100))
                # Out of weston's window and back onto its panel, where no
                # window goes: weston sees the pointer come in, and the
                # pointer hides no pixel of the strip.
                self.x.move_mouse(1200, 700)
                self.x.move_mouse(500, 10)
                proc = subprocess.Popen(["./slownik"], cwd=self.app, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                # A strip left over from a failed round must not be found in the next.
                self.addCleanup(stop, proc)
                try:
                    self.close_once(proc, n)
                finally:
                    stop(proc)

    def close_once(self, proc, n):
        try:
            left, top = wait_for(lambda: find_strip(self.x.pixels(0, 0, 1000, 600), 140), timeout=20,
                                 what="the strip on weston's screen")
        except Exception:
            self.x.screenshot(ARTIFACTS / f"not-found-{n}.png")
            raise
        if n == 0:
            self.x.screenshot(ARTIFACTS / "native.png")
        # The close button at the strip's top right. A loaded machine
        # may lose a click on its way through weston: then nothing
        # is saved, and the click is repeated.
        saved = None
        for _ in range(5):
            self.x.click(left + 140 - 12, top + 8)
            saved = wait_for_or_none(lambda: place_and_width(self.app / "konfig.cfg") != (150, 120, 100)
                                     or proc.poll() is not None, 3)
            if saved:
                break
        self.assertTrue(saved, "five clicks on the close button did not close the strip")
        # Once the close has saved, the process ends within a second.
        try:
            proc.wait(1.0)
        except subprocess.TimeoutExpired:
            self.x.screenshot(ARTIFACTS / f"not-ended-{n}.png")
            proc.kill()
            proc.wait()
            self.fail("still running 1 s after the close had saved konfig.cfg")
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(place_and_width(self.app / "konfig.cfg"), (150, 120, 140))


def x_run(env, *argv):
    return subprocess.run(argv, env=env, capture_output=True, text=True).stdout


def x_windows_of(env, pid):
    """The X11 client windows of a process, with their titles and states."""
    found = []
    for win in re.findall(r"0x[0-9a-fA-F]+", x_run(env, "xprop", "-root", "_NET_CLIENT_LIST").split("#", 1)[-1]):
        props = x_run(env, "xprop", "-id", win, "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_STATE")
        if re.search(rf"_NET_WM_PID\(CARDINAL\) = {pid}$", props, re.M):
            found.append((win, props))
    return found


@unittest.skipUnless(QT_WAYLAND.exists() and shutil.which("mutter") and shutil.which("dbus-run-session"),
                     "qt6-wayland or mutter is not installed")
class XWaylandTest(unittest.TestCase):
    """GNOME's compositor, headless, with XWayland: a Wayland session whose
    X display the strip must choose."""

    def setUp(self):
        self.tmp = Path(tempfile.mkdtemp(prefix="slownik-wl-"))
        self.addCleanup(shutil.rmtree, self.tmp, ignore_errors=True)
        self.runtime = self.tmp / "runtime"
        self.runtime.mkdir(mode=0o700)
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        env.update({"XDG_RUNTIME_DIR": str(self.runtime), "XDG_CONFIG_HOME": str(self.tmp), "HOME": str(self.tmp)})
        log = self.tmp / "mutter.log"
        with open(log, "w") as out:
            self.mutter = subprocess.Popen(
                ["dbus-run-session", "--", "mutter", "--headless", "--wayland", "--wayland-display=wl-test",
                 "--virtual-monitor", "1280x800"], env=env, stdout=out, stderr=subprocess.STDOUT,
                start_new_session=True)
        self.addCleanup(self.stop_mutter)
        display = wait_for(lambda: re.search(r"Using public X11 display (:\d+)", log.read_text()), timeout=60,
                           what="mutter's X display").group(1)
        auth = wait_for(lambda: sorted(self.runtime.glob(".mutter-Xwaylandauth*")), what="mutter's X authority")
        self.env = wayland_session_env(env, self.runtime, "wl-test")
        self.env.update({"DISPLAY": display, "XAUTHORITY": str(auth[0])})
        self.app = Path(tempfile.mkdtemp(prefix="app-", dir=self.tmp))
        for name in ("slownik", "slownik.txt"):
            shutil.copy2(APP_DIR / name, self.app / name)

    def stop_mutter(self):
        if self.mutter.poll() is None:
            os.killpg(self.mutter.pid, signal.SIGTERM)
            try:
                self.mutter.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.mutter.pid, signal.SIGKILL)
                self.mutter.wait()

    def test_strip_is_an_x11_window_at_its_place_and_on_top(self):
        (self.app / "konfig.cfg").write_bytes(settings(lewo=150, gora=120, szerokosc=400))
        proc = subprocess.Popen(["./slownik"], cwd=self.app, env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(stop, proc)
        win, props = wait_for(lambda: [w for w in x_windows_of(self.env, proc.pid)
                                       if '"Orlenta Vandra "' in w[1]], timeout=20,
                              what="the strip as an X11 window")[0]
        self.assertIn("_NET_WM_STATE_ABOVE", props)
        info = x_run(self.env, "xwininfo", "-id", win)
        place = [int(re.search(rf"{f}:\s+(-?\d+)", info).group(1))
                 for f in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
        self.assertEqual(place, [150, 120, 400, 52])
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["import", "-window", "root", str(ARTIFACTS / "xwayland.png")], env=self.env,
                       capture_output=True)
        proc.terminate()
        self.assertEqual(proc.wait(5), 0)


if __name__ == "__main__":
    unittest.main()
