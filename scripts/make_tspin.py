#!/usr/bin/env python3
"""Writes resources/main/tspin.dxf: the cross-section the tool meshes are swept from.

A two-flute cutter section of unit diameter about the origin (the mesh builder
scales it by the tool's radial size), as one closed R12 POLYLINE without bulges.
Each half turn is a land on the outer circle followed by a flute gully; the
outline stays star-shaped about the origin, so it never crosses itself.
"""
import math
import pathlib
import sys

POINTS = 48        # vertices of the whole section
RADIUS = 0.5       # unit diameter
FLUTE_DEPTH = 0.4  # share of the radius the gully cuts in
LAND = 0.35        # share of each half turn that stays on the outer circle


def radius(angle):
    t = (angle % math.pi) / math.pi  # 0..1 over one flute period
    if t < LAND:
        return RADIUS
    u = (t - LAND) / (1.0 - LAND)  # 0..1 across the gully
    return RADIUS * (1.0 - FLUTE_DEPTH * math.sin(math.pi * u) ** 2)


def group(code, value):
    return f"{code:>3}\r\n{value}\r\n"


def section():
    out = [group(0, "SECTION"), group(2, "HEADER"), group(9, "$ACADVER"), group(1, "AC1009"),
           group(0, "ENDSEC"), group(0, "SECTION"), group(2, "ENTITIES"),
           group(0, "POLYLINE"), group(8, "0"), group(66, 1), group(10, "0.0"), group(20, "0.0"),
           group(30, "0.0"), group(70, 1)]
    for i in range(POINTS):
        a = 2.0 * math.pi * i / POINTS
        r = radius(a)
        out += [group(0, "VERTEX"), group(8, "0"), group(10, f"{r * math.cos(a):.6f}"),
                group(20, f"{r * math.sin(a):.6f}"), group(30, "0.0")]
    out += [group(0, "SEQEND"), group(8, "0"), group(0, "ENDSEC"), group(0, "EOF")]
    return "".join(out)


if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parent.parent
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/main/tspin.dxf"
    target.write_bytes(section().encode("ascii"))
