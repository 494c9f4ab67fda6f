# A small face whose "A" the font cannot deliver: its glyph record claims
# more contours than its bytes hold. Written from the DejaVu Sans subset of
# the fuzz seeds: python3 MakeBrokenGlyph.py seed.ttf BrokenGlyph.ttf
import struct
import sys

from fontTools.ttLib import TTFont

source, target = sys.argv[1], sys.argv[2]
font = TTFont(source)
order = font.getGlyphOrder()
index = order.index(font.getBestCmap()[ord('A')])
font.save(target)
data = bytearray(open(target, 'rb').read())
# Table directory: find glyf and loca.
num = struct.unpack('>H', data[4:6])[0]
tables = {}
for i in range(num):
    tag, _, offset, length = struct.unpack('>4sIII', data[12 + 16 * i:28 + 16 * i])
    tables[tag.decode()] = (offset, length)
long_loca = font['head'].indexToLocFormat == 1
loca_off = tables['loca'][0]
if long_loca:
    start = struct.unpack('>I', data[loca_off + 4 * index:loca_off + 4 * index + 4])[0]
else:
    start = 2 * struct.unpack('>H', data[loca_off + 2 * index:loca_off + 2 * index + 2])[0]
glyf_off = tables['glyf'][0]
struct.pack_into('>h', data, glyf_off + start, 30000)
open(target, 'wb').write(bytes(data))
