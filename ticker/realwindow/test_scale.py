"""The strip at screen scales 1, 1.5 and 2: antialiased text drawn at the
screen's pixel density (not a 1x picture blown up), and the remembered width
kept exactly at a fractional scale."""
import os
import struct
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "platform" / "testing"))
from xsession import XSession, wait_for  # noqa: E402
from realwindow import WHITE, is_edge, settings  # noqa: E402

APP_DIR = Path(os.environ["SLOWNIK_APP_DIR"])
ARTIFACTS = Path(os.environ.get("SLOWNIK_ARTIFACTS", "realwindow-artifacts")) / "scale"
# The paint box in the strip's client area, in logical pixels.
BOX_X, BOX_Y, BOX_H = 16, 21, 17
# The rounded left end and the logo tab of the skin, (x, y, width, height)
# in logical pixels of the client area.
SKIN_EDGES = ((1, 16, 21, 35), ((350 - 92) // 2, 1, 90, 12))


def mixed_blocks(rows):
    """How many 2 x 2 blocks of the device grid hold more than one colour."""
    mixed = 0
    for j in range(0, len(rows) - 1, 2):
        for i in range(0, len(rows[j]) - 1, 2):
            mixed += len({rows[j][i], rows[j][i + 1], rows[j + 1][i], rows[j + 1][i + 1]}) > 1
    return mixed


class ScaleTest(unittest.TestCase):
    def run_strip(self, scale):
        x = XSession()
        self.addCleanup(x.close)
        x.env["QT_SCALE_FACTOR"] = str(scale)
        app = x.application_folder(APP_DIR)
        (app / "konfig.cfg").write_bytes(settings(szerokosc=350))
        proc = x.start(app)
        win = x.window_of(proc.pid, title="Orlenta Vandra ")
        left, top, width, _ = x.geometry(win)

        def band():
            return x.pixels(left + round(BOX_X * scale), top + round(BOX_Y * scale),
                            width - round(44 * scale), round(BOX_H * scale))
        wait_for(lambda: sum(p == WHITE for row in band() for p in row) > 200 * scale * scale, timeout=30,
                 what="text across the strip")
        x.screenshot(ARTIFACTS / f"scale-{scale}.png", window=win)
        return x, proc, win, band()

    def test_text_is_antialiased_at_every_scale(self):
        for scale in (1, 1.5, 2):
            with self.subTest(scale=scale):
                x, proc, win, rows = self.run_strip(scale)
                pixels = [p for row in rows for p in row]
                white = sum(p == WHITE for p in pixels)
                edges = sum(is_edge(p) for p in pixels)
                self.assertGreater(edges, white // 4, f"{edges} edge pixels for {white} white ones")
                if scale == 2:
                    # A 1x picture doubled shows uniform 2 x 2 blocks on
                    # the device grid; glyphs drawn at 2x do not.
                    self.assertGreater(mixed_blocks(rows), 100)
                    # Nor do the skin's curves and slopes drawn at 2x.
                    left, top, _, _ = x.geometry(win)
                    for sx, sy, sw, sh in SKIN_EDGES:
                        skin = x.pixels(left + 2 * sx, top + 2 * sy, 2 * sw, 2 * sh)
                        self.assertGreater(mixed_blocks(skin), 10, f"skin piece at {sx}, {sy}")
                x.close()

    def test_width_350_stays_350_at_scale_1_5(self):
        x, proc, win, _ = self.run_strip(1.5)
        x.request_close(win)
        self.assertEqual(proc.wait(10), 0)
        konfig = next(x.tmp.glob("app-*/konfig.cfg"))
        self.assertEqual(struct.unpack_from("<3i", konfig.read_bytes(), 8), (100, 100, 350))


if __name__ == "__main__":
    unittest.main()
