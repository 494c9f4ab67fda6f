#!/usr/bin/env python3
"""Writes Shapes.png: a red disc, a blue rectangle and a green triangle on a
plain ground, 200 x 150 pixels, hard edges (no anti-aliasing), so that each
shape's outline is known exactly. Usage: MakeShapes.py [output]"""
import struct
import sys
import zlib

W, H = 200, 150
GROUND = (230, 230, 220)
DISC = ((50, 50), 25, (200, 30, 30))
RECT = ((110, 25, 169, 74), (30, 60, 200))
TRIANGLE = (((30, 135), (90, 135), (60, 95)), (30, 160, 40))


def in_triangle(x, y, t):
    (ax, ay), (bx, by), (cx, cy) = t
    def side(px, py, qx, qy):
        return (qx - px) * (y - py) - (qy - py) * (x - px)
    s1, s2, s3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)


def colour(x, y):
    (dx, dy), r, c = DISC
    if (x - dx) ** 2 + (y - dy) ** 2 <= r * r:
        return c
    (x0, y0, x1, y1), c = RECT
    if x0 <= x <= x1 and y0 <= y <= y1:
        return c
    t, c = TRIANGLE
    if in_triangle(x, y, t):
        return c
    return GROUND


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "Shapes.png"
    raw = b"".join(b"\0" + bytes(v for x in range(W) for v in colour(x, y)) for y in range(H))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
