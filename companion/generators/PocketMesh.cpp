/*
 * Turns the samples into the classified cells that the tile templates are mapped onto. The order
 * is fixed: TriangulateSamples builds triangles and keeps those inside the region, MergeQuads
 * pairs them into near-square quads and compacts the list, MarkSharedEdges finds which edges have
 * a neighbour, and ClassifyCells turns those flags into a tile type and rotation. The stages share
 * cells and nodeIndex, whose nodes carry positions in cells, so the index must be refilled
 * whenever cells are moved.
 */
#include <cmath>

#include "companion/generators/DelaunayMesh.h"
#include "companion/generators/Pocket.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr int kMergePasses = 10;

// Angle at the first corner, in radians. Rounding can push the cosine slightly past 1, where acos
// has no result, hence the clamp. A side of zero length gives NaN, which the callers' negated
// comparisons reject.
double CornerAngle(const CellCorner& at, const CellCorner& p, const CellCorner& q)
{
    const double ux = p.x - at.x, uy = p.y - at.y;
    const double vx = q.x - at.x, vy = q.y - at.y;
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    return std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0));
}

double Length(const CellCorner& a, const CellCorner& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

CellEdge Edge(const CellCorner& a, const CellCorner& b)
{
    return CellEdge{a, b, 0};
}

}  // namespace

// The fourth corner and edge only repeat earlier ones as filler; EdgeCount keeps loops over a
// triangle's edges to three.
KnotCell KnotCell::Triangle(const CellCorner& a, const CellCorner& b, const CellCorner& c)
{
    KnotCell cell;
    cell.corners[0] = a;
    cell.corners[1] = b;
    cell.corners[2] = c;
    cell.corners[3] = c;
    cell.edges[0] = Edge(a, b);
    cell.edges[1] = Edge(b, c);
    cell.edges[2] = Edge(c, a);
    cell.edges[3] = Edge(c, a);
    return cell;
}

void KnotCell::Analyse()
{
    edgeLengths[0] = Length(corners[0], corners[1]);
    edgeLengths[1] = Length(corners[1], corners[2]);
    edgeLengths[2] = Length(corners[2], corners[0]);
    longestEdge = std::max({edgeLengths[0], edgeLengths[1], edgeLengths[2]});
    angles[0] = CornerAngle(corners[0], corners[1], corners[2]);
    angles[1] = CornerAngle(corners[1], corners[0], corners[2]);
    angles[2] = CornerAngle(corners[2], corners[0], corners[1]);
    analysed = true;
}

GLPoint KnotCell::Centroid() const
{
    const int n = quad ? 4 : 3;
    double x = 0.0, y = 0.0;
    for (int i = 0; i < n; ++i) {
        x += corners[i].x;
        y += corners[i].y;
    }
    return GLPoint(x / n, y / n);
}

// Looks at the first three corners only, so it is meant for triangles. Corners are compared
// exactly, which works because neighbouring triangles copy the same mesh vertices. On success each
// cell's sharedEdge is an index into its own edges.
bool KnotCell::FindSharedEdge(KnotCell& other)
{
    CellCorner found[2];
    int count = 0;
    for (int i = 0; i < 3 && count < 2; ++i)
        for (int k = 0; k < 3; ++k)
            if (other.corners[i].SameAs(corners[k])) {
                found[count++] = other.corners[i];
                break;
            }
    if (count < 2) return false;
    const CellEdge st = Edge(found[0], found[1]);
    for (int k = 0; k < 3; ++k)
        if (other.edges[k].SameAs(st)) {
            other.sharedEdge = k;
            break;
        }
    for (int k = 0; k < 3; ++k)
        if (edges[k].SameAs(st)) {
            sharedEdge = k;
            break;
        }
    return true;
}

// Only sets flags and never clears them, so results from several neighbours add up;
// MarkSharedEdges resets them first.
void KnotCell::MarkEdgesSharedWith(const KnotCell& other)
{
    for (int k = 0; k < EdgeCount(); ++k)
        for (int m = 0; m < other.EdgeCount(); ++m)
            if (edges[k].SameAs(other.edges[m])) edgeShared[k] = true;
}

void CPocket::TriangulateSamples()
{
    std::vector<GLPoint> points;
    points.reserve(samples.size());
    for (const BoundarySample& s : samples) points.push_back(s.point);
    cells.clear();
    if (points.size() < 3) return;
    DelaunayMesh mesh;
    mesh.Triangulate(points);
    auto corner = [](const MeshVertex& v) { return CellCorner{v.x, v.y, v.index}; };
    for (const MeshTriangle& t : mesh.triangles)
        cells.push_back(KnotCell::Triangle(corner(t.a), corner(t.b), corner(t.c)));

    const ClipperLib::Paths& polygons = clipBridge.paths;
    // A Delaunay mesh covers the convex hull, so triangles also appear outside the region and
    // across islands. The centroid decides: it must not lie outside path 0, nor inside or on the
    // edge of a later path. Without paths no cell is kept.
    std::erase_if(cells, [&](KnotCell& cell) {
        cell.centre = cell.Centroid();
        if (cell.mergedAway || polygons.empty()) return true;
        const ClipperLib::IntPoint p = CClipBridge::ToIntPoint(cell.centre);
        if (ClipperLib::PointInPolygon(p, polygons[0]) == 0) return true;
        for (size_t k = 1; k < polygons.size(); ++k)
            if (ClipperLib::PointInPolygon(p, polygons[k]) != 0) return true;
        return false;
    });
}

// Both cells must have been through FindSharedEdge with each other just before, as their
// sharedEdge values select the corners. On success a becomes the quad and b is only flagged; on
// failure both keep their shape.
bool CPocket::TryMergeTriangles(KnotCell& a, KnotCell& b)
{
    if (!a.analysed) a.Analyse();
    if (!b.analysed) b.Analyse();
    // Row e starts at one end of edge e and finishes at the other, with the opposite corner
    // between them. For shared edge 0 (corners 0 and 1) the order is 1, 2, 0, and kFar gives
    // corner 2 as the one off the edge.
    static constexpr int kFrom[3][3] = {{1, 2, 0}, {2, 0, 1}, {0, 1, 2}};
    static constexpr int kFar[3] = {2, 0, 1};
    const int* order = kFrom[std::clamp(a.sharedEdge, 0, 2)];
    const int xi = kFar[std::clamp(b.sharedEdge, 0, 2)];
    const CellCorner q[4] = {a.corners[order[0]], a.corners[order[1]], a.corners[order[2]],
                             b.corners[xi]};

    // The shared corners are q[0] and q[2]; q[1] is a's own, q[3] b's.
    auto bAngleAt = [&](const CellCorner& c) {
        for (int k = 0; k < 3; ++k)
            if (b.corners[k].SameAs(c)) return b.angles[k];
        return 0.0;
    };
    // At the two shared corners the quad's angle is the sum of both triangles' angles there.
    const double angle[4] = {a.angles[order[0]] + bAngleAt(q[0]), a.angles[order[1]],
                             a.angles[order[2]] + bAngleAt(q[2]), b.angles[xi]};
    double side[4];
    for (int k = 0; k < 4; ++k) {
        side[k] = Length(q[k], q[(k + 1) % 4]);
        if (!(side[k] >= 0.1)) return false;
    }
    // The score is 0 for a square and grows with each angle's deviation from a right angle and
    // each side's from the mean. A rhombus with angles of 80 and 100 degrees scores 4 * 10 / 90 =
    // 0.44.
    const double mean = (side[0] + side[1] + side[2] + side[3]) * 0.25;
    double score = 0.0;
    for (int k = 0; k < 4; ++k)
        score += std::fabs(angle[k] - kHalfPi) / kHalfPi + std::fabs(side[k] - mean) / mean;
    if (!(mergeTolerance > score)) return false;

    for (int k = 0; k < 4; ++k) a.corners[k] = q[k];
    for (int k = 0; k < 4; ++k) a.edges[k] = Edge(q[k], q[(k + 1) % 4]);
    a.level = (a.level + b.level) * 0.5;
    a.quad = true;
    // The absorbed cell stays in the list until MergeQuads compacts it, so the cell numbers held
    // by nodeIndex remain valid during the passes.
    b.mergedAway = true;
    return true;
}

void CPocket::MergeQuads()
{
    nodeIndex.RebuildIndex();
    for (size_t i = 0; i < cells.size(); ++i) {
        KnotCell& cell = cells[i];
        double level = 0.0;
        for (int k = 0; k < 3; ++k) {
            const int s = cell.corners[k].sample;
            level += s >= 0 && static_cast<size_t>(s) < samples.size()
                         ? samples[static_cast<size_t>(s)].source
                         : 0.0;
        }
        // The mean source of the corners: 1 when all three lie on the fill boundary, 1.33 when one
        // lies on ring 0 instead.
        cell.level = level / 3.0;
        nodeIndex.AddNode(cell.centre, static_cast<int>(i));
        cell.mergedAway = false;
    }

    for (int pass = 0; pass < kMergePasses; ++pass) {
        // Best shapes pair first, as the tolerance widens with each pass: with an offset of 0.1 it
        // runs from 0.05 to 0.5, so the 0.44 rhombus is accepted from pass 8 on.
        mergeTolerance = pass * cordSettings.symmetryOffset / 2.0 + 0.05;
        // The first pass starts only from triangles lying wholly on the boundary; from the second
        // on the limit is 101 or more. The partner's level is not tested.
        const double limit = 1.0 + 100.0 * pass;
        for (size_t v = 0; v < cells.size(); ++v) {
            KnotCell& cv = cells[v];
            if (cv.mergedAway || cv.quad || cv.level > limit) continue;
            for (const RefNode& hit : nodeIndex.FindNearest(cv.centre, 5)) {
                const int h = hit.contourIndex;
                if (h < 0 || static_cast<size_t>(h) >= cells.size() || static_cast<size_t>(h) == v)
                    continue;
                KnotCell& ch = cells[static_cast<size_t>(h)];
                // FindSharedEdge comes first because it sets the edge numbers that
                // TryMergeTriangles reads.
                if (ch.FindSharedEdge(cv) && !ch.mergedAway && !ch.quad &&
                    TryMergeTriangles(ch, cv))
                    break;
            }
        }
    }

    // Dropping cells shifts the positions of those after them, so the index is filled again with
    // positions in the kept list, which MarkSharedEdges relies on.
    nodeIndex.RebuildIndex();
    std::vector<KnotCell> kept;
    kept.reserve(cells.size());
    for (KnotCell& cell : cells) {
        const double a1 = CornerAngle(cell.corners[1], cell.corners[0], cell.corners[2]);
        const double a2 = CornerAngle(cell.corners[2], cell.corners[0], cell.corners[1]);
        const double a0 = CornerAngle(cell.corners[0], cell.corners[1], cell.corners[2]);
        // Drops slivers with an angle below about 20 or above about 166 degrees; the negated test
        // also catches NaN. In a quad, corners 0 to 2 are those of the triangle that absorbed the
        // other.
        for (double a : {a1, a2, a0})
            if (!(a >= 0.35 && a <= 2.9)) cell.mergedAway = true;
        if (cell.mergedAway) continue;
        if (cell.quad) cell.centre = cell.Centroid();
        nodeIndex.AddNode(cell.centre, static_cast<int>(kept.size()));
        kept.push_back(cell);
    }
    cells = std::move(kept);
}

void CPocket::MarkSharedEdges()
{
    for (size_t j = 0; j < cells.size(); ++j) {
        KnotCell& cell = cells[j];
        for (bool& f : cell.edgeShared) f = false;
        for (const RefNode& hit : nodeIndex.FindNearest(cell.centre, 12)) {
            const int h = hit.contourIndex;
            if (h < 0 || static_cast<size_t>(h) >= cells.size() || static_cast<size_t>(h) == j)
                continue;
            cell.MarkEdgesSharedWith(cells[static_cast<size_t>(h)]);
        }
    }
}

// Bit k of the mask stands for shared edge k, and the rotation turns the type's base mask onto it.
// A quad sharing edges 1 and 2 has mask 6, giving type 1 with rotation 1, the base being mask 3.
// Mask 0 gives type -1, which MapTiles skips.
void CPocket::ClassifyCells()
{
    // Type and rotation by the mask of shared edges.
    static constexpr int kQuad[16][2] = {{-1, 0}, {0, 0}, {0, 1}, {1, 0}, {0, 2}, {4, 0},
                                         {1, 1},  {2, 0}, {0, 3}, {1, 3}, {4, 1}, {2, 3},
                                         {1, 2},  {2, 2}, {2, 1}, {3, 0}};
    static constexpr int kTriangle[8][2] = {{-1, 0}, {5, 0}, {5, 1}, {6, 0},
                                            {5, 2},  {6, 2}, {6, 1}, {7, 0}};
    for (KnotCell& cell : cells) {
        int mask = 0;
        for (int k = 0; k < cell.EdgeCount(); ++k)
            if (cell.edgeShared[k]) mask |= 1 << k;
        const int* entry = cell.quad ? kQuad[mask] : kTriangle[mask];
        cell.tileType = entry[0];
        cell.rotation = entry[1];
    }
}
