// Whole pockets of polygons and gear outlines beside Clipper's round offset of
// the same polygon: the same loops, the same areas, every toolpath point at
// the tool radius from the outline.
#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "older/pocket/PocketArc.h"
#include "older/pocket/PocketLocate.h"
#include "older/pocket/tests/PocketOutlines.h"
#include "older/pocket/tests/PocketTesting.h"

using namespace tessarina;
using namespace pockettest;
using namespace pocketoutlines;

namespace {

// Runs complete pocket computations on a table of outlines, radii and modes and checks each result
// in two independent ways. Loop areas are compared with those Clipper finds for the original
// points, while sampled toolpath points are measured against the outline as it stands after the
// computation. The helpers supply the Clipper areas and the point distances, and the test builds,
// computes, measures and releases one case at a time. Scale and epsilon factor are library-wide
// settings, so each case sets them again and the test restores them at its end.
constexpr double kClipperScale = 1e6;

std::vector<double> ClipperAreas(const Outline& pts, double d)
{
    // Clipper works on integers, so coordinates are scaled up and rounded: 1.5 becomes 1500000.
    // Distances are scaled by the same factor, and areas are divided by its square.
    ClipperLib::Path path;
    for (const PocketPoint& p : pts)
        path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kClipperScale)),
                        static_cast<ClipperLib::cInt>(std::llround(p.y * kClipperScale))});
    ClipperLib::ClipperOffset offset;
    // Clipper replaces arcs by chords. This lets them stray by 1e-5 of a drawing unit, which is 10
    // in scaled units.
    offset.ArcTolerance = 1e-5 * kClipperScale;
    offset.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    // A negative distance shrinks the polygon, a positive one grows it.
    offset.Execute(out, d * kClipperScale);
    std::vector<double> areas;
    for (const auto& p : out)
        areas.push_back(ClipperLib::Area(p) / (kClipperScale * kClipperScale));
    std::sort(areas.begin(), areas.end());
    return areas;
}

// Distance from p to the outline, over the segments whose box is near.
double OutlineDistance(const PocketPoint& p, const Outline& pts, double reach)
{
    // Stays infinite when no segment lies within reach, which makes the caller's check fail
    // instead of passing unnoticed.
    double best = INFINITY;
    for (size_t i = 0; i < pts.size(); ++i) {
        const PocketPoint a = pts[i], b = pts[(i + 1) % pts.size()];
        // A segment whose box is more than reach away along one axis is itself farther than reach,
        // so skipping it cannot hide a nearer one. The caller passes twice the radius, well beyond
        // the distance it expects.
        if (std::min(a.x, b.x) > p.x + reach || std::max(a.x, b.x) < p.x - reach ||
            std::min(a.y, b.y) > p.y + reach || std::max(a.y, b.y) < p.y - reach)
            continue;
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // The foot of the perpendicular as a share of the segment: for p (5, -1) and the segment
        // (0, 0) to (10, 0) it is 50 / 100 = 0.5. Clamping falls back to an end point, and a
        // segment of no length is measured from a.
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

struct Case {
    std::string name;
    Outline pts;
    double radius;
    int mode;  // 1 inward, 2 outward
};

TEST(PocketOffsetReferenceTest, ToolpathsMatchClipperAndKeepTheirDistance)
{
    std::vector<Case> cases;
    const struct {
        const char* name;
        Outline pts;
        std::vector<double> radii;
    } shapes[] = {
        {"square 10", Rectangle(10, 10), {0.5, 2}},
        {"square 1", Rectangle(1, 1), {0.1, 0.3}},
        {"rectangle", Rectangle(10, 4), {0.5, 1.5}},
        {"U", U(), {0.4, 1.2}},
        {"neck", Neck(), {0.3, 0.8}},
        {"gear 20", Gear(20), {0.1, 0.3}},
        {"gear 200", Gear(200), {0.1, 0.25}},
        {"gear 20, radii past its teeth", Gear(20), {0.5, 1.0, 3.0}},
        {"wavy 400", Wavy(400), {0.5, 6, 12}},
        {"neck, radii about its half width", Neck(), {0.49, 0.51, 2.9}},
    };
    // Each radius runs in both modes: 23 radii give 46 cases.
    for (const auto& s : shapes)
        for (double r : s.radii)
            for (int mode : {1, 2}) cases.push_back({s.name, s.pts, r, mode});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name + " radius " + std::to_string(k.radius) + " mode " +
                     std::to_string(k.mode));
        // The outline is built with this coarser scale and computed with 1e-6 below. It must be
        // set in each round because the previous case leaves the finer value behind.
        PocketSetScale(0.0001);
        PocketSetEpsilonFactor(10.0);
        PocketList* elements = nullptr;
        PocketContour* c = BuildOutline(k.pts, &elements);
        ASSERT_NE(c, nullptr);
        PocketSetScale(1e-6);
        PocketOptions* o = PocketNewOptions();
        PocketSetOffset(o, k.radius);
        PocketSetMode(o, static_cast<unsigned char>(k.mode));
        PocketPathList* paths = PocketNewPathList();
        ASSERT_EQ(PocketCompute(c, o, paths), 1);
        // The distances count from the contour as the library cleaned it:
        // nearly straight neighbours of a fine outline are merged.
        Outline cleaned;
        // Has to come after PocketCompute, which changes c. The start points suffice, since
        // OutlineDistance joins them by straight segments and closes the last to the first.
        for (PocketNode* n = c->edges->head; n; n = n->next) {
            PocketPoint p;
            PocketElementStart(static_cast<const PocketEdge*>(n->item), &p);
            cleaned.push_back(p);
        }
        std::vector<double> areas;
        // The largest miss over all loops of the case. Its limit is 1e-6 up to radius 1 and grows
        // with the radius beyond that, to 1.2e-5 at radius 12.
        double worst = 0.0;
        for (PocketNode* n = paths->paths->head; n; n = n->next) {
            const auto* path = static_cast<const PocketPath*>(n->item);
            if (path->kind != PocketPathContour) continue;
            const auto* tp = static_cast<const PocketContour*>(path->data);
            // The toolpath without its two leads.
            std::vector<const PocketEdge*> edges;
            for (PocketNode* m = tp->edges->head; m; m = m->next)
                edges.push_back(static_cast<const PocketEdge*>(m->item));
            // Two leads and at least one edge of the loop between them; the removals below rely on
            // it.
            ASSERT_GE(edges.size(), 3u);
            edges.erase(edges.begin());
            edges.pop_back();
            double area = 0.0;
            PocketPoint first, last;
            PocketElementStart(edges.front(), &first);
            PocketElementEnd(edges.back(), &last);
            EXPECT_LT(std::hypot(first.x - last.x, first.y - last.y), 1e-9);
            // Limits the distance checks on long loops: 1000 edges give a stride of 2 and 500
            // sampled edges.
            const size_t stride = std::max<size_t>(1, edges.size() / 400);
            for (size_t i = 0; i < edges.size(); ++i) {
                const PocketEdge* e = edges[i];
                const PocketElement* el = e->element;
                // Summed before the stride can skip the edge, because the area needs all of them.
                // They share the reference point first, and the direction gives an edge travelled
                // backwards the opposite sign.
                area += PocketElementArea(el, el->start.t, el->end.t, &first) * e->direction;
                if (i % stride) continue;
                PocketPoint s[5];
                PocketElementSample(el, nullptr, nullptr, 5, s, nullptr, nullptr);
                for (const PocketPoint& p : s)
                    worst = std::max(
                        worst, std::fabs(OutlineDistance(p, cleaned, 2 * k.radius) - k.radius));
            }
            areas.push_back(std::fabs(area));
        }
        std::sort(areas.begin(), areas.end());
        const std::vector<double> reference =
            ClipperAreas(k.pts, k.mode == 1 ? -k.radius : k.radius);
        // Must stop the test on a mismatch, as the loop below uses one index for both lists.
        ASSERT_EQ(areas.size(), reference.size());
        // The allowance is relative: an area of 36 may differ by 0.0036.
        for (size_t i = 0; i < areas.size(); ++i)
            EXPECT_NEAR(areas[i], std::fabs(reference[i]), 1e-4 * std::fabs(reference[i]));
        // The small gaps the element offsets leave close within a share of the distance.
        EXPECT_LT(worst, 1e-6 * std::max(1.0, k.radius));
        PocketFreePathList(paths);
        PocketFreeOptions(o);
        ReleaseOutline(c, elements);
    }
    SetInitialTolerances();
}

}  // namespace
