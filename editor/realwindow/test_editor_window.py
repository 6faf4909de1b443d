"""The dictionary editor as a user meets it: opened from the strip's menu on a
real X display, a cell typed over, saved, and the closing question answered."""
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from realwindow import STRIP_COLOUR, StripTestCase, main  # noqa: E402
from xsession import wait_for  # noqa: E402

ORIGINAL = ('"cat";"kot";"zwierzęta"\r\n'
            '"dog";"pies";"zwierzęta"\r\n'
            '"sun";"słońce";"natura"\r\n').encode("cp1250")
EDITED = ORIGINAL.replace('"pies"'.encode("cp1250"), '"żółw"'.encode("cp1250"))

HEADING = (192, 233, 248)
PANEL = (183, 16, 8)


class EditorWindowTest(StripTestCase):
    ARTIFACTS = "editor"

    def prepare(self, folder):
        (folder / "slownik.txt").write_bytes(ORIGINAL)
        # A Polish keyboard holds every Polish letter, so typing them needs no
        # key remapping on the fly, which the program may see too late.
        self.x.run("setxkbmap", "pl", check=True)

    def open_editor(self):
        return self.open_from_menu("Edytuj słownik", "Edycja słownika")

    def cell(self, place, row, column):
        """The screen point inside a grid cell (row 0 the first line of the file)."""
        gx, gy, _, _ = place
        return gx + 2 + column * 186 + 40, gy + 32 + 25 + row * 25 + 12

    def question_box(self):
        """The closing question, once it has the keyboard. Keys go to it as
        real key presses: events sent to a window (xdotool key --window) are
        synthetic, and answering a box that way left the program unpainted."""
        box = self.x.window_of(self.proc.pid, title="Warning")
        wait_for(lambda: self.x.run("xdotool", "getactivewindow").strip() == str(int(box, 16)),
                 what="the question active")
        self.assert_neither_minimised_nor_maximised(box)
        return box

    def assert_neither_minimised_nor_maximised(self, win):
        """A minimised modal window leaves the program blocked with nothing on
        screen: the window asks for neither, and comes back when the window
        manager (openbox ignores the request) minimises it anyway."""
        functions = self.x.run("xprop", "-id", win, "_MOTIF_WM_HINTS").split("=")[-1].split(",")
        self.assertTrue(int(functions[0], 16) & 1, "functions given")
        self.assertEqual(int(functions[1], 16) & (1 | 8 | 16), 0, "neither all, minimise nor maximise")
        self.x.xdotool("windowminimize", win)
        time.sleep(0.5)
        wait_for(lambda: self.x.is_viewable(win), what="the window back after minimising")

    def test_edit_a_cell_save_and_close(self):
        editor, place = self.open_editor()
        gx, gy, w, h = place
        self.assertEqual((w, h), (592, 366))
        self.assertFalse(self.x.has_frame(editor))
        self.assert_neither_minimised_nor_maximised(editor)
        self.assertEqual(self.pixel(gx + 2 + 2, gy + 32 + 3), HEADING)
        self.assertEqual(self.pixel(gx + 1 + 300, gy + 334 + 15), PANEL)
        self.assertEqual(self.pixel(gx + 2 + 570, gy + 32 + 25 + 5 * 25), STRIP_COLOUR)
        self.shot("1-opened")

        # Typing on a selected cell replaces its text; Return ends the edit.
        self.x.click(*self.cell(place, 1, 1))
        time.sleep(0.3)
        self.x.type_text("żółw")
        self.x.key("Return")
        time.sleep(0.3)
        self.shot("2-edited")

        self.x.click(gx + 1 + 424 + 37, gy + 334 + 12)  # "Zapisz"
        wait_for(lambda: (self.app / "slownik.txt").read_bytes() == EDITED, what="the saved dictionary")
        self.assertEqual((self.app / "slownik.bak").read_bytes(), ORIGINAL)

        # The window manager's close command asks; Cancel keeps the editor.
        self.x.request_close(editor)
        box = self.question_box()
        time.sleep(0.3)
        self.shot("3-question")
        self.x.key("Escape")
        wait_for(lambda: not self.x.is_viewable(box), what="the question gone")
        time.sleep(0.3)
        self.assertTrue(self.x.is_viewable(editor))

        # "Zakończ" asks again; OK hides the editor.
        self.x.click(gx + 1 + 504 + 37, gy + 334 + 12)
        box = self.question_box()
        self.x.key("Return")
        wait_for(lambda: not self.x.is_viewable(editor), what="the editor hidden")

        # Shown again, it reads the saved file.
        editor, place = self.open_editor()
        self.shot("4-reopened")
        self.x.click(place[0] + 1 + 504 + 37, place[1] + 334 + 12)
        self.question_box()
        self.x.key("Return")
        wait_for(lambda: not self.x.is_viewable(editor), what="the editor hidden")

        self.pick("Wyjdź")
        self.assertEqual(self.proc.wait(10), 0)
        self.assertEqual((self.app / "slownik.txt").read_bytes(), EDITED)


if __name__ == "__main__":
    main()
