#!/usr/bin/env python3
"""Writes the spoke drawings of the rim decoration into resources/Spokes.

A drawing is one spoke standing on +y from the boss (y = 0) to the rim
(y = 100), as closed R12 polylines: the widest-reaching one is the material
that stays, any other a window cut in it. The decoration stretches the
drawing over the span between boss and rim and turns a copy to every spoke.
"""
import math
import pathlib
import sys

from make_indicators import drawing

STEPS = 24


def scroll():
    # An S-curved bar of constant width.
    left, right = [], []
    for i in range(STEPS + 1):
        y = 100.0 * i / STEPS
        x = 7.0 * math.sin(2.0 * math.pi * y / 100.0)
        left.append((x - 3.0, y, 0))
        right.append((x + 3.0, y, 0))
    return [left + right[::-1]]


def lyre():
    # A bar swelling to a lens in the middle, the lens cut out to a slim ring.
    outer, inner = [], []
    for i in range(STEPS + 1):
        y = 100.0 * i / STEPS
        half = 3.0 + 9.0 * math.sin(math.pi * y / 100.0) ** 2
        outer.append((half, y))
    ring = [(-x, y, 0) for x, y in outer] + [(x, y, 0) for x, y in outer[::-1]]
    for i in range(1, STEPS):
        y = 25.0 + 50.0 * i / STEPS
        half = 6.0 * math.sin(math.pi * (y - 25.0) / 50.0)
        inner.append((half, y))
    window = [(-x, y, 0) for x, y in inner] + [(x, y, 0) for x, y in inner[::-1]]
    return [ring, window]


def tulip():
    # A stem that forks into two arms meeting the rim, the fork rounded.
    return [[(-3.0, 0.0, 0), (-3.0, 45.0, 0), (-14.0, 100.0, 0), (-7.0, 100.0, 0),
             (-1.5, 70.0, 1), (1.5, 70.0, 0), (7.0, 100.0, 0), (14.0, 100.0, 0),
             (3.0, 45.0, 0), (3.0, 0.0, 0)]]


SPOKES = {"Scroll": scroll, "Lyre": lyre, "Tulip": tulip}

if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/Spokes"
    folder.mkdir(parents=True, exist_ok=True)
    for name, shape in SPOKES.items():
        (folder / f"{name}.dxf").write_bytes(drawing(shape()).encode("ascii"))
