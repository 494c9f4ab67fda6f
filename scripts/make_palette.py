#!/usr/bin/env python3
"""Writes the companion's tool-palette pictures into resources/companion/palette.

Each button has two 32 x 32 pictures: the checked one (a light face behind the
glyph) and the unchecked one (the glyph alone). Black is the transparent colour,
so the glyphs are drawn in dark blue, never pure black. The radial menu's two
strips (337: 13 images, 340: 12 images, each 48 x 48) are written beside them.
"""
import math
import pathlib
import struct
import sys
import zlib

INK = (20, 40, 130)
HOT = (180, 30, 20)
FACE = (255, 214, 140)
BLACK = (0, 0, 0)

# A 3 x 5 font for the captions.
FONT = {
    "A": ["010", "101", "111", "101", "101"], "B": ["110", "101", "110", "101", "110"],
    "C": ["011", "100", "100", "100", "011"], "D": ["110", "101", "101", "101", "110"],
    "E": ["111", "100", "110", "100", "111"], "F": ["111", "100", "110", "100", "100"],
    "G": ["011", "100", "101", "101", "011"], "H": ["101", "101", "111", "101", "101"],
    "I": ["111", "010", "010", "010", "111"], "K": ["101", "110", "100", "110", "101"],
    "L": ["100", "100", "100", "100", "111"], "M": ["101", "111", "111", "101", "101"],
    "N": ["110", "101", "101", "101", "101"], "O": ["010", "101", "101", "101", "010"],
    "P": ["110", "101", "110", "100", "100"], "R": ["110", "101", "110", "101", "101"],
    "S": ["011", "100", "010", "001", "110"], "T": ["111", "010", "010", "010", "010"],
    "U": ["101", "101", "101", "101", "111"], "X": ["101", "101", "010", "101", "101"],
    "Y": ["101", "101", "010", "010", "010"], "3": ["110", "001", "010", "001", "110"],
    "%": ["101", "001", "010", "100", "101"],
}


class Canvas:
    def __init__(self, w, h, back=BLACK):
        self.w, self.h = w, h
        self.px = [[back for _ in range(w)] for _ in range(h)]

    def dot(self, x, y, c, r=1):
        for dy in range(-r + 1, r):
            for dx in range(-r + 1, r):
                xx, yy = int(round(x)) + dx, int(round(y)) + dy
                if 0 <= xx < self.w and 0 <= yy < self.h:
                    self.px[yy][xx] = c

    def line(self, x0, y0, x1, y1, c, r=2):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, c, r)

    def arc(self, cx, cy, rad, a0, a1, c, r=2):
        n = int(abs(a1 - a0) * rad / 20) + 8
        pts = [(cx + rad * math.cos(math.radians(a0 + (a1 - a0) * i / n)),
                cy - rad * math.sin(math.radians(a0 + (a1 - a0) * i / n))) for i in range(n + 1)]
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            self.line(x0, y0, x1, y1, c, r)

    def rect(self, x0, y0, x1, y1, c, r=2):
        self.line(x0, y0, x1, y0, c, r)
        self.line(x1, y0, x1, y1, c, r)
        self.line(x1, y1, x0, y1, c, r)
        self.line(x0, y1, x0, y0, c, r)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1):
            for x in range(x0, x1):
                self.px[y][x] = c

    def text(self, s, y, c, scale=2):
        width = len(s) * 4 * scale - scale
        x = (self.w - width) // 2
        for ch in s:
            for row, bits in enumerate(FONT.get(ch, FONT["X"])):
                for col, b in enumerate(bits):
                    if b == "1":
                        self.fill(x + col * scale, y + row * scale, x + col * scale + scale,
                                  y + row * scale + scale, c)
            x += 4 * scale

    def png(self):
        raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in self.px)
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(
                ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


# The glyph of each button, drawn on a 32 x 32 canvas.
def glyph(kind, caption):
    def draw(c, ink):
        if kind == "line":
            c.line(5, 26, 26, 5, ink)
            c.dot(5, 26, HOT, 3)
            c.dot(26, 5, HOT, 3)
        elif kind == "arc":
            c.arc(16, 22, 12, 0, 180, ink)
        elif kind == "bezier":
            pts = [(4, 26), (10, 2), (22, 30), (28, 6)]
            prev = pts[0]
            for i in range(1, 41):
                t = i / 40
                x = sum(p[0] * w for p, w in zip(pts, [(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3]))
                y = sum(p[1] * w for p, w in zip(pts, [(1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3]))
                c.line(prev[0], prev[1], x, y, ink)
                prev = (x, y)
        elif kind == "ref":
            c.line(16, 6, 16, 26, ink, 1)
            c.line(6, 16, 26, 16, ink, 1)
            c.dot(16, 16, HOT, 4)
        elif kind == "circle":
            c.arc(16, 16, 11, 0, 360, ink)
            c.dot(16, 16, HOT, 2)
        elif kind == "circle3":
            c.arc(16, 16, 11, 0, 360, ink)
            for a in (90, 210, 330):
                c.dot(16 + 11 * math.cos(math.radians(a)), 16 - 11 * math.sin(math.radians(a)), HOT, 3)
        elif kind == "box":
            c.rect(5, 8, 27, 24, ink)
        elif kind == "spiral":
            prev = (16, 16)
            for i in range(1, 80):
                a = i * 0.25
                r = 1 + a * 1.6
                p = (16 + r * math.cos(a), 16 - r * math.sin(a))
                c.line(prev[0], prev[1], p[0], p[1], ink, 1)
                prev = p
        elif kind == "trim":
            c.line(4, 24, 28, 8, ink)
            c.line(8, 6, 24, 28, HOT, 1)
        elif kind == "ruler":
            c.rect(3, 12, 29, 20, ink, 1)
            for x in range(6, 28, 4):
                c.line(x, 12, x, 15, ink, 1)
        elif kind == "fillet":
            c.line(6, 26, 6, 14, ink)
            c.arc(14, 14, 8, 90, 180, HOT)
            c.line(14, 6, 26, 6, ink)
        else:
            c.text(caption, 11, ink)
    return draw


BUTTONS = [  # (checked id, unchecked id, kind, caption)
    (318, 316, "line", ""), (320, 323, "arc", ""), (364, 363, "bezier", ""), (361, 358, "ref", ""),
    (375, 374, "circle", ""), (377, 376, "circle3", ""), (379, 378, "box", ""), (411, 410, "text", "TT"),
    (414, 413, "text", "HV"), (405, 404, "spiral", ""), (418, 417, "text", "SL"), (346, 344, "trim", ""),
    (403, 402, "ruler", ""), (463, 462, "text", "SU"), (465, 464, "text", "AD"), (383, 384, "text", "OF"),
    (389, 388, "text", "MR"), (392, 391, "text", "SC"), (477, 476, "text", "GU"), (401, 400, "text", "GA"),
    (395, 394, "text", "CA"), (422, 421, "text", "CC"), (424, 423, "text", "CL"), (478, 479, "fillet", ""),
    (489, 490, "text", "SE"), (502, 503, "text", "CF"), (506, 507, "text", "CG"), (430, 429, "text", "PE"),
    (439, 438, "text", "TP"), (468, 469, "text", "CK"), (472, 473, "text", "AG"), (447, 446, "text", "IS"),
    (451, 450, "text", "SC"), (453, 452, "text", "DI"), (455, 454, "text", "SL"), (494, 495, "text", "PL"),
]

# The radial menu's images by index: lines, Beziers, finish, options, trim,
# undo+redo, undo, redo, neither, arcs.
RADIAL = ["line", "bezier", "FIN", "OPT", "trim", "U R", "UND", "RED", "---", "arc"]


def radial_strip(count, hot):
    strip = Canvas(48 * count, 48, (192, 192, 192))
    for i in range(count):
        c = Canvas(48, 48, (192, 192, 192))
        c.arc(24, 24, 22, 0, 360, HOT if hot else INK, 2)
        if hot:
            for y in range(48):
                for x in range(48):
                    if (x - 24) ** 2 + (y - 24) ** 2 < 20 ** 2:
                        c.px[y][x] = FACE
        kind = RADIAL[i] if i < len(RADIAL) else "---"
        inner = Canvas(32, 32, BLACK)
        if kind in ("line", "bezier", "trim", "arc"):
            glyph(kind, "")(inner, INK)
        else:
            inner.text(kind.replace(" ", "").replace("-", "X")[:3] if kind != "---" else "", 11, INK)
        for y in range(32):
            for x in range(32):
                if inner.px[y][x] != BLACK:
                    c.px[y + 8][x + 8] = inner.px[y][x]
        for y in range(48):
            for x in range(48):
                strip.px[y][48 * i + x] = c.px[y][x]
    return strip


def main():
    out = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                       pathlib.Path(__file__).resolve().parent.parent / "resources/companion/palette")
    out.mkdir(parents=True, exist_ok=True)
    for checked, unchecked, kind, caption in BUTTONS:
        on = Canvas(32, 32)
        on.fill(1, 1, 31, 31, FACE)
        glyph(kind, caption)(on, INK)
        (out / f"{checked}.png").write_bytes(on.png())
        off = Canvas(32, 32)
        glyph(kind, caption)(off, INK)
        (out / f"{unchecked}.png").write_bytes(off.png())
    (out / "337.png").write_bytes(radial_strip(13, False).png())
    (out / "340.png").write_bytes(radial_strip(12, True).png())


if __name__ == "__main__":
    main()
