#!/usr/bin/env python3
"""Writes the hand and pendulum drawings of the indicator module into resources/main/Indicators.

Each drawing is closed R12 POLYLINEs about the pivot at the origin, some of their
segments bulged into arcs (group 42 of a VERTEX). Hands run along +y to about 80 with a
tail to -20; pendulums ("P-" names) hang along -y from a short top above the
pivot. The widest polyline is the outline, any other an inner cut-out.
"""
import pathlib
import sys

# Each shape: a list of polylines, each a list of (x, y, bulge to the next vertex).
HANDS = {
    "Baton": [[(-2.5, -20, 0), (-1.5, 78, -1), (1.5, 78, 0), (2.5, -20, -1)]],
    "Spade": [[(-1.8, -20, 0), (-1.2, 55, 0), (-5, 62, -0.3), (0, 80, -0.3), (5, 62, 0),
               (1.2, 55, 0), (1.8, -20, -1)]],
    # A ring of radius 8 about (0, 60) on a thin stem, with its moon cut out.
    "Breguet": [[(-1.8, -20, 0), (-1.0, 52.063, -15.9), (1.0, 52.063, 0), (1.8, -20, -1)],
                [(-5, 60, 1), (5, 60, 1)]],
    "Sword": [[(-2.2, -18, 0), (-3, 40, 0), (0, 82, 0), (3, 40, 0), (2.2, -18, -0.8)]],
}
PENDULUMS = {
    # A rod ending in a lens-shaped bob.
    "P-Lenticular": [[(-1, 8, -1), (1, 8, 0), (1, -76, 0), (9, -84, -0.6), (-9, -84, 0),
                      (-1, -76, 0)]],
    # A rod ending in a disc of radius 10 about (0, -82) with a ring cut in it.
    "P-Disc": [[(-1, 8, -1), (1, 8, 0), (1, -72.05, -20.1), (-1, -72.05, 0)],
               [(-6, -82, 1), (6, -82, 1)]],
}


def group(code, value):
    return f"{code:>3}\r\n{value}\r\n"


def drawing(polylines):
    """An R12 drawing of closed polylines: no handles or classes for a reader to miss."""
    out = [group(0, "SECTION"), group(2, "HEADER"), group(9, "$ACADVER"), group(1, "AC1009"),
           group(0, "ENDSEC"), group(0, "SECTION"), group(2, "ENTITIES")]
    for poly in polylines:
        out += [group(0, "POLYLINE"), group(8, "0"), group(66, 1), group(10, "0.0"),
                group(20, "0.0"), group(30, "0.0"), group(70, 1)]
        for x, y, bulge in poly:
            out += [group(0, "VERTEX"), group(8, "0"), group(10, f"{x:.6f}"),
                    group(20, f"{y:.6f}"), group(30, "0.0")]
            if bulge:
                out.append(group(42, f"{bulge:.6f}"))
        out += [group(0, "SEQEND"), group(8, "0")]
    out += [group(0, "ENDSEC"), group(0, "EOF")]
    return "".join(out)


if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parent.parent
    folder = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/main/Indicators"
    folder.mkdir(parents=True, exist_ok=True)
    for name, polylines in {**HANDS, **PENDULUMS}.items():
        (folder / f"{name}.dxf").write_bytes(drawing(polylines).encode("ascii"))
