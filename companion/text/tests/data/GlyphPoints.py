# The outline of one character as fontTools reads it from the font file,
# scaled to font units and written the way the text tool's glyph converter
# hands it back: "M x y" for a polygon's start, "L x y ..." for a line run,
# "C x y x y x y x y" for a cubic, quadratic runs raised to cubics with the
# implied on-curve points between their controls. Arithmetic in single
# precision, as the converter's.
import struct
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def lerp(a, b, t):
    return (f32(a[0] + f32(f32(b[0] - a[0]) * t)), f32(a[1] + f32(f32(b[1] - a[1]) * t)))


def main():
    path, code, scale = sys.argv[1], int(sys.argv[2]), float(sys.argv[3])
    font = TTFont(path)
    name = font.getBestCmap().get(code)
    glyphs = font.getGlyphSet()
    pen = RecordingPen()
    glyphs[name].draw(pen)
    pt = lambda p: (f32(p[0] * scale), f32(p[1] * scale))
    two_thirds = f32(0.6666667)
    out = []
    start = cur = None
    for op, args in pen.value:
        if op == 'moveTo':
            start = cur = pt(args[0])
            out.append(['M', start])
        elif op == 'lineTo':
            p = pt(args[0])
            if out[-1][0] == 'L':
                out[-1].append(p)
            else:
                out.append(['L', p])
            cur = p
        elif op == 'curveTo':
            c1, c2, e = (pt(a) for a in args)
            out.append(['C', cur, c1, c2, e])
            cur = e
        elif op == 'qCurveTo':
            b = [pt(a) for a in args]
            if b[-1] is None:
                b = b[:-1] + [start]
            i, n = 0, len(b)
            while i < n:
                q = b[i]
                i += 1
                if i == n - 1:
                    e = b[i]
                    i += 1
                else:
                    e = (f32(f32(b[i - 1][0] + b[i][0]) * 0.5), f32(f32(b[i - 1][1] + b[i][1]) * 0.5))
                out.append(['C', cur, lerp(cur, q, two_thirds), lerp(e, q, two_thirds), e])
                cur = e
        elif op in ('closePath', 'endPath'):
            # The line back to the start is implied.
            if out and out[-1][0] == 'L' and out[-1][-1] == start:
                out[-1].pop()
                if len(out[-1]) == 1:
                    out.pop()
    for seg in out:
        print(seg[0], ' '.join('%.9g %.9g' % p for p in seg[1:]))


main()
