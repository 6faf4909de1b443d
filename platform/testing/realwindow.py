"""What the real-window tests of the strip share: a private X display
(xsession.XSession) with accessibility on, a fresh application folder, the
strip started in it and found by its window, pictures saved as artifacts,
and the strip's popup menu picked by the items' captions.

    from realwindow import StripTestCase, main

    class AboutTest(StripTestCase):
        ARTIFACTS = "about"
        def test_opens(self):
            self.pick("O programie")

    if __name__ == "__main__":
        main()

main() runs the script again inside a D-Bus session of its own
(dbus-run-session), where the accessibility bus starts on demand.
"""
import importlib.util
import os
import struct
import subprocess
import sys
import time
import unittest
from pathlib import Path

from xsession import XSession, wait_for

APP_DIR = Path(os.environ.get("SLOWNIK_APP_DIR", "."))
ARTIFACTS = Path(os.environ.get("SLOWNIK_ARTIFACTS", "realwindow-artifacts"))

STRIP_TITLE = "Orlenta Vandra "
# Where a first run places the strip.
FIRST_PLACE = (200, 200)
# The strip's face, where the ticker draws.
STRIP_COLOUR = (26, 153, 204)
WHITE = (255, 255, 255)


def settings(piksele=2, interwal=120, szerokosc=350, lewo=100, gora=100, kategoria=b"*wszystkie", autostart=0):
    """A 72-byte konfig.cfg."""
    return (struct.pack("<5i", piksele, interwal, lewo, gora, szerokosc)
            + bytes([len(kategoria)]) + kategoria.ljust(50, b"\0") + bytes([autostart]))


def is_edge(p):
    """A pixel between the strip colour and white: a glyph's antialiased edge."""
    return p != WHITE and p != STRIP_COLOUR and all(s - 3 <= c <= 258 for c, s in zip(p, STRIP_COLOUR))


def enter_dbus_session():
    """Runs this script again inside a D-Bus session of its own, unless it is in one."""
    if "SLOWNIK_DBUS_SESSION" not in os.environ:
        os.environ["SLOWNIK_DBUS_SESSION"] = "1"
        # pyatspi comes as a Debian package, for Debian's own Python.
        python = sys.executable if importlib.util.find_spec("pyatspi") else "/usr/bin/python3"
        sys.exit(subprocess.call(["dbus-run-session", "--", python, *sys.argv]))


def main():
    """unittest.main() inside a D-Bus session of this test's own."""
    enter_dbus_session()
    unittest.main()


class StripTestCase(unittest.TestCase):
    SCREEN = (1280, 800)
    # The folder below the artifacts for this test's pictures.
    ARTIFACTS = "strip"

    def start_session(self):
        self.x = XSession(*self.SCREEN, accessibility=True)
        self.addCleanup(self.x.close)

    def prepare(self, folder):
        """Changes the fresh application folder before the strip starts."""

    def setUp(self):
        self.start_session()
        self.app = self.x.application_folder(APP_DIR)
        self.prepare(self.app)
        self.proc, self.strip = self.start_strip()

    def start_strip(self, folder=None):
        """Starts slownik in the folder; returns its process and its strip, at its first-run place."""
        proc = self.x.start(folder or self.app)
        return proc, self.strip_of(proc.pid)

    def strip_of(self, pid, timeout=15.0):
        strip = self.x.window_of(pid, title=STRIP_TITLE, timeout=timeout)
        wait_for(lambda: self.x.geometry(strip)[:2] == FIRST_PLACE, what="the strip at its place")
        return strip

    def pick(self, caption, strip=None):
        """Picks the item with this caption from the strip's popup menu."""
        sx, sy, _, _ = self.x.geometry(strip or self.strip)
        self.x.menu_pick(sx + 60, sy + 25, caption)

    def open_from_menu(self, caption, title):
        """Picks the menu item and waits for the window it opens; returns the
        window and its (x, y, width, height)."""
        self.pick(caption)
        win = self.x.window_of(self.proc.pid, title=title)
        time.sleep(0.4)
        return win, self.x.geometry(win)

    def assert_centred_borderless_above_the_strip(self, win, place, size):
        # Centred, give or take the rounding of half a pixel.
        for got, screen, length in zip(place[:2], self.SCREEN, size):
            self.assertLessEqual(abs(got - (screen - length) / 2), 1)
        self.assertEqual(place[2:], size)
        self.assertFalse(self.x.has_frame(win))
        self.assertIn("_NET_WM_STATE_ABOVE", self.x.net_wm_state(win))
        order = self.stacking()
        self.assertGreater(order.index(int(win, 16)), order.index(int(self.strip, 16)))

    def shot(self, name):
        return self.x.screenshot(ARTIFACTS / self.ARTIFACTS / f"{self._testMethodName}-{name}.png")

    def pixel(self, x, y):
        return self.x.pixels(x, y, 1, 1)[0][0]

    def stacking(self):
        """The client windows from the bottom of the stack to its top, as numbers."""
        out = self.x.run("xprop", "-root", "_NET_CLIENT_LIST_STACKING")
        return [int(w, 16) for w in out.split("#", 1)[-1].replace(",", " ").split()]

    def band(self):
        """The strip's text band, where the ticker draws."""
        sx, sy, sw, _ = self.x.geometry(self.strip)
        return self.x.pixels(sx + 22, sy + 21, sw - 44, 17)

    def assert_strip_scrolls(self):
        wait_for(lambda: any(px == WHITE for row in self.band() for px in row),
                 timeout=20, what="white text on the strip")
        before = self.band()
        wait_for(lambda: self.band() != before, timeout=5, what="the strip's text moving")
