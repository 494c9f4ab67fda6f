/*
 * Cuts a triangle mesh with a series of planes or shrinking cylinders and joins the cut segments
 * into closed contours. A planar run indexes the triangles by height, cuts them plane by plane
 * into m_Segments, and gathers the contours in m_Out, which is written to disk in one go at the
 * end. A cylindrical run tests the edges of the triangles against each radius and keeps its
 * contours in memory. Both use ChainAndWrite, which consumes m_Segments, and EmitContour, which
 * picks the destination by m_nMode; the mode therefore has to be set before any cutting.
 */
#include "companion/exchange/StlSlicer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>

#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WinMessages.h"

namespace {

// Single-precision tolerances, as the chaining has always compared with.
const double kMatch = static_cast<double>(1e-7f);
// Ten times wider than kMatch: it decides whether a chain has come back to its start, while kMatch
// decides whether two segment ends are the same point.
const double kClose = static_cast<double>(1e-7f * 10.0f);
const double kEps = static_cast<double>(1e-7f);
const double kParallel = static_cast<double>(1.0f - 1e-7f);
// Stands where the next record's height would be; ReadSliceStack compares with the same value, so
// the two must change together.
constexpr double kEndMarker = -999.0;

void PutDouble(std::string& out, double v)
{
    char b[8];
    std::memcpy(b, &v, 8);
    out.append(b, 8);
}

void PutInt(std::string& out, std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    out.append(b, 4);
}

}  // namespace

bool CompareIntnodeZmin(const Intnode& a, const Intnode& b)
{
    return b.zmin > a.zmin;
}

bool CompareLineSegKey(const LineSeg& a, const LineSeg& b)
{
    return b.key > a.key;
}

// Zero gives zero instead of infinity, so a zero vector in ComplementBasis yields zero vectors and
// not NaN.
double InvSqrt(double x)
{
    return x == 0.0 ? 0.0 : 1.0 / std::sqrt(x);
}

// Drops the smaller of x and y before dividing, so for a unit w the length under the root is at
// least about 0.7 and never near zero. The second vector is the cross product w × u. The y axis
// (0, 1, 0) gives u = (0, 0, -1) and v = (-1, 0, 0).
void ComplementBasis(const GLPoint& w, GLPoint& u, GLPoint& v)
{
    if (std::fabs(w.x) >= std::fabs(w.y)) {
        const double k = InvSqrt(w.x * w.x + w.z * w.z);
        u = GLPoint(-w.z * k, 0.0, w.x * k, 0.0);
        v = GLPoint(w.y * u.z, w.z * u.x - w.x * u.z, -w.y * u.x, 0.0);
    } else {
        const double k = InvSqrt(w.y * w.y + w.z * w.z);
        u = GLPoint(0.0, w.z * k, -w.y * k, 0.0);
        v = GLPoint(w.y * u.z - w.z * u.y, -w.x * u.z, w.x * u.y, 0.0);
    }
}

CStlSlicer::CStlSlicer(VCadGroup* group) : m_pGroup(group) {}

CString CStlSlicer::SliceFilePath()
{
    return platform::JoinPath(CPlumoDoc::TempDataFolder(), "Sliced.dat");
}

// The argument is the offset of the first corner, a multiple of three, and not a triangle number.
// It counts in the index list or in the point list, depending on m_bIndexed, so that flag must be
// set first and i + 2 must lie inside the list. An index outside the point list gives a default
// point.
void CStlSlicer::Triangle(size_t i, GLPoint& a, GLPoint& b, GLPoint& c) const
{
    const std::vector<GLPoint>& pts = m_pGroup->solidVertices;
    if (m_bIndexed) {
        const std::vector<int>& idx = m_pGroup->solidIndices;
        const auto at = [&](int k) {
            return k >= 0 && static_cast<size_t>(k) < pts.size() ? pts[k] : GLPoint();
        };
        a = at(idx[i]);
        b = at(idx[i + 1]);
        c = at(idx[i + 2]);
    } else {
        a = pts[i];
        b = pts[i + 1];
        c = pts[i + 2];
    }
}

void CStlSlicer::Slice(double step, int mode)
{
    m_nMode = mode;
    if (mode == 1) {
        SliceCylinders(step);
        return;
    }
    const CString path = SliceFilePath();
    std::error_code ec;
    // The error code form does not throw; a folder that could not be made shows up when the file
    // is opened.
    std::filesystem::create_directories(CPlumoDoc::TempDataFolder().GetString(), ec);
    // Written beside the old stack and renamed over it once complete.
    platform::AtomicFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite)) {
        ShowViewMessage(kNotCreated);
        return;
    }
    m_Out.clear();
    IndexTriangles();
    if (step > 0.0) {
        // Rounded down, and the lowest plane lies one step above the bottom: heights 0 to 10 at
        // step 3 give planes at 3, 6 and 9. A mesh without triangles leaves the range at 9999 to
        // -9999, so the count is negative, no plane is made and only the end marker follows.
        const int layers = static_cast<int>((m_dRunMax - m_dRunMin) / step);
        m_Planes.clear();
        m_Segments.clear();
        m_dZmin = m_dRunMin;
        m_dZmax = m_dRunMax;
        m_dStep = step;
        // Each height is multiplied out from the bottom instead of added to the last one, so
        // rounding does not build up over many layers.
        for (int i = 1; i <= layers; ++i) m_Planes.push_back(m_dZmin + i * step);
        SliceLayers();
        PutDouble(m_Out, kEndMarker);
    }
    try {
        if (!m_Out.empty()) file.Write(m_Out.data(), static_cast<UINT>(m_Out.size()));
    } catch (CException* e) {
        // MFC throws its exceptions by pointer, and the handler that ends one has to delete it.
        e->Delete();
        file.Abort();
        ShowViewMessage(kNotCreated);
        return;
    }
    if (!file.Commit()) ShowViewMessage(kNotCreated);
}

void CStlSlicer::IndexTriangles()
{
    m_dRunMin = 9999.0;
    m_dRunMax = -9999.0;
    m_Normal = GLPoint(0.0, 0.0, 1.0, 0.0);
    m_Normal.Normalize();
    m_Triangles.clear();
    m_bIndexed = !m_pGroup->solidIndices.empty();
    const size_t size = m_bIndexed ? m_pGroup->solidIndices.size() : m_pGroup->solidVertices.size();
    // The bound drops one or two leftover corners that do not make up a triangle.
    for (size_t i = 0; i + 2 < size; i += 3) {
        GLPoint a, b, c;
        Triangle(i, a, b, c);
        const double ha = Dot4(a, m_Normal), hb = Dot4(b, m_Normal), hc = Dot4(c, m_Normal);
        Intnode node;
        node.triangle = static_cast<int>(i);
        node.zmin = std::min({ha, hb, hc});
        node.zmax = std::max({ha, hb, hc});
        m_Triangles.push_back(node);
        m_dRunMin = std::min(m_dRunMin, node.zmin);
        m_dRunMax = std::max(m_dRunMax, node.zmax);
    }
    // CutLayer relies on this order: it stops at the first triangle that starts above the plane.
    std::sort(m_Triangles.begin(), m_Triangles.end(), CompareIntnodeZmin);
}

void CStlSlicer::SliceLayers()
{
    m_nFirstCandidate = 0;
    const int planes = static_cast<int>(m_Planes.size());
    SetFrameProgress(0, planes);
    for (int i = 0; i < planes; ++i) {
        if (GetAsyncKeyState(VK_ESCAPE) != 0) {
            ShowViewMessage(kCanceled);
            break;
        }
        m_dPlane = m_Planes[i];
        // The last plane has no successor; a height far above the usual range stands in for it, so
        // the search for the next start finds nothing.
        const double next = i + 1 < planes ? m_Planes[(i + 1) % planes] : 99999.0;
        m_Segments.clear();
        CutLayer(m_Planes[i], next, i);
        ChainAndWrite();
        SetFrameProgress(i, planes);
    }
    m_nLayers = planes;
    SetFrameProgress(0, 0);
    ShowViewMessage(kComplete);
}

// Scans the sorted triangles from m_nFirstCandidate on. While cutting, it notes the lowest index
// whose triangle spans the next plane, and the next call starts there. The start only moves
// forward, so the planes must be handed over in rising order, with the start reset to 0 before the
// first.
void CStlSlicer::CutLayer(double z, double next, int)
{
    m_bFirstSegment = true;
    const int count = static_cast<int>(m_Triangles.size());
    int best = count + 1;
    // With no spanning triangle, best stays above count and the old start is kept.
    for (int i = m_nFirstCandidate; i < count; ++i) {
        const Intnode& node = m_Triangles[i];
        if (z > node.zmax) continue;
        if (node.zmin > z) break;
        if (node.zmin < next && next < node.zmax && i < best) best = i;
        LoadTriangle(z, node);
    }
    if (best < count) m_nFirstCandidate = best;
}

void CStlSlicer::LoadTriangle(double z, const Intnode& node)
{
    Triangle(static_cast<size_t>(node.triangle), m_V[0], m_V[1], m_V[2]);
    CutTriangle(z);
}

double CStlSlicer::PlaneDistance(const GLPoint& p, double z) const
{
    return Dot4(p, m_Normal) - z;
}

// Adds at most one segment to m_Segments. Returns 0 when it did, -1 when the triangle lies wholly
// below the plane, 1 when no corner is below it, and -2 when there are not exactly two cut points,
// as when a single corner touches the plane from below.
int CStlSlicer::CutTriangle(double z)
{
    double d[3];
    int below = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = PlaneDistance(m_V[k], z);
        if (static_cast<float>(d[k]) < 0.0f) ++below;
    }
    if (below == 3) return -1;
    // Corners on the plane do not count as below. Where two triangles share an edge lying in the
    // plane, one above and one below, only the lower one yields the segment, so it is not entered
    // twice.
    if (below == 0) return 1;
    GLPoint pts[2];
    int n = 0;
    // A corner on the plane is met by both of its edges but is one cut point:
    // taken twice it would crowd out the crossing of the opposite edge.
    int onPlane = -1;
    const auto addCorner = [&](int k) {
        if (n < 2 && k != onPlane) {
            pts[n++] = m_V[k];
            onPlane = k;
        }
    };
    for (int k = 0; k < 3; ++k) {
        const int k1 = (k + 1) % 3;
        const GLPoint& a = m_V[k];
        const GLPoint& b = m_V[k1];
        const double da = d[k], db = d[k1];
        if (da * db < 0.0) {
            // Distances -1 and 3 give t = 0.25. The value is rounded to single precision, and a
            // neighbour may run the same edge the other way, so the two cut points can differ
            // slightly; the chaining allows for that.
            const float t = static_cast<float>(da / (da - db));
            const GLPoint p = a + (b - a) * t;
            if (n < 2) pts[n] = p;
            ++n;
        } else if (da == 0.0) {
            addCorner(k);
        } else if (db == 0.0) {
            addCorner(k1);
        }
    }
    if (n != 2) return -2;
    // The first cut of a layer fixes the direction that all keys of the layer are measured along.
    // CutLayer raises the flag again for each plane, and the keys decide where chaining starts.
    if (m_bFirstSegment) {
        m_RefDir = pts[0];
        m_RefDir.Normalize();
        m_bFirstSegment = false;
    }
    const double key = Dot4(m_RefDir, pts[0]);
    pts[0].w = key;
    LineSeg s;
    s.a = pts[0];
    s.b = pts[1];
    s.key = key;
    m_Segments.push_back(s);
    return 0;
}

void CStlSlicer::EmitContour()
{
    // w carried the sort key; it is cleared so that the key does not reach the stored points.
    for (GLPoint& p : m_Contour) p.w = 0.0;
    if (m_nMode == 1) {
        m_RingContours.push_back(m_Contour);
        return;
    }
    PutDouble(m_Out, m_dPlane);
    PutInt(m_Out, static_cast<std::int32_t>(m_Contour.size()));
    // The points go out as they lie in memory and ReadSliceStack copies them back the same way, so
    // a change to the layout of GLPoint changes the file format.
    m_Out.append(reinterpret_cast<const char*>(m_Contour.data()),
                 m_Contour.size() * sizeof(GLPoint));
}

// Starts at the segment with the smallest key and keeps adding the one that touches the cursor,
// turned round if its b end matches. From (0,0)-(1,0), (1,1)-(1,0), (1,1)-(0,0) it builds (0,0),
// (1,0), (1,1), (0,0): a finished contour repeats its first point at the end.
void CStlSlicer::ChainAndWrite()
{
    // Each closed contour starts the chaining again on the segments left;
    // a loop in place of the recursion keeps the stack flat for many contours.
    for (;;) {
        m_Contour.clear();
        std::sort(m_Segments.begin(), m_Segments.end(), CompareLineSegKey);
        if (m_Segments.empty()) return;
        const GLPoint start = m_Segments[0].a;
        GLPoint cursor = m_Segments[0].b;
        m_Contour.push_back(start);
        m_Segments.erase(m_Segments.begin());
        bool restarted = false;
        while (!m_Segments.empty()) {
            int found = -1;
            bool viaB = false;
            int nearest = -1;
            bool nearestB = false;
            double best = std::numeric_limits<double>::infinity();
            for (size_t i = 0; i < m_Segments.size(); ++i) {
                const double d = m_Segments[i].a.Distance(cursor);
                if (d < kMatch) {
                    found = static_cast<int>(i);
                    break;
                }
                if (d < best) {
                    best = d;
                    nearest = static_cast<int>(i);
                }
            }
            // The b ends are tried only when no a end matches. The smallest distance carries over
            // from the first scan, so a b end becomes the fallback only when it is strictly nearer
            // than every a end.
            if (found < 0) {
                for (size_t i = 0; i < m_Segments.size(); ++i) {
                    const double d = m_Segments[i].b.Distance(cursor);
                    if (d < kMatch) {
                        found = static_cast<int>(i);
                        viaB = true;
                        break;
                    }
                    if (d < best) {
                        best = d;
                        nearest = static_cast<int>(i);
                        nearestB = true;
                    }
                }
            }
            bool gap = false;
            if (found < 0) {
                if (nearest < 0) nearest = 0;  // only NaN distances: take the first
                found = nearest;
                viaB = nearestB;
                gap = true;
            }
            const LineSeg s = m_Segments[found];
            m_Contour.push_back(viaB ? s.b : s.a);
            cursor = viaB ? s.a : s.b;
            m_Segments.erase(m_Segments.begin() + found);
            // When the last segment was reached across a gap, the chain is closed by force: the
            // cursor jumps to the start, which makes the test below succeed.
            if (gap && m_Segments.empty()) cursor = start;
            if (std::fabs(start.x - cursor.x) < kClose && std::fabs(start.y - cursor.y) < kClose &&
                std::fabs(start.z - cursor.z) < kClose) {
                m_Contour.push_back(cursor);
                EmitContour();
                // A single segment left over cannot form a contour of its own, so it is discarded.
                if (m_Segments.size() < 2) {
                    m_Segments.clear();
                    return;
                }
                restarted = true;
                break;
            }
        }
        if (!restarted) return;  // ran out open: the chain is dropped
    }
}

// Runs after each edge and acts only when both lists hold exactly one point, as when one edge
// enters and leaves the cylinder. Clearing both keeps those hits out of the pairing done after the
// third edge.
void CStlSlicer::AddCrossingSegment(std::vector<GLPoint>& first, std::vector<GLPoint>& second,
                                    double key)
{
    if (first.size() != 1 || second.size() != 1) return;
    LineSeg s;
    s.a = first[0];
    s.b = second[0];
    s.key = key;
    m_Segments.push_back(s);
    first.clear();
    second.clear();
}

void CStlSlicer::SliceCylinders(double step)
{
    // Also guards the loop below, which would not end if the radius did not shrink.
    if (!(step > 0.0)) return;
    const std::vector<GLPoint>& pts = m_pGroup->solidVertices;
    GLBounds box;
    box.min.z = 9999.0;
    box.max.z = -9999.0;
    for (const GLPoint& p : pts) zarn::Grow(box, p);
    m_AxisPoint = box.Center();
    m_AxisDir = GLPoint(0.0, 1.0, 0.0, 0.0);
    // Dividing by 1.3 gives about 0.77 of the longer side. Half the diagonal of a square is about
    // 0.71 of its side, so the first cylinder encloses the whole box.
    double r = std::max(box.Width(), box.Depth()) / 1.3;
    // Twice the box height, centred on the box, puts the end caps half a height beyond the mesh on
    // either side, so its edges meet the wall and not the caps.
    m_dCylinderLength = 2.0 * box.Height();
    const double m = g_bPlumoMetric ? 6.0 : 0.25;
    const double limit = g_bPlumoMetric ? 1.0 : 0.01;
    m_RingContours.clear();
    m_nCylinders = 0;
    // Nothing to cut: no progress range is set either.
    if (!(r > limit)) return;
    const int range = static_cast<int>((r - m) / step);
    SetFrameProgress(0, range);
    m_bIndexed = !m_pGroup->solidIndices.empty();
    const size_t size = m_bIndexed ? m_pGroup->solidIndices.size() : pts.size();
    // In metric units a first radius of 20 with step 5 gives 20, 15, 10 and 5. The count includes
    // cylinders that cut nothing.
    while (r > limit) {
        SetFrameProgress(m_nCylinders, range);
        ++m_nCylinders;
        m_dRadius = r;
        m_Segments.clear();
        for (size_t i = 0; i + 2 < size; i += 3) {
            GLPoint v[3];
            Triangle(i, v[0], v[1], v[2]);
            std::vector<GLPoint> first, second;
            for (int k = 0; k < 3; ++k) {
                m_EdgeStart = v[k];
                m_EdgeDir = v[(k + 1) % 3] - v[k];
                IntersectEdgeCylinder();
                if (m_nHitKind >= 1) first.push_back(m_Hit[0]);
                if (m_nHitKind == 2) second.push_back(m_Hit[1]);
                AddCrossingSegment(first, second, v[0].z);
            }
            // The usual case: two edges cross the wall once each, and their hits are the ends of
            // the segment.
            if (first.size() == 2 && second.size() <= 1) {
                LineSeg s;
                s.a = first[0];
                s.b = first[1];
                s.key = v[0].z;
                m_Segments.push_back(s);
            }
        }
        if (!m_Segments.empty()) ChainAndWrite();
        r -= step;
    }
}

// The length is taken before the direction is normalised, since the parameters come back as
// distances along the unit direction and are compared with it. m_EdgeDir is overwritten, so the
// edge has to be set again before another call.
bool CStlSlicer::IntersectEdgeCylinder()
{
    const double len = std::sqrt(m_EdgeDir.x * m_EdgeDir.x + m_EdgeDir.y * m_EdgeDir.y +
                                 m_EdgeDir.z * m_EdgeDir.z);
    m_EdgeDir.Normalize();
    double t[2] = {0.0, 0.0};
    const int n = IntersectLineCylinder(m_EdgeStart, m_EdgeDir, m_AxisPoint, m_AxisDir, m_dRadius,
                                        m_dCylinderLength / 2.0, t);
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        if (t[k] < 0.0 || t[k] > len) continue;
        GLPoint hit = m_EdgeStart;
        hit.x += t[k] * m_EdgeDir.x;
        hit.y += t[k] * m_EdgeDir.y;
        hit.z += t[k] * m_EdgeDir.z;
        m_Hit[kept++] = hit;
    }
    m_dHits = kept;
    m_nHitKind = kept == 2 ? 2 : kept == 1 ? 1 : 0;
    return m_nHitKind != 0;
}

// Works in a frame with its origin at c and w as the third axis, where the wall is a circle and
// the caps lie at -h and h. Both u and w must be unit vectors. A line meets this convex body in at
// most two points, and each path returns before a third could be stored in t.
int CStlSlicer::IntersectLineCylinder(const GLPoint& p, const GLPoint& u, const GLPoint& c,
                                      const GLPoint& w, double radius, double h, double t[2])
{
    GLPoint U, V;
    ComplementBasis(w, U, V);
    const GLPoint d = p - c;
    const double qx = Dot4(U, d), qy = Dot4(V, d), qz = Dot4(w, d);
    const double wd = Dot4(w, u);
    const double r2 = radius * radius;
    // Along the axis there is no wall to cross, so the hits are the two caps, provided the line
    // runs within the radius. The sign of wd decides which comes first: qz = 2, h = 5 and wd = -1
    // give -3 and 7.
    if (std::fabs(wd) >= kParallel) {
        if (r2 - qx * qx - qy * qy < 0.0) return 0;
        if (wd > 0.0) {
            t[0] = -qz - h;
            t[1] = h - qz;
        } else {
            t[0] = qz - h;
            t[1] = qz + h;
        }
        return 2;
    }
    const double ex = Dot4(U, u), ey = Dot4(V, u), ez = wd;
    // Coefficients of a2·t² + 2·a1·t + a0 = 0, hence no factor 4 in disc. With radius 1, a line
    // from (-3, 0) along (1, 0) has a0 = 8, a1 = -3, a2 = 1 and disc = 1, giving t = 2 and 4.
    // Parallel lines have already returned, so a2 is above zero.
    const double a0 = qx * qx + qy * qy - r2;
    const double a1 = qx * ex + qy * ey;
    const double a2 = ex * ex + ey * ey;
    const double disc = a1 * a1 - a0 * a2;
    // At right angles to the axis the line keeps its height, so one test against the caps is
    // enough, and the division by ez further down is avoided.
    if (std::fabs(ez) <= kEps) {
        if (std::fabs(qz) > h) return 0;
        if (disc < 0.0) return 0;
        if (disc > kEps) {
            const double s = std::sqrt(disc);
            t[0] = (-s - a1) / a2;
            t[1] = (s - a1) / a2;
            return 2;
        }
        t[0] = -a1 / a2;
        return 1;
    }
    int count = 0;
    const double inv = 1.0 / ez;
    const auto inside = [&](double tc) {
        const double x = tc * ex + qx, y = tc * ey + qy;
        return x * x + y * y <= r2;
    };
    const double tb = (-h - qz) * inv;
    if (inside(tb)) t[count++] = tb;
    const double tt = (h - qz) * inv;
    if (inside(tt)) t[count++] = tt;
    // Both caps hit inside the radius means that the line passes through without touching the
    // wall, so the roots need not be taken.
    if (count == 2) {
        if (t[0] > t[1]) std::swap(t[0], t[1]);
        return 2;
    }
    if (disc < 0.0) return 0;
    // A root counts only between the two cap parameters; outside them the line meets the endless
    // cylinder beyond its caps.
    const double lo = std::min(tb, tt), hi = std::max(tb, tt);
    const auto between = [&](double r) { return lo <= r && r <= hi; };
    if (disc > kEps) {
        const double s = std::sqrt(disc);
        const double r0 = (-s - a1) / a2;
        if (between(r0)) t[count++] = r0;
        if (count == 2) {
            if (t[0] > t[1]) std::swap(t[0], t[1]);
            return 2;
        }
        const double r1 = (s - a1) / a2;
        if (between(r1)) t[count++] = r1;
    } else {
        const double r = -a1 / a2;
        if (between(r)) t[count++] = r;
    }
    if (count == 2 && t[0] > t[1]) std::swap(t[0], t[1]);
    return count;
}
