// ClipperFromPoints decides whether an outline has area without a union of it
// with itself where that is sure; it must decide as the union does.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "main/geometry/ClipperBridge.h"

namespace {

using ClipperLib::Clipper;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

bool UnionHasPolygon(const Path& path)
{
    Clipper self;
    self.AddPath(path, ClipperLib::ptSubject, true);
    Paths united;
    self.Execute(ClipperLib::ctUnion, united, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    return !united.empty();
}

// The plain form, kept as it was: the union decides every outline.
bool PlainClipperFromPoints(Clipper& clipper, CArray<GLPoint>& outline, ClipperLib::PolyType type,
                            bool ccw)
{
    if (outline.GetSize() == 0) return false;
    for (int i = 1; i < outline.GetSize();) {
        double dx = outline[i].x - outline[i - 1].x;
        double dy = outline[i].y - outline[i - 1].y;
        if (std::sqrt(dx * dx + dy * dy) < 0.00001)
            outline.RemoveAt(i);
        else
            ++i;
    }
    Path path;
    for (int i = 0; i < outline.GetSize(); ++i) {
        double x = outline[i].x * 16384.0;
        double y = outline[i].y * 16384.0;
        if (!(std::fabs(x) < 4611686018427387904.0) || !(std::fabs(y) < 4611686018427387904.0))
            return false;
        path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    try {
        if (!UnionHasPolygon(path)) return false;
        if ((ClipperLib::Area(path) >= 0.0) != ccw) ClipperLib::ReversePath(path);
        return clipper.AddPath(path, type, true);
    } catch (const ClipperLib::clipperException&) {
        return false;
    }
}

Path Circle(int n, double r, double wave)
{
    Path p;
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n;
        const double rr = r * (1.0 + wave * std::sin(50.0 * a));
        p.emplace_back(static_cast<ClipperLib::cInt>(rr * std::cos(a)),
                       static_cast<ClipperLib::cInt>(rr * std::sin(a)));
    }
    return p;
}

}  // namespace

// Small paths on a coarse grid: repeated points, collinear runs, retraced
// edges, crossings and spikes. Where the quick decision answers, the union agrees.
TEST(ClipperBridgeSelfUnion, QuickDecisionAgreesWithTheUnion)
{
    std::mt19937 rng(7);
    int decided = 0;
    for (int trial = 0; trial < 30000; ++trial) {
        std::uniform_int_distribution<int> count(3, 8);
        std::uniform_int_distribution<int> coord(0, trial % 3 ? 12 : 3);
        // Units of a few points lie within Clipper's rounding; grids of 40
        // units are clear of it.
        const int unit = trial % 3 == 2 ? 40 : 1 + trial % 7;
        Path p;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) p.emplace_back(unit * coord(rng), unit * coord(rng));
        if (tessarin::SelfUnionHasArea(p)) {
            ++decided;
            ASSERT_TRUE(UnionHasPolygon(p)) << "trial " << trial;
        }
    }
    // Many such paths are decided without a union.
    EXPECT_GT(decided, 5000);
}

TEST(ClipperBridgeSelfUnion, OrdinaryOutlinesNeedNoUnion)
{
    const Path cases[] = {
        {{0, 0}, {1000, 0}, {0, 1000}},
        {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}},
        {{0, 1000}, {1000, 1000}, {1000, 0}, {0, 0}},
        Circle(5000, 1e6, 0.05),
        Circle(64, 8e4, 0.0),
    };
    for (const Path& p : cases) EXPECT_TRUE(tessarin::SelfUnionHasArea(p)) << p.size();
    // Degenerate ones are left to the union.
    const Path unsure[] = {
        {{0, 0}, {5, 5}},
        {{0, 0}, {1, 1}, {2, 2}},
        {{0, 0}, {10, 0}, {5, 0}, {10, 10}},
        {{8, 7}, {7, 6}, {12, 10}},  // a triangle that Clipper's rounding collapses
    };
    for (const Path& p : unsure) EXPECT_FALSE(tessarin::SelfUnionHasArea(p)) << p.size();
}

TEST(ClipperBridgeSelfUnion, ClipperFromPointsAddsWhatThePlainFormAdds)
{
    std::mt19937 rng(11);
    for (int trial = 0; trial < 3000; ++trial) {
        std::uniform_int_distribution<int> count(1, 9);
        std::uniform_real_distribution<double> coord(-2.0, 2.0);
        CArray<GLPoint> outline;
        const int n = count(rng);
        for (int i = 0; i < n; ++i) {
            // Coarse values repeat and line up; fine ones fall within the
            // near-duplicate distance.
            const double x = trial % 3 ? std::round(coord(rng)) : coord(rng) * 1e-5;
            const double y = trial % 3 ? std::round(coord(rng)) : coord(rng) * 1e-5;
            outline.Add(GLPoint(x, y, 0, 0));
        }
        CArray<GLPoint> plainOutline = outline;
        const bool ccw = trial % 2 == 0;
        Clipper fast, plain;
        const bool added = ClipperFromPoints(fast, outline, ClipperLib::ptSubject, ccw);
        ASSERT_EQ(added, PlainClipperFromPoints(plain, plainOutline, ClipperLib::ptSubject, ccw))
            << trial;
        ASSERT_EQ(outline.GetSize(), plainOutline.GetSize());
        Paths a, b;
        fast.Execute(ClipperLib::ctUnion, a, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        plain.Execute(ClipperLib::ctUnion, b, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        ASSERT_EQ(a, b) << trial;
    }
}
