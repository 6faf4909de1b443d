"""What a screen reader finds in slownik on a real X display: the strip, its
pictures and every dialog control named with the captions the user sees, and
the entries in view as the paint box's text."""
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "testing"))
from realwindow import StripTestCase, enter_dbus_session, main  # noqa: E402
from xsession import wait_for  # noqa: E402

# pyatspi comes with Debian's own Python, which the session runs.
enter_dbus_session()
import pyatspi  # noqa: E402


def nodes(node):
    """The tree below node, read afresh (the client's cache can lag behind the program)."""
    node.clear_cache()
    yield node
    for child in node:
        if child is not None:
            yield from nodes(child)


class AccessibilityTest(StripTestCase):
    ARTIFACTS = "accessibility"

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

        self.pick("Konfiguracja")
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
    main()
