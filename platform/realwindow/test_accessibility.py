"""What a screen reader finds in slownik on a real X display: the strip, its
pictures and every dialog control named with the captions the user sees, and
the entries in view as the paint box's text. Runs itself inside a private
D-Bus session (dbus-run-session), where the accessibility bus starts on demand."""
import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

if "SLOWNIK_A11Y_SESSION" not in os.environ:
    os.environ["SLOWNIK_A11Y_SESSION"] = "1"
    # pyatspi comes as a Debian package, for Debian's own Python.
    try:
        import pyatspi  # noqa: F401
        python = sys.executable
    except ImportError:
        python = "/usr/bin/python3"
    sys.exit(subprocess.call(["dbus-run-session", "--", python, *sys.argv]))

import pyatspi  # noqa: E402

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "testing"))
from xsession import XSession, wait_for  # noqa: E402

APP_DIR = Path(os.environ["SLOWNIK_APP_DIR"])
MENU_KONFIGURACJA = 2


def nodes(node):
    """The tree below node, read afresh (the client's cache can lag behind the program)."""
    node.clear_cache()
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        # Tell toolkits that an assistive technology listens.
        subprocess.run(["busctl", "--user", "set-property", "org.a11y.Bus", "/org/a11y/bus",
                        "org.a11y.Status", "IsEnabled", "b", "true"], check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x = XSession()
        self.addCleanup(self.x.close)
        self.app = self.x.application_folder(APP_DIR)
        self.x.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.proc = self.x.start(self.app)
        self.strip = self.x.window_of(self.proc.pid, title="Orlenta Vandra ")

    def application(self):
        def find():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.proc.pid:
                    return app
            return None
        wait_for(lambda: find() is not None, timeout=20, what="slownik on the accessibility bus")
        return find()

    def named(self, role):
        return [(n.name, n.getRoleName()) for n in nodes(self.application()) if n.getRole() == role]

    def test_strip_and_settings_dialog_are_named(self):
        names = {n.name for n in nodes(self.application())}
        self.assertIn("Orlenta Vandra", names)
        buttons = [name for name, _ in self.named(pyatspi.ROLE_PUSH_BUTTON)]
        self.assertIn("Zamknij", buttons)
        self.assertIn("Minimalizuj", buttons)

        # The paint box tells the entries in view, and follows the ticker.
        def shown():
            texts = [n.name for n in nodes(self.application()) if n.getRole() in (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL)]
            return [t for t in texts if "- " in t]
        wait_for(lambda: shown(), timeout=20, what="the entries in view as text")
        first = shown()[0]
        wait_for(lambda: shown() and shown()[0] != first, timeout=60, what="the text following the ticker")

        sx, sy, _, _ = self.x.geometry(self.strip)
        self.x.menu_pick(sx + 60, sy + 25, MENU_KONFIGURACJA)
        self.x.window_of(self.proc.pid, title="Konfiguracja")
        time.sleep(0.5)
        expected = {
            "Ilość pikseli przesunięcia", "Interwał [ms]", "Kategoria", "Startuj przy uruchomieniu systemu",
            "OK", "Anuluj", "Zwiększ", "Zmniejsz",
        }
        wait_for(lambda: expected <= {n.name for n in nodes(self.application())}, timeout=10,
                 what="the settings dialog's controls by their captions")
        interactive = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_CHECK_BOX,
                       pyatspi.ROLE_PUSH_BUTTON}
        unnamed = [n.getRoleName() for n in nodes(self.application()) if n.getRole() in interactive and not n.name]
        self.assertEqual(unnamed, [])


if __name__ == "__main__":
    unittest.main()
