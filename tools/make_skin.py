#!/usr/bin/env python3
"""Draws the skin pictures of the strip and of the dialogs.

Run from the repository root: python3 tools/make_skin.py
The PNG files it writes are committed; the build embeds them.
"""
import struct
import zlib
from pathlib import Path

STRIP = (26, 153, 204)
RED = (183, 16, 8)
DARK = (60, 8, 4)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
KEY = (0, 255, 0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def clamp01(t):
    return min(1.0, max(0.0, t))


def render(colour_at, width, height, scale, smooth=True):
    """Device pixels of a picture of width x height logical pixels at a scale.

    colour_at(u, v) gives the colour at a point of the picture in logical
    pixels, a pixel's centre at (x + 0.5, y + 0.5). At scale 1 each pixel is
    its centre's colour; above, edges are averaged over 4 x 4 points of each
    device pixel (smooth) or taken at its centre (pictures with a key colour,
    which must not be blended into).
    """
    n = 4 if smooth and scale > 1 else 1
    rows = []
    for y in range(height * scale):
        row = []
        for x in range(width * scale):
            total = [0.0, 0.0, 0.0]
            for j in range(n):
                for i in range(n):
                    c = colour_at((x + (i + 0.5) / n) / scale, (y + (j + 0.5) / n) / scale)
                    total = [a + b for a, b in zip(total, c)]
            row.append(tuple(round(a / (n * n)) for a in total))
        rows.append(row)
    return rows


def write_png(path, pixels):
    height = len(pixels)
    width = len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    Path(path).write_bytes(png)


def profile(r):
    """Colour of the strip's vertical profile at row r (0..49, rows' centres at integers)."""
    if r < 7.5:
        return mix(RED, (220, 60, 50), 0.25 * (1 - clamp01(r / 7)))
    if r < 8.5:
        return DARK
    if r < 17.5:
        return mix((8, 60, 100), STRIP, clamp01((r - 9) / 8))
    if r < 36.5:
        return STRIP
    if r < 41.5:
        return mix(STRIP, (10, 80, 120), clamp01((r - 36) / 5))
    return mix(RED, (120, 8, 4), clamp01((r - 42) / 7) * 0.5)


def strip_background(u, v):
    """2 x 50, stretched across the strip."""
    return profile(v - 0.5)


# 3 x 5 pixel letters for the maker's logo tab.
GLYPHS = {
    "V": ["101", "101", "101", "101", "010"],
    "A": ["010", "101", "111", "101", "101"],
    "N": ["101", "111", "111", "111", "101"],
    "D": ["110", "101", "101", "101", "110"],
    "R": ["110", "101", "110", "101", "101"],
}
CENTRE_WIDTH = 90
LOGO = "VANDRA"


def strip_centre(u, v):
    """90 x 50: the profile with the logo tab rising from the top band."""
    width = CENTRE_WIDTH
    x0 = (width - (len(LOGO) * 4 - 1)) // 2
    gx, gy = int(u) - x0, int(v) - 2
    if 0 <= gy < 5 and 0 <= gx < len(LOGO) * 4 and gx % 4 < 3:
        if GLYPHS[LOGO[gx // 4]][gy][gx % 4] == "1":
            return WHITE
    # A darker red tab with sloping sides, and a dark ledge under it.
    if v < 9:
        inset = max(0.0, v - 0.5 - 6)
        if 10 + inset <= u <= width - 10 - inset:
            return mix(RED, DARK, 0.35)
    elif v < 11:
        inset = (v - 0.5 - 9) * 2
        if 14 + inset <= u <= width - 14 - inset:
            return DARK
    return profile(v - 0.5)


def left_end(u, v):
    """21 x 35 piece at client (1, 16): profile rows 15..49, rounded off in red."""
    x, r = u - 0.5, v - 0.5
    if r >= 26.5:
        return profile(42 + min(7.0, max(0.0, r - 27)))
    edge = 6 if r <= 14 else 6 + (r - 14) ** 2 / 12
    return RED if x < edge else profile(15 + r)


def mirrored(colour_at, width):
    return lambda u, v: colour_at(width - u, v)


def top_button(symbol):
    """21 x 15 piece at client (1, 1) or (W - 22, 1): the red band with a white symbol."""
    def colour_at(u, v):
        if 8 <= v and u < 6:
            return RED
        if symbol == "minimise":
            if 5 <= v < 7 and 6 <= u < 15:
                return WHITE
        elif 1 <= v < 7 and (5.5 <= u - v < 7.5 or 14.5 <= u + v < 16.5):
            return WHITE
        return profile(v - 0.5)
    return colour_at


def separator(u, v):
    """14 x 13 separator drawn before every ticker entry; pure green is transparent."""
    d = abs(v - 0.5 - 6) + abs(u - 0.5 - 6.5)
    if d <= 5.0:
        return (255, 214, 0) if d <= 3.6 else (150, 90, 0)
    return KEY


def title_bar(u, v):
    """2 x 33 title-bar picture of the dialogs."""
    r = v - 0.5
    if r < 15.5:
        return mix((210, 40, 30), RED, clamp01(r / 15))
    if r < 16.5:
        return DARK
    return mix((10, 70, 120), STRIP, clamp01((r - 17) / 15))


def main():
    root = Path(__file__).resolve().parent.parent
    skin = root / "ticker" / "skin"
    pictures = [
        (skin / "SkorkaTlo", strip_background, 2, 50, True),
        (skin / "SkorkaSrodek", strip_centre, CENTRE_WIDTH, 50, True),
        (skin / "SkorkaLewe", left_end, 21, 35, True),
        (skin / "SkorkaPrawe", mirrored(left_end, 21), 21, 35, True),
        (skin / "SkorkaMinim", top_button("minimise"), 21, 15, True),
        (skin / "SkorkaZamknij", mirrored(top_button("close"), 21), 21, 15, True),
        (skin / "SpacjaImg", separator, 14, 13, False),
        (root / "platform" / "skin" / "pasek", title_bar, 2, 33, True),
    ]
    # Each picture also at twice the density, name@2x.png, for screens of a
    # device pixel ratio above 1.
    for path, colour_at, width, height, smooth in pictures:
        write_png(path.with_name(path.name + ".png"), render(colour_at, width, height, 1, smooth))
        write_png(path.with_name(path.name + "@2x.png"), render(colour_at, width, height, 2, smooth))


if __name__ == "__main__":
    main()
