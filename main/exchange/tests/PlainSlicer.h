/*
 * Cuts a triangle model with parallel planes and links the cuts of each plane into polylines,
 * which it stores in the model itself. BuildIndex must run before Slice, since it sets the height
 * range and the sorted triangle list. Slice then takes the planes upwards: CutLayer picks the
 * triangles and has Intersect fill segs, and Chain uses up segs to write contours. The cursor
 * carries over from plane to plane, so the planes depend on their order.
 */
#pragma once
// The slicing rule written out plainly, as the reference the engine's results
// must equal: the cursor walk over the whole sorted index from the cursor on,
// and the chaining's linear searches in list order with erasing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/String.h"

namespace slicetest {

class PlainSlicer {
public:
    // The key orders the segments of a layer before chaining.
    struct Seg {
        GLPoint start, end;
        double key;
    };
    // Position of a triangle's first corner, as Vertex() takes it, with the triangle's extent
    // along N.
    struct Entry {
        int first;
        double lo, hi;
    };

    // The model is borrowed and must outlive the slicer; Slice replaces its contours. Heights are
    // products with N as given, so they are true distances just for a unit normal.
    PlainSlicer(C3DObject* model, const GLPoint& normal) : m(model), N(normal) {}

    void BuildIndex()
    {
        // If there are no triangles these start values remain, the range is -19998 and Slice makes
        // no planes for a positive step.
        lowest = 9999.0;
        highest = -9999.0;
        index.clear();
        indexed = !m->m_Indices.IsEmpty();
        const int count = indexed ? m->m_Indices.GetSize() : m->m_Vertices.GetSize();
        // An incomplete triangle at the end is left out: 8 corners give two triangles.
        for (int s = 0; s + 2 < count; s += 3) {
            double d[3];
            for (int k = 0; k < 3; ++k) d[k] = Dot4(Vertex(s + k), N);
            Entry e{s, std::min({d[0], d[1], d[2]}), std::max({d[0], d[1], d[2]})};
            lowest = std::min(lowest, e.lo);
            highest = std::max(highest, e.hi);
            index.push_back(e);
        }
        // CutLayer's early break needs this order. Stability keeps triangles with equal lo in mesh
        // order, which in turn settles ties in the chaining.
        std::stable_sort(index.begin(), index.end(),
                         [](const Entry& a, const Entry& b) { return a.lo < b.lo; });
    }

    // The planes, without the cancel poll and the messages.
    void Slice(double t)
    {
        // The fraction is cut off, and the lowest height gets no plane: a range of 0 to 10 with a
        // step of 3 gives planes at 3, 6 and 9.
        const int n = static_cast<int>((highest - lowest) / t);
        planes = n < 0 ? 0 : n;
        m->m_Contours.RemoveAll();
        m->m_ExtraPoints.RemoveAll();
        std::vector<double> heights;
        for (int i = 1; i <= planes; ++i) heights.push_back(lowest + i * t);
        cursor = 0;
        for (int i = 0; i < planes; ++i) {
            height = heights[i];
            const double next = i + 1 < planes ? heights[i + 1] : 99999.0;
            segs.clear();
            CutLayer(height, next);
            Chain();
        }
    }

    GLPoint Vertex(int at) const { return m->m_Vertices[indexed ? m->m_Indices[at] : at]; }

    void CutLayer(double z, double next)
    {
        first = true;
        const int count = static_cast<int>(index.size());
        // A value beyond the list means that no entry was found, and the cursor then stays where
        // it is.
        int candidate = count + 1;
        for (int p = cursor; p < count; ++p) {
            const Entry& e = index[p];
            // The tops are not sorted, so a triangle ending below the plane is skipped, whereas
            // one starting above it ends the walk.
            if (e.hi < z) continue;
            if (e.lo > z) break;
            // The first visited triangle that strictly spans the next plane becomes its starting
            // point. With z = 3, next = 6 and ranges 0..4, 1..9 and 2..7, that is the second.
            if (next > e.lo && next < e.hi) candidate = std::min(candidate, p);
            for (int k = 0; k < 3; ++k) tri[k] = Vertex(e.first + k);
            Intersect(z);
        }
        if (candidate < count) cursor = candidate;
    }

    void Intersect(double z)
    {
        int below = 0;
        for (const GLPoint& p : tri)
            if (static_cast<float>(Dot4(p, N) - z) < 0.0f) ++below;
        // Corners on the plane do not count as below, so a triangle standing on the plane or lying
        // in it gives no segment.
        if (below == 0 || below == 3) return;
        std::vector<GLPoint> pts;
        for (int k = 0; k < 3; ++k) {
            const GLPoint P = tri[k], Q = tri[(k + 1) % 3];
            const double dP = Dot4(P, N) - z, dQ = Dot4(Q, N) - z;
            if (dP * dQ < 0.0) {
                // Distances 2 and -1 give 2/3 of the way from P to Q. The narrowing to float
                // affects the last digits of the point, so it belongs to the result.
                const float r = static_cast<float>(dP / (dP - dQ));
                GLPoint x = P + (Q - P) * r;
                x.w = 0.0;
                pts.push_back(x);
            } else if (dP != 0.0) {
                if (dQ == 0.0 && pts.size() <= 1) pts.push_back(Q);
            } else if (pts.size() <= 1) {
                pts.push_back(P);
            }
        }
        if (pts.size() != 2) return;
        Seg s{pts[0], pts[1], 0.0};
        // The layer's first segment sets the direction by which all its segments are sorted.
        if (first) {
            ref = s.start;
            ref.Normalize();
            first = false;
        }
        s.start.w = Dot4(ref, s.start);
        // Taken after start.w has been overwritten; keep the two lines in this order.
        s.key = Dot4(ref, s.start);
        segs.push_back(s);
    }

    static bool Near(const GLPoint& a, const GLPoint& b, double t)
    {
        // Compares per axis and leaves out w, which holds a sorting value in start points.
        return std::fabs(a.x - b.x) < t && std::fabs(a.y - b.y) < t && std::fabs(a.z - b.z) < t;
    }

    void Chain()
    {
        std::stable_sort(segs.begin(), segs.end(),
                         [](const Seg& a, const Seg& b) { return a.key < b.key; });
        if (segs.empty()) return;
        // The tolerance doubles at each miss and stays widened for the layer's later contours. Ten
        // doublings bring it to about 0.002; the eleventh miss gives up.
        double t = 1.9999999949504854e-6;
        int fails = 0;
        for (;;) {
            const int at = m->m_Contours.GetSize();
            // Added together with each contour, so both lists share their indices and x tells the
            // contour's height.
            m->m_ExtraPoints.Add(GLPoint(height, 0, 0, 0));
            CArray<GLPoint>& c = *m->m_Contours.GetPolyline(at);
            c.Add(segs[0].start);
            const GLPoint start = segs[0].start;
            // Copies, because the erase below moves the segments.
            GLPoint end = segs[0].end;
            segs.erase(segs.begin());
            if (segs.empty()) return;
            for (;;) {
                bool found = false;
                for (size_t i = 0; i < segs.size() && !found; ++i)
                    if (Near(segs[i].start, end, t)) {
                        c.Add(segs[i].start);
                        end = segs[i].end;
                        segs.erase(segs.begin() + static_cast<long>(i));
                        found = true;
                    }
                // Tried when no start fits: the segment is walked backwards, so its start becomes
                // the open end.
                for (size_t i = 0; i < segs.size() && !found; ++i)
                    if (Near(segs[i].end, end, t)) {
                        c.Add(segs[i].end);
                        end = segs[i].start;
                        segs.erase(segs.begin() + static_cast<long>(i));
                        found = true;
                    }
                if (!found) {
                    if (++fails > 10) {
                        log.push_back(" Slicing Weirded out ... ");
                        return;
                    }
                    t *= 2.0;
                }
                // Also reached after a miss, so the widened tolerance can close a small gap.
                if (Near(end, start, t)) {
                    c.Add(end);
                    // A single segment left after closing is discarded and starts no contour.
                    if (segs.size() > 1) break;
                    segs.clear();
                    return;
                }
                if (segs.empty()) return;
            }
        }
    }

    C3DObject* m;
    GLPoint N;
    bool indexed = false;
    double lowest = 9999.0, highest = -9999.0, height = 0.0;
    int planes = 0, cursor = 0;
    bool first = true;
    GLPoint ref, tri[3];
    std::vector<Entry> index;
    std::vector<Seg> segs;
    // Grows over repeated runs; neither BuildIndex nor Slice empties it.
    std::vector<CString> log;
};

}  // namespace slicetest
