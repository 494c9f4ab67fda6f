/*
 * Writes a small drawing stream field by field, so that a reader can be tested against older
 * record layouts and spoilt values. A test changes members of the spec and passes it to the
 * builder, which picks the layout of each record from the version numbers and returns the bytes.
 * One count can be named to be written far too large while the real items still follow it.
 */
#pragma once
// Hand-built document streams: older record versions, and any one count or
// value spoilt, for the reader's tests.
#include <cmath>
#include <string>

#include "companion/document/tests/StreamBytes.h"

namespace zarn_test {

// The defaults describe a readable minimum: one group, one layer and one contour with a single
// line from (0, 0) to (10, 0).
struct StreamSpec {
    int drawingVersion = 331;
    int groupVersion = 998;
    int contourVersion = 998;
    int elementVersion = 779;
    int groups = 1;
    int layers = 1;
    std::string layerClass = "CLayer";
    int layerSchema = 1;
    std::vector<int> memberships{0};
    int kind = 2;  // line
    std::vector<GLPoint> points{GLPoint(0, 0), GLPoint(10, 0)};
    GLPoint arcCentre;
    double sweep = 1.0;
    bool photo = false;
    int photoWidth = 2, photoHeight = 2, photoBytes = 1;
    std::vector<int> solidIndices{0, 1, 2};
    int solidVertices = 3;
    // The count to make larger than the stream: "groups", "links", "indices",
    // "vertices", "layers", "contours", "memberships", "elements", "nodes",
    // "boxes", "points", "ids", "extras".
    std::string huge;
};

// Replaces only the written number. The loops in the builder run over the real sizes, so the
// stream ends long before the claimed count is reached.
inline int CountOf(const StreamSpec& s, const char* name, int real)
{
    return s.huge == name ? 0x7FFFFFF0 : real;
}

inline std::vector<BYTE> BuildStream(const StreamSpec& s)
{
    Bytes b;
    b.Str("Zarn").Dbl(1.01).Int(0).Int(s.drawingVersion);
    // At 331 the count and the group records are written, at 332 the count alone, and from 333 on
    // neither.
    if (s.drawingVersion < 333) b.Int(CountOf(s, "groups", s.groups));
    if (s.drawingVersion < 332) {
        for (int g = 0; g < s.groups; ++g) {
            b.Int(s.groupVersion);
            // The two version tests overlap at 998, which carries both the links and the name.
            // Lower versions have no links, higher ones no name and photo.
            if (s.groupVersion >= 998) b.Int(CountOf(s, "links", 1)).Zeros(288);
            if (s.groupVersion <= 998) {
                b.Str("G" + std::to_string(g));
                if (s.photo) {
                    b.Int(1).Int(s.photoWidth).Int(s.photoHeight).Int(s.photoBytes).Zeros(4);
                } else {
                    b.Int(0);
                }
            }
            b.Int(0).Point(GLPoint()).Flag(false).Flag(true);
            b.Int(CountOf(s, "indices", static_cast<int>(s.solidIndices.size())));
            for (int i : s.solidIndices) b.Int(i);
            b.Int(999).Int(CountOf(s, "vertices", s.solidVertices));
            // The vertices run (0, 0), (1, 1), (2, 4), so no three of them lie on one line and the
            // default triangle has an area.
            for (int v = 0; v < s.solidVertices; ++v) b.Point(GLPoint(v, v * v, 0, 0));
            b.Zeros(2992);
        }
    }
    b.Int(CountOf(s, "layers", s.layers));
    for (int l = 0; l < s.layers; ++l) {
        // The class name and schema are spelt out for the first layer only; later layers refer
        // back to it with a fixed tag.
        if (l == 0) {
            b.Word(0xFFFF).Word(static_cast<std::uint16_t>(s.layerSchema));
            b.Word(static_cast<std::uint16_t>(s.layerClass.size()));
            for (char c : s.layerClass) b.Put(static_cast<BYTE>(c));
        } else {
            b.Word(0x8001);
        }
        b.Str("L" + std::to_string(l)).Flag(true).Int(0);
    }
    b.Int(CountOf(s, "contours", 1));
    b.Int(s.contourVersion);
    if (s.contourVersion < 999) {
        b.Int(CountOf(s, "memberships", static_cast<int>(s.memberships.size())));
        for (int m : s.memberships) b.Int(m);
    }
    b.Int(0).Int(CountOf(s, "elements", 1));
    // The element.
    b.Int(s.elementVersion).Int(s.kind);
    // Nodes come in from 779 on, but the ids below already from 778, so version 778 has ids
    // without nodes.
    if (s.elementVersion > 778) b.Int(CountOf(s, "nodes", 1)).Zeros(72);
    b.Zeros(64).Int(CountOf(s, "boxes", 1)).Zeros(64).Zeros(24);
    b.Int(CountOf(s, "points", static_cast<int>(s.points.size())));
    for (const GLPoint& p : s.points) b.Point(p).Zeros(8);
    Block arc(72);
    // The arc is a block of fixed size with its fields at byte offsets, and it is written for a
    // line as well.
    arc.At<std::int32_t>(0, 1).At(8, s.sweep).PointAt(16, s.arcCentre).At<BYTE>(48, 1);
    b.Raw(arc.b);
    if (s.elementVersion >= 778)
        b.Int(CountOf(s, "ids", 1)).Int(4).Int(CountOf(s, "extras", 2)).Int(7).Int(8);
    b.Int(0).Int(0);
    b.Int(1);  // selection
    return b.b;
}

}  // namespace zarn_test
