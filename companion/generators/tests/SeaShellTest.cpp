/*
 * Sweeps square sections into sea shell rings and checks the counts, positions and sizes of those
 * rings, and finally the closed mesh built from them. A sweep is set up in a fixed order: params,
 * then SetSection with an optional second shape, then Sweep, whose flag picks preview or final
 * density. The results are read from rings, which holds the lip rings first and the main pass from
 * index lipRings on. The fixture's Mean and Spread reduce a ring to its centre and radius, so
 * positions and sizes can be compared without following single points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "companion/document/CadGroup.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/FileLoader.h"
#include "companion/generators/SeaShell.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/testing/TempDir.h"

namespace {

constexpr double kPi = 3.141592653589793;

class ZarnSeaShellSweep : public zarn_test::PolygonDocument {
protected:
    // Dividing inside the loop means an empty ring gives the origin and no division by zero.
    static GLPoint Mean(const std::vector<GLPoint>& ring)
    {
        GLPoint m(0, 0, 0, 0);
        for (const GLPoint& p : ring) {
            m.x += p.x / ring.size();
            m.y += p.y / ring.size();
            m.z += p.z / ring.size();
        }
        return m;
    }
    // Distance from the mean to the farthest point: half the diagonal for a square, so side 4
    // gives 2 * sqrt(2).
    static double Spread(const std::vector<GLPoint>& ring)
    {
        const GLPoint m = Mean(ring);
        double r = 0;
        for (const GLPoint& p : ring) r = std::max(r, std::hypot(p.x - m.x, p.y - m.y, p.z - m.z));
        return r;
    }
};

TEST_F(ZarnSeaShellSweep, RingCountsOfPreviewAndCreate)
{
    struct Case {
        double turns;
        bool preview;
        int main, lip;
    };
    for (const Case c :
         {Case{10, true, 1001, 61}, Case{10, false, 1502, 91}, Case{1, true, 102, 51}}) {
        CSeaShellSweep s;
        s.params.turns = c.turns;
        s.SetSection(Square(40, 0, 10), nullptr);
        ASSERT_TRUE(s.Sweep(c.preview));
        EXPECT_EQ(s.mainRings, c.main) << c.turns << " " << c.preview;
        EXPECT_EQ(s.lipRings, c.lip) << c.turns << " " << c.preview;
        ASSERT_EQ(static_cast<int>(s.rings.size()), c.main + c.lip);
        for (const auto& r : s.rings) ASSERT_EQ(r.size(), 200u);
    }
}

TEST_F(ZarnSeaShellSweep, FlatSpiralAndSectionOnTheAxisRefused)
{
    CSeaShellSweep flat;
    flat.params.turns = 2;
    flat.SetSection(Square(40, -5, 10), nullptr);  // centre (45, 0)
    ASSERT_TRUE(flat.Sweep(true));
    // Starts past the lip rings, which are not held to the y = 0 plane here, and samples every
    // 37th ring.
    for (size_t i = flat.lipRings; i < flat.rings.size(); i += 37)
        EXPECT_NEAR(Mean(flat.rings[i]).y, 0.0, 1e-4) << i;
    // The first main-pass ring is the section itself, at full size with h = 10 %.
    const std::vector<GLPoint>& mouth = flat.rings[static_cast<size_t>(flat.lipRings)];
    EXPECT_NEAR(Mean(mouth).x, 45.0, 1e-4);

    CSeaShellSweep onAxis;
    // A centre at x = 0 leaves the spiral no radius to turn at.
    onAxis.SetSection(Square(-5, 20, 10), nullptr);  // centre (0, 25)
    EXPECT_FALSE(onAxis.Sweep(true));
    EXPECT_TRUE(onAxis.rings.empty());
}

TEST_F(ZarnSeaShellSweep, MorphsIntoTheSecondShapeWithoutTwist)
{
    for (const double morphs : {1.0, 2.0}) {
        for (const bool opposite : {false, true}) {
            CSeaShellSweep s;
            s.params.turns = 1;
            s.params.hornShell = 0;
            s.params.morphs = morphs;
            VCadContour* small = Square(40, -2, 4);
            VCadContour* big = Square(60, -8, 16, opposite);
            s.SetSection(small, big);
            ASSERT_TRUE(s.morph);
            // The second shape runs the section's way round, starting alongside it.
            const GLPoint& a = s.sectionPoints[1];
            // Positive only when the two points lie less than 90 degrees apart, whichever way the
            // second square was drawn.
            const GLPoint& b = s.secondPoints[1];
            EXPECT_GT(a.x * b.x + a.y * b.y, 0.0) << opposite;
            ASSERT_TRUE(s.Sweep(true));
            const auto& rings = s.rings;
            const size_t first = static_cast<size_t>(s.lipRings);
            // Own shape at 0, half-way blend at pi / 2 per morph, (4 + 16) / 2 wide.
            const size_t quarter = first + static_cast<size_t>(25 / morphs);
            const double s0 = Spread(rings[first]), sq = Spread(rings[quarter]);
            // Measured from the first ring, so the check doesn't depend on the sweep's absolute
            // size. Dividing by the decay too, exp(-pi / 2) or about 0.208 for one morph, leaves
            // the blended square's half diagonal, 5 * sqrt(2).
            const double scale0 = s0 / (2 * std::sqrt(2.0));
            EXPECT_NEAR(sq / (scale0 * std::exp(-(kPi / 2 / morphs) / 1.0)), 5 * std::sqrt(2.0),
                        0.6)
                << morphs;
            // Neighbouring rings keep their points in step: a twist would send
            // a point across its ring.
            for (size_t i = first; i + 1 < rings.size(); ++i) {
                // Relative to the ring's own radius, because the rings shrink along the spiral.
                const double limit = 0.3 * Spread(rings[i]);
                for (size_t j = 0; j < 200; j += 25)
                    ASSERT_LT(std::hypot(rings[i][j].x - rings[i + 1][j].x,
                                         rings[i][j].y - rings[i + 1][j].y,
                                         rings[i][j].z - rings[i + 1][j].z),
                              limit)
                        << i << " " << j << " morphs " << morphs << " opposite " << opposite;
            }
        }
    }
}

TEST_F(ZarnSeaShellSweep, RollRateZeroDoesNotRoll)
{
    CSeaShellSweep still, rolled;
    for (CSeaShellSweep* s : {&still, &rolled}) {
        s->params.turns = 1;
        s->SetSection(Square(40, 0, 10), nullptr);
    }
    rolled.params.shapeRoll = true;
    rolled.params.rollRate = 0;
    ASSERT_TRUE(still.Sweep(true));
    ASSERT_TRUE(rolled.Sweep(true));
    ASSERT_EQ(still.rings.size(), rolled.rings.size());
    // Exact equality: a zero rate must leave the coordinates unchanged, not merely close.
    for (size_t i = 0; i < still.rings.size(); ++i)
        EXPECT_EQ(still.rings[i][7].x, rolled.rings[i][7].x);
}

TEST_F(ZarnSeaShellSweep, CappedMeshIsClosed)
{
    CSeaShellSweep s;
    s.params.turns = 2;
    s.SetSection(Square(40, 0, 10), nullptr);
    ASSERT_TRUE(s.Sweep(false));
    VCadGroup g;
    g.hasOutline = true;
    g.solid.solidMode = 2;
    g.solidVertices = s.BuildShellMesh();
    const size_t rings = s.rings.size();
    // Each gap between neighbouring rings takes 200 quads of two triangles, and the two ends take
    // 200 triangles each. 153 rings would give 152 * 400 + 400 = 61200 triangles, or 183600
    // vertices.
    ASSERT_EQ(g.solidVertices.size(), 3 * (2 * 200 * (rings - 1) + 2 * 200));
    platform::testing::TempDir dir;
    const std::string path = dir.path() + "/shell.stl";
    ASSERT_TRUE(CFileLoader().WriteBinaryStl(CString(path), &g));
    std::string report;
    ASSERT_EQ(
        platform::testing::RunCapture({"admesh", "--exact", "--normal-directions", path}, report),
        0)
        << report;
    // An unmatched edge means a hole, and a reversed facet or backwards edge means inconsistent
    // winding, so each count must be zero.
    for (const char* zero : {"Total disconnected facets", "Facets reversed", "Backwards edges"})
        EXPECT_EQ(platform::testing::AdmeshFinal(report, zero), 0) << zero << "\n" << report;
}

}  // namespace
