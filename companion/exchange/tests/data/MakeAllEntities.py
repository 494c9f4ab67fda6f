# Writes AllEntities.dxf, the import's fixture from an outside writer: every
# entity kind the import reads, a few it leaves out, on two layers, in
# millimetres. Run once by hand (or by CTest into the build tree):
#   /usr/bin/python3 MakeAllEntities.py AllEntities.dxf
import math
import sys

import ezdxf

doc = ezdxf.new("R2000")
doc.header["$INSUNITS"] = 4
doc.header["$MEASUREMENT"] = 1
doc.layers.add("Outline")
doc.layers.add("Holes")
block = doc.blocks.new(name="Peg")
block.add_line((0, 0), (4, 0))
block.add_circle((2, 2), 1)
msp = doc.modelspace()
msp.add_line((0, 0), (100, 0), dxfattribs={"layer": "Outline"})
msp.add_arc((50, 50), 10, 350, 10, dxfattribs={"layer": "Outline"})
msp.add_circle((20, 20), 5, dxfattribs={"layer": "Holes"})
msp.add_lwpolyline([(0, 60, 0, 0, 0), (40, 60, 0, 0, 1), (40, 70, 0, 0, 0), (0, 70, 0, 0, 1)],
                   format="xyseb", close=True, dxfattribs={"layer": "Outline"})
msp.add_open_spline([(0, 100), (10, 110), (20, 100), (30, 110)])
ring = [(80 + 10 * math.cos(2 * math.pi * i / 6), 100 + 10 * math.sin(2 * math.pi * i / 6), 0)
        for i in range(6)]
closed = msp.add_spline()
closed.set_closed(ring)
msp.add_blockref("Peg", (200, 0))
msp.add_blockref("Peg", (210, 0))
msp.add_text("left out", dxfattribs={"insert": (0, -20)})
msp.add_point((5, -5))
doc.saveas(sys.argv[1])
