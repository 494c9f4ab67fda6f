// Bevel gear bodies: the flat tooth outline mapped onto the back cone, stacked in
// scaled (and for spiral bevels turned) rings towards the apex, closed by back and
// front faces with hubs and a bore.
#include <cmath>
#include <vector>

#include "main/geometry/SafeSqrt.h"
#include "main/view/MeshArrays.h"
#include "main/view/MeshBuilder.h"
#include "main/view/MeshObjectFields.h"
#include "main/view/MeshServices.h"
#include "main/view/PolyTessellator.h"

using namespace tessarin::meshfields;
using tessarin::MeshLog;
using tessarin::MeshShowProgress;

using tessarin::AddTriangle;

namespace {

void AddEdge(CArray<MeshEdge>& edges, int a, int b)
{
    MeshEdge e;
    e.vertexA = a;
    e.vertexB = b;
    edges.Add(e);
}

double AxisDistance(const GLPoint& p)
{
    return SafeSqrt(p.x * p.x + p.y * p.y);
}

// Tessellates one contour (and an optional hole) and hands back the triangles in the
// order the points were passed; false when it fails or has to add points.
bool TessellateInOrder(const CArray<GLPoint>& outer, const CArray<GLPoint>* hole, CArray<int>& out)
{
    CPolyTessellator tess;
    if (!tess.AddContour(outer)) return false;
    if (hole) tess.AddHole(*hole);
    // Without added points, an index below the outer contour's size means one of its points and
    // the rest belong to the hole, which is how callers map the result to vertices.
    if (!tess.Tessellate() || tess.CreatedCrossings()) return false;
    tess.GetIndices(out);
    return true;
}

// One end face of the teeth: the root list (outline indices at or below the root
// threshold, plus the first and last index of every tooth tip) and the tooth-tip
// triangles, as indices into the outline.
struct FaceWalk {
    std::vector<int> roots;
    std::vector<int> tipTriangles;
};

// Splits a closed outline at the threshold, returning indices so that the result fits a ring with
// the same point order. Ten points with 4 to 6 and 9, 0, 1 above the threshold start at 4 and give
// the roots 4, 6, 7, 8, 9, 1, 2, 3.
FaceWalk WalkFace(const CArray<GLPoint>& flat, double threshold)
{
    FaceWalk w;
    const int m = flat.GetSize();
    int start = m;
    bool below = false;
    // The walk begins at the first rise from below to the threshold, so a tooth tip lying across
    // index 0 is not cut in two. With no such rise start stays m, which the modulo turns into 0.
    for (int i = 0; i < m; ++i) {
        double d = AxisDistance(flat[i]);
        if (d >= threshold && below) {
            start = i;
            break;
        }
        if (d < threshold) below = true;
    }
    MeshShowProgress(0, m);
    CArray<GLPoint> run;
    CArray<int> tri;
    int step = 0;
    while (step < m) {
        int i = (start + step) % m;
        MeshShowProgress(step, -1);
        if (AxisDistance(flat[i]) <= threshold) {
            w.roots.push_back(i);
            ++step;
            continue;
        }
        run.RemoveAll();
        int first = i;
        int len = 0;
        while (step < m && AxisDistance(flat[(start + step) % m]) > threshold) {
            run.Add(flat[(start + step) % m]);
            ++step;
            ++len;
        }
        w.roots.push_back(first);
        w.roots.push_back((first + len - 1) % m);
        if (TessellateInOrder(run, nullptr, tri)) {
            // Triangle corners count from the start of the run: among ten points, corner 2 of a
            // run starting at 9 is index 1.
            for (int v : tri) w.tipTriangles.push_back((first + v) % m);
        }
    }
    return w;
}

}  // namespace

// Wraps the flat outline onto the back cone: each point keeps its angle, and its distance inside
// the pitch circle is laid off along the cone. With R = 10, delta at 60 degrees and scale 1, a
// point at rho = 8 has u = 2 and lands at radius 9 and z = 1.73. The result replaces m_Points1, in
// outline order.
void CMeshBuilder::BuildBevelProfile(C3DObject* obj, double scale)
{
    CArray<GLPoint>& outline = Outline(obj);
    const double R = PitchRadius(obj);
    const double delta = PitchConeAngle(obj);
    m_Points1.RemoveAll();
    for (const GLPoint& p : outline) {
        double theta = std::atan2(p.y, p.x);
        double rho = AxisDistance(p);
        double u = (R - rho) * scale;
        double r = R * scale - std::cos(delta) * u;
        m_Points1.Add(GLPoint(r * std::cos(theta), r * std::sin(theta), std::sin(delta) * u, 0));
    }
}

// Turn of ring k of n in radians, read off a circular tooth trace. A circle of radius A around
// (px, py) passes through the middle of the face width; its crossings with the circles of radius A
// and A - F about the origin are the trace's ends. With A = 50, F = 20, psi = 0 and a pitch radius
// of 40, both ends lie near x = -1.0, a turn of about -0.025 before the hand is applied.
double CMeshBuilder::SpiralAngle(C3DObject* obj, double psi, int k, int n)
{
    if (BevelType(obj) == 0) return 0.0;
    const double pi = 3.1415926538;
    const double A = ConeDistance(obj);
    const double F = BevelFaceWidth(obj);
    const double Am = A - F * 0.5;
    const double px = A * std::cos(psi + pi);
    const double py = A * std::sin(psi + pi) + Am;
    const double g = std::sqrt(px * px + py * py);
    const double a1 = g / 2;
    const double l1 = std::sqrt(std::fabs(A * A - a1 * a1));
    const double c1x = px - a1 * px / g + py * l1 / g;
    const double c1y = py - a1 * py / g - px * l1 / g;
    const double t1 = std::atan2(c1y - py, c1x - px);
    const double a2 = (A * A - (A - F) * (A - F) + g * g) / (2 * g);
    // Should the circles not meet, l2 becomes 0 and a point on the line of centres is used, which
    // keeps a negative value out of the square root.
    const double l2 = A * A <= a2 * a2 ? 0.0 : std::sqrt(A * A - a2 * a2);
    const double c2x = px - a2 * px / g + py * l2 / g;
    const double c2y = py - a2 * py / g - px * l2 / g;
    const double t2 = std::atan2(c2y - py, c2x - px);
    const double E = t1 - (t1 - t2) * k / n;
    double result = (A * std::cos(E) + px) / PitchRadius(obj);
    return RightHand(obj) ? -result : result;
}

void CMeshBuilder::BuildBevelGear(C3DObject* obj)
{
    BuildBevel(obj, CollarRadiusPct(obj) != 0.0);
}

void CMeshBuilder::BuildBevelBody(C3DObject* obj)
{
    BuildBevel(obj, false);
}

// Later steps address vertices by block: K rings of m outline points, the back hub from P0, an
// optional collar from C0, the back bore ring from b0, the front hub from Q0 and the front bore
// ring from f0. The final z direction is settled only at the end.
void CMeshBuilder::BuildBevel(C3DObject* obj, bool collar)
{
    CArray<GLPoint>& outline = Outline(obj);
    CArray<GLPoint>& shaft = ShaftHole(obj);
    CArray<GLPoint>& verts = Vertices(obj);
    CArray<int>& idx = Indices(obj);
    CArray<MeshEdge>& edges = Edges(obj);
    MeshLog("Creating Bevel..");
    const double h = BevelAxialWidth(obj);
    const double slice = Metric(obj) ? g_SliceMM : g_SliceInch;
    // Without a positive, finite face width and slice no rings were made, and the
    // faces then read rings that did not exist.
    if (!std::isfinite(h) || h <= 0.0 || !std::isfinite(slice) || slice <= 0.0) {
        MeshLog("Bevel Failed. Bad face width or slice setting in object %s!",
                Name(obj).GetString());
        verts.RemoveAll();
        idx.RemoveAll();
        edges.RemoveAll();
        return;
    }
    if (outline.GetSize() < 3) {
        MeshLog("No Contour Data in object!");
        verts.RemoveAll();
        idx.RemoveAll();
        edges.RemoveAll();
        return;
    }
    const double ratio = h / slice;
    // The limits are tested before the cast, so a huge ratio never reaches the int conversion. h =
    // 12 with a slice of 0.5 gives 24, while h = 100 would give 200 and is held at 30.
    const int n = ratio < 2 ? 2 : (ratio > 30 ? 30 : static_cast<int>(ratio));
    MeshLog("Creating Bevel..");

    const int type = BevelType(obj);
    const double psi = (type == 0 || type == 2) ? 0.0 : 0.6108652382388888;
    const double A = ConeDistance(obj);
    const double F = BevelFaceWidth(obj);
    const double dOffset = -h / n;
    const double dScale = (F / A) / n;
    verts.RemoveAll();
    idx.RemoveAll();
    edges.RemoveAll();

    const int m = outline.GetSize();
    double o = 0.0;
    double s = 1.0;
    int k = 1;
    int K = 0;
    double lastScale = 1.0;
    double lastTurn = 0.0;
    // Rings are made at 0, -h/n and so on while above -h. Rounding in the summed o can decide
    // whether one more is made, so later code takes the ring count from K, not n.
    while (o > -h) {
        ++K;
        const double a = SpiralAngle(obj, psi, k, n);
        BuildBevelProfile(obj, s);
        for (int i = 0; i < m; ++i) {
            GLPoint p = TwistScratchPoint(i, a, 1.0);
            p.z += o;
            verts.Add(p);
        }
        lastScale = s;
        lastTurn = a;
        o += dOffset;
        s -= dScale;
        ++k;
    }
    // The loop left the profile at the last ring's scale; the back face measures ring 0 and needs
    // it at full size again.
    BuildBevelProfile(obj, 1.0);

    MeshShowProgress(0, n);
    for (int j = 0; j + 1 < K; ++j) {
        MeshShowProgress(j, -1);
        for (int i = 0; i < m; ++i) {
            // c + m is the same outline point on the next ring. Neighbouring quads both add their
            // common side, so edges holds duplicates.
            int c = j * m + i;
            int c1 = j * m + (i + 1) % m;
            AddTriangle(idx, c + m, c1 + m, c);
            AddTriangle(idx, c, c1 + m, c1);
            AddEdge(edges, c, c + m);
            AddEdge(edges, c1, c1 + m);
            AddEdge(edges, c, c1);
            AddEdge(edges, c + m, c1 + m);
        }
    }
    MeshShowProgress(0, 0);

    // Back face on ring 0.
    const double T = PitchRadius(obj) - Dedendum(obj) + 0.001;
    double zr = 0.0;
    {
        double best = 0.0;
        for (int i = 0; i < m / 2; ++i) {
            double d = AxisDistance(m_Points1[i]);
            if (i == 0 || d < best) {
                best = d;
                zr = m_Points1[i].z;
            }
        }
    }
    // The split is made on the flat outline, where T is a real radius; on the cone the same root
    // point can lie farther out. Ring 0 starts at vertex 0, so the indices serve as vertex numbers
    // unchanged.
    FaceWalk back = WalkFace(outline, T);
    for (int v : back.tipTriangles) idx.Add(v);
    const int L = static_cast<int>(back.roots.size());
    for (int i = 0; i < L; ++i) AddEdge(edges, back.roots[i], back.roots[(i + 1) % L]);

    const double zc = Dedendum(obj) * 0.25 + zr;
    const int P0 = verts.GetSize();
    m_Points2.RemoveAll();
    for (int i = 0; i < L; ++i) {
        GLPoint p = verts[back.roots[static_cast<size_t>(i)]];
        p.z = zc;
        verts.Add(p);
        m_Points2.Add(p);
    }
    for (int i = 0; i < L; ++i) {
        int i1 = (i + 1) % L;
        int B = back.roots[static_cast<size_t>(i)];
        int B1 = back.roots[static_cast<size_t>(i1)];
        AddTriangle(idx, B, B1, P0 + i);
        AddTriangle(idx, B1, P0 + i1, P0 + i);
        AddEdge(edges, B, B1);
        AddEdge(edges, P0 + i, P0 + i1);
        AddEdge(edges, B, P0 + i);
    }

    const int ns = shaft.GetSize();
    int b0 = 0;
    if (!collar) {
        b0 = verts.GetSize();
        m_Points3.RemoveAll();
        for (const GLPoint& q : shaft) {
            GLPoint p = q;
            p.z = zc;
            verts.Add(p);
            m_Points3.Add(p);
        }
        if (TessellateInOrder(m_Points2, &m_Points3, m_Ints1)) {
            for (int v : m_Ints1) idx.Add(v < L ? P0 + v : b0 + (v - L));
        }
    } else {
        const double r = RootRadius(obj) * CollarRadiusPct(obj) / 100.0;
        const int C0 = verts.GetSize();
        m_Points3.RemoveAll();
        if (L > 0) {
            // The angles stop short of a full turn, so M is read back from the array: L = 10 steps
            // by 0.628 and makes 9 points.
            const double step = 6.2831853076 / L;
            for (double a = 0.0; a < 5.49778714415; a += step) {
                GLPoint p(r * std::cos(a), r * std::sin(a), zc, 0);
                verts.Add(p);
                m_Points3.Add(p);
            }
        }
        const int M = m_Points3.GetSize();
        if (TessellateInOrder(m_Points2, &m_Points3, m_Ints1)) {
            for (int v : m_Ints1) idx.Add(v < L ? P0 + v : C0 + (v - L));
        }
        // The collar's height scales with zc itself: zc = 3 and a width of 50 percent put its top
        // at 6.
        const double raised = zc * (1 + 2 * CollarWidthPct(obj) / 100);
        m_Points2.RemoveAll();
        for (int i = 0; i < M; ++i) {
            GLPoint p = verts[C0 + i];
            p.z = raised;
            verts.Add(p);
            m_Points2.Add(p);
        }
        for (int i = 0; i < M; ++i) {
            int c = C0 + i;
            int c1 = C0 + (i + 1) % M;
            AddEdge(edges, c, c1);
            AddTriangle(idx, c1, c + M, c);
            AddTriangle(idx, c1 + M, c + M, c1);
            AddEdge(edges, c, c + M);
            AddEdge(edges, c1, c1 + M);
            AddEdge(edges, c + M, c1 + M);
        }
        b0 = verts.GetSize();
        m_Points3.RemoveAll();
        for (const GLPoint& q : shaft) {
            GLPoint p = q;
            p.z = raised;
            verts.Add(p);
            m_Points3.Add(p);
        }
        if (TessellateInOrder(m_Points2, &m_Points3, m_Ints1)) {
            for (int v : m_Ints1) idx.Add(v < M ? C0 + M + v : b0 + (v - M));
        }
    }

    // Front face on the last ring.
    const int last = (K - 1) * m;
    double zf = -9999.0;
    {
        double nearest = 9999.0;
        for (int i = 0; i < m / 2; ++i) {
            const GLPoint& p = verts[last + i];
            double d = AxisDistance(p);
            if (d < nearest) {
                nearest = d;
                if (p.z > zf) zf = p.z;
            }
        }
    }
    m_Points2.RemoveAll();
    {
        // Repeats the last ring's scale and turn on the flat outline, because WalkFace fills the
        // tooth tips in the plane. Point order is unchanged, so adding last to its indices gives
        // that ring's vertices.
        const double c = std::cos(lastTurn);
        const double sn = std::sin(lastTurn);
        for (const GLPoint& q : outline) {
            double x = q.x * lastScale;
            double y = q.y * lastScale;
            m_Points2.Add(GLPoint(x * c - y * sn, y * c + x * sn, 0, 0));
        }
    }
    FaceWalk front = WalkFace(m_Points2, T * lastScale);
    for (size_t j = 0; j + 2 < front.tipTriangles.size(); j += 3) {
        AddTriangle(idx, last + front.tipTriangles[j + 2], last + front.tipTriangles[j + 1],
                    last + front.tipTriangles[j]);
    }
    const int Lf = static_cast<int>(front.roots.size());
    for (int i = 0; i < Lf; ++i) {
        AddEdge(edges, last + front.roots[static_cast<size_t>(i)],
                last + front.roots[static_cast<size_t>((i + 1) % Lf)]);
    }
    double rh = 0.0;
    for (int i = 0; i < Lf; ++i) {
        double d = AxisDistance(verts[last + front.roots[static_cast<size_t>(i)]]);
        if (i == 0 || d < rh) rh = d;
    }
    // The front hub is a circle at 80 percent of the smallest root distance, so 20 gives 16; each
    // root moves to it at its own angle.
    rh *= 0.8;
    const int Q0 = verts.GetSize();
    m_Points2.RemoveAll();
    for (int i = 0; i < Lf; ++i) {
        // b refers into verts, so p must be complete before Add, which may move the storage.
        const GLPoint& b = verts[last + front.roots[static_cast<size_t>(i)]];
        double theta = std::atan2(b.y, b.x);
        GLPoint p(rh * std::cos(theta), rh * std::sin(theta), zf, 0);
        verts.Add(p);
        m_Points2.Add(p);
    }
    for (int i = 0; i < Lf; ++i) {
        int i1 = (i + 1) % Lf;
        int B = last + front.roots[static_cast<size_t>(i)];
        int B1 = last + front.roots[static_cast<size_t>(i1)];
        AddTriangle(idx, B1, B, Q0 + i);
        AddTriangle(idx, Q0 + i1, B1, Q0 + i);
        AddEdge(edges, B, B1);
        AddEdge(edges, Q0 + i1, Q0 + i);
        AddEdge(edges, B1, Q0 + i1);
    }
    const int f0 = verts.GetSize();
    m_Points3.RemoveAll();
    for (const GLPoint& q : shaft) {
        GLPoint p = q;
        p.z = zf;
        verts.Add(p);
        m_Points3.Add(p);
    }
    if (TessellateInOrder(m_Points2, &m_Points3, m_Ints1)) {
        // Corners below Lf are on the hub rim, the rest on the bore ring. Two are swapped on
        // adding, since this face looks the opposite way from the back.
        auto at = [&](int v) { return v < Lf ? Q0 + v : f0 + (v - Lf); };
        for (int j = 0; j + 2 < m_Ints1.GetSize(); j += 3) {
            AddTriangle(idx, at(m_Ints1[j + 1]), at(m_Ints1[j]), at(m_Ints1[j + 2]));
        }
    }

    // Both bore rings follow the shaft's point order, so equal i are the two ends of one line
    // along the bore. An empty shaft hole makes no wall.
    for (int i = 0; i < ns; ++i) {
        int i1 = (i + 1) % ns;
        AddTriangle(idx, b0 + i, f0 + i1, f0 + i);
        AddTriangle(idx, b0 + i, b0 + i1, f0 + i1);
        AddEdge(edges, f0 + i, f0 + i1);
        AddEdge(edges, b0 + i, b0 + i1);
        AddEdge(edges, f0 + i, b0 + i);
        AddEdge(edges, f0 + i1, b0 + i1);
    }

    // Either the object's axis is reversed and the mesh left alone, or the mesh is mirrored in z.
    // Mirroring turns each triangle inside out and the corner swap puts that right, so those two
    // loops belong together.
    if (FlipAxis(obj)) {
        GLPoint& axis = Axis(obj);
        axis.x = -axis.x;
        axis.y = -axis.y;
        axis.z = -axis.z;
    } else {
        for (GLPoint& p : verts) p.z = -p.z;
        for (int j = 0; j + 2 < idx.GetSize(); j += 3) std::swap(idx[j], idx[j + 1]);
    }
    MeshShowProgress(0, 0);
}
