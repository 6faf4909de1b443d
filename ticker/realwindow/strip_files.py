"""What the strip's real-window tests share: a konfig.cfg of their own and
the colours of the ticker's text band."""
import struct

STRIP = (26, 153, 204)
WHITE = (255, 255, 255)


def settings(piksele=2, interwal=120, szerokosc=350, lewo=100, gora=100, kategoria=b"*wszystkie", autostart=0):
    """A 72-byte konfig.cfg."""
    return (struct.pack("<5i", piksele, interwal, lewo, gora, szerokosc)
            + bytes([len(kategoria)]) + kategoria.ljust(50, b"\0") + bytes([autostart]))


def is_edge(p):
    """A pixel between the strip colour and white: a glyph's antialiased edge."""
    return p != WHITE and p != STRIP and all(s - 3 <= c <= 258 for c, s in zip(p, STRIP))
