/*
 * Raises an object's flat outline, less its decoration and shaft holes, into a triangle mesh held
 * in the object's own vertex, index and edge arrays. The plain build is split into start,
 * tessellate and finish so that two objects can share the tessellation step; a collar percentage
 * leads to a longer build that gives way to the plain prism when its point pairings would not
 * hold. Vertices go in as blocks of known length and walls are joined by adding block offsets, so
 * point order must survive from the tessellator to the last wall.
 */
#include "main/view/MeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "main/view/MeshArrays.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"
#include "main/view/PolyTessellator.h"

using namespace tessarin::meshfields;
using tessarin::AddTriangle;
using tessarin::AppendRoom;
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

void LogObject(C3DObject* obj)
{
    MeshLog("Obj: %s, Verts: %u, Ind: %u, Edges: %u ", Name(obj).GetString(),
            static_cast<unsigned>(Vertices(obj).GetSize()),
            static_cast<unsigned>(Indices(obj).GetSize()),
            static_cast<unsigned>(Edges(obj).GetSize()));
}

void LogTess(C3DObject* obj)
{
    MeshLog(
        "Tess 1:  Verts: %u, Ind: %u, Edges: %u ", static_cast<unsigned>(Vertices(obj).GetSize()),
        static_cast<unsigned>(Indices(obj).GetSize()), static_cast<unsigned>(Edges(obj).GetSize()));
}

// The decoration holes, in order up to the first empty polyline, while the object
// is decorated; returns their number. Reading past the end appends an empty
// polyline, as callers expect.
int AddDecorationHoles(C3DObject* obj, CPolyTessellator& tess)
{
    CPolylineList& holes = Holes(obj);
    int i = 0;
    while (holes.GetPolyline(i)->GetSize() > 0 && Decorated(obj)) {
        tess.AddHole(*holes.GetPolyline(i));
        ++i;
    }
    return i;
}

// A line per hole added, each naming the size of the polyline after it.
void LogDecorationHoles(C3DObject* obj, int added)
{
    CPolylineList& holes = Holes(obj);
    // With two holes added this logs polylines 1 and 2, the last being the empty one that ended
    // AddDecorationHoles, so its size is 0.
    for (int i = 1; i <= added; ++i) {
        MeshLog("Holes %u, sz: %u ", static_cast<unsigned>(i),
                static_cast<unsigned>(holes.GetPolyline(i)->GetSize()));
    }
}

}  // namespace

CMeshBuilder::CMeshBuilder() = default;

CMeshBuilder::~CMeshBuilder() = default;

bool CMeshBuilder::BuildExtrusion(C3DObject* obj, bool quiet)
{
    if (CollarRadiusPct(obj) != 0.0) return BuildCollarExtrusion(obj);
    return BuildPlainExtrusion(obj, quiet);
}

// Both objects are set up, triangulated together, then finished in argument order. The start step
// logs nothing and hands its hole count on, which keeps the first object's log lines ahead of the
// second's.
bool CMeshBuilder::BuildExtrusionPair(C3DObject* first, C3DObject* second, bool quiet)
{
    // A collar, a missing outline or one object twice: one after the other.
    if (first == second || CollarRadiusPct(first) != 0.0 || CollarRadiusPct(second) != 0.0 ||
        Outline(first).GetSize() < 3 || Outline(second).GetSize() < 3) {
        const bool built = BuildExtrusion(first, quiet);
        return BuildExtrusion(second, quiet) && built;
    }
    CPolyTessellator tess[2];
    const int holes[2] = {StartPlainExtrusion(first, tess[0]),
                          StartPlainExtrusion(second, tess[1])};
    bool tessellated[2] = {false, false};
    CPolyTessellator::TessellateBoth(tess[0], tess[1], tessellated[0], tessellated[1]);
    const bool built = FinishPlainExtrusion(first, quiet, tess[0], tessellated[0], holes[0]);
    return FinishPlainExtrusion(second, quiet, tess[1], tessellated[1], holes[1]) && built;
}

bool CMeshBuilder::BuildPlainExtrusion(C3DObject* obj, bool quiet)
{
    // Too short an outline returns before anything is cleared, so the previous mesh stays. Quiet
    // mutes this message but not the tessellation error in FinishPlainExtrusion.
    if (Outline(obj).GetSize() < 3) {
        if (!quiet) MeshLog("No extrusion data in object!");
        return false;
    }
    CPolyTessellator tess;
    const int holes = StartPlainExtrusion(obj, tess);
    const bool tessellated = tess.Tessellate();
    return FinishPlainExtrusion(obj, quiet, tess, tessellated, holes);
}

// The cap's polygon, for an outline of at least three points; returns the number of
// decoration holes in it.
int CMeshBuilder::StartPlainExtrusion(C3DObject* obj, CPolyTessellator& tess)
{
    // The old mesh goes before tessellation, so a failed one leaves the object without vertices or
    // triangles.
    Indices(obj).RemoveAll();
    Vertices(obj).RemoveAll();
    tess.AddContour(Outline(obj));
    const int holes = AddDecorationHoles(obj, tess);
    tess.AddHole(ShaftHole(obj));
    return holes;
}

// The tessellated points become the top cap, a copy of them the bottom cap, and each contour edge
// a wall quad. A square cap with 4 vertices, 6 indices and 4 edges ends as 8 vertices, 2*6 + 6*4 =
// 36 indices and 4*4 = 16 edges.
bool CMeshBuilder::FinishPlainExtrusion(C3DObject* obj, bool quiet, CPolyTessellator& tess,
                                        bool tessellated, int holes)
{
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    LogDecorationHoles(obj, holes);
    if (!tessellated) {
        MeshLog("Extrusion Failed. tessellation error!");
        return false;
    }
    tess.GetVertices(verts);
    tess.GetIndices(idx);
    LogTess(obj);
    edges.RemoveAll();
    if (!tess.GetContourEdges(idx, edges)) BuildTriangleEdges(verts.GetSize(), idx, edges);

    const int n = verts.GetSize();
    const int t = idx.GetSize();
    const int e = edges.GetSize();
    ReserveTotal(verts, 2LL * n);
    ReserveTotal(idx, 2LL * t + 6LL * e);
    ReserveTotal(edges, 4LL * e);

    // Written through pointers into room made once: one Add per element cost
    // more than the rest of the prism on a large gear.
    const double h = Thickness(obj) * 0.5;
    {
        // Room is made before top is fetched, since growing the array can move its storage. Top
        // vertex i then pairs with bottom vertex i + n.
        GLPoint* bottom = AppendRoom(verts, static_cast<size_t>(n));
        GLPoint* top = verts.GetData();
        for (int i = 0; i < n; ++i) {
            bottom[i] = top[i];
            bottom[i].z = -h;
            top[i].z = h;
        }
    }
    {
        // One block takes the bottom cap and then the walls, with o running on from one to the
        // other. Reading a cap triangle last corner first turns it to face down: 0, 1, 2 with n =
        // 4 becomes 6, 5, 4.
        int* o = AppendRoom(idx, static_cast<size_t>(t) + 6 * static_cast<size_t>(e));
        const int* cap = idx.GetData();
        for (int k = 0; k < t; k += 3) {
            *o++ = cap[k + 2] + n;
            *o++ = cap[k + 1] + n;
            *o++ = cap[k] + n;
        }
        MeshEdge* lower = AppendRoom(edges, 3 * static_cast<size_t>(e));
        const MeshEdge* upper = edges.GetData();
        MeshEdge* walls = lower + e;
        for (int j = 0; j < e; ++j) {
            const MeshEdge& m = upper[j];
            lower[j] = MeshEdge{m.vertexA + n, m.vertexB + n, m.faceA, m.faceB};
        }
        // Both triangles face outward when the edge runs from a to b with the material on its
        // left. For a = 0, b = 1 and n = 4 they are 1, 4, 5 and 1, 0, 4.
        for (int j = 0; j < e; ++j) {
            const int a = upper[j].vertexA;
            const int b = upper[j].vertexB;
            const int wall[6] = {b, a + n, b + n, b, a, a + n};
            o = std::copy(wall, wall + 6, o);
            *walls++ = MeshEdge{a, a + n, 1, 1};
            *walls++ = MeshEdge{b, b + n, 1, 1};
        }
    }
    NormalGrowth(verts);
    NormalGrowth(idx);
    NormalGrowth(edges);
    if (!quiet) {
        LogObject(obj);
        MeshShowProgress(0, 0);
    }
    return true;
}

// Enters the outline twice, n points at +h and then n at -h, so i and i + n lie on one upright.
// The object is marked before the outline is checked, so a too short outline marks it as well.
void CMeshBuilder::BuildExtrusionNoCaps(C3DObject* obj)
{
    MarkForRebuild(obj);
    CArray<GLPoint>& outline = Outline(obj);
    if (outline.GetSize() < 3) {
        MeshLog("No extrusion data in object!");
        return;
    }
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    idx.RemoveAll();
    verts.RemoveAll();
    const int n = outline.GetSize();
    const double h = Thickness(obj) * 0.5;
    ReserveTotal(verts, 2LL * n);
    ReserveTotal(idx, 6LL * n);
    for (double z : {h, -h}) {
        for (int i = 0; i < n; ++i) {
            GLPoint p = outline[i];
            p.z = z;
            verts.Add(p);
        }
    }
    for (int k = 1; k <= n; ++k) {
        int a = k - 1;
        int b = k % n;
        AddTriangle(idx, a, b + n, a + n);
        AddTriangle(idx, b, b + n, a);
    }
    NormalGrowth(verts);
    NormalGrowth(idx);
    LogObject(obj);
}

// Builds in vertex blocks: the top face ending in the collar's base ring (from o), the raised rim
// (from k), the raised shaft ring (from s), then the bottom face (from g) ending in its own shaft
// ring (from h0). The joins below rely on this order, so a new block must not be slipped in
// between.
bool CMeshBuilder::BuildCollarExtrusion(C3DObject* obj)
{
    CArray<GLPoint>& outline = Outline(obj);
    CArray<GLPoint>& shaft = ShaftHole(obj);
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    if (outline.GetSize() < 3) {
        MeshLog("No extrusion data in object!");
        return false;
    }

    // The collar's point-by-point pairings need a counter-clockwise shaft hole of at
    // least three points and tessellations that add no points; otherwise the plain
    // prism is built instead.
    auto fallBack = [&]() {
        MeshLog("Collar skipped on %s. Plain extrusion built.", Name(obj).GetString());
        if (!idx.IsEmpty() || !verts.IsEmpty()) edges.RemoveAll();  // a collar half built
        idx.RemoveAll();
        verts.RemoveAll();
        return BuildPlainExtrusion(obj, false);
    };
    {
        CPolyTessellator check;
        if (shaft.GetSize() < 3 || check.IsClockwise(shaft)) return fallBack();
    }

    const int n = shaft.GetSize();
    const double t = Thickness(obj);
    // Both settings are percentages: a root radius of 20 at 50 gives r = 10, and a thickness of 10
    // at 20 gives c = 2.
    const double r = RootRadius(obj) * CollarRadiusPct(obj) / 100.0;
    const double c = CollarWidthPct(obj) * t / 100.0;
    idx.RemoveAll();
    verts.RemoveAll();
    edges.RemoveAll();

    // A: top face ring around the collar.
    m_Points1.RemoveAll();
    {
        CPolyTessellator tess;
        tess.AddContour(outline);
        LogDecorationHoles(obj, AddDecorationHoles(obj, tess));
        // The ring has twice as many steps per turn as the shaft has points, but starts short of a
        // full turn, so M is counted afterwards: n = 10 gives a step of 0.314 and 18 points.
        const double step = 6.2831853076 / (2.0 * n);
        for (double a = 5.49778714415; a >= 0.0; a -= step) {
            m_Points1.Add(GLPoint(r * std::cos(a), r * std::sin(a), 0.0, 0.0));
        }
        tess.AddHole(m_Points1);
        if (!tess.Tessellate()) {
            MeshLog("Extrusion Failed. tessellation error!");
            idx.RemoveAll();
            verts.RemoveAll();
            return false;
        }
        tess.GetVertices(verts);
        tess.GetIndices(idx);
        // Equal counts mean no point was inserted, so the ring, added last, is the final M
        // vertices and starts at o.
        if (verts.GetSize() != tess.GetInputCount()) return fallBack();
        LogTess(obj);
    }
    const int M = m_Points1.GetSize();
    const int o = verts.GetSize() - M;
    m_Points1.RemoveAll();

    // Collar rim, raised by the collar height.
    for (int i = 0; i < M; ++i) {
        GLPoint p = verts[o + i];
        p.z += c;
        verts.Add(p);
        m_Points1.Add(p);
        AddEdge(edges, o + i, o + M + i, 0, 0);
    }
    const int k = verts.GetSize() - M;
    const double zc = verts[k].z;

    // B: collar top, read in the order passed (its vertex j is vertex k + j).
    {
        CPolyTessellator tess;
        tess.AddContour(m_Points1);
        m_Points1.RemoveAll();
        for (int i = 0; i < n; ++i) {
            GLPoint p = shaft[i];
            p.z = zc;
            verts.Add(p);
            m_Points1.Add(p);
        }
        tess.AddHole(m_Points1);
        if (!tess.Tessellate()) {
            MeshLog("Extrusion Failed. tessellation error!");
            idx.RemoveAll();
            verts.RemoveAll();
            return false;
        }
        // An inserted point would upset the numbering, and v + k would no longer be the vertex
        // meant.
        if (tess.CreatedCrossings()) return fallBack();
        tess.GetIndices(m_Ints1);
        LogTess(obj);
        for (int v : m_Ints1) idx.Add(v + k);
    }

    // Collar wall.
    for (int i = 0; i < M; ++i) {
        int b = o + i;
        int b1 = o + (i + 1) % M;
        int u = b + M;
        int u1 = b1 + M;
        AddTriangle(idx, u, b, b1);
        AddTriangle(idx, u, b1, u1);
        AddEdge(edges, b, b1, 0, 0);
        AddEdge(edges, u, u1, 0, 0);
        AddEdge(edges, b, u, 0, 0);
        AddEdge(edges, b1, u1, 0, 0);
    }
    // So far the collar's base ring lies at 0. The lift has to come before the bottom face, which
    // goes in at its final height: with t = 10 and c = 2 the ring ends at 5, the collar's top at 7
    // and the bottom at -5.
    for (GLPoint& p : verts) p.z += t * 0.5;
    const int s = verts.GetSize() - n;

    // C: bottom face with the shaft hole.
    {
        CPolyTessellator tess;
        tess.AddContour(outline);
        LogDecorationHoles(obj, AddDecorationHoles(obj, tess));
        tess.AddHole(shaft);
        if (!tess.Tessellate()) {
            MeshLog("Extrusion Failed. tessellation error!");
            idx.RemoveAll();
            verts.RemoveAll();
            return false;
        }
        tess.GetVertices(m_Points2);
        tess.GetIndices(m_Ints1);
        // The bottom face must keep its numbering too: outline and decoration points pair with the
        // top face by equal index, and the shaft points are taken as the last n.
        if (m_Points2.GetSize() != tess.GetInputCount()) return fallBack();
        LogTess(obj);
    }
    BuildTriangleEdges(m_Points2.GetSize(), m_Ints1, m_Edges1);

    const int g = verts.GetSize();
    for (const GLPoint& q : m_Points2) {
        GLPoint p = q;
        p.z = -t * 0.5;
        verts.Add(p);
    }
    for (int j = 0; j + 2 < m_Ints1.GetSize(); j += 3) {
        AddTriangle(idx, m_Ints1[j + 1] + g, m_Ints1[j] + g, m_Ints1[j + 2] + g);
    }
    const int p = m_Points2.GetSize() - n;
    for (const MeshEdge& e : m_Edges1) {
        int a = e.vertexA;
        int b = e.vertexB;
        // Edges from p on belong to the shaft hole, whose wall runs up to the collar's top instead
        // of the top face and is built separately below.
        if (a >= p) continue;
        AddTriangle(idx, a, g + a, b);
        AddTriangle(idx, b, g + a, g + b);
        AddEdge(edges, a, b, e.faceA, e.faceB);
        AddEdge(edges, a, g + a, e.faceA, e.faceB);
        AddEdge(edges, g + a, g + b, e.faceA, e.faceB);
        AddEdge(edges, g + b, b, e.faceA, e.faceB);
    }
    // The bore wall joins the bottom shaft ring at h0 to the raised one at s. Both hold the
    // shaft's points in the same order, so equal i lie on one upright.
    const int h0 = verts.GetSize() - n;
    for (int i = 0; i < n; ++i) {
        int i1 = (i + 1) % n;
        int T = s + i;
        int T1 = s + i1;
        int U = h0 + i;
        int U1 = h0 + i1;
        AddTriangle(idx, U, T, T1);
        AddTriangle(idx, U, T1, U1);
        AddEdge(edges, T, T1, 0, 0);
        AddEdge(edges, U, U1, 0, 0);
        AddEdge(edges, T, U, 0, 0);
    }
    LogObject(obj);
    MeshShowProgress(0, 0);
    return true;
}
