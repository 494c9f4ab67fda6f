/*
 * Reduces the contours and rings of a region to a sparse set of points in samples. A square grid
 * is laid over the bounding box, and its nodes remember the closest curve point offered to them.
 * Contours are offered before rings, because a node that holds a contour point refuses ring
 * points. Nodes with a curve point nearer than one step become samples, and ThinSamples then
 * removes or merges those that crowd each other. It relies on rings, gridStep and ringStep being
 * set beforehand.
 */
#include <cmath>
#include <cstdlib>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/CadObject.h"
#include "companion/generators/Pocket.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/SimplifyPoints.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kFarAway = 9999999.0;
constexpr int kMaxLineNodes = 101;

// The best candidate so far for one grid node. kind is 0 for contour points and for a ring chord's
// start point, which thinning prefers to keep, and 2 for other points on a ring. source is 0 while
// nothing is recorded, 1 for a contour and 2 or more for a ring.
struct GridNode {
    GLPoint position;
    int kind = 2;
    double distance = kFarAway;
    GLPoint nearest;
    double source = 0.0;

    void Record(double d, const GLPoint& q, int k, double s)
    {
        distance = d;
        nearest = q;
        kind = k;
        source = s;
    }
};

// Distance from p to the segment a-b in the plane, and the point reached.
double SegmentDistance(const GLPoint& p, const GLPoint& a, const GLPoint& b, GLPoint& nearest)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // A chord without length has no direction; t = 0 then makes a the nearest point.
    double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    nearest = GLPoint(a.x + t * dx, a.y + t * dy);
    return std::hypot(p.x - nearest.x, p.y - nearest.y);
}

// Square block of nodes, row by row, sized by the longer side of the box plus a spare cell. A 10
// by 4 box with step 1 gives m_n = 11 and 12 * 12 = 144 nodes.
class Grid {
public:
    Grid(const GLBounds& box, double step) : m_origin(box.min.x, box.min.y), m_step(step)
    {
        m_n = static_cast<int>(std::max(box.Width() / step, box.Height() / step)) + 1;
        const int side = m_n + 1;
        nodes.resize(static_cast<size_t>(side) * static_cast<size_t>(side));
        for (int r = 0; r < side; ++r)
            for (int c = 0; c < side; ++c)
                nodes[static_cast<size_t>(side * r + c)].position =
                    GLPoint(m_origin.x + c * step, m_origin.y + r * step);
    }

    GridNode* Nearest(const GLPoint& p)
    {
        const int i = CPocket::NearestGridNode(p, m_origin, m_step, m_n);
        return i >= 0 && static_cast<size_t>(i) < nodes.size() ? &nodes[static_cast<size_t>(i)]
                                                               : nullptr;
    }

    // Nodes along the chord from a to b, each offered the chord's nearest point.
    template <class Visit>
    void AlongChord(const GLPoint& a, const GLPoint& b, Visit visit)
    {
        const int side = m_n + 1;
        const int ia = CPocket::NearestGridNode(a, m_origin, m_step, m_n);
        const int ib = CPocket::NearestGridNode(b, m_origin, m_step, m_n);
        for (int i : CPocket::RasterizeGridLine(ia % side, ib % side, ia / side, ib / side, m_n)) {
            if (i < 0 || static_cast<size_t>(i) >= nodes.size()) continue;
            GridNode& node = nodes[static_cast<size_t>(i)];
            GLPoint q;
            const double d = SegmentDistance(node.position, a, b, q);
            visit(node, d, q);
        }
    }

    std::vector<GridNode> nodes;

private:
    GLPoint m_origin;
    double m_step;
    int m_n = 0;
};

// The chords the sampling follows along one element.
std::vector<GLPoint> ElementChords(VCadObject* e, double gridStep, bool& firstChordUsed)
{
    std::vector<GLPoint> run;
    firstChordUsed = true;
    switch (e->kind) {
        case VCadObject::line:
            run = {e->GetFirstPoint(), e->GetLastPoint()};
            break;
        case VCadObject::arcKind:
        case VCadObject::circle: {
            if (e->GetPointCount() < 2) break;
            const GLPoint s = e->GetPoint(0);
            const GLPoint c = e->GetPoint(1);
            const GLPoint t = e->GetPointCount() > 2 ? e->GetPoint(2) : s;
            const double r = s.Distance2D(c);
            double a0 = std::atan2(s.y - c.y, s.x - c.x);
            const double a1 = std::atan2(t.y - c.y, t.x - c.x);
            if (a1 < a0) a0 -= kTwoPi;
            const double sweep = e->kind == VCadObject::circle ? kTwoPi : e->arc.sweep;
            // The clamp bounds the angle step whatever the radius: at 0.1 a full circle becomes 63
            // chords.
            const double step = std::clamp(sweep * r / (gridStep / 2.0), 0.001, 0.1);
            auto on = [&](double a) {
                return GLPoint(c.x + r * std::cos(a), c.y + r * std::sin(a));
            };
            if (e->arc.ccw) {
                for (double a = a0; a < a0 + sweep; a += step) run.push_back(on(a));
                // The loop stops short of the end angle, so the exact end point is added on its
                // own.
                run.push_back(on(a0 + sweep));
            } else {
                for (double a = a0; a >= a0 - sweep; a -= step) run.push_back(on(a));
                run.push_back(on(a0 - sweep));
            }
            break;
        }
        default:
            break;
    }
    return run;
}

}  // namespace

// Adding half a step before the floor rounds to the nearest node. With origin 0, step 1 and n =
// 11, the point (2.6, 1.2) gives column 3, row 1 and index 12 + 3 = 15.
int CPocket::NearestGridNode(const GLPoint& p, const GLPoint& origin, double step, int n)
{
    const int c = static_cast<int>(std::floor((p.x - origin.x + step / 2.0) / step));
    const int r = static_cast<int>(std::floor((p.y - origin.y + step / 2.0) / step));
    return (n + 1) * r + c % (n + 1);
}

// Integer line walk that steps along the longer axis each time, and along the shorter one when the
// accumulated error reaches dMajor. From column 0, row 0 to column 3, row 1 with n = 11 it gives
// 0, 1, 2 and 15.
std::vector<int> CPocket::RasterizeGridLine(int c0, int c1, int r0, int r1, int n)
{
    std::vector<int> out;
    if (c0 == c1 && r0 == r1) {
        out.push_back((n + 1) * r0 + c0);
        return out;
    }
    const bool columnMajor = std::abs(c1 - c0) > std::abs(r1 - r0);
    int c = c0, r = r0;
    int& major = columnMajor ? c : r;
    int& minor = columnMajor ? r : c;
    const int majorStart = columnMajor ? c0 : r0, majorEnd = columnMajor ? c1 : r1;
    const int minorStart = columnMajor ? r0 : c0, minorEnd = columnMajor ? r1 : c1;
    const int dMajor = std::abs(majorEnd - majorStart);
    const int dMinor = std::abs(minorEnd - minorStart);
    int error = 0;
    for (;;) {
        out.push_back((n + 1) * r + c);
        if (out.size() >= static_cast<size_t>(kMaxLineNodes) || (c == c1 && r == r1)) break;
        major += majorStart >= majorEnd ? -1 : 1;
        error += dMinor;
        if (error >= dMajor) {
            minor += minorStart >= minorEnd ? -1 : 1;
            error -= dMajor;
        }
    }
    return out;
}

void CPocket::SampleBoundary(const std::vector<VCadContour*>& contours)
{
    samples.clear();
    for (std::vector<GLPoint>& ring : rings) {
        if (ring.size() < 3) continue;
        // The simplification leaves out the first point; the ring stays closed.
        std::vector<GLPoint> thin = SimplifyPoints(ring, 0.02, true);
        thin.insert(thin.begin(), ring.front());
        ring = std::move(thin);
    }
    // BuildRibbons later scales the cord widths by this value.
    cellSize = gridStep;
    if (gridStep <= 0.0) return;

    GLBounds box;
    // With a group the box is that of the whole group, not of this region, so the grid origin does
    // not depend on which region is being filled.
    if (m_fillingCopy) {
        box = m_copyBox;
    } else if (group) {
        box = group->box;
    } else {
        for (const VCadContour* c : contours) {
            zarn::Grow(box, c->box.min);
            zarn::Grow(box, c->box.max);
        }
    }
    if (box.Width() < 0.0 || box.Height() < 0.0) return;
    Grid grid(box, gridStep);

    for (const VCadContour* contour : contours)
        for (int k = 0; k < contour->GetCount(); ++k) {
            const VCadObject* e = contour->GetObject(k);
            if (!e->GetPointCount()) continue;
            const GLPoint s = e->GetFirstPoint();
            // Start points of elements go first. Later candidates must be strictly closer, so on a
            // tie the start point stays.
            GridNode* node = grid.Nearest(s);
            if (!node) continue;
            const double d = s.Distance2D(node->position);
            if (d < node->distance) node->Record(d, s, 0, 1.0);
        }

    auto boundary = [](GridNode& node, double d, const GLPoint& q) {
        if (d < node.distance) node.Record(d, q, 0, 1.0);
    };
    for (const VCadContour* contour : contours)
        for (int k = 0; k < contour->GetCount(); ++k) {
            VCadObject* e = contour->GetObject(k);
            if (e->kind == VCadObject::bezier) {
                e->spline.SetTolerances(0.01, -0.999);
                // Neighbouring cubics share an end point, so 4 control points give one segment and
                // 7 give two.
                for (int seg = 0; seg < e->GetPointCount() / 3; ++seg) {
                    const std::vector<GLPoint> run = e->spline.Flatten(seg, seg + 1);
                    // The first chord of every segment is left out.
                    for (size_t i = 1; i + 1 < run.size(); ++i)
                        grid.AlongChord(run[i], run[i + 1], boundary);
                }
                continue;
            }
            bool unused = true;
            const std::vector<GLPoint> run = ElementChords(e, gridStep, unused);
            for (size_t i = 0; i + 1 < run.size(); ++i)
                grid.AlongChord(run[i], run[i + 1], boundary);
        }

    for (size_t r = 0; r < rings.size(); ++r) {
        const std::vector<GLPoint>& ring = rings[r];
        const double source = static_cast<double>(r) + 2.0;
        for (size_t i = 0; i < ring.size(); ++i) {
            const GLPoint& a = ring[i];
            grid.AlongChord(a, ring[(i + 1) % ring.size()],
                            [&](GridNode& node, double d, const GLPoint& q) {
                                // Boundary points are never taken over by a ring.
                                if (d < node.distance && node.source != 1.0)
                                    node.Record(d, q, q.Distance2D(a) <= 1e-6 ? 0 : 2, source);
                            });
        }
    }

    // Untouched nodes still hold kFarAway and drop out here. Several nodes may yield the same
    // point; ThinSamples deals with such duplicates.
    for (const GridNode& node : grid.nodes)
        if (node.distance < gridStep) {
            BoundarySample s;
            s.point = node.nearest;
            s.kind = node.kind;
            s.source = static_cast<int>(node.source);
            samples.push_back(s);
        }
    ThinSamples();
}

// Runs five passes, since a merged point can land close to another neighbour. Points nearer than
// ringStep / 1.414213 count as crowded, for example within 7.07 at a ringStep of 10.
void CPocket::ThinSamples()
{
    const double rho = ringStep / 1.414213;
    for (int pass = 0; pass < 5; ++pass) {
        // The index stores positions in samples. Erasing at the end of a pass shifts them, so the
        // index is filled again each time.
        nodeIndex.RebuildIndex();
        for (size_t i = 0; i < samples.size(); ++i) {
            samples[i].done = samples[i].removed = false;
            nodeIndex.AddNode(samples[i].point, static_cast<int>(i));
        }
        for (size_t i = 0; i < samples.size(); ++i) {
            BoundarySample& si = samples[i];
            if (si.removed || si.done) continue;
            const int kind = si.kind;
            const GLPoint p = si.point;
            // The sample can find itself among the three hits, hence the test against i.
            for (const RefNode& hit : nodeIndex.FindNearest(p, 3)) {
                const int j = hit.contourIndex;
                if (j < 0 || static_cast<size_t>(j) >= samples.size() ||
                    static_cast<size_t>(j) == i)
                    continue;
                BoundarySample& sj = samples[static_cast<size_t>(j)];
                if (sj.removed) continue;
                const GLPoint& h = hit.point;
                // p and h are both positions from the start of the pass, so equal points are
                // dropped whatever their kind.
                if (h == p) {
                    sj.removed = true;
                    continue;
                }
                if (sj.done) continue;
                if (p.Distance2D(h) >= rho) continue;
                // Kind 0 stays in place and wins over kind 2; between two of kind 0 the one
                // visited first stays. Two others merge at their midpoint, (0, 0) and (4, 0) into
                // (2, 0), and done keeps later samples of this pass from using the result.
                if (kind == 0) {
                    sj.removed = true;
                } else if (sj.kind == 0) {
                    si.removed = true;
                } else {
                    sj.removed = true;
                    si.point = GLPoint((si.point.x + sj.point.x) / 2.0,
                                       (si.point.y + sj.point.y) / 2.0, si.point.z, si.point.w);
                    si.done = true;
                }
            }
        }
        // Erasing waits until here because the positions held in nodeIndex must stay valid during
        // the pass.
        std::erase_if(samples, [](const BoundarySample& s) { return s.removed; });
    }
}
