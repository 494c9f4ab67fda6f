// Solids of revolution for bearings: lathe surfaces from cross-sections, spheres
// for balls and banded cylinders for rollers.
#include <cmath>

#include "main/view/MeshArrays.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"

using namespace tessarin::meshfields;
using tessarin::AddTriangle;
using tessarin::MeshLog;
using tessarin::MeshShowProgress;
using tessarin::NormalGrowth;
using tessarin::ReserveTotal;

namespace {

void AddEdge(CArray<MeshEdge>& edges, int a, int b)
{
    MeshEdge e;
    e.vertexA = a;
    e.vertexB = b;
    edges.Add(e);
}

}  // namespace

// Clears the three mesh arrays once and then lets BuildLatheMesh append one ring-shaped surface
// per contour, so several cross-sections end up in the same object.
void CMeshBuilder::BuildLatheMeshes(C3DObject* obj, int segments)
{
    Vertices(obj).RemoveAll();
    Indices(obj).RemoveAll();
    Edges(obj).RemoveAll();
    CPolylineList& contours = Holes(obj);
    // The first empty polyline ends the walk. The result of each call is ignored, so a contour
    // with one or two points is logged and skipped while the later ones are still built.
    for (int c = 0; contours.GetPolyline(c)->GetSize() > 0; ++c) BuildLatheMesh(obj, c, segments);
}

// Appends to whatever the object already holds; the caller does the clearing. Both early returns
// come before anything is added, so a rejected contour leaves the arrays as they were.
bool CMeshBuilder::BuildLatheMesh(C3DObject* obj, int contour, int segments)
{
    const CArray<GLPoint>& profile = *Holes(obj).GetPolyline(contour);
    const int n = profile.GetSize();
    if (n < 3) {
        MeshLog("No extrusion data in lathe object!");
        return false;
    }
    // A count below one stepped the angle backwards for ever.
    if (segments < 1) {
        MeshLog("Bad segment count in lathe object!");
        return false;
    }
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    // New vertices start here, so every index and edge below is offset by b to stay clear of
    // earlier contours.
    const int b = verts.GetSize();
    // These are totals including the present contents. The 1LL, 6LL and 4LL make the products
    // 64-bit before they can overflow an int. A 4-point profile with 8 segments adds 32 vertices,
    // 192 indices and 128 edges.
    ReserveTotal(verts, b + 1LL * segments * n);
    ReserveTotal(idx, idx.GetSize() + 6LL * segments * n);
    ReserveTotal(edges, edges.GetSize() + 4LL * segments * n);
    // Ring 0 is the profile itself, unturned, which is why the loop below starts at ring 1 with
    // angle d.
    for (const GLPoint& p : profile) verts.Add(p);
    const double d = 6.2831853076 / segments;
    double a = d;
    for (int ring = 1; ring < segments; ++ring, a += d) {
        const double ca = std::cos(a);
        const double sa = std::sin(a);
        for (const GLPoint& p : profile) {
            // Rotation about the z axis: at 90 degrees a point (r, 0, z) becomes (0, r, z).
            verts.Add(GLPoint(p.x * ca - p.y * sa, p.y * ca + p.x * sa, p.z, p.w));
        }
    }
    const int R = segments;
    for (int k = 0; k < R; ++k) {
        // The last ring joins back to ring 0, so the seam has no duplicate vertices.
        const int next = (k + 1) % R;
        for (int j = 0; j < n; ++j) {
            int c = b + k * n + j;
            // The profile is closed as well: its last point connects to its first.
            int c1 = b + k * n + (j + 1) % n;
            int cn = b + next * n + j;
            int c1n = b + next * n + (j + 1) % n;
            // Both triangles share the diagonal cn-c1 and run in the same direction. With b = 0, n
            // = 4, k = 0 and j = 0 they are (0, 4, 1) and (4, 5, 1).
            AddTriangle(idx, c, cn, c1);
            AddTriangle(idx, cn, c1n, c1);
            // The four sides are stored without the diagonal. Neighbouring quads store their
            // common side again, which the factor of 4 in the reserve accounts for.
            AddEdge(edges, c, cn);
            AddEdge(edges, c1, c1n);
            AddEdge(edges, c, c1);
            AddEdge(edges, cn, c1n);
        }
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

// Appends a closed cylinder along z, centred on offset, in the order top centre, top rim, one ring
// per band, bottom centre. Overwrites the scratch arrays m_Points1 and m_Ints1.
void CMeshBuilder::AppendCylinder(C3DObject* obj, double r, double w, int segments, int bands,
                                  const GLPoint& offset)
{
    // A count below one stepped the angle backwards for ever; the ring is counted.
    if (segments < 1) return;
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    m_Points1.RemoveAll();
    m_Ints1.RemoveAll();
    const double h = w * 0.5;
    m_Points1.Add(GLPoint(0, 0, h, 0));
    const double d = 6.2831853076 / segments;
    double a = 0.0;
    for (int i = 0; i < segments; ++i, a += d) {
        m_Points1.Add(GLPoint(r * std::cos(a), r * std::sin(a), h, 0));
    }
    const int M = segments;
    const int b = verts.GetSize();
    for (const GLPoint& p : m_Points1) verts.Add(p + offset);
    for (int i = 1; i <= M; ++i) {
        // The rim occupies b + 1 to b + M, so the last wedge must return to b + 1: with M = 8 it
        // is (b, b + 8, b + 1).
        AddTriangle(idx, b, b + i, i == M ? b + 1 : b + i + 1);
        AddEdge(edges, b, b + i);
    }
    // Without the centre, position i in the scratch ring matches vertex prev + i and ring + i in
    // the wall loop.
    m_Points1.RemoveAt(0);
    int prev = b + 1;
    if (bands > 0) {
        const double dz = w / bands;
        for (int k = 1; k <= bands; ++k) {
            const int ring = verts.GetSize();
            for (const GLPoint& p : m_Points1) {
                GLPoint q = p;
                // Each height is computed from the top, not from the previous ring. For w = 12 and
                // 3 bands the rings lie at 2, -2 and -6, the last one level with the bottom
                // centre.
                q.z = h - k * dz;
                verts.Add(q + offset);
            }
            for (int i = 0; i < M; ++i) {
                int i1 = (i + 1) % M;
                AddTriangle(idx, prev + i, ring + i, prev + i1);
                AddTriangle(idx, prev + i1, ring + i, ring + i1);
                AddEdge(edges, prev + i, ring + i);
                AddEdge(edges, prev + i1, ring + i1);
            }
            prev = ring;
        }
    }
    const int e = verts.GetSize();
    verts.Add(GLPoint(0, 0, -h, 0) + offset);
    for (int i = 0; i < M; ++i) {
        // The next rim point comes before the current one, the reverse of the top fan, so this cap
        // faces down.
        AddTriangle(idx, e, prev + (i + 1) % M, prev + i);
        AddEdge(edges, e, prev + i);
    }
}

// Appends a latitude and longitude grid with its poles on the y axis. Rows include both poles, and
// the last column repeats the position of the first, so 9 columns give 8 slices of 45 degrees.
void CMeshBuilder::AppendSphere(C3DObject* obj, double r, int rows, int columns,
                                const GLPoint& offset)
{
    // One row or column divided by zero: a sphere needs two of each.
    if (rows < 2 || columns < 2) return;
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    m_Points2.RemoveAll();
    m_Ints1.RemoveAll();
    const double du = 1.0 / (rows - 1);
    const double dv = 1.0 / (columns - 1);
    for (int i = 0; i < rows; ++i) {
        const double phi = i * 3.1415926538 * du;
        for (int j = 0; j < columns; ++j) {
            const double theta = j * 6.2831853076 * dv;
            m_Points2.Add(GLPoint(std::cos(theta) * std::sin(phi) * r,
                                  std::sin(phi - 1.5707963269) * r,
                                  std::sin(theta) * std::sin(phi) * r, 0));
        }
    }
    const int b = verts.GetSize();
    const int C = columns;
    const long long quads = static_cast<long long>(rows - 1) * (columns - 1);
    // Only the amounts to be added are passed here, unlike the totals given to ReserveTotal in
    // BuildLatheMesh.
    tessarin::ReserveMore(verts, static_cast<long long>(rows) * columns);
    tessarin::ReserveMore(idx, 6 * quads);
    tessarin::ReserveMore(edges, 3 * quads);
    for (int i = 0; i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            int p00 = i * C + j;
            int p01 = p00 + 1;
            int p10 = p00 + C;
            int p11 = p10 + 1;
            // These indices are local to the sphere and get b added when copied below, whereas the
            // edges get b at once. In each pole row one triangle of the pair has no area because
            // two of its corners coincide.
            AddTriangle(m_Ints1, p10, p01, p00);
            AddTriangle(m_Ints1, p10, p11, p01);
            AddEdge(edges, b + p00, b + p01);
            // This is the diagonal shared by the two triangles; the sides from p00 to p10 are not
            // stored, hence three edges per quad.
            AddEdge(edges, b + p01, b + p10);
            AddEdge(edges, b + p10, b + p11);
        }
    }
    for (const GLPoint& p : m_Points2) verts.Add(p + offset);
    for (int v : m_Ints1) idx.Add(v + b);
    m_Points2.RemoveAll();
    m_Ints1.RemoveAll();
    tessarin::NormalGrowth(verts);
    tessarin::NormalGrowth(idx);
    tessarin::NormalGrowth(edges);
}
