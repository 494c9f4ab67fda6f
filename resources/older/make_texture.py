#!/usr/bin/env python3
"""Writes Texture1.bmp: the 256 x 256 brushed-brass picture the master part is
drawn with (24 bits, rows bottom-up, no padding at this width)."""
import math
import struct
import sys

SIDE = 256


def pixel(x, y):
    # Fine horizontal brushing over a slow sheen, in warm brass tones.
    grain = math.sin(y * 0.9 + math.sin(x * 0.05) * 3.0) * 0.5 + 0.5
    sheen = math.sin((x + y) * math.pi / SIDE) * 0.5 + 0.5
    level = 0.62 + 0.22 * sheen + 0.10 * grain
    r = min(255, int(255 * level))
    g = min(255, int(205 * level))
    b = min(255, int(110 * level))
    return b, g, r


def main(path):
    row = SIDE * 3
    image = bytearray()
    for y in range(SIDE):
        for x in range(SIDE):
            image.extend(pixel(x, y))
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(image), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, SIDE, SIDE, 1, 24, 0, row * SIDE, 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + image)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Texture1.bmp")
