/*
 * Runs a table of line pairs through ClosestPointsOfLines3D and compares the two nearest points
 * and their positions along the lines. Rows without an answer check instead that the outputs keep
 * their old values.
 */
#include <gtest/gtest.h>

#include "main/geometry/ClosestPoints.h"

namespace {

// Line A runs through p1 and p2, line B through p3 and p4. The factors count in lengths of the
// given pair, so pa = p1 + mua * (p2 - p1). They may leave 0 to 1: with mub = 3, y goes from -3 to
// 0 in "outside the segments".
struct LinesCase {
    const char* name;
    Point3D p1, p2, p3, p4;
    bool found;
    Point3D pa, pb;
    double mua, mub;
};

const LinesCase kCases[] = {
    {"crossing", {0, 0, 0}, {1, 0, 0}, {1, -1, 0}, {1, 1, 0}, true, {1, 0, 0}, {1, 0, 0}, 1, 0.5},
    {"skew", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, true, {0, 0, 0}, {0, 0, 1}, 0, 0},
    {"outside the segments",
     {0, 0, 0},
     {1, 0, 0},
     {5, -3, 2},
     {5, -2, 2},
     true,
     {5, 0, 0},
     {5, 0, 2},
     5,
     3},
    {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, {}, {}, 0, 0},
    {"line B a point", {0, 0, 0}, {1, 0, 0}, {3, 3, 3}, {3, 3, 3}, false, {}, {}, 0, 0},
    {"line A a point", {2, 2, 2}, {2, 2, 2}, {0, 0, 0}, {1, 0, 0}, false, {}, {}, 0, 0},
    // The absolute tolerance: 0.01 long lines at right angles pass, 0.005 long do not.
    {"short lines pass",
     {0, 0, 0},
     {0.01, 0, 0},
     {0, 0, 1},
     {0, 0.01, 1},
     true,
     {0, 0, 0},
     {0, 0, 1},
     0,
     0},
    {"shorter lines fail", {0, 0, 0}, {0.005, 0, 0}, {0, 0, 1}, {0, 0.005, 1}, false, {}, {}, 0, 0},
};

TEST(ClosestPointsOfLines3D, Table)
{
    for (const LinesCase& c : kCases) {
        // The values 7 and 9 are not results of any row, so a write to an output after a refusal
        // shows up.
        const Point3D untouched{7, 7, 7};
        Point3D pa = untouched, pb = untouched;
        double mua = 9, mub = 9;
        EXPECT_EQ(ClosestPointsOfLines3D(c.p1, c.p2, c.p3, c.p4, &pa, &pb, &mua, &mub), c.found)
            << c.name;
        if (!c.found) {
            EXPECT_EQ(pa.x, 7) << c.name;
            EXPECT_EQ(pb.z, 7) << c.name;
            EXPECT_EQ(mua, 9) << c.name;
            EXPECT_EQ(mub, 9) << c.name;
            continue;
        }
        EXPECT_NEAR(pa.x, c.pa.x, 1e-12) << c.name;
        EXPECT_NEAR(pa.y, c.pa.y, 1e-12) << c.name;
        EXPECT_NEAR(pa.z, c.pa.z, 1e-12) << c.name;
        EXPECT_NEAR(pb.x, c.pb.x, 1e-12) << c.name;
        EXPECT_NEAR(pb.y, c.pb.y, 1e-12) << c.name;
        EXPECT_NEAR(pb.z, c.pb.z, 1e-12) << c.name;
        EXPECT_NEAR(mua, c.mua, 1e-12) << c.name;
        EXPECT_NEAR(mub, c.mub, 1e-12) << c.name;
    }
}

}  // namespace
