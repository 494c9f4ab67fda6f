/*
 * Turns a triangle mesh into stacked contours by sweeping planes upwards along m_Normal.
 * BuildTriangleIndex has to run first: it sets the direction, the height range and the list of
 * triangles sorted by lowest point. Slice then lays out the plane heights and SliceLayers visits
 * them in rising order, where CutLayer collects one plane's segments in m_Segments and
 * ChainContours uses them up, writing polylines and their levels to the model. The mesh must stay
 * unchanged from indexing to the last plane, since the index holds positions in its arrays.
 */
#include "main/exchange/SliceEngine.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "main/exchange/SliceModelFields.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "main/view/ActiveViewFrame.h"
#include "main/view/ViewFrame.h"
#include "main/view/ViewServices.h"
#include "platform/ui/ScreenInput.h"
#include "platform/ui/WinMessages.h"

namespace f = tessarin::slicefields;

namespace {

void Progress(int pos, int range)
{
    auto& vs = tessarin::GetViewServices();
    if (vs.showProgress) vs.showProgress(pos, range);
}

// A strict test on each axis, so the region is a box rather than a ball, and a NaN coordinate
// matches nothing.
bool Near(const GLPoint& a, const GLPoint& b, double t)
{
    return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
}

// Keys of points far out of range may come out NaN; they sort last so that the
// order stays a strict weak one.
bool KeyLess(const SegmentRecord& a, const SegmentRecord& b)
{
    if (std::isnan(a.key)) return false;
    return std::isnan(b.key) || a.key < b.key;
}

constexpr double kCellLimit = 1099511627776.0;  // 2^40 cells either side

}  // namespace

CSliceEngine::CSliceEngine(C3DObject* model) : m_pModel(model)
{
    m_CancelPoll = [] { return (GetAsyncKeyState(static_cast<int>(VK_ESCAPE)) & 0x8001) != 0; };
}

GLPoint CSliceEngine::ViewingDirection(const unitquaternion& viewRotation)
{
    unitquaternion inverse = viewRotation;
    // Negating the vector part inverts a unit quaternion, so the matrix leads from view
    // coordinates back to model coordinates.
    inverse.v = -inverse.v;
    const matrix4 m = inverse.GetRotMatrix();
    // The third column: the matrix times (0, 0, 1, 0).
    GLPoint n(m.m[8], m.m[9], m.m[10], m.m[11]);
    n.Normalize();
    return n;
}

void CSliceEngine::BuildTriangleIndex()
{
    tessarin::ViewFrame* view = tessarin::ActiveViewFrame();
    BuildTriangleIndex(view ? view->m_Ball.m_CurrentRotation : unitquaternion());
}

// Projects each triangle on the viewing direction and keeps its lowest and highest distance.
// Without a model the index is empty and the range stays inverted, from which Slice makes no
// planes.
void CSliceEngine::BuildTriangleIndex(const unitquaternion& viewRotation)
{
    m_Lowest = 9999.0;
    m_Highest = -9999.0;
    m_Normal = ViewingDirection(viewRotation);
    m_Index.clear();
    if (!m_pModel) return;
    const CArray<GLPoint>& v = m_pModel->m_Vertices;
    const CArray<int>& idx = m_pModel->m_Indices;
    m_bIndexed = !idx.IsEmpty();
    const int count = m_bIndexed ? idx.GetSize() : v.GetSize();
    const int vertices = v.GetSize();
    m_Index.reserve(static_cast<size_t>(count / 3));
    for (int s = 0; s + 2 < count; s += 3) {
        double d[3];
        bool usable = true;
        for (int k = 0; k < 3 && usable; ++k) {
            const int at = m_bIndexed ? idx[s + k] : s + k;
            // An index outside the vertices, or a vertex that is no number, is
            // no triangle to cut.
            usable = at >= 0 && at < vertices;
            if (usable) d[k] = Dot4(v[at], m_Normal);
            // Non-finite distances would spoil the range and the ordering of the sort below.
            usable = usable && std::isfinite(d[k]);
        }
        if (!usable) continue;
        TriangleEntry e;
        // LoadTriangle follows this position without checking it again; the range test above is
        // what makes its reads valid.
        e.first = s;
        e.lowest = std::min({d[0], d[1], d[2]});
        e.highest = std::max({d[0], d[1], d[2]});
        m_Lowest = std::min(m_Lowest, e.lowest);
        m_Highest = std::max(m_Highest, e.highest);
        m_Index.push_back(e);
    }
    // CutLayer needs this order to stop at the first triangle that starts above a plane. Being
    // stable, the sort leaves triangles of equal height in mesh order.
    std::stable_sort(
        m_Index.begin(), m_Index.end(),
        [](const TriangleEntry& a, const TriangleEntry& b) { return a.lowest < b.lowest; });
}

// A thickness that is zero, negative or NaN returns before anything is cleared, so the previous
// contours stay.
void CSliceEngine::Slice(double thickness)
{
    if (!m_pModel || !(thickness > 0.0)) return;
    // Levels and contours are parallel lists, one level for each contour, so both have to be
    // emptied before a new run.
    f::Levels(m_pModel).RemoveAll();
    m_Heights.clear();
    m_Segments.clear();
    // A mesh without triangles measures from 9999 down to -9999: no planes.
    const double span = (m_Highest - m_Lowest) / thickness;
    // Rounded down: a range from 0 to 10 with thickness 3 gives 3 planes, at 3, 6 and 9. A count
    // too large for an int gives none.
    m_nPlanes = span > 0.0 && span < static_cast<double>(INT_MAX) ? static_cast<int>(span) : 0;
    f::Contours(m_pModel).RemoveAll();
    f::SetSliceRange(m_pModel, m_Lowest, m_Highest, thickness);
    f::SetSliceAxis(m_pModel, m_Normal);
    m_Heights.reserve(static_cast<size_t>(m_nPlanes));
    // Starts at 1, so no plane lies on the very bottom. Multiplying instead of adding up keeps
    // rounding errors from growing with the height.
    for (int i = 1; i <= m_nPlanes; ++i) m_Heights.push_back(m_Lowest + i * thickness);
    SliceLayers();
}

void CSliceEngine::SliceLayers()
{
    // The cursor and the walk only move forward, so a new run has to put them back to the start.
    m_nCursor = 0;
    m_bWalkStarted = false;
    Progress(0, m_nPlanes);
    const int n = static_cast<int>(m_Heights.size());
    for (int i = 0; i < n; ++i) {
        // Asked between planes, so the contours already written belong to finished layers.
        if (m_CancelPoll && m_CancelPoll()) {
            ShowViewMessage("Slice Canceled at user request.", 0);
            break;
        }
        m_Height = m_Heights[static_cast<size_t>(i)];
        // The last plane has no successor; a height beyond the mesh straddles no triangle and
        // leaves the cursor where it is.
        const double next = i + 1 < n ? m_Heights[static_cast<size_t>(i) + 1] : 99999.0;
        m_Segments.clear();
        CutLayer(m_Height, next, i);
        ChainContours();
        Progress(i, -1);
    }
    if (m_pModel) f::SetSliceCount(m_pModel, m_nPlanes);
    Progress(0, -1);
    ShowViewMessage("Slicing Operation Complete", 0);
}

void CSliceEngine::LoadTriangle(const TriangleEntry& e)
{
    const CArray<GLPoint>& v = m_pModel->m_Vertices;
    if (m_bIndexed) {
        const CArray<int>& idx = m_pModel->m_Indices;
        for (int k = 0; k < 3; ++k) m_Tri[k] = v[idx[e.first + k]];
    } else {
        for (int k = 0; k < 3; ++k) m_Tri[k] = v[e.first + k];
    }
}

// Appends the segments of one plane to m_Segments, which the caller has to empty beforehand. next
// serves only to move the cursor on for the following plane.
void CSliceEngine::CutLayer(double z, double next, int /*plane*/)
{
    // Makes the layer's first segment set the reference direction for its sort keys.
    m_bFirstSegment = true;
    m_Height = z;
    if (!m_pModel) return;
    const int count = static_cast<int>(m_Index.size());
    // The cursor only moves forward and the planes rise, so entries that fell
    // below a plane or behind the cursor never come back; a lower plane starts
    // the walk afresh from the cursor.
    if (!m_bWalkStarted || z < m_WalkHeight) {
        m_Active.clear();
        m_Prefix = static_cast<size_t>(m_nCursor);
        m_bWalkStarted = true;
    }
    m_WalkHeight = z;
    while (m_Prefix < m_Index.size() && !(m_Index[m_Prefix].lowest > z))
        m_Active.push_back(static_cast<int>(m_Prefix++));
    // One past any valid position, meaning that no triangle reaches the next plane.
    int candidate = count + 1;
    size_t kept = 0;
    for (size_t a = 0; a < m_Active.size(); ++a) {
        const int p = m_Active[a];
        const TriangleEntry& e = m_Index[static_cast<size_t>(p)];
        // Dropping a triangle that ends below z is final, as later planes lie higher.
        if (p < m_nCursor || e.highest < z) continue;
        // Packs the kept entries to the front in place; kept never overtakes a, so no unread entry
        // is overwritten.
        m_Active[kept++] = p;
        if (next > e.lowest && next < e.highest) candidate = std::min(candidate, p);
        LoadTriangle(e);
        IntersectTriangle(z);
    }
    m_Active.resize(kept);
    // Take triangles spanning 0 to 5, 1 to 2 and 1 to 9, with z = 1.5 and next = 6: only the third
    // straddles 6, so the cursor moves to 2 and the first two are not looked at again.
    if (candidate < count) m_nCursor = candidate;
}

int CSliceEngine::IntersectTriangle(double z)
{
    int below = 0;
    for (const GLPoint& p : m_Tri)
        if (static_cast<float>(Dot4(p, m_Normal) - z) < 0.0f) ++below;
    if (below == 3) return -1;
    // A triangle that rests on the plane or lies in it counts as not cut.
    if (below == 0) return 1;
    GLPoint found[3];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        const GLPoint& P = m_Tri[k];
        const GLPoint& Q = m_Tri[(k + 1) % 3];
        const double dP = Dot4(P, m_Normal) - z;
        const double dQ = Dot4(Q, m_Normal) - z;
        if (dP * dQ < 0.0) {
            // The signs differ here, so the divisor cannot be zero. Distances of 1 and -3 give r =
            // 0.25, a quarter of the way from P to Q.
            const float r = static_cast<float>(dP / (dP - dQ));
            GLPoint x = P + (Q - P) * r;
            x.w = 0.0;
            found[n++] = x;
        } else if (dP != 0.0) {
            if (dQ == 0.0 && n <= 1) found[n++] = Q;
        } else if (n <= 1) {
            found[n++] = P;
        }
    }
    if (n != 2) return -2;
    SegmentRecord s;
    s.start = found[0];
    s.end = found[1];
    if (m_bFirstSegment) {
        m_Reference = s.start;
        m_Reference.Normalize();
        m_bFirstSegment = false;
    }
    s.start.w = Dot4(m_Reference, s.start);
    // Start points are ordered by their distance along the layer's reference direction;
    // ChainContours takes segments in this order.
    s.key = Dot4(m_Reference, s.start);
    m_Segments.push_back(s);
    return 0;
}

int64_t CSliceEngine::CellOf(double v) const
{
    const double c = std::floor(v / m_Cell);
    // Written so that NaN enters this branch too and gets cell 0. The limits keep the cast to an
    // integer defined and leave room for the neighbour cells FirstMatch adds.
    if (!(c > -kCellLimit)) return c != c ? 0 : static_cast<int64_t>(-kCellLimit);
    if (c > kCellLimit) return static_cast<int64_t>(kCellLimit);
    return static_cast<int64_t>(c);
}

// The mask works only because the bucket count is a power of two. Different cells may share a
// bucket, which is why FirstMatch still compares the points themselves.
uint64_t CSliceEngine::CellHash(int64_t cx, int64_t cy, int64_t cz) const
{
    uint64_t h = static_cast<uint64_t>(cx) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(cy) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(cz) * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    return h & m_Mask;
}

// Builds two sets of linked lists, one for starts and one for ends: a head for each bucket and a
// next link for each segment, with -1 as the end. The entries are positions in m_Segments, so the
// list must already be sorted and m_Removed sized to it.
void CSliceEngine::BuildJointTables(double tolerance)
{
    m_Cell = 4.0 * tolerance;
    const size_t m = m_Segments.size();
    // At least two buckets for each segment: 100 segments get 256.
    size_t buckets = 16;
    while (buckets < 2 * m) buckets <<= 1;
    m_Mask = buckets - 1;
    m_StartHead.assign(buckets, -1);
    m_EndHead.assign(buckets, -1);
    m_StartNext.assign(m, -1);
    m_EndNext.assign(m, -1);
    // Filed from the back, so that every bucket lists its segments in list order.
    for (size_t i = m; i-- > 0;) {
        if (m_Removed[i]) continue;
        const GLPoint& s = m_Segments[i].start;
        const GLPoint& e = m_Segments[i].end;
        const uint64_t bs = CellHash(CellOf(s.x), CellOf(s.y), CellOf(s.z));
        const uint64_t be = CellHash(CellOf(e.x), CellOf(e.y), CellOf(e.z));
        m_StartNext[i] = m_StartHead[bs];
        m_StartHead[bs] = static_cast<int>(i);
        m_EndNext[i] = m_EndHead[be];
        m_EndHead[be] = static_cast<int>(i);
    }
}

// Returns the lowest position in the sorted list whose start or end lies near p, or -1. Taking the
// lowest over all cells makes the answer independent of how the points were hashed.
int CSliceEngine::FirstMatch(bool starts, const GLPoint& p, double tolerance)
{
    std::vector<int>& head = starts ? m_StartHead : m_EndHead;
    const std::vector<int>& next = starts ? m_StartNext : m_EndNext;
    int64_t cells[3][2];
    const double coords[3] = {p.x, p.y, p.z};
    for (int a = 0; a < 3; ++a) {
        const int64_t c = CellOf(coords[a]);
        const double u = coords[a] / m_Cell;
        // A point within the tolerance lies in this cell or the neighbour on the near side.
        cells[a][0] = c;
        // The nearer neighbour is enough as long as the tolerance is at most half a cell: from a
        // point at 0.7 of its cell, half a cell down is still inside.
        cells[a][1] = u - std::floor(u) >= 0.5 ? c + 1 : c - 1;
    }
    int best = INT_MAX;
    for (int k = 0; k < 8; ++k) {
        const uint64_t b = CellHash(cells[0][k & 1], cells[1][(k >> 1) & 1], cells[2][k >> 2]);
        // A reference into the head table, so removed segments at the front are unlinked for good
        // and later searches skip them.
        int& first = head[b];
        while (first >= 0 && m_Removed[static_cast<size_t>(first)])
            first = next[static_cast<size_t>(first)];
        // Each list rises, so the search can stop once it reaches the best position found so far.
        for (int q = first; q >= 0 && q < best; q = next[static_cast<size_t>(q)]) {
            if (m_Removed[static_cast<size_t>(q)]) continue;
            const SegmentRecord& s = m_Segments[static_cast<size_t>(q)];
            if (Near(starts ? s.start : s.end, p, tolerance)) {
                best = q;
                break;
            }
        }
    }
    return best == INT_MAX ? -1 : best;
}

// Starts a contour with the first unused segment and keeps adding whichever segment touches its
// open end, until it returns to its start. When nothing touches, the tolerance doubles, and the
// wider value stays for the rest of the layer.
void CSliceEngine::ChainContours()
{
    if (!m_pModel) return;
    std::stable_sort(m_Segments.begin(), m_Segments.end(), KeyLess);
    if (m_Segments.empty()) return;
    CPolylineList& contours = f::Contours(m_pModel);
    CArray<GLPoint>& levels = f::Levels(m_pModel);
    const size_t m = m_Segments.size();
    m_Removed.assign(m, 0);
    double t = kTolerance;
    int failures = 0;
    BuildJointTables(t);
    size_t alive = m;
    size_t first = 0;
    auto take = [&](int q) {
        m_Removed[static_cast<size_t>(q)] = 1;
        --alive;
    };
    // At least one segment is unused on each pass, so the scan for it needs no bound. It does not
    // go back, since used segments stay used.
    for (;;) {
        while (m_Removed[first]) ++first;
        const int index = contours.GetSize();
        levels.Add(GLPoint(m_Height, 0.0, 0.0, 0.0));
        // Index is one past the present end, so this relies on GetPolyline to supply a new
        // polyline there.
        CArray<GLPoint>& contour = *contours.GetPolyline(index);
        const SegmentRecord& s0 = m_Segments[first];
        contour.Add(s0.start);
        const GLPoint chainStart = s0.start;
        GLPoint end = s0.end;
        take(static_cast<int>(first));
        if (alive == 0) break;
        bool another = false;
        for (;;) {
            // A segment that starts at the open end is preferred; only if there is none is one
            // taken that ends there, and it is then walked backwards.
            int q = FirstMatch(true, end, t);
            if (q >= 0) {
                contour.Add(m_Segments[static_cast<size_t>(q)].start);
                end = m_Segments[static_cast<size_t>(q)].end;
                take(q);
            } else if ((q = FirstMatch(false, end, t)) >= 0) {
                contour.Add(m_Segments[static_cast<size_t>(q)].end);
                end = m_Segments[static_cast<size_t>(q)].start;
                take(q);
            } else {
                // Ten doublings raise the tolerance from about 2e-6 to about 2e-3. The next
                // failure gives up the rest of the layer, while contours written so far stay.
                if (++failures > 10) {
                    tessarin::ViewLog(" Slicing Weirded out ... ");
                    m_Segments.clear();
                    return;
                }
                t *= 2.0;
                // The tables hold while twice the tolerance fits in a cell. Built for 2e-6 they
                // have cells of 8e-6, still enough at 4e-6; at 8e-6 they are rebuilt.
                if (2.0 * t > m_Cell) BuildJointTables(t);
            }
            // Tested before the check for leftover segments, so that the last segment can still
            // close the contour. The closing point is stored as well.
            if (Near(end, chainStart, t)) {
                contour.Add(end);
                // A single leftover segment cannot form a contour and is dropped.
                another = alive > 1;
                break;
            }
            if (alive == 0) break;
        }
        if (!another) break;
    }
    m_Segments.clear();
}
