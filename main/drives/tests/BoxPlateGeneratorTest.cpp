// Box plate outlines: plain plates without tabs, the feature counts and pitch
// of one box edge by edge, neighbours that are missing or arched over, and a
// check in space that the six plates, placed around the box centre, slot
// together: mating edges carry as many features, every tab sits in a notch of
// its neighbour, every notch is filled and no two plates overlap elsewhere.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "main/drives/BoxPlateGenerator.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"

namespace {

using tessarin::kBoxPlateCount;

struct Box {
    double x, y, z, t;
    int tabs;
    bool arched;
    std::array<int, 6> enables{1, 1, 1, 1, 1, 1};
};

struct Plates {
    std::array<std::unique_ptr<C3DObject>, 6> p;
    C3DObject* operator[](int i) const { return p[i].get(); }
};

Plates Build(const Box& b, CBoxPlateGenerator& g)
{
    Plates out;
    g.SetBox(b.tabs, b.arched, b.x, b.y, b.z, b.t, b.enables.data());
    for (int i = 0; i < kBoxPlateCount; ++i) {
        if (!b.enables[i]) continue;
        out.p[i] = std::make_unique<C3DObject>();
        out.p[i]->m_SubType = i;
        g.BuildPlate(out.p[i].get());
        tessarin::PlaceBoxPlate(*out.p[i], i, GLPoint(3, -2, 1, 0), b.x, b.y, b.z, b.t);
    }
    return out;
}

// The plate's rectangle before any feature: half width, left edge, half height.
struct Rect {
    double left, right, bottom, top;
};
Rect BaseRect(const Box& b, int plate)
{
    if (plate <= 1) return {-b.x / 2, b.x / 2, -b.y / 2, b.y / 2};
    if (plate <= 3) return {-b.z / 2, b.z / 2, -b.y / 2, b.y / 2};
    return {b.t - b.x / 2, b.x / 2 - b.t, -b.z / 2, b.z / 2};
}

bool Near(const GLPoint& p, double x, double y)
{
    return std::fabs(p.x - x) < 1e-9 && std::fabs(p.y - y) < 1e-9;
}

// Features per edge (top, right, bottom, left), read off the walk between the
// corners; an arch's 63 points stand for the top edge.
std::array<int, 4> EdgeCounts(const CArray<GLPoint>& o, const Rect& r, bool arch = false)
{
    const double cx[4] = {r.right, r.right, r.left, r.left};
    const double cy[4] = {r.top, r.bottom, r.bottom, r.top};
    int at[5] = {0, arch ? 62 : -1, -1, -1, o.GetSize() - 1};
    for (int c = arch ? 1 : 0, i = at[c] + 1; c < 3 && i < o.GetSize(); ++i)
        if (Near(o[i], cx[c], cy[c])) at[++c] = i;
    std::array<int, 4> n{};
    for (int e = arch ? 1 : 0; e < 4; ++e) {
        const int between = at[e + 1] - at[e] - 1;
        EXPECT_EQ(between % 4, 0) << "edge " << e;
        n[e] = between / 4;
    }
    return n;
}

bool Inside(const CArray<GLPoint>& poly, double x, double y)
{
    bool in = false;
    for (int i = 0, j = poly.GetSize() - 1; i < poly.GetSize(); j = i++) {
        const GLPoint &a = poly[i], &b = poly[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool InRect(const Rect& r, double x, double y)
{
    return x > r.left && x < r.right && y > r.bottom && y < r.top;
}

TEST(BoxPlateGenerator, OneTabGivesPlainRectanglesAndTheArchStillRisesOverFrontAndRear)
{
    for (bool arched : {false, true}) {
        SCOPED_TRACE(arched);
        const Box b{100, 80, 50, 4, 1, arched};
        CBoxPlateGenerator g;
        Plates plates = Build(b, g);
        EXPECT_EQ(g.m_Pitch, 0.0) << "no pitch is computed for one tab";
        for (int i = 0; i < kBoxPlateCount; ++i) {
            const CArray<GLPoint>& o = plates[i]->m_Outline;
            EXPECT_EQ(plates[i]->m_Name, CString(tessarin::BoxPlateName(i)));
            const Rect r = BaseRect(b, i);
            if (arched && i <= 1) {
                // 63 arc points over the top, then the bottom corners and the close.
                ASSERT_EQ(o.GetSize(), 66) << i;
                EXPECT_NEAR(o[0].x, -50 * std::cos(0.0314159), 1e-3);
                EXPECT_NEAR(o[31].y, 40 + 50 * std::sin(3.110176727262 - 31 * 0.05), 1e-9);
                EXPECT_TRUE(Near(o[63], r.right, r.bottom));
                EXPECT_TRUE(Near(o[64], r.left, r.bottom));
                EXPECT_TRUE(Near(o[65], r.left, r.top));
                continue;
            }
            ASSERT_EQ(o.GetSize(), 5) << i;
            const double xs[5] = {r.left, r.right, r.right, r.left, r.left};
            const double ys[5] = {r.top, r.top, r.bottom, r.bottom, r.top};
            for (int k = 0; k < 5; ++k) EXPECT_TRUE(Near(o[k], xs[k], ys[k])) << i << " " << k;
        }
    }
}

TEST(BoxPlateGenerator, FeatureCountsOfEveryEdgeFollowPitchNeighboursAndArch)
{
    const std::array<int, 6> all{1, 1, 1, 1, 1, 1}, noTop{1, 1, 1, 1, 0, 1};
    const struct {
        const char* what;
        Box box;
        std::array<std::array<int, 4>, 6> counts;  // top, right, bottom, left by plate
    } cases[] = {
        // Pitch 100/3: the sides' 58 and the top's side edges (50 + 8) are too short.
        {"100x100x50",
         {100, 100, 50, 4, 4, false, all},
         {{{1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 0}, {1, 0, 1, 0}}}},
        {"no top plate",
         {100, 100, 50, 4, 4, false, noTop},
         {{{0, 1, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {}, {1, 0, 1, 0}}}},
        {"cube",
         {100, 100, 100, 4, 4, false, all},
         {{{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}}},
        {"arched",
         {100, 100, 100, 4, 4, true, all},
         {{{0, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}}}},
        // Two tabs: the pitch is the largest size, so no edge holds two pitches.
        {"two tabs", {100, 60, 100, 4, 2, false, all}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + (c.box.arched ? " on" : ""));
        CBoxPlateGenerator g;
        Plates plates = Build(c.box, g);
        EXPECT_NEAR(g.m_Pitch, 100.0 / (c.box.tabs - 1), 1e-12);
        for (int i = 0; i < kBoxPlateCount; ++i) {
            if (!plates[i]) continue;
            const bool arch = c.box.arched && i <= 1;
            EXPECT_EQ(EdgeCounts(plates[i]->m_Outline, BaseRect(c.box, i), arch), c.counts[i])
                << tessarin::BoxPlateName(i);
        }
    }
    // The front plate's features of the first box, point by point: a notch of
    // one pitch centred on each edge, t deep toward the middle.
    CBoxPlateGenerator g;
    Plates plates = Build(cases[0].box, g);
    const CArray<GLPoint>& f = plates[0]->m_Outline;
    ASSERT_EQ(f.GetSize(), 21);
    const double p = 100.0 / 3.0, a = 50 - p / 2;  // distance of the notch from the corner
    const double want[21][2] = {
        {-50, 50},  {-50 + a, 50},  {-50 + a, 46},  {-50 + a + p, 46},  {-50 + a + p, 50},
        {50, 50},   {50, 50 - a},   {46, 50 - a},   {46, 50 - a - p},   {50, 50 - a - p},
        {50, -50},  {50 - a, -50},  {50 - a, -46},  {50 - a - p, -46},  {50 - a - p, -50},
        {-50, -50}, {-50, -50 + a}, {-46, -50 + a}, {-46, -50 + a + p}, {-50, -50 + a + p},
        {-50, 50}};
    for (int k = 0; k < 21; ++k) {
        EXPECT_NEAR(f[k].x, want[k][0], 1e-9) << k;
        EXPECT_NEAR(f[k].y, want[k][1], 1e-9) << k;
        EXPECT_EQ(f[k].z, 0.0);
        EXPECT_EQ(f[k].w, 0.0);
    }
}

TEST(BoxPlateGenerator, SubTypeOutsideThePlatesChangesNothing)
{
    const int enables[6] = {1, 1, 1, 1, 1, 1};
    CBoxPlateGenerator g;
    g.SetBox(4, false, 100, 100, 50, 4, enables);
    for (int sub : {-1, 6, 99}) {
        C3DObject o;
        o.m_SubType = sub;
        o.m_Name = "Mine";
        o.m_Outline.Add(GLPoint(1, 2, 0, 0));
        g.BuildPlate(&o);
        EXPECT_EQ(o.m_Name, CString("Mine"));
        ASSERT_EQ(o.m_Outline.GetSize(), 1);
        EXPECT_EQ(o.m_Outline[0].x, 1.0);
    }
}

// Samples every plate around its rectangle and follows each sample into space.
TEST(BoxPlateGenerator, PlacedPlatesSlotTogetherTabIntoNotch)
{
    const Box boxes[] = {
        {100, 100, 50, 4, 4, false},
        {120, 80, 60, 3, 7, false},
        {90, 70, 110, 5, 5, false, {1, 1, 1, 1, 1, 0}},
        {90, 70, 110, 5, 5, false, {0, 1, 1, 0, 1, 1}},
        {150, 100, 60, 4, 6, true},
    };
    // Mating edges (plate, edge 0 top 1 right 2 bottom 3 left), pairwise.
    const int mates[12][4] = {{0, 0, 4, 0}, {0, 2, 5, 2}, {0, 3, 2, 3}, {0, 1, 3, 1},
                              {1, 0, 4, 2}, {1, 2, 5, 0}, {1, 3, 2, 1}, {1, 1, 3, 3},
                              {2, 0, 4, 3}, {2, 2, 5, 3}, {3, 0, 4, 1}, {3, 2, 5, 1}};
    C3DDatabase frames;
    for (const Box& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.x << "x" << b.y << "x" << b.z << " tabs " << b.tabs
                                        << " arched " << b.arched << " bottom " << b.enables[5]);
        CBoxPlateGenerator g;
        Plates plates = Build(b, g);
        for (const auto& m : mates) {
            if (!plates[m[0]] || !plates[m[2]] || (b.arched && m[0] <= 1 && m[1] == 0)) continue;
            const bool arch = b.arched && m[0] <= 1;
            EXPECT_EQ(EdgeCounts(plates[m[0]]->m_Outline, BaseRect(b, m[0]), arch)[m[1]],
                      EdgeCounts(plates[m[2]]->m_Outline, BaseRect(b, m[2]))[m[3]])
                << m[0] << "/" << m[2];
        }
        int tabs = 0, notches = 0;
        const double step = std::fmin(g.m_Pitch, b.t) / 3.0;
        for (int a = 0; a < kBoxPlateCount; ++a) {
            if (!plates[a]) continue;
            const Rect r = BaseRect(b, a);
            for (double u = r.left - b.t + 0.3717 * step; u < r.right + b.t; u += step)
                for (double v = r.bottom - b.t + 0.5813 * step; v < r.top + b.t; v += step) {
                    // The arch over front and rear meets nothing.
                    if (b.arched && a <= 1 && v > r.top) continue;
                    const bool material = Inside(plates[a]->m_Outline, u, v);
                    const bool base = InRect(r, u, v);
                    if (material == base) continue;
                    const GLPoint w = frames.ObjectToWorld(plates[a], GLPoint(u, v, 0, 0));
                    int slabs = 0, filled = 0;
                    for (int c = 0; c < kBoxPlateCount; ++c) {
                        if (c == a || !plates[c]) continue;
                        const GLPoint l = frames.WorldToObject(plates[c], w);
                        if (std::fabs(l.z) >= b.t / 2) continue;
                        if (InRect(BaseRect(b, c), l.x, l.y)) ++slabs;
                        if (Inside(plates[c]->m_Outline, l.x, l.y)) ++filled;
                    }
                    if (material) {
                        ++tabs;
                        ASSERT_EQ(slabs, 1) << "tab of plate " << a << " at " << u << ", " << v;
                        ASSERT_EQ(filled, 0) << "tab of plate " << a << " at " << u << ", " << v;
                    } else {
                        ++notches;
                        ASSERT_EQ(filled, 1) << "notch of plate " << a << " at " << u << ", " << v;
                    }
                }
        }
        EXPECT_GT(tabs, 20);
        EXPECT_GT(notches, 20);
    }
}

}  // namespace
