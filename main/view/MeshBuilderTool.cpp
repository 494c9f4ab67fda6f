// CNC tool shapes: the fluted tool body, the slitting saw, the smooth cutter of the
// cut simulation and the flat tip disc of the depth mapper.
#include <algorithm>
#include <cmath>

#include "main/view/MeshArrays.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"
#include "main/view/PolyTessellator.h"

using namespace tessarin::meshfields;
using tessarin::MeshLog;

using tessarin::AddTriangle;

namespace {

void AddEdge(CArray<MeshEdge>& edges, int a, int b)
{
    MeshEdge e;
    e.vertexA = a;
    e.vertexB = b;
    edges.Add(e);
}

// Sets the final axis, replacing the one the builders store at their start, so it must run last
// and only on success.
void FinishTool(C3DObject* obj, const GLPoint& axis, int material)
{
    Axis(obj) = axis;
    SetMaterialIndex(obj, material);
    SetWireframe(obj, false);
}

// A taper of 90 degrees or more has no V flank (its ring scale grew without
// bound), and a flute length whose twentieth is zero never reaches the top.
bool ValidToolSizes(double diameter, double taper, double fluteLength, double bottomFlat,
                    double cornerRadius)
{
    // NaN has to be caught here, since it would pass all the range comparisons below.
    for (double v : {diameter, taper, fluteLength, bottomFlat, cornerRadius}) {
        if (!std::isfinite(v)) return false;
    }
    if (taper < 0.0 || taper >= 90.0) return false;
    if (diameter < 0.0 || bottomFlat < 0.0 || cornerRadius < 0.0 || fluteLength < 0.0) {
        return false;
    }
    // A length of exactly zero is accepted because the flank loop in BuildToolBody then adds no
    // rings.
    return fluteLength == 0.0 || fluteLength / 20 > 0.0;
}

}  // namespace

// Type 3 goes to the saw builder with the flute length serving as disc thickness; taper, bottom
// flat and corner radius are not used for it.
bool CMeshBuilder::BuildToolMesh(C3DObject* obj, double diameter, double taper, double fluteLength,
                                 double bottomFlat, double cornerRadius)
{
    if (TypeCode(obj) == 3) return BuildSawMesh(obj, diameter, fluteLength);
    return BuildToolBody(obj, diameter, taper, fluteLength, bottomFlat, cornerRadius, true);
}

// Builds a flat tip cap, then rings for the rounded corner and the flank, and finally stitches
// neighbouring rings together. With turned set, the section twists with height; BuildCutterMesh
// passes false for a straight body. The far end stays open.
bool CMeshBuilder::BuildToolBody(C3DObject* obj, double diameter, double taper, double fluteLength,
                                 double bottomFlat, double cornerRadius, bool turned)
{
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    // Clearing precedes all the checks, so a rejected tool leaves an empty mesh and not the
    // previous one.
    idx.RemoveAll();
    verts.RemoveAll();
    edges.RemoveAll();
    CArray<GLPoint>& section = *Holes(obj).GetPolyline(0);
    if (section.IsEmpty()) return false;
    if (turned) Axis(obj) = GLPoint(0, 0, 1, 0);
    if (section.GetSize() < 3) {
        MeshLog("No Tool outline in object!");
        return false;
    }
    if (!ValidToolSizes(diameter, taper, fluteLength, bottomFlat, cornerRadius)) {
        MeshLog("Bad tool sizes in object %s!", Name(obj).GetString());
        return false;
    }
    {
        CPolyTessellator orient;
        // The object's own section is reversed in place when needed, because the winding of the
        // stitched triangles follows from its direction.
        if (!orient.IsClockwise(section)) orient.AssignReversed(section);
    }
    double s0 = bottomFlat;
    // A scale of zero would put every cap point on the origin and leave nothing to tessellate, so
    // a tiny flat stands in for it.
    if (s0 == 0.0) s0 = g_bMetric ? 0.05 : (turned ? 0.01 : 0.001);
    const int n = section.GetSize();
    m_Points1.RemoveAll();
    m_Points1.Append(section);

    m_Points2.RemoveAll();
    for (const GLPoint& p : section) m_Points2.Add(GLPoint(p.x * s0, p.y * s0, p.z * s0, 0));
    {
        CPolyTessellator tess;
        tess.AddContour(m_Points2);
        if (!tess.Tessellate()) {
            MeshLog("Failed tessellation!");
            idx.RemoveAll();
            verts.RemoveAll();
            return false;
        }
        tess.GetVertices(verts);
        tess.GetIndices(idx);
    }
    for (GLPoint& p : verts) p.z = 0.0;
    // The tessellator may add points, so the cap can hold more than n vertices. The stitching
    // relies on the section points coming first and in order.
    const int capSize = verts.GetSize();

    // The flutes make one full turn per inch of height: in metric, z = 6.35 gives 90 degrees.
    const double perTurn = g_bMetric ? 25.4 : 1.0;
    int rings = 0;
    auto addRing = [&](double z, double s) {
        const double turn = turned ? (z / perTurn) * 6.2831853076 : 0.0;
        for (int i = 0; i < n; ++i) {
            // Rings are scaled from the unscaled section in m_Points1, so s is an absolute factor
            // and does not build on the previous ring.
            GLPoint p = TwistScratchPoint(i, turn, s);
            p.z = z;
            verts.Add(p);
        }
        ++rings;
    };

    const double flank = 1.5707963269 - taper * 3.1415926538 / 180;
    const double phiEnd = taper == 0.0 ? 1.5707963269 : flank;
    double z = 0.0;
    double s = s0;
    if (cornerRadius > 0 && phiEnd > 0.01) {
        // Follows the corner arc in steps of a twentieth of its angle, at most 20 rings. Starting
        // at 0.01 avoids a ring that coincides with the cap. Width is limited to the diameter, and
        // z and s carry over to the flank below.
        for (double phi = 0.01; phi < phiEnd; phi += phiEnd / 20) {
            s = std::min(2 * cornerRadius * std::sin(phi) + s0, diameter);
            z = cornerRadius - cornerRadius * std::cos(phi);
            addRing(z, s);
        }
    }
    const double step = fluteLength / 20;
    while (z < fluteLength) {
        z += step;
        // Step times the cotangent of the flank angle is the sideways growth, doubled because it
        // occurs on both sides. For a 30 degree taper and a step of 1, s grows by about 1.155. The
        // max removes the tiny negative cosine that the rounded constant gives for zero taper.
        s += 2 * std::max(0.0, step / std::sin(flank) * std::cos(flank));
        addRing(z, s);
    }

    int b = 0;
    // The cap may be larger than a ring, so only the first band steps by capSize. With n = 40 and
    // capSize = 41, band 0 joins 0..39 to 41..80 and band 1 joins 41..80 to 81..120.
    int m = capSize;
    for (int band = 0; band < rings; ++band) {
        for (int i = 1; i <= n; ++i) {
            int a = b + (i - 1) % n;
            int c = b + i % n;
            int A = a + m;
            int C = c + m;
            AddTriangle(idx, a, A, c);
            AddTriangle(idx, c, A, C);
            AddEdge(edges, a, c);
            AddEdge(edges, C, c);
        }
        b += m;
        m = n;
    }
    if (turned) {
        FinishTool(obj, GLPoint(0, -0.7, -0.3, 0), 10);
    } else {
        FinishTool(obj, GLPoint(0, 0, -1, 0), 10);
    }
    return true;
}

// Builds a disc centred on z = 0 and an open-ended shaft standing on its middle plane. The edge
// array is left empty.
bool CMeshBuilder::BuildSawMesh(C3DObject* obj, double diameter, double thickness)
{
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    idx.RemoveAll();
    verts.RemoveAll();
    edges.RemoveAll();
    m_Points2.RemoveAll();
    // Gives 629 points on a unit circle, kept in m_Points2 so that both the disc and the shaft can
    // be scaled from it.
    for (double a = 0.0; a < 6.2831853076; a += 0.01) {
        m_Points2.Add(GLPoint(std::cos(a), std::sin(a), 0, 0));
    }
    Axis(obj) = GLPoint(0, 0, 1, 0);
    if (!ValidToolSizes(diameter, 0.0, thickness, 0.0, 0.0)) {
        MeshLog("Bad tool sizes in object %s!", Name(obj).GetString());
        return false;
    }
    CPolyTessellator tess;
    if (!tess.IsClockwise(m_Points2)) tess.AssignReversed(m_Points2);
    m_Points1.RemoveAll();
    for (const GLPoint& p : m_Points2) m_Points1.Add(p * static_cast<float>(diameter) / 2.0);
    tess.AddContour(m_Points1);
    if (!tess.Tessellate()) {
        MeshLog("Failed tessellation!");
        idx.RemoveAll();
        verts.RemoveAll();
        return false;
    }
    tess.GetVertices(verts);
    tess.GetIndices(idx);
    const int V = verts.GetSize();
    const int T = idx.GetSize();
    for (int i = 0; i < V; ++i) {
        verts[i].z = thickness * 0.5;
        // The copy is needed because Add may move the storage that verts[i] lives in. Vertex i and
        // its lower twin i + V end up at plus and minus half the thickness.
        GLPoint p = verts[i];
        p.z -= thickness;
        verts.Add(p);
    }
    // The last two corners are swapped so that the lower face points the other way. T was taken
    // before the loop because idx grows inside it.
    for (int k = 0; k < T; k += 3) AddTriangle(idx, idx[k] + V, idx[k + 2] + V, idx[k + 1] + V);
    const int n = m_Points2.GetSize();
    for (int i = 0; i < n; ++i) {
        int i1 = (i + 1) % n;
        // The side wall uses only the n rim points, relying on the tessellator returning them
        // first and in contour order.
        AddTriangle(idx, i, i1, i + V);
        AddTriangle(idx, i1, i1 + V, i + V);
    }
    const float ra = static_cast<float>(g_bMetric ? 2.5 : 0.125);
    const int A = verts.GetSize();
    // The two shaft rings are 100 radii apart, for example at 0 and 250 in metric.
    for (double z : {0.0, 100.0 * ra}) {
        for (const GLPoint& p : m_Points2) {
            GLPoint q = p * ra;
            q.z = z;
            verts.Add(q);
        }
    }
    for (int i = 0; i < n; ++i) {
        int i1 = (i + 1) % n;
        AddTriangle(idx, A + i, A + n + i, A + i1);
        AddTriangle(idx, A + i1, A + n + i, A + n + i1);
    }
    FinishTool(obj, GLPoint(-0.8, -0.8, 1.0, 0), 25);
    return true;
}

// Replaces the object's first polyline with a circle of radius 0.5. Its diameter is 1, so the ring
// scale in BuildToolBody is directly the cutter diameter at that height.
void CMeshBuilder::BuildCutterMesh(C3DObject* obj, CTool tool)
{
    CArray<GLPoint>& section = *Holes(obj).GetPolyline(0);
    section.RemoveAll();
    for (double a = 0.0; a < 6.2831853076; a += 0.15707963269) {
        section.Add(GLPoint(0.5 * std::cos(a), 0.5 * std::sin(a), 0, 0));
    }
    Axis(obj) = GLPoint(0, 0, -1, 0);
    BuildToolBody(obj, tool.m_Diameter, tool.m_Taper, tool.m_FluteLength, tool.m_BottomFlat,
                  tool.m_CornerRadius, false);
}

void CMeshBuilder::MakeToolFootprintOutline(C3DObject* obj, double tipScale, const CTool& tool)
{
    CArray<GLPoint>& outline = Outline(obj);
    outline.RemoveAll();
    // Types above 1 get an empty outline; the rest get a circle with tipScale as its radius.
    if (tool.m_ToolType > 1) return;
    for (double a = 0.0; a < 6.2831853076; a += 0.15707963269) {
        outline.Add(GLPoint(tipScale * std::cos(a), tipScale * std::sin(a), 0, 0));
    }
}

bool CMeshBuilder::BuildToolFootprint(C3DObject* obj, double tipScale, const CTool& tool)
{
    CPolyTessellator tess;
    CArray<GLPoint>& outline = Outline(obj);
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    outline.RemoveAll();
    idx.RemoveAll();
    verts.RemoveAll();
    Edges(obj).RemoveAll();
    Axis(obj) = GLPoint(0, 0, 1, 0);
    // The default must be chosen before the outline is made, since a zero radius would collapse
    // the disc to a point.
    if (tipScale == 0.0) tipScale = g_bMetric ? 0.05 : 0.01;
    MakeToolFootprintOutline(obj, tipScale, tool);
    if (!tess.IsClockwise(outline)) tess.AssignReversed(outline);
    tess.AddContour(outline);
    if (tess.Tessellate()) {
        tess.GetVertices(verts);
        tess.GetIndices(idx);
        FinishTool(obj, GLPoint(0, 0, -1, 0), 10);
        return true;
    }
    MeshLog("Failed tessellation!");
    idx.RemoveAll();
    verts.RemoveAll();
    return false;
}
