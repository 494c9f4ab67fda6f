#!/usr/bin/env python3
"""Tessarina project files (.tprj) written and read from the format tables
alone, independent of the program's own writer.

  make_tprj.py write <folder>        the fixture files of every case
  make_tprj.py check <file> <case>   reads <file> field by field and compares
                                     it with the case's values (exit 1 if not)
  make_tprj.py dump <file>           reads <file>; one "key value" line per field
"""
import struct
import sys

HEADER = "TessarinMotion"
MARKER = 2012
BLOCK_BYTES = 1080

# One record in file order; (key, type). Types: d double, i int32, b bool,
# s string, p point, n counted points, L loop count + loops.
RECORD = [
    ("outline", "n"), ("loops", "L"), ("bore", "n"), ("pawl", "n"), ("alt", "n"),
    ("crankCentre", "p"), ("colourR", "d"), ("colourG", "d"), ("colourB", "d"),
    ("useCustomColour", "b"), ("linkInFront", "b"),
    ("rangeMin", "d"), ("rangeMax", "d"), ("rangeSum", "d"),
    ("linkLength", "d"), ("crankRadius", "d"), ("rockerRadius", "d"),
    ("pairA", "d"), ("pairB", "d"), ("linkTarget", "i"), ("lobes", "d"),
    ("phaseOffset", "d"), ("phase", "d"), ("helixAngle", "d"), ("listSolidMode", "b"),
    ("helixHand", "i"), ("helical", "b"), ("listFlag", "b"),
    ("crankDistance", "d"), ("crankPhase", "d"), ("pairA", "d"), ("pairB", "d"),
    ("masterName", "s"), ("newShaft", "b"), ("hasLink", "b"), ("shaftEnd", "d"),
    ("shaftStart", "d"), ("name", "s"), ("shaftDiameter", "d"), ("isMaster", "b"),
    ("storedInt", "i"), ("holeCount", "i"), ("placing", "b"), ("angle", "d"),
    ("angleOffset", "d"), ("masterDouble", "d"), ("kind", "i"), ("selectState", "i"),
    ("onMasterShaft", "i"), ("axis", "p"), ("position", "p"),
]

# The stored block's fields the fixtures give values: offset, struct code.
BLOCK = [
    ("thickness", 0, "<d"), ("teeth", 8, "<d"), ("styleOption", 16, "<i"),
    ("decorationCount", 96, "<i"), ("pitchDiameter", 104, "<d"),
    ("baseDiameter", 128, "<d"), ("pinDiameter", 304, "<d"), ("metric", 553, "<B"),
    ("escapeX", 584, "<d"), ("escapeW", 608, "<d"), ("shaftNumber", 688, "<i"),
    ("bevel", 692, "<i"), ("extraPointCount", 840, "<i"), ("escapementKind", 844, "<i"),
    ("subStyle", 1024, "<h"), ("reserved1072", 1072, "<i"),
]

TAIL = [
    ("newHelixAngle", "d"), ("newHelixHand", "i"), ("newHelical", "b"), ("newHasLink", "b"),
    ("selectedPoint", "p"), ("selectedPart", "i"), ("lanternShaftDiameter", "d"),
    ("newThickness", "d"), ("shaftHit", "b"), ("driverPart", "i"),
]

GRASSHOPPER = ["foot", "claw", "rocker", "pivots"]


def points(seed, count):
    return [(seed * 1000.0 + k + 0.125, -(seed + k * 0.5), k * 0.25) for k in range(count)]


def record(seed, name, kind, escapement=0, loops=2, extra=3, grass=(2, 0, 1, 3)):
    """A record with a distinct value in every field, derived from seed."""
    r = {}
    j = 0
    for key, t in RECORD:
        j += 1
        base = seed * 100 + j
        if key in r:
            continue
        if t == "d":
            r[key] = base + 0.5
        elif t == "i":
            r[key] = base
        elif t == "b":
            r[key] = (base % 2) == 1
        elif t == "p":
            r[key] = (base + 0.25, base + 0.5, base + 0.75)
        elif t == "n":
            r[key] = points(base, 2 + j % 3)
    r["loops"] = [points(seed * 100 + 60 + k, 3 + k) for k in range(loops)]
    r["masterName"] = "Master-%d" % seed
    r["name"] = name
    r["kind"] = kind
    r["placing"] = False  # read and dropped: a loaded part is never being placed
    r["block"] = {
        "thickness": seed + 0.5, "teeth": 20.0 + seed, "styleOption": seed + 1,
        "decorationCount": loops, "pitchDiameter": 40.0 + seed, "baseDiameter": 30.0 + seed,
        "pinDiameter": 1.5 + seed, "metric": 1, "escapeX": 7.25 + seed, "escapeW": 9.5 + seed,
        "shaftNumber": 0, "bevel": 1 if seed % 2 else 0, "extraPointCount": extra,
        "escapementKind": escapement, "subStyle": 3 + seed, "reserved1072": 11 + seed,
    }
    r["extra"] = points(seed * 100 + 90, extra)
    if escapement == 2:
        r["grass"] = [points(seed * 100 + 95 + k, grass[k]) for k in range(4)]
    return r


def tail(active=-1, selected=-1):
    return {
        "activePart": active, "newHelixAngle": 12.5, "newHelixHand": 1, "newHelical": True,
        "newHasLink": False, "selectedPoint": (1.5, 2.5, 3.5), "selectedPart": selected,
        "lanternShaftDiameter": 2.25, "newThickness": 6.75, "shaftHit": True, "driverPart": 3,
    }


def shaft(seed, name):
    r = record(seed, name, 4, loops=0, extra=0)
    r["block"]["shaftNumber"] = int(name.split("-", 1)[1])
    r["block"]["bevel"] = 0
    return r


def cases():
    c = {}
    c["empty"] = {"name": "Empty Project", "shafts": [], "parts": [], "plates": [],
                  "values": tail(active=2, selected=4)}
    plate = record(7, "Front", 11, loops=0, extra=0)
    c["records"] = {
        "name": "Gear1",
        "shafts": [shaft(1, "Shaft-5"), shaft(2, "Shaft-3")],
        "parts": [record(3, "Involute-007", 9, escapement=2),
                  record(4, "Wheel-2", 9, escapement=1, loops=1, extra=0)],
        "plates": [plate],
        "values": tail(),
    }
    c["earlier"] = {"name": "Old", "shafts": [], "parts": [record(5, "Gear", 0, loops=1)],
                    "plates": None, "values": tail(active=5)}
    c["names"] = {"name": "n" * 254, "shafts": [],
                  "parts": [record(6, "p" * 255, 0, loops=0, extra=0),
                            record(8, "q" * 256, 0, loops=0, extra=0)],
                  "plates": [], "values": tail()}
    c["names"]["parts"][0]["masterName"] = ""
    return c


class Writer:
    def __init__(self):
        self.b = bytearray()

    def i(self, v):
        self.b += struct.pack("<i", v)

    def d(self, v):
        self.b += struct.pack("<d", v)

    def bool(self, v):
        self.b += b"\x01" if v else b"\x00"

    def p(self, v):
        for c in v:
            self.d(c)

    def n(self, pts):
        self.i(len(pts))
        for q in pts:
            self.p(q)

    def s(self, text):
        u = text.encode("utf-16-le")
        n = len(u) // 2
        self.b += b"\xff" + struct.pack("<H", 0xFFFE)
        if n < 0xFF:
            self.b += struct.pack("<B", n)
        elif n < 0xFFFE:
            self.b += b"\xff" + struct.pack("<H", n)
        else:
            self.b += b"\xff" + struct.pack("<HI", 0xFFFF, n)
        self.b += u

    def s8(self, raw):
        self.b += struct.pack("<B", len(raw)) + raw

    def put(self, t, v):
        {"d": self.d, "i": self.i, "b": self.bool, "p": self.p, "n": self.n, "s": self.s}[t](v)

    def record(self, r):
        for key, t in RECORD:
            if t == "L":
                self.i(len(r["loops"]))
                for loop in r["loops"]:
                    self.n(loop)
            else:
                self.put(t, r[key])
        block = bytearray(BLOCK_BYTES)
        for key, off, code in BLOCK:
            struct.pack_into(code, block, off, r["block"][key])
        self.b += block
        for q in r["extra"][: r["block"]["extraPointCount"]]:
            self.p(q)
        if r["block"]["escapementKind"] == 2:
            for outline in r["grass"]:
                self.n(outline)

    def project(self, c):
        self.s(HEADER)
        self.s(c["name"])
        self.i(len(c["shafts"]))
        for r in c["shafts"]:
            self.record(r)
        self.i(len(c["parts"]))
        for r in c["parts"]:
            self.record(r)
        if c["plates"] is not None:
            self.i(MARKER)
            self.i(len(c["plates"]))
            for r in c["plates"]:
                self.record(r)
        self.i(c["values"]["activePart"])
        for key, t in TAIL:
            self.put(t, c["values"][key])
        return bytes(self.b)


class Damaged(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if n < 0 or self.at + n > len(self.data):
            raise Damaged("ends at %d, %d bytes wanted" % (self.at, n))
        v = self.data[self.at:self.at + n]
        self.at += n
        return v

    def i(self):
        return struct.unpack("<i", self.take(4))[0]

    def d(self):
        return struct.unpack("<d", self.take(8))[0]

    def bool(self):
        return self.take(1)[0] != 0

    def p(self):
        return (self.d(), self.d(), self.d())

    def n(self):
        count = self.i()
        if count < 0 or count * 24 > len(self.data) - self.at:
            raise Damaged("point count %d" % count)
        return [self.p() for _ in range(count)]

    def s(self):
        wide = False
        while True:
            b = self.take(1)[0]
            if b < 0xFF:
                n = b
                break
            w = struct.unpack("<H", self.take(2))[0]
            if w == 0xFFFE:
                wide = True
                continue
            if w < 0xFFFF:
                n = w
                break
            n = struct.unpack("<I", self.take(4))[0]
            break
        if wide:
            return self.take(2 * n).decode("utf-16-le")
        return self.take(n).decode("latin-1")

    def get(self, t):
        return {"d": self.d, "i": self.i, "b": self.bool, "p": self.p, "n": self.n, "s": self.s}[t]()

    def record(self):
        r = {}
        for key, t in RECORD:
            if t == "L":
                count = self.i()
                if count < 0 or count > 250:
                    raise Damaged("loop count %d" % count)
                r["loops"] = [self.n() for _ in range(count)]
            else:
                r[key] = self.get(t)
        block = self.take(BLOCK_BYTES)
        r["block"] = {key: struct.unpack_from(code, block, off)[0] for key, off, code in BLOCK}
        m = r["block"]["extraPointCount"]
        r["extra"] = [self.p() for _ in range(m)] if 0 < m < 1500 else []
        if r["block"]["escapementKind"] == 2:
            r["grass"] = [self.n() for _ in GRASSHOPPER]
        return r

    def project(self):
        c = {}
        if self.s() != HEADER:
            raise Damaged("header")
        c["name"] = self.s()
        c["shafts"] = [self.record() for _ in range(self.i())]
        c["parts"] = [self.record() for _ in range(self.i())]
        v = {}
        first = self.i()
        if first == MARKER:
            count = self.i()
            if count < 0 or count > 6:
                raise Damaged("plate count %d" % count)
            c["plates"] = [self.record() for _ in range(count)]
            v["activePart"] = self.i()
        else:
            c["plates"] = None
            v["activePart"] = first
        for key, t in TAIL:
            v[key] = self.get(t)
        c["values"] = v
        return c


def damaged_files():
    """Files that hold one fault each, made from the records case."""
    good = cases()["records"]
    out = {}

    c = cases()["records"]
    c["parts"][0]["loops"] = [[] for _ in range(251)]
    c["parts"][0]["block"]["decorationCount"] = 251
    out["damaged-loops"] = Writer().project(c)

    data = bytearray(Writer().project(good))
    # The first shaft's outline count, just after the header, name and shaft count.
    w = Writer()
    w.s(HEADER)
    w.s(good["name"])
    at = len(w.b) + 4
    struct.pack_into("<i", data, at, 100000)
    out["damaged-points"] = bytes(data)

    w = Writer()
    w.s(HEADER)
    w.b += b"\xff" + struct.pack("<H", 0xFFFE) + b"\xff" + struct.pack("<H", 5000) + b"ab"
    out["damaged-string"] = bytes(w.b)

    c = cases()["records"]
    c["plates"] = [record(10 + k, "Plate-%d" % k, 11, loops=0, extra=0) for k in range(7)]
    out["damaged-plates"] = Writer().project(c)

    # A broken writer: the count says 1500 and all of those points follow.
    c = cases()["records"]
    c["parts"][1]["block"]["extraPointCount"] = 1500
    c["parts"][1]["extra"] = points(77, 1500)
    out["damaged-extra"] = Writer().project(c)
    return out


def narrow_file():
    """An 8-bit project name, as the reader must also accept."""
    c = cases()["empty"]
    w = Writer()
    w.s(HEADER)
    w.s8("Caf\xe9 Gear".encode("latin-1"))
    for _ in range(2):
        w.i(0)
    w.i(MARKER)
    w.i(0)
    w.i(c["values"]["activePart"])
    for key, t in TAIL:
        w.put(t, c["values"][key])
    return bytes(w.b)


def dump(prefix, v, out):
    if isinstance(v, dict):
        for k in v:
            dump(prefix + "." + k if prefix else k, v[k], out)
    elif isinstance(v, list):
        out.append("%s.count %d" % (prefix, len(v)))
        for k, e in enumerate(v):
            dump("%s.%d" % (prefix, k), e, out)
    elif isinstance(v, tuple):
        out.append("%s %s" % (prefix, " ".join(repr(float(c)) for c in v)))
    elif v is None:
        out.append("%s none" % prefix)
    elif isinstance(v, bool):
        out.append("%s %d" % (prefix, int(v)))
    else:
        out.append("%s %s" % (prefix, repr(v)))


def normalised(c):
    """What a read gives back: bools as 0/1, points as float tuples."""
    out = []
    dump("", c, out)
    return sorted(out)


def main(argv):
    if len(argv) == 3 and argv[1] == "write":
        folder = argv[2]
        files = {name: Writer().project(c) for name, c in cases().items()}
        files.update(damaged_files())
        files["narrow"] = narrow_file()
        for name, data in files.items():
            with open("%s/%s.tprj" % (folder, name), "wb") as f:
                f.write(data)
        return 0
    if len(argv) == 4 and argv[1] == "check":
        with open(argv[2], "rb") as f:
            data = f.read()
        try:
            got = normalised(Reader(data).project())
        except Damaged as e:
            print("damaged:", e)
            return 1
        want = normalised(cases()[argv[3]])
        for a, b in zip(got, want):
            if a != b:
                print("read  %s\nsaved %s" % (a, b))
                return 1
        if len(got) != len(want):
            print("field count %d, expected %d" % (len(got), len(want)))
            return 1
        print("ok")
        return 0
    if len(argv) == 3 and argv[1] == "dump":
        with open(argv[2], "rb") as f:
            data = f.read()
        try:
            lines = normalised(Reader(data).project())
        except Damaged as e:
            print("damaged:", e)
            return 1
        print("\n".join(lines))
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
