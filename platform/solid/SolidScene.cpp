/*
 * Implements circles, the orientation and offset of closed 2D objects, the scene's object list,
 * and the export and import of meshes. Orientation and offset work on the corner points from
 * TravelPoints, and Clipper does the offset in integer steps. The exporters walk the scene's
 * objects, build the whole file in memory and write it in one call; 3D bodies pass through
 * ObjectTriangles, which triangulates them on the way. ObjectFromTriangles goes the other way and
 * makes a body from indexed triangles.
 */
#include "platform/solid/SolidScene.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/File.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Clipper works in integers: 1e-6 drawing units per step.
constexpr double kClipScale = 1e6;
// A circle as a polygon: its sides stay within this of the true circle.
constexpr double kCircleTolerance = 1e-5;

// Shoelace sum over x and y; z is ignored. Positive means counter-clockwise seen from +z.
double SignedArea(const std::vector<SG_POINT>& p)
{
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const SG_POINT& a = p[i];
        const SG_POINT& b = p[(i + 1) % p.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5;
}

void AppendGroup(std::string& out, int code, const std::string& value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%3d\n", code);
    out += buf;
    out += value;
    out += '\n';
}

void AppendNumber(std::string& out, int code, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7f", value);
    AppendGroup(out, code, buf);
}

// The extrusion the kernel draws its 2D objects with, and the object
// coordinates that go with it: the arbitrary axis of (0, 0, -1) turns x.
void AppendDownExtrusion(std::string& out)
{
    AppendNumber(out, 210, 0.0);
    AppendNumber(out, 220, 0.0);
    AppendNumber(out, 230, -1.0);
}

void AppendDownPoint(std::string& out, int base, const SG_POINT& p)
{
    // The object axes for (0, 0, -1) are -x, y and -z, so the world point (2, 3, 5) is written as
    // (-2, 3, -5).
    AppendNumber(out, base, -p.x);
    AppendNumber(out, base + 10, p.y);
    AppendNumber(out, base + 20, -p.z);
}

bool ObjectTriangles(const sgCObject* obj, std::vector<SG_POINT>& out)
{
    auto* body = dynamic_cast<const sgC3DObject*>(obj);
    if (!body) return false;
    // Publishing the list alters no geometry, hence the cast: a const scene can be exported
    // without a Triangulate call beforehand.
    const_cast<sgC3DObject*>(body)->Triangulate(0);
    const SG_ALL_TRIANGLES* all = body->GetTriangles();
    if (!all) return false;
    out.insert(out.end(), all->allVertex, all->allVertex + 3 * all->nTr);
    return true;
}

}  // namespace

bool SG_CIRCLE::FromCenterRadiusNormal(const SG_POINT& c, double r, const SG_VECTOR& n)
{
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Written as !(r > 0) so that NaN is refused too; on failure the circle is left as it was.
    if (!(r > 0) || !std::isfinite(r) || !(len > 0)) return false;
    center = c;
    radius = r;
    normal = {n.x / len, n.y / len, n.z / len};
    return true;
}

sgCCircle* sgCCircle::Create(const SG_CIRCLE& g)
{
    if (!(g.radius > 0) || !std::isfinite(g.radius)) return nullptr;
    return new sgCCircle(g);
}

std::vector<SG_POINT> sgCCircle::TravelPoints() const
{
    const double r = m_geometry.radius;
    // A side of an n-gon strays r * (1 - cos(pi / n)) from the circle; solved for n, the tolerance
    // gives 703 sides at r = 1. At r = 100 it would ask for about 7025, and the clamp holds that
    // at 4096.
    int n = static_cast<int>(std::ceil(kPi / std::acos(std::max(0.0, 1.0 - kCircleTolerance / r))));
    n = std::clamp(n, 16, 4096);
    // Flat circles only: counter-clockwise about the normal's z.
    const double turn = m_geometry.normal.z < 0 ? -1.0 : 1.0;
    std::vector<SG_POINT> points;
    for (int i = 0; i < n; ++i) {
        const double a = turn * 2 * kPi * i / n;
        points.push_back({m_geometry.center.x + r * std::cos(a),
                          m_geometry.center.y + r * std::sin(a), m_geometry.center.z});
    }
    return points;
}

int sgC2DObject::GetOrient(const SG_VECTOR& normal) const
{
    if (!IsClosedPath()) return 0;
    // Seen from below the turn is reversed, so a counter-clockwise path gives 1 for normal.z = 1
    // and 0 for normal.z = -1. The x and y of the normal play no part.
    return SignedArea(TravelPoints()) * normal.z > 0 ? 1 : 0;
}

sgCContour* sgC2DObject::GetEquidistantContour(double distance1, double, bool) const
{
    if (!IsClosedPath() || !std::isfinite(distance1)) return nullptr;
    const std::vector<SG_POINT> points = TravelPoints();
    const double area = SignedArea(points);
    if (points.size() < 3 || area == 0) return nullptr;
    // Right of travel is outside a counter-clockwise path, inside a clockwise one.
    const double grow = area > 0 ? distance1 : -distance1;
    ClipperLib::Path path;
    for (const SG_POINT& p : points)
        path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipScale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.y * kClipScale))});
    // The arc tolerance is in integer steps as well: 1e-5 units times 1e6 is 10. The first
    // argument, the miter limit, has no effect on round joins.
    ClipperLib::ClipperOffset offset(2.0, kCircleTolerance * kClipScale);
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths result;
    // Clipper grows a closed path for a positive delta and shrinks it for a negative one,
    // whichever way the path runs. A distance of 0.5 becomes 500000 steps.
    offset.Execute(result, grow * kClipScale);
    // The largest piece is the contour; slivers a shrink cuts off are dropped.
    const ClipperLib::Path* best = nullptr;
    double bestArea = 0;
    for (const ClipperLib::Path& r : result) {
        const double a = std::fabs(ClipperLib::Area(r));
        if (a > bestArea) {
            bestArea = a;
            best = &r;
        }
    }
    if (!best || best->size() < 3) return nullptr;
    std::vector<SG_POINT> out;
    // Clipper's points carry x and y here, so the height of the first point is given to the whole
    // result.
    const double z = points.front().z;
    for (const ClipperLib::IntPoint& p : *best)
        out.push_back(
            {static_cast<double>(p.X) / kClipScale, static_cast<double>(p.Y) / kClipScale, z});
    // The new contour travels the way this one did.
    if ((SignedArea(out) > 0) != (area > 0)) std::reverse(out.begin() + 1, out.end());
    return sgCContour::FromPoints(std::move(out));
}

sgCScene* sgCScene::GetScene()
{
    // Constructed on the first call; callers share the one instance and must not delete it.
    static sgCScene scene;
    return &scene;
}

bool sgCScene::AttachObject(sgCObject* obj)
{
    if (!obj || std::find(m_objects.begin(), m_objects.end(), obj) != m_objects.end()) return false;
    m_objects.push_back(obj);
    return true;
}

bool sgCScene::DetachObject(sgCObject* obj)
{
    auto it = std::find(m_objects.begin(), m_objects.end(), obj);
    if (it == m_objects.end()) return false;
    // The pointer leaves the list and the object itself lives on; freeing it is up to the caller.
    m_objects.erase(it);
    return true;
}

bool sgFileManager::ExportDXF(const sgCScene* scene, const char* path)
{
    if (!scene || !path) return false;
    std::string out;
    AppendGroup(out, 999, "SolidGraph export");
    AppendGroup(out, 0, "SECTION");
    AppendGroup(out, 2, "ENTITIES");
    for (const sgCObject* obj : scene->Objects()) {
        // Asked before the general 2D case, so a circle goes out as one CIRCLE and not as a
        // polygon.
        if (auto* circle = dynamic_cast<const sgCCircle*>(obj)) {
            AppendGroup(out, 0, "CIRCLE");
            AppendGroup(out, 8, "0");
            AppendDownExtrusion(out);
            AppendDownPoint(out, 10, circle->GetGeometry().center);
            AppendNumber(out, 40, circle->GetGeometry().radius);
        } else if (auto* flat = dynamic_cast<const sgC2DObject*>(obj)) {
            AppendGroup(out, 0, "POLYLINE");
            AppendGroup(out, 8, "0");
            AppendGroup(out, 66, "1");
            AppendDownExtrusion(out);
            const std::vector<SG_POINT> points = flat->TravelPoints();
            AppendDownPoint(out, 10, {0, 0, points.empty() ? 0 : points.front().z});
            AppendGroup(out, 70, flat->IsClosedPath() ? "1" : "0");
            for (const SG_POINT& p : points) {
                AppendGroup(out, 0, "VERTEX");
                AppendGroup(out, 8, "0");
                AppendDownPoint(out, 10, p);
            }
            AppendGroup(out, 0, "SEQEND");
            AppendGroup(out, 8, "0");
        } else {
            std::vector<SG_POINT> t;
            if (!ObjectTriangles(obj, t)) continue;
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                AppendGroup(out, 0, "3DFACE");
                AppendGroup(out, 8, "0");
                // A triangle repeats its last corner as the fourth.
                const SG_POINT* c[4] = {&t[i], &t[i + 1], &t[i + 2], &t[i + 2]};
                // Corner k uses codes 10 + k, 20 + k and 30 + k, so the third corner goes out as
                // 12, 22 and 32. Faces are in world coordinates, without the sign changes of
                // AppendDownPoint.
                for (int k = 0; k < 4; ++k) {
                    AppendNumber(out, 10 + k, c[k]->x);
                    AppendNumber(out, 20 + k, c[k]->y);
                    AppendNumber(out, 30 + k, c[k]->z);
                }
            }
        }
    }
    AppendGroup(out, 0, "ENDSEC");
    AppendGroup(out, 0, "EOF");
    return platform::WriteWholeFileAtomic(path, out);
}

// Binary STL: an 80-byte header, a 32-bit count, then 50 bytes per triangle (twelve floats and two
// zero bytes). Two triangles make 80 + 4 + 100 = 184 bytes. 2D objects add nothing.
bool sgFileManager::ExportSTL(const sgCScene* scene, const char* path, const char* name)
{
    if (!scene || !path) return false;
    std::vector<SG_POINT> t;
    for (const sgCObject* obj : scene->Objects()) ObjectTriangles(obj, t);
    std::string out(80, '\0');
    // "solid" would make readers take the file for text.
    std::string header = name ? name : "";
    if (header.rfind("solid", 0) == 0) header.insert(0, " ");
    // A longer name is cut at 80 bytes; a shorter one leaves the zeros behind it.
    std::memcpy(out.data(), header.data(), std::min<size_t>(header.size(), 80));
    auto put32 = [&](std::uint32_t v) {
        // Low byte first whatever the machine: 0x01020304 goes out as 04 03 02 01.
        for (int k = 0; k < 4; ++k) out += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    auto putFloat = [&](double v) {
        const float f = static_cast<float>(v);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        put32(bits);
    };
    put32(static_cast<std::uint32_t>(t.size() / 3));
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const SG_POINT &a = t[i], &b = t[i + 1], &c = t[i + 2];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A triangle without area keeps the normal 0, 0, 0 instead of dividing by zero.
        if (len > 0) nx /= len, ny /= len, nz /= len;
        for (double v : {nx, ny, nz, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z}) putFloat(v);
        out += '\0';
        out += '\0';
    }
    return platform::WriteWholeFileAtomic(path, out);
}

// Triangles that name a vertex out of range or have no area are skipped one by one; null comes
// back when none is left or the input is empty. The mesh gets no feature edges, so SetUp will flag
// none, and no error code is set.
sgC3DObject* sgFileManager::ObjectFromTriangles(const double* vertices, int vertexCount,
                                                const int* triangles, int triangleCount,
                                                double scale, bool)
{
    if (!vertices || !triangles || vertexCount <= 0 || triangleCount <= 0) return nullptr;
    sgC3DObject::Mesh mesh;
    for (int t = 0; t < triangleCount; ++t) {
        SG_POINT c[3];
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const int v = triangles[3 * t + k];
            if (v < 0 || v >= vertexCount) {
                usable = false;
                break;
            }
            c[k] = {vertices[3 * v] * scale, vertices[3 * v + 1] * scale,
                    vertices[3 * v + 2] * scale};
        }
        if (!usable) continue;
        const double ux = c[1].x - c[0].x, uy = c[1].y - c[0].y, uz = c[1].z - c[0].z;
        const double vx = c[2].x - c[0].x, vy = c[2].y - c[0].y, vz = c[2].z - c[0].z;
        SG_POINT n{uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
        const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (!(len > 0)) continue;  // a degenerate triangle has no face
        n = {n.x / len, n.y / len, n.z / len};
        for (int k = 0; k < 3; ++k) {
            mesh.vertices.push_back(c[k]);
            mesh.normals.push_back(n);
        }
    }
    if (mesh.vertices.empty()) return nullptr;
    return sgC3DObject::FromMesh(std::move(mesh));
}
