#!/usr/bin/env python3
"""Writes the machining aids of the gear-cutting module into resources/main/Aids.

ToolBed.dxf  one tile of a T-slot table as a closed R12 POLYLINE (the module
             scales it by 2.5 in mm, so the tile is 100 mm wide).
Chuck.stl    a three-jaw chuck of radius 50 along +z from z = 0.
MillBit.stl  an end mill of unit diameter along +y: a fluted body and a shank.
SawCut.stl   a slitting saw of unit diameter in the x-y plane, 0.1 thick, toothed.
"""
import math
import pathlib
import sys


def group(code, value):
    return f"{code:>3}\r\n{value}\r\n"


def tool_bed():
    # The tile's section: top at y = 0, a T slot in the middle, 40 wide and 10 deep.
    pts = [(-20.0, -10.0), (-20.0, 0.0), (-1.5, 0.0), (-1.5, -5.0), (-3.5, -5.0), (-3.5, -3.0),
           (3.5, -3.0), (3.5, -5.0), (1.5, -5.0), (1.5, 0.0), (20.0, 0.0), (20.0, -10.0)]
    out = [group(0, "SECTION"), group(2, "HEADER"), group(9, "$ACADVER"), group(1, "AC1009"),
           group(0, "ENDSEC"), group(0, "SECTION"), group(2, "ENTITIES"),
           group(0, "POLYLINE"), group(8, "0"), group(66, 1), group(10, "0.0"), group(20, "0.0"),
           group(30, "0.0"), group(70, 1)]
    for x, y in pts:
        out += [group(0, "VERTEX"), group(8, "0"), group(10, f"{x:.6f}"), group(20, f"{y:.6f}"),
                group(30, "0.0")]
    out += [group(0, "SEQEND"), group(8, "0"), group(0, "ENDSEC"), group(0, "EOF")]
    return "".join(out)


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return [x / length for x in n]


def prism(outline, z0, z1):
    """Triangles of a closed convex-or-star outline (about its first point's
    centre) extruded from z0 to z1 along z, faces outward for a CCW outline."""
    tris = []
    cx = sum(p[0] for p in outline) / len(outline)
    cy = sum(p[1] for p in outline) / len(outline)
    n = len(outline)
    for i in range(n):
        a, b = outline[i], outline[(i + 1) % n]
        tris.append(((a[0], a[1], z0), (b[0], b[1], z0), (b[0], b[1], z1)))
        tris.append(((a[0], a[1], z0), (b[0], b[1], z1), (a[0], a[1], z1)))
        tris.append(((cx, cy, z1), (a[0], a[1], z1), (b[0], b[1], z1)))
        tris.append(((cx, cy, z0), (b[0], b[1], z0), (a[0], a[1], z0)))
    return tris


def circle(r, sides):
    return [(r * math.cos(2 * math.pi * i / sides), r * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]


def stl(name, tris):
    out = [f"solid {name}\n"]
    for t in tris:
        n = normal(*t)
        out.append(f"  facet normal {n[0]:.6f} {n[1]:.6f} {n[2]:.6f}\n    outer loop\n")
        for p in t:
            out.append(f"      vertex {p[0]:.6f} {p[1]:.6f} {p[2]:.6f}\n")
        out.append("    endloop\n  endfacet\n")
    out.append(f"endsolid {name}\n")
    return "".join(out)


def chuck():
    tris = prism(circle(50.0, 48), 0.0, 30.0)
    tris += prism(circle(18.0, 24), 30.0, 34.0)
    for k in range(3):
        a = 2 * math.pi * k / 3
        c, s = math.cos(a), math.sin(a)
        box = [(12, -5), (40, -5), (40, 5), (12, 5)]
        jaw = [(x * c - y * s, x * s + y * c) for x, y in box]
        tris += prism(jaw, 30.0, 45.0)
    return tris


def mill_bit():
    # Built along z, then turned so that its axis runs along +y.
    flutes = [(0.5 * (1.0 - 0.25 * (i % 2)) * math.cos(2 * math.pi * i / 16),
               0.5 * (1.0 - 0.25 * (i % 2)) * math.sin(2 * math.pi * i / 16)) for i in range(16)]
    tris = prism(flutes, 0.0, 3.0) + prism(circle(0.5, 24), 3.0, 6.0)
    return [tuple((p[0], p[2], -p[1]) for p in t) for t in tris]


def saw_cut():
    teeth = []
    for i in range(48):
        a = 2 * math.pi * i / 48
        r = 0.5 if i % 2 == 0 else 0.46
        teeth.append((r * math.cos(a), r * math.sin(a)))
    return prism(teeth, -0.05, 0.05)


if __name__ == "__main__":
    root = pathlib.Path(__file__).resolve().parent.parent
    target = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "resources/main/Aids"
    target.mkdir(parents=True, exist_ok=True)
    (target / "ToolBed.dxf").write_bytes(tool_bed().encode("ascii"))
    (target / "Chuck.stl").write_text(stl("Chuck", chuck()))
    (target / "MillBit.stl").write_text(stl("MillBit", mill_bit()))
    (target / "SawCut.stl").write_text(stl("SawCut", saw_cut()))
