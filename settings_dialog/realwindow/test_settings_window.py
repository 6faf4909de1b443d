"""The settings dialog as a user meets it on a real X display: opened from
the strip's menu, centred above the strip, moved by its title and bottom
bar, reopened where it was left, while the strip goes on scrolling."""
import struct
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from realwindow import STRIP_COLOUR, StripTestCase, main  # noqa: E402
from xsession import wait_for  # noqa: E402

SIZE = (306, 314)


def read_settings(path):
    data = path.read_bytes()
    return struct.unpack_from("<5i", data, 0), data[21:21 + data[20]].decode("cp1250"), data[71]


class SettingsWindowTest(StripTestCase):
    ARTIFACTS = "settings_dialog"

    def open_dialog(self):
        return self.open_from_menu("Konfiguracja", "Konfiguracja")

    def test_opened_centred_above_the_strip_moved_and_reopened_where_left(self):
        dialog, place = self.open_dialog()
        self.assert_centred_borderless_above_the_strip(dialog, place, SIZE)
        dx, dy = place[:2]
        # The black border round a face in the strip colour.
        self.assertEqual(self.x.pixels(dx, dy + 150, 1, 1)[0][0], (0, 0, 0))
        self.assertEqual(self.x.pixels(dx + 3, dy + 150, 1, 1)[0][0], STRIP_COLOUR)
        self.assert_strip_scrolls()
        self.shot("1-opened")

        # The title picture moves the dialog.
        self.x.drag(dx + 40, dy + 20, dx + 40 - 300, dy + 20 - 150)
        wait_for(lambda: self.x.geometry(dialog)[:2] == (dx - 300, dy - 150), what="the dialog moved by its title")
        # So does the bottom bar, beside the buttons.
        dx, dy = dx - 300, dy - 150
        self.x.drag(dx + 60, dy + 295, dx + 60 + 20, dy + 295 + 30)
        wait_for(lambda: self.x.geometry(dialog)[:2] == (dx + 20, dy + 30), what="the dialog moved by its bottom bar")
        dx, dy = dx + 20, dy + 30
        self.shot("2-moved")

        # One step up on the interval spinner (at 120 on the first run), then OK.
        self.x.click(dx + 8 + 241 + 8, dy + 32 + 56 + 5)
        time.sleep(0.2)
        self.x.click(dx + 160 + 32, dy + 290 + 10)
        wait_for(lambda: not self.x.is_viewable(dialog), what="the dialog closed by OK")
        numbers, kategoria, autostart = read_settings(self.app / "konfig.cfg")
        self.assertEqual(numbers, (2, 121, 200, 200, 350))
        self.assertEqual((kategoria, autostart), ("*wszystkie", 1))
        self.assert_strip_scrolls()

        # Shown again where it was left, filled from the record.
        dialog, place = self.open_dialog()
        self.assertEqual(place, (dx, dy) + SIZE)
        self.shot("3-reopened")
        self.x.click(dx + 232 + 32, dy + 290 + 10)  # "Anuluj"
        wait_for(lambda: not self.x.is_viewable(dialog), what="the dialog closed by Anuluj")

        self.pick("Wyjdź")
        self.assertEqual(self.proc.wait(10), 0)

    def test_a_press_of_any_button_moves_the_dialog_until_that_button_is_released(self):
        dialog, place = self.open_dialog()
        dx, dy = place[:2]
        # Title, background and bottom bar, each with the left, middle and right button.
        for button, (hx, hy) in zip((1, 2, 3, 1, 2, 3), ((40, 20), (250, 25), (150, 132), (60, 295), (20, 295), (4, 150))):
            what = f"button {button} at ({hx}, {hy})"
            # A click without a drag leaves the dialog in place, even when the mouse moves on.
            self.x.click(dx + hx, dy + hy, button=button)
            time.sleep(0.2)
            self.x.move_mouse(dx + hx + 70, dy + hy + 50)
            time.sleep(0.3)
            self.assertEqual(self.x.geometry(dialog)[:2], (dx, dy), what + ": clicked")
            # A drag moves it by the drag, and no further once the button is up.
            self.x.drag(dx + hx, dy + hy, dx + hx - 30, dy + hy + 20, button=button)
            wait_for(lambda: self.x.geometry(dialog)[:2] == (dx - 30, dy + 20), what=what + ": moved by the drag")
            dx, dy = dx - 30, dy + 20
            self.x.move_mouse(dx + hx + 90, dy + hy + 60)
            time.sleep(0.3)
            self.assertEqual(self.x.geometry(dialog)[:2], (dx, dy), what + ": stays after the release")
        self.shot("4-moved-by-every-button")
        self.x.click(dx + 232 + 32, dy + 290 + 10)  # "Anuluj"
        wait_for(lambda: not self.x.is_viewable(dialog), what="the dialog closed by Anuluj")


if __name__ == "__main__":
    main()
