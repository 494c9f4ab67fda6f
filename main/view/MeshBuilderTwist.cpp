// Twisted extrusions of round gears: helical, knuckle and herringbone bodies made as
// a stack of layers, each the outline turned by the twist of its height.
#include <cmath>

#include "main/view/MeshArrays.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"
#include "main/view/PolyTessellator.h"

using namespace tessarin::meshfields;
using tessarin::AddTriangle;
using tessarin::MeshLog;
using tessarin::MeshShowProgress;
using tessarin::NormalGrowth;
using tessarin::ReserveTotal;

namespace {

void AddEdge(CArray<MeshEdge>& edges, int a, int b, int fa, int fb)
{
    MeshEdge e;
    e.vertexA = a;
    e.vertexB = b;
    e.faceA = fa;
    e.faceB = fb;
    edges.Add(e);
}

// The outline goes in first so that its points lead the vertex list. Both caps use this function,
// which keeps their input order equal, as the index mapping of the bottom cap requires.
void AddCapContours(C3DObject* obj, CPolyTessellator& tess, const CArray<GLPoint>& outline)
{
    tess.AddContour(outline);
    CPolylineList& holes = Holes(obj);
    // Holes are read up to the first empty polyline and only for decorated objects; the shaft hole
    // is passed in either case.
    for (int i = 0; holes.GetPolyline(i)->GetSize() > 0 && Decorated(obj); ++i) {
        tess.AddHole(*holes.GetPolyline(i));
    }
    tess.AddHole(ShaftHole(obj));
}

// Rotates about z and then scales the distance from the origin: (1, 0) at 90 degrees with scale 2
// gives (0, 2). The distance includes p.z, so points should lie in the z = 0 plane; callers set
// the final height afterwards.
GLPoint Turned(const GLPoint& p, double angle, double scale)
{
    double c = std::cos(angle);
    double s = std::sin(angle);
    double x = p.x * c - p.y * s;
    double y = p.y * c + p.x * s;
    double theta = std::atan2(y, x);
    double dist = std::sqrt(x * x + y * y + p.z * p.z) * scale;
    return GLPoint(dist * std::cos(theta), dist * std::sin(theta), p.z, 0.0);
}

// A thickness and slice that make a finite, downward stack of layers.
bool ValidLayers(double t, double slice)
{
    return std::isfinite(t) && t > 0.0 && std::isfinite(slice) && slice > 0.0;
}

}  // namespace

// Returns the turn in radians at height z, measured from the middle of the gear, where it is zero.
// Hand only flips the sign, and unlisted kinds are not twisted.
double CMeshBuilder::TwistAngle(C3DObject* obj, double z)
{
    const double t = Thickness(obj);
    const double R = PitchRadius(obj);
    const double sign = RightHand(obj) ? -1.0 : 1.0;
    switch (GearKind(obj)) {
        case 1:
            // Thickness and the full turn cancel out, leaving z * tan(helix) / R. For z = 10, 20
            // degrees and R = 50 that is about 0.073 radians.
            return sign * (z / t) *
                   (std::tan(HelixAngle(obj)) * t / (6.2831853076 * R) * 6.2831853076);
        case 2: {
            double A = 1.5 * t;
            if (A == 0.0) return 0.0;
            // The tooth follows a circular arc of radius A, so both halves turn the same way.
            // Heights stay within half the thickness, which keeps z / A within a third and asin in
            // its domain.
            return sign * std::atan((A - A * std::cos(std::asin(z / A))) / R);
        }
        case 3:
            // The absolute value mirrors the helix about the middle, which forms the V of the
            // teeth.
            return sign * std::fabs(z * std::tan(HelixAngle(obj)) / R);
        default:
            return 0.0;
    }
}

GLPoint CMeshBuilder::TwistOutlinePoint(C3DObject* obj, int i, double angle, double scale)
{
    CArray<GLPoint>& outline = Outline(obj);
    // Wraps once only, so i must be below twice the outline size.
    if (i >= outline.GetSize()) i -= outline.GetSize();
    return Turned(outline[i], angle, scale);
}

// Same as TwistOutlinePoint but reads m_Points1, which BuildToolBody must fill with its section
// beforehand.
GLPoint CMeshBuilder::TwistScratchPoint(int i, double angle, double scale)
{
    if (i >= m_Points1.GetSize()) i -= m_Points1.GetSize();
    return Turned(m_Points1[i], angle, scale);
}

// Tessellates the turned top cap, repeats its vertices layer by layer down to the bottom, builds
// walls along the cap's edges and closes the underside with a second tessellation. Layer k starts
// at vertex k * V, and the steps below depend on that layout.
bool CMeshBuilder::BuildTwistedExtrusion(C3DObject* obj)
{
    CArray<GLPoint>& outline = Outline(obj);
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    m_Points1.RemoveAll();
    if (outline.GetSize() < 3) {
        MeshLog("No Contour Data in object!");
        idx.RemoveAll();
        verts.RemoveAll();
        return false;
    }
    const double t = Thickness(obj);
    const double slice = Metric(obj) ? g_SliceMM : g_SliceInch;
    // A negative slice made the layers climb for ever; a zero thickness made none.
    if (!ValidLayers(t, slice)) {
        MeshLog("Twist Failed. Bad thickness or slice setting in object %s!",
                Name(obj).GetString());
        idx.RemoveAll();
        verts.RemoveAll();
        return false;
    }
    double q = t / slice;
    // The count stays fractional; the step derived from it is limited again below, to 40 layers.
    // For t = 10 and slice = 0.1, q drops from 100 to 50, d becomes 0.2 and is then raised to
    // 0.25.
    if (q > 50) q = 50;
    {
        CPolyTessellator orient;
        if (!orient.IsClockwise(outline)) orient.AssignReversed(outline);
    }
    const double half = t * 0.5;
    const int n = outline.GetSize();

    const double aTop = TwistAngle(obj, half);
    for (int i = 0; i < n; ++i) m_Points1.Add(TwistOutlinePoint(obj, i, aTop, 1.0));
    {
        CPolyTessellator tess;
        AddCapContours(obj, tess, m_Points1);
        if (!tess.Tessellate()) {
            MeshLog("Failed tessellation!");
            idx.RemoveAll();
            verts.RemoveAll();
            return false;
        }
        tess.GetVertices(verts);
        tess.GetIndices(idx);
    }
    const int V = verts.GetSize();
    edges.RemoveAll();
    // The first E entries of edges belong to the top cap. Later edges are added behind them, so
    // the loops over E still read only these.
    const int E = BuildTriangleEdges(V, idx, edges);
    m_Edges1.RemoveAll();
    for (GLPoint& p : verts) p.z = half;

    double d = t / q;
    if (half / d > 20) d = half / 20;
    double z = half - d;
    // A slice thicker than the gear would overshoot, so the single layer is put exactly on the
    // bottom.
    if (z < -half) z = -half;
    {
        const long long layers = static_cast<long long>(std::ceil(t / d)) + 2;
        const long long T = idx.GetSize();
        ReserveTotal(verts, (layers + 2) * V);
        ReserveTotal(idx, 2 * T + 6LL * E * layers);
        ReserveTotal(edges, 2LL * E * (layers + 1));
    }
    int L = 0;
    while (z >= -half) {
        const double a = TwistAngle(obj, z);
        for (int i = 0; i < n; ++i) {
            GLPoint p = TwistOutlinePoint(obj, i, a, 1.0);
            p.z = z;
            verts.Add(p);
        }
        // Vertices after the outline, such as those of the holes, are copied from the top without
        // any turn, so bores run straight through the twisted body.
        for (int i = n; i < V; ++i) {
            GLPoint p = verts[i];
            p.z = z;
            verts.Add(p);
        }
        ++L;
        // The clamp assigns -half itself, which makes this exact comparison reliable and leaves z
        // at the bottom for the second cap. With t = 10 and d = 3 the layers lie at 2, -1, -4 and
        // -5.
        if (z == -half) break;
        z -= d;
        if (z < -half) z = -half;
    }

    for (int j = 0; j < E; ++j) {
        // Both ends are copied out because AddEdge below may move the array.
        const int a = edges[j].vertexA;
        const int b = edges[j].vertexB;
        for (int k = 0; k < L; ++k) {
            // With V = 100, k = 2 and an edge (3, 4), the wall quad joins 203 and 204 to 303 and
            // 304.
            int A = a + k * V;
            int B = b + k * V;
            AddTriangle(idx, A + V, B, A);
            AddTriangle(idx, A + V, B + V, B);
            AddEdge(edges, A, A + V, 0, 0);
            AddEdge(edges, B, B + V, 0, 0);
        }
    }

    const double aBot = TwistAngle(obj, z);
    m_Points1.RemoveAll();
    for (int i = 0; i < n; ++i) m_Points1.Add(TwistOutlinePoint(obj, i, aBot, 1.0));
    {
        CPolyTessellator tess;
        AddCapContours(obj, tess, m_Points1);
        // Has to be read after the contours are added: it separates input points from those the
        // tessellator creates.
        const int P = tess.GetInputCount();
        m_Ints1.RemoveAll();
        if (tess.Tessellate()) {
            // Contour points reuse the last layer; points the tessellator added here
            // go after everything built so far.
            const int base = verts.GetSize();
            tess.GetVertices(m_Points2);
            for (int i = P; i < m_Points2.GetSize(); ++i) {
                GLPoint p = m_Points2[i];
                p.z = z;
                verts.Add(p);
            }
            tess.GetIndices(m_Ints1);
            // With V = 100, L = 4 and P = 98, index 5 maps to 405 in the last layer, while index
            // 99 is a new point and maps to base + 1 = 501.
            auto at = [&](int i) { return i < P ? i + L * V : base + (i - P); };
            for (int j = 0; j + 2 < m_Ints1.GetSize(); j += 3) {
                // Swapping the last two corners makes the bottom cap face down.
                AddTriangle(idx, at(m_Ints1[j]), at(m_Ints1[j + 2]), at(m_Ints1[j + 1]));
            }
        }
    }
    for (int j = 0; j < E; ++j) {
        // Taken by value since the array grows in this loop. The copy puts the top cap's edges on
        // the last layer and keeps their face numbers.
        MeshEdge m = edges[j];
        AddEdge(edges, m.vertexA + L * V, m.vertexB + L * V, m.faceA, m.faceB);
    }
    NormalGrowth(verts);
    NormalGrowth(idx);
    NormalGrowth(edges);
    MeshLog("Obj: %s, Verts: %u, Ind: %u, Edges: %u ", Name(obj).GetString(),
            static_cast<unsigned>(verts.GetSize()), static_cast<unsigned>(idx.GetSize()),
            static_cast<unsigned>(edges.GetSize()));
    MeshShowProgress(0, 0);
    return true;
}

// Quick variant that makes only the twisted outer wall from the outline, with a fixed step of a
// tenth of the thickness and neither caps nor holes.
void CMeshBuilder::BuildTwistedExtrusionNoCaps(C3DObject* obj)
{
    MarkForRebuild(obj);
    CArray<GLPoint>& outline = Outline(obj);
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    verts.RemoveAll();
    m_Points1.RemoveAll();
    if (outline.GetSize() < 3) {
        MeshLog("No Contour Data in object!");
        idx.RemoveAll();
        verts.RemoveAll();
        return;
    }
    const double t = Thickness(obj);
    // A zero thickness gave a zero step and the layer loop never ended.
    if (!std::isfinite(t) || !(t / 10 > 0.0)) {
        MeshLog("Twist Failed. Bad thickness in object %s!", Name(obj).GetString());
        idx.RemoveAll();
        return;
    }
    idx.RemoveAll();
    const int n = outline.GetSize();
    const double d = t / 10;
    double z = t * 0.5;
    ReserveTotal(verts, 12LL * n);
    ReserveTotal(idx, 6LL * 11 * n);
    int L = 0;
    // For t = 10 the rings run from 5 down to -5, 11 in all. L counts the rings really made, so
    // the stitching stays right if rounding drops the last one.
    while (z >= -t * 0.5) {
        const double a = TwistAngle(obj, z);
        for (int i = 0; i < n; ++i) {
            GLPoint p = TwistOutlinePoint(obj, i, a, 1.0);
            p.z = z;
            verts.Add(p);
        }
        z -= d;
        ++L;
    }
    // Stops one ring early because each quad reaches down to ring k + 1.
    for (int k = 0; k + 1 < L; ++k) {
        for (int i = 0; i < n; ++i) {
            int c = k * n + i;
            int c1 = k * n + (i + 1) % n;
            AddTriangle(idx, c, c1, c + n);
            AddTriangle(idx, c1, c1 + n, c + n);
        }
    }
    NormalGrowth(verts);
    NormalGrowth(idx);
    MeshLog("Obj: %s, Verts: %u, Ind: %u, Edges: %u ", Name(obj).GetString(),
            static_cast<unsigned>(verts.GetSize()), static_cast<unsigned>(idx.GetSize()),
            static_cast<unsigned>(Edges(obj).GetSize()));
}
