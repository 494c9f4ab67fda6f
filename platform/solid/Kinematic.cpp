/*
 * Builds a solid by sweeping a closed outline, less its holes, along a vector. Extrude checks the
 * input, copies the contours into loops of V3 and slides the holes into the outline's plane. It
 * then orients the loops, lets GLU triangulate the caps, adds two triangles per side and hands the
 * mesh to sgC3DObject::FromMesh. The wall normals point out of the material because the loops are
 * oriented first. A refusal returns null and leaves its code in the kernel's error slot.
 */
#include "platform/solid/Kinematic.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <deque>

namespace {

struct V3 {
    double x, y, z;
};
V3 operator+(V3 a, V3 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(double s, V3 a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 Cross(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(V3 a)
{
    return std::sqrt(Dot(a, a));
}
// A zero or NaN length fails l > 0, so the fallback comes back instead of a division by zero.
V3 Unit(V3 a, V3 fallback)
{
    const double l = Length(a);
    return l > 0.0 ? (1.0 / l) * a : fallback;
}
V3 Of(const SG_POINT& p)
{
    return {p.x, p.y, p.z};
}
SG_POINT Sg(V3 a)
{
    return {a.x, a.y, a.z};
}
bool Finite(V3 a)
{
    return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z);
}

using Loop = std::vector<V3>;

// Newell's normal: also right for outlines with concave corners.
V3 NewellNormal(const Loop& loop)
{
    // The sum is twice the enclosed area, pointing to the side from which the loop runs
    // counter-clockwise: the unit square in z = 0 gives (0, 0, 2). Extrude rejects a zero sum.
    V3 n{0, 0, 0};
    for (size_t i = 0; i < loop.size(); ++i) {
        const V3& a = loop[i];
        const V3& b = loop[(i + 1) % loop.size()];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

// Coordinates of a point along e1 and e2, which must be perpendicular unit vectors. They are
// measured from the world origin, which is enough for comparing points of one plane.
struct Plane2D {
    V3 e1, e2;
    double U(V3 p) const { return Dot(p, e1); }
    double W(V3 p) const { return Dot(p, e2); }
};

double SignedArea(const Loop& loop, const Plane2D& f)
{
    double a = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const V3& p = loop[i];
        const V3& q = loop[(i + 1) % loop.size()];
        a += f.U(p) * f.W(q) - f.W(p) * f.U(q);
    }
    return 0.5 * a;
}

bool Contains(const Loop& loop, V3 p, const Plane2D& f)
{
    // Counts the edges crossed by a ray from p towards growing U; an odd count is inside. The
    // half-open test on yi and yj skips level edges, so the division has no zero divisor. For a
    // square from 0 to 4 and p = (1, 2), just the side at 4 is crossed: inside.
    bool in = false;
    const double px = f.U(p), py = f.W(p);
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const double xi = f.U(loop[i]), yi = f.W(loop[i]);
        const double xj = f.U(loop[j]), yj = f.W(loop[j]);
        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// What the tessellator callbacks fill.
struct Tess {
    std::deque<V3> points;  // stable addresses for the tessellator
    std::vector<const V3*> corners;
    bool failed = false;
};

void OnVertex(void* vertex, void* data)
{
    static_cast<Tess*>(data)->corners.push_back(static_cast<const V3*>(vertex));
}
void OnEdgeFlag(GLboolean, void*) {}  // its presence makes the tessellator emit plain triangles
void OnBegin(GLenum, void*) {}
void OnEnd(void*) {}
void OnError(GLenum, void* data)
{
    static_cast<Tess*>(data)->failed = true;
}
void OnCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* data)
{
    auto* t = static_cast<Tess*>(data);
    // GLU asks for a new vertex where contours cross or merge; the address returned in out later
    // reaches OnVertex like that of an input point.
    t->points.push_back({coords[0], coords[1], coords[2]});
    *out = &t->points.back();
}

// Triangles of the even-odd area of the loops, in the plane with normal n.
bool TriangulateCaps(const std::vector<Loop>& loops, V3 n, Tess& tess)
{
    GLUtesselator* glu = gluNewTess();
    if (!glu) return false;
    gluTessCallback(glu, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
    gluTessCallback(glu, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
    gluTessCallback(glu, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(glu, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessCallback(glu, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
    gluTessCallback(glu, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
    gluTessProperty(glu, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(glu, n.x, n.y, n.z);
    gluTessBeginPolygon(glu, &tess);
    for (const Loop& loop : loops) {
        gluTessBeginContour(glu);
        for (const V3& p : loop) {
            tess.points.push_back(p);
            V3* stored = &tess.points.back();
            GLdouble c[3] = {p.x, p.y, p.z};
            gluTessVertex(glu, c, stored);
        }
        gluTessEndContour(glu);
    }
    gluTessEndPolygon(glu);
    gluDeleteTess(glu);
    return !tess.failed && tess.corners.size() >= 3;
}

}  // namespace

sgC3DObject* sgKinematic::Extrude(const sgCContour* outline, sgCContour* const* holes,
                                  int holeCount, const SG_VECTOR& vector, bool closed)
{
    using platform::SetSolidError;
    const V3 v = Of(vector);
    if (!outline || !outline->IsClosed() || outline->Points().size() < 3 || holeCount < 0 ||
        (holeCount > 0 && !holes)) {
        SetSolidError(platform::kSolidBadArgument);
        return nullptr;
    }
    if (!Finite(v) || Length(v) == 0.0) {
        SetSolidError(platform::kSolidZeroVector);
        return nullptr;
    }
    std::vector<Loop> loops(1);
    for (const SG_POINT& p : outline->Points()) loops[0].push_back(Of(p));
    for (const V3& p : loops[0]) {
        if (!Finite(p)) {
            SetSolidError(platform::kSolidBadArgument);
            return nullptr;
        }
    }
    const V3 n = Unit(NewellNormal(loops[0]), {0, 0, 0});
    // How far the sweep rises out of the outline's plane, signed. Zero means a vector within the
    // plane; it must be refused before the hole projection, which divides by it.
    const double along = Dot(n, v);
    if (Length(n) == 0.0 || along == 0.0) {
        SetSolidError(platform::kSolidNotPlanar);
        return nullptr;
    }
    const V3 origin = loops[0][0];
    for (int h = 0; h < holeCount; ++h) {
        const sgCContour* hole = holes[h];
        if (!hole || !hole->IsClosed() || hole->Points().size() < 3) continue;
        Loop loop;
        for (const SG_POINT& sp : hole->Points()) {
            const V3 p = Of(sp);
            // Slides p along v until it lies in the outline's plane. With n = (0, 0, 1), v = (0,
            // 0, 10), origin.z = 0 and p.z = 5 the factor is -5 / 10 = -0.5, so q.z = 5 - 5 = 0.
            const V3 q = p + (Dot(n, origin - p) / along) * v;
            if (!Finite(q)) {
                SetSolidError(platform::kSolidBadArgument);
                return nullptr;
            }
            if (loop.empty() || Length(q - loop.back()) > 0.0) loop.push_back(q);
        }
        while (loop.size() > 1 && Length(loop.back() - loop.front()) == 0.0) loop.pop_back();
        if (loop.size() >= 3) loops.push_back(std::move(loop));
    }

    // Orientation about the sweep direction u: outer boundaries counter-
    // clockwise, holes clockwise, judged by how many loops enclose each.
    const V3 u = Unit(v, {0, 0, 1});
    const V3 nu = along > 0.0 ? n : -1.0 * n;  // plane normal towards u
    Plane2D frame;
    // The y axis replaces x when nu nearly follows x, as the cross product would shrink towards
    // zero. e1, e2 and nu are right-handed, so a positive SignedArea is counter-clockwise seen
    // from the side nu points to.
    frame.e1 = Unit(Cross(std::fabs(nu.x) < 0.9 ? V3{1, 0, 0} : V3{0, 1, 0}, nu), {1, 0, 0});
    frame.e2 = Cross(nu, frame.e1);
    for (size_t i = 0; i < loops.size(); ++i) {
        int depth = 0;
        for (size_t j = 0; j < loops.size(); ++j)
            if (j != i && Contains(loops[j], loops[i][0], frame)) ++depth;
        // An outline has depth 0, a hole in it 1, an island in that hole 2: odd is a hole,
        // matching the odd winding rule of the caps. One corner stands for its loop, which
        // presumes that loops do not cross.
        const bool hole = depth % 2 == 1;
        const double area = SignedArea(loops[i], frame);
        if ((area > 0.0) == hole) std::reverse(loops[i].begin(), loops[i].end());
    }

    sgC3DObject::Mesh mesh;
    auto addTriangle = [&](V3 a, V3 b, V3 c, V3 normal) {
        for (V3 p : {a, b, c}) {
            mesh.vertices.push_back(Sg(p));
            mesh.normals.push_back(Sg(normal));
        }
    };
    if (closed) {
        Tess tess;
        if (!TriangulateCaps(loops, nu, tess)) {
            SetSolidError(platform::kSolidEmptyTriangulation);
            return nullptr;
        }
        const V3 down = -1.0 * nu;
        for (size_t t = 0; t + 2 < tess.corners.size(); t += 3) {
            V3 a = *tess.corners[t], b = *tess.corners[t + 1], c = *tess.corners[t + 2];
            // Brings a, b, c to clockwise about u for the start cap; the end cap lists c before b
            // to wind the other way.
            if (Dot(Cross(b - a, c - a), u) > 0.0) std::swap(b, c);
            addTriangle(a, b, c, down);            // the start cap faces against the sweep
            addTriangle(a + v, c + v, b + v, nu);  // the end cap along it
        }
    }
    const double cos30 = std::cos(30.0 * 3.141592653589793 / 180.0);
    for (const Loop& loop : loops) {
        const size_t m = loop.size();
        for (size_t i = 0; i < m; ++i) {
            const V3 a = loop[i], b = loop[(i + 1) % m];
            const V3 normal = Unit(Cross(b - a, v), {0, 0, 0});
            addTriangle(a, b, b + v, normal);
            addTriangle(a, b + v, a + v, normal);
            // SetUp finds features by exact coordinates, so these ends must come from the same
            // expressions as the wall corners.
            mesh.features.push_back({Sg(a), Sg(b)});
            mesh.features.push_back({Sg(a + v), Sg(b + v)});
            const V3 prev = loop[(i + m - 1) % m];
            const V3 before = Unit(Cross(a - prev, v), {0, 0, 0});
            // The upright edge is marked where neighbouring walls turn by more than 30 degrees: a
            // square corner has dot 0 and is marked, a regular 72-sided outline turns 5 degrees
            // (dot 0.996) and is not.
            if (Dot(before, normal) < cos30) mesh.features.push_back({Sg(a), Sg(a + v)});
        }
    }
    if (mesh.vertices.empty()) {
        SetSolidError(platform::kSolidEmptyTriangulation);
        return nullptr;
    }
    return sgC3DObject::FromMesh(std::move(mesh));
}
