// Turning a part's outline, bore and loops into its kernel body.
#include <gtest/gtest.h>

#include <functional>

#include "older/engine/GearSolid.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/solid/Kinematic.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A plain gear part: a 200-point circle of radius 20, 4 thick, pitch diameter 40.
GearSolid* Part(int kind)
{
    // The caller owns the part: the tests that call this delete it themselves once their checks
    // are done.
    auto* s = new GearSolid;
    s->m_kind = kind;
    s->m_outline = CircleOutline(20, 200);
    s->m_profile.m_thickness = 4;
    s->m_profile.m_pitchDiameter = 40;
    s->m_shaftDiameter = 6;
    return s;
}

// A missing contour counts as -1, which equals no expected count, so a null hole shows up as a
// failed comparison instead of a crash.
int CornerCount(const sgCContour* c)
{
    return c ? static_cast<int>(c->Points().size()) : -1;
}

}  // namespace

// Each case changes one plain part, builds it once and compares the return value, the presence of
// a body and the leftovers. A second loop then covers kinds whose holes are handed in ready made.
TEST(GearSolidBuild, EdgeCasesOfTheBody)
{
    RecordingServices services;
    // The return value and the body are separate expectations, because the internal shaft case
    // succeeds without having a body. A null setUp leaves the plain part as it is, and a null
    // check means there is nothing further to compare.
    struct Case {
        const char* what;
        std::function<void(GearSolid&)> setUp;
        bool result;
        bool body;
        std::function<void(GearSolid&)> check;
    };
    // Area of the polygon, not of the true circle: 50 triangles of 0.5 * 3 * 3 *
    // sin(0.125663706152) give about 28.2, where a round bore would have 28.27.
    const double boreArea = [] {
        // The 50-segment bore of radius 3 at steps of 0.125663706152.
        CArray<GLPoint> c;
        c.Add(GLPoint(3, 0));
        for (int k = 1; k < 50; ++k)
            c.Add(GLPoint(3 * std::cos(k * 0.125663706152), 3 * std::sin(k * 0.125663706152)));
        return OutlineArea(c);
    }();
    const Case cases[] = {
        {"three points", [](GearSolid& s) { s.m_outline = CircleOutline(20, 3); }, false, false,
         nullptr},
        {"all points equal",
         [](GearSolid& s) {
             // Ten points pass as a count, but they all coincide and enclose no area, so this
             // refusal differs from the one for three points.
             s.m_outline.RemoveAll();
             for (int i = 0; i < 10; ++i) s.m_outline.Add(GLPoint(5, 5));
         },
         false, false, nullptr},
        {"internal shaft",
         [](GearSolid& s) {
             s.m_kind = 4;
             s.m_profile.m_internal = true;
         },
         true, false, nullptr},
        {"shaft diameter of 0.8 pitch diameters", [](GearSolid& s) { s.m_shaftDiameter = 32; },
         true, true,
         [](GearSolid& s) {
             // 32 / 40 is 0.8, too thick a shaft for this gear; the build is expected to replace
             // it with 40 / 2.4, about 16.67, and still cut a bore of 50 points.
             EXPECT_DOUBLE_EQ(s.m_shaftDiameter, 40 / 2.4);
             EXPECT_EQ(s.m_holeCount, 1);
             EXPECT_EQ(CornerCount(s.m_holes[0]), 50);
         }},
        {"plain gear with its bore", nullptr, true, true,
         [&](GearSolid& s) {
             EXPECT_EQ(s.m_shaftDiameter, 6.0);
             EXPECT_EQ(s.m_holeCount, 1);
             // The outline has an area of about 1256.4, so the tolerance is about 25 on a volume
             // of about 4913. A forgotten bore would add about 113 and still be noticed.
             const double outline = OutlineArea(CircleOutline(20, 200));
             // Resampled on chords of the counter-clockwise circle: a little less area.
             EXPECT_NEAR(BodyVolume(*s.m_solid), (outline - boreArea) * 4, 0.02 * outline);
         }},
        {"rack without its bore",
         [](GearSolid& s) {
             // With the cycloidal flag the outline is taken point for point, as the next case also
             // checks, so the volume can be held to 1e-9 here rather than to the loose tolerance
             // of the plain gear.
             s.m_kind = 12;
             s.m_profile.m_subStyle = 3;
             s.m_profile.m_cycloidal = true;
         },
         true, true,
         [](GearSolid& s) {
             EXPECT_EQ(s.m_holeCount, 0);
             EXPECT_NEAR(BodyVolume(*s.m_solid), OutlineArea(CircleOutline(20, 200)) * 4, 1e-9);
         }},
        {"cycloidal outline point for point", [](GearSolid& s) { s.m_profile.m_cycloidal = true; },
         true, true, [](GearSolid& s) { EXPECT_EQ(s.m_pointTotal, 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh part for each case keeps the holes, box and shaft diameter of one build out of
        // the next.
        GearSolid* s = Part(0);
        if (c.setUp) c.setUp(*s);
        // The services object is shared by all cases, so its counter is read first and only the
        // difference counts. A refused build is expected to report one modification as well.
        const int modified = services.modified;
        EXPECT_EQ(s->Build(), c.result);
        EXPECT_EQ(services.modified, modified + 1);
        EXPECT_EQ(s->m_solid != nullptr, c.body);
        // Both working arrays must be empty after success and refusal alike; points left behind
        // would be there when the next contour is made.
        EXPECT_TRUE(s->m_work.IsEmpty());
        EXPECT_TRUE(s->m_resampled.IsEmpty());
        if (s->m_solid) {
            EXPECT_NE(s->m_solid->GetTriangles(), nullptr);
            EXPECT_NE(s->m_solid->GetBRep(), nullptr);
        }
        if (c.check) c.check(*s);
        delete s;
    }

    // Plates and pin wheels keep the holes they have: Build leaves them be.
    for (int kind : {11, 3}) {
        SCOPED_TRACE(kind);
        GearSolid* s = Part(kind);
        // MakeOutlineContour takes its points from m_work, so the hole is laid out there first.
        // Its height of 2 is half the thickness of 4.
        s->m_work = CircleOutline(5, 40, false, 0, 0);
        for (GLPoint& p : s->m_work) p.z = 2;
        sgCContour* hole = s->MakeOutlineContour(0.0);
        ASSERT_NE(hole, nullptr);
        s->m_holes[0] = hole;
        s->m_holeCount = 1;
        ASSERT_TRUE(s->Build());
        // Compares the pointer, not the shape: a hole rebuilt with equal points would fail here.
        EXPECT_EQ(s->m_holes[0], hole);
        EXPECT_EQ(s->m_holeCount, 1);
        EXPECT_EQ(s->m_shaftDiameter, 6.0);
        EXPECT_NEAR(BodyVolume(*s->m_solid),
                    (OutlineArea(CircleOutline(20, 200)) - OutlineArea(CircleOutline(5, 40))) * 4,
                    1e-9);
        delete s;
    }
}

// Checks the order of the holes, bore first and then the filled loops, and how their points are
// taken off the total allowed for the body.
TEST(GearSolidBuild, HolesFromTheBoreOutlineAndTheLoops)
{
    RecordingServices services;
    GearSolid* s = Part(0);
    s->m_position.z = 1.5;
    // Its 30 points tell this bore apart from the 50-point circle that is made from the shaft
    // diameter when no bore outline is given.
    s->m_boreOutline = CircleOutline(3, 30);
    s->m_loops[0] = CircleOutline(2, 40, false, 10, 0);
    s->m_loops[5] = CircleOutline(2, 24, false, -10, 0);  // gaps between loops are skipped
    ASSERT_TRUE(s->Build());
    EXPECT_EQ(s->m_holeCount, 3);
    EXPECT_EQ(s->m_profile.m_decorationCount, 2);
    // Only the loops count here, 40 + 24; the 30 points of the bore are left out.
    EXPECT_EQ(s->m_loopPointCount, 64);
    EXPECT_EQ(CornerCount(s->m_holes[0]), 30);
    EXPECT_EQ(CornerCount(s->m_holes[1]), 40);
    EXPECT_EQ(CornerCount(s->m_holes[2]), 24);
    // Holes sit at half the thickness plus the part's height, the outline at half the thickness.
    EXPECT_DOUBLE_EQ(s->m_holes[1]->Points()[0].z, 2.0 + 1.5);
    // The outline takes what the holes left of the 1200 points.
    EXPECT_GE(s->m_pointTotal - 94, 1200 - 94 - 1);
    // The holes use 30 + 40 + 24 = 94 points, which leaves 1106 for the outline. One point either
    // way is allowed for the resampling.
    EXPECT_LE(s->m_pointTotal - 94, 1200 - 94 + 1);
    const double expected = OutlineArea(CircleOutline(20, 200)) -
                            OutlineArea(CircleOutline(3, 30)) - OutlineArea(CircleOutline(2, 40)) -
                            OutlineArea(CircleOutline(2, 24));
    // One percent is about 48 on a volume of about 4814, which leaves room for the area lost by
    // resampling the outline.
    EXPECT_NEAR(BodyVolume(*s->m_solid), expected * 4, 0.01 * expected * 4);
    delete s;
}

// The holes alone exceed the 1200 points, and 1200 - 1350 would leave the outline a negative
// share, so this pins down the lower limit of 300.
TEST(GearSolidBuild, HolesOfManyPointsStillLeaveTheOutlineItsShare)
{
    RecordingServices services;
    GearSolid* s = Part(0);
    s->m_outline = CircleOutline(100, 360);
    s->m_profile.m_pitchDiameter = 200;
    s->m_boreOutline = CircleOutline(5, 50);
    for (int i = 0; i < 13; ++i) {
        // Thirteen centres spread evenly at radius 50 lie about 24 apart, so loops of radius 3
        // touch neither each other, nor the bore of radius 5, nor the rim at 100.
        const double a = 2 * kPi * i / 13;
        s->m_loops[i] = CircleOutline(3, 100, false, 50 * std::cos(a), 50 * std::sin(a));
    }
    ASSERT_TRUE(s->Build());  // holes of 1350 points: the outline still gets 300
    EXPECT_EQ(s->m_loopPointCount, 1300);
    EXPECT_EQ(s->m_holeCount, 14);
    const int outline = s->m_pointTotal - 1350;
    EXPECT_GE(outline, 299);
    EXPECT_LE(outline, 301);
    delete s;
}

// Calls the contour makers directly, without Build, on points placed in m_work.
TEST(GearSolidBuild, LongLoopsComeInStretchesOfAtMost1001Segments)
{
    GearSolid s;
    s.m_work = CircleOutline(50, 2500);
    int index = 0;
    std::vector<int> segments;
    // MakeLoopContour moves index on to the start of the next stretch and sets it to -1 after the
    // last one. The limit of 10 ends the loop should that never happen.
    while (index != -1 && segments.size() < 10) {
        sgCContour* c = s.MakeLoopContour(index, 0.0);
        ASSERT_NE(c, nullptr);
        // Only the last stretch may be closed; a closed one with more to come would cut the loop
        // short.
        EXPECT_FALSE(c->IsClosed() && index != -1);
        segments.push_back(c->SegmentCount());
        // The part does not keep these contours, so each is freed here; otherwise the count of
        // live objects at the end would not be zero.
        sgCObject::DeleteObject(c);
    }
    EXPECT_EQ(segments, (std::vector<int>{1001, 1001, 498}));
    EXPECT_TRUE(s.m_work.IsEmpty());

    // The whole loop as one closed contour, its stretches joined.
    s.m_work = CircleOutline(50, 2500);
    sgCContour* whole = s.MakeOutlineContour(0.0);
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->IsClosed());
    EXPECT_EQ(whole->SegmentCount(), 2500);
    EXPECT_TRUE(s.m_work.IsEmpty());
    sgCObject::DeleteObject(whole);

    // A loop that crosses itself is refused.
    s.m_work.RemoveAll();
    // The first edge, (0,0) to (10,10), crosses the third, (10,0) to (0,10), at (5,5).
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(10, 10), GLPoint(10, 0), GLPoint(0, 10)})
        s.m_work.Add(p);
    EXPECT_EQ(s.MakeOutlineContour(0.0), nullptr);
    // The refused loop must not leave pieces of its contour alive either.
    EXPECT_EQ(platform::SolidLiveObjects(), 0);
}

// Builds the same part twice with different outlines; the second box must be the union of both,
// not the box of the newer outline.
TEST(GearSolidBuild, TheBoxOnlyWidens)
{
    RecordingServices services;
    GearSolid* s = Part(0);
    // Keeps the outline's own points, so the extremes at -10 and 10 are not shaved off by
    // resampling.
    s->m_profile.m_cycloidal = true;
    s->m_outline = CircleOutline(10, 100);
    ASSERT_TRUE(s->Build());
    EXPECT_DOUBLE_EQ(s->m_boxMinX, -10);
    EXPECT_DOUBLE_EQ(s->m_boxMaxX, 10);
    EXPECT_NEAR(s->m_boxMinY, -10, 1e-9);
    EXPECT_NEAR(s->m_boxMaxY, 10, 1e-9);
    // This circle spans 12 to 18 in x and -3 to 3 in y, so only the upper x limit may move, from
    // 10 to 18.
    s->m_outline = CircleOutline(3, 100, false, 15, 0);
    s->m_shaftDiameter = 1;
    ASSERT_TRUE(s->Build());
    EXPECT_DOUBLE_EQ(s->m_boxMinX, -10);
    EXPECT_DOUBLE_EQ(s->m_boxMaxX, 18);
    EXPECT_NEAR(s->m_boxMaxY, 10, 1e-9);
    delete s;
}
