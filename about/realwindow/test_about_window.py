"""The About box as a user meets it on a real X display: opened from the
strip's menu, centred above the strip, moved by its title, closed by a click
on its background or its "X", reopened where it was left, while the strip
goes on scrolling. The logo is never clicked here: it would open a browser."""
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from realwindow import STRIP_COLOUR, StripTestCase, main  # noqa: E402
from xsession import wait_for  # noqa: E402

SIZE = (306, 293)
MEMO_COLOUR = (91, 194, 234)


class AboutWindowTest(StripTestCase):
    ARTIFACTS = "about"

    def test_opened_centred_moved_closed_and_reopened_where_left(self):
        box, place = self.open_from_menu("O programie", "O programie")
        self.assert_centred_borderless_above_the_strip(box, place, SIZE)
        bx, by = place[:2]
        self.assertEqual(self.pixel(bx + 100, by + 190), MEMO_COLOUR)
        self.assertEqual(self.pixel(bx + 5, by + 280), STRIP_COLOUR)
        self.assert_strip_scrolls()
        self.shot("1-opened")

        # Clicks on the texts, the decoration and inside the memo leave it open.
        for x, y in ((22, 47), (40, 215), (275, 280), (100, 120)):
            self.x.click(bx + x, by + y)
            time.sleep(0.3)
            self.assertTrue(self.x.is_viewable(box), (x, y))

        # The title picture moves it; the title text does not.
        self.x.drag(bx + 130, by + 9, bx + 130 + 50, by + 9 + 50)
        time.sleep(0.3)
        self.assertEqual(self.x.geometry(box)[:2], (bx, by))
        self.x.drag(bx + 40, by + 20, bx + 40 - 350, by + 20 - 200)
        wait_for(lambda: self.x.geometry(box)[:2] == (bx - 350, by - 200), what="the box moved by its title")
        bx, by = bx - 350, by - 200
        self.shot("2-moved")

        # A click on the background closes it ...
        self.x.click(bx + 5, by + 280)
        wait_for(lambda: not self.x.is_viewable(box), what="the box closed by its background")
        self.assert_strip_scrolls()

        # ... it comes back where it was left, and the "X" closes it too.
        box, place = self.open_from_menu("O programie", "O programie")
        self.assertEqual(place, (bx, by) + SIZE)
        self.shot("3-reopened")
        self.x.click(bx + 293, by + 9)
        wait_for(lambda: not self.x.is_viewable(box), what="the box closed by its X")

        self.pick("Wyjdź")
        self.assertEqual(self.proc.wait(10), 0)


if __name__ == "__main__":
    main()
