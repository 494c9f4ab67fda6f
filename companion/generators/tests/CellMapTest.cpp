/*
 * Checks the cell maps from exact cases to failures. The triangle tests fix how an affine map is
 * classified and show that its type alone selects the formula applied; the quadrilateral tests
 * cover the bilinear map and its coefficients. The last test exercises pivoting and the four-row
 * solver directly. Failing input must return false and keep the earlier coefficients, so several
 * tests first build a good map and then compare against it. Small whole numbers make most expected
 * values easy to work out by hand.
 */
#include "companion/generators/CellMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// An equilateral triangle of side 1 on the base y = -0.5; its apex is at sqrt(3) / 2 - 0.5,
// rounded to seven places.
const GLPoint kTriangle[3] = {GLPoint(-0.5, -0.5), GLPoint(0.5, -0.5), GLPoint(0.0, 0.3660254)};
// Four corners as x, y pairs, counter-clockwise from the lower left; the quadrilateral targets
// list their corners in the same order.
const double kSquare[8] = {-0.5, -0.5, 0.5, -0.5, 0.5, 0.5, -0.5, 0.5};
const GLPoint kUnit[3] = {GLPoint(0, 0), GLPoint(1, 0), GLPoint(0, 1)};

TEST(ZarnCellMap, TriangleMapsAreClassifiedExactly)
{
    struct Case {
        const char* what;
        const GLPoint* source;
        GLPoint target[3];
        int type, kind;
        GLPoint from, to;
    };
    const double apex = 0.3660254;
    // Subtracting 3 from this leaves a scale only 4 units in the last place above 1. A classifier
    // that compared with a tolerance would call the map a translation and fail the last case.
    const double up = std::nextafter(4.0, 5.0);  // one unit in the last place off
    // The expected types add up: 1 for a shift, 2 for diagonal terms other than 1 and 4 for
    // off-diagonal terms. The quarter turn is 4 alone because its diagonal is zero, and its moved
    // form is 5. Later checks pick cases by position, so new ones belong at the end.
    const Case cases[] = {
        {"canonical onto itself",
         kTriangle,
         {kTriangle[0], kTriangle[1], kTriangle[2]},
         0,
         1,
         GLPoint(0.1, 0.2),
         GLPoint(0.1, 0.2)},
        {"mirrored in x",
         kTriangle,
         {GLPoint(0.5, -0.5), GLPoint(-0.5, -0.5), GLPoint(0, apex)},
         2,
         3,
         GLPoint(0.25, 0.1),
         GLPoint(-0.25, 0.1)},
        {"translation",
         kUnit,
         {GLPoint(2, 3), GLPoint(3, 3), GLPoint(2, 4)},
         1,
         2,
         GLPoint(0, 0),
         GLPoint(2, 3)},
        {"scale",
         kUnit,
         {GLPoint(0, 0), GLPoint(2, 0), GLPoint(0, 3)},
         2,
         3,
         GLPoint(1, 1),
         GLPoint(2, 3)},
        {"scale and translation",
         kUnit,
         {GLPoint(1, 1), GLPoint(3, 1), GLPoint(1, 4)},
         3,
         3,
         GLPoint(1, 1),
         GLPoint(3, 4)},
        {"quarter turn",
         kUnit,
         {GLPoint(0, 0), GLPoint(0, 1), GLPoint(-1, 0)},
         4,
         3,
         GLPoint(1, 0),
         GLPoint(0, 1)},
        {"quarter turn moved",
         kUnit,
         {GLPoint(5, 5), GLPoint(5, 6), GLPoint(4, 5)},
         5,
         3,
         GLPoint(1, 0),
         GLPoint(5, 6)},
        {"general",
         kUnit,
         {GLPoint(0, 0), GLPoint(1, 1), GLPoint(-1, 1)},
         6,
         3,
         GLPoint(1, 2),
         GLPoint(-1, 3)},
        {"general moved",
         kUnit,
         {GLPoint(1, 0), GLPoint(2, 1), GLPoint(0, 1)},
         7,
         3,
         GLPoint(1, 2),
         GLPoint(0, 3)},
        // Nearly a translation: m22 is 1 + 4 ulp, so the scale formula applies it.
        {"nearly a translation",
         kUnit,
         {GLPoint(2, 3), GLPoint(3, 3), GLPoint(2, up)},
         3,
         3,
         GLPoint(0, 1),
         GLPoint(2, 3.0 + (up - 3.0))},
    };
    for (const Case& c : cases) {
        CellMap m;
        EXPECT_TRUE(m.SetFromTriangles(c.source, c.target)) << c.what;
        EXPECT_EQ(m.type, c.type) << c.what;
        EXPECT_EQ(m.kind, c.kind) << c.what;
        const GLPoint got = m.Map(c.from);
        EXPECT_DOUBLE_EQ(got.x, c.to.x) << c.what;
        EXPECT_DOUBLE_EQ(got.y, c.to.y) << c.what;
        EXPECT_EQ(got.z, 0.0);
        EXPECT_EQ(got.w, 0.0);
        // Every corner lands on its target.
        for (int i = 0; i < 3; ++i) {
            // The corners get an absolute tolerance, unlike the sample point above, which must
            // agree to within a few units in the last place.
            const GLPoint corner = m.Map(c.source[i]);
            EXPECT_NEAR(corner.x, c.target[i].x, 1e-12) << c.what << " corner " << i;
            EXPECT_NEAR(corner.y, c.target[i].y, 1e-12) << c.what << " corner " << i;
        }
    }
    CellMap mirrored;
    // Case 1 is the mirrored triangle, so only the x scale turns negative.
    mirrored.SetFromTriangles(kTriangle, cases[1].target);
    EXPECT_EQ(mirrored.m11, -1.0);
    EXPECT_EQ(mirrored.m22, 1.0);
    CellMap near;
    near.SetFromTriangles(kUnit, cases[9].target);
    EXPECT_EQ(near.m11, 1.0);
    EXPECT_EQ(near.m22, up - 3.0);
    EXPECT_NE(near.m22, 1.0);
}

TEST(ZarnCellMap, MapUsesOnlyTheTermsOfItsType)
{
    CellMap m;
    // The expected values below read these as x' = 2x + 5y + 11 and y' = 3x + 7y + 13, so the
    // point (1, 2) gives (23, 30) when all terms apply.
    m.SetAffine(2, 3, 5, 7, 11, 13);
    EXPECT_EQ(m.type, 7);
    // The type decides the formula, whatever the other coefficients hold.
    struct Case {
        int type;
        double x, y;
    };
    // Each row drops the terms its type lacks: type 1 gives 1 + 11 and 2 + 13, type 4 gives 5 * 2
    // and 3 * 1. Types outside 0 to 7 give the origin.
    const Case cases[] = {{0, 1, 2},   {1, 12, 15}, {2, 2, 14},  {3, 13, 27}, {4, 10, 3},
                          {5, 21, 16}, {6, 12, 17}, {7, 23, 30}, {8, 0, 0},   {-1, 0, 0}};
    for (const Case& c : cases) {
        m.type = c.type;
        // The 9s in z and w show that these are replaced by zero, not passed through.
        const GLPoint p = m.Map(GLPoint(1, 2, 9, 9));
        EXPECT_EQ(p, GLPoint(c.x, c.y, 0, 0)) << "type " << c.type;
    }
}

TEST(ZarnCellMap, FlatSourceTriangleLeavesTheMap)
{
    CellMap m;
    const GLPoint target[3] = {GLPoint(1, 1), GLPoint(2, 1), GLPoint(1, 2)};
    ASSERT_TRUE(m.SetFromTriangles(kUnit, target));
    // Set by hand so that the 0 expected after the failure proves the flag was cleared.
    m.valid = 1;
    const CellMap before = m;
    // The three points lie on one line, so the source has no area and the map cannot be solved
    // for.
    const GLPoint flat[3] = {GLPoint(0, 0), GLPoint(1, 1), GLPoint(2, 2)};
    EXPECT_FALSE(m.SetFromTriangles(flat, target));
    EXPECT_EQ(m.valid, 0);
    EXPECT_EQ(m.type, before.type);
    EXPECT_EQ(m.m11, before.m11);
    EXPECT_EQ(m.m21, before.m21);
    EXPECT_EQ(m.dx, before.dx);
    const GLPoint p = m.Map(GLPoint(1, 1));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // A flat target is a map all the same.
    const GLPoint line[3] = {GLPoint(0, 0), GLPoint(1, 0), GLPoint(2, 0)};
    // Only the source has to span an area; here the whole plane is squeezed onto the x axis.
    EXPECT_TRUE(m.SetFromTriangles(kUnit, line));
    EXPECT_EQ(m.Map(GLPoint(0, 1)), GLPoint(2, 0));
}

TEST(ZarnCellMap, BilinearQuads)
{
    struct Case {
        const char* what;
        double target[8];
        double x, y, X, Y;
    };
    const Case cases[] = {
        {"square, centre", {0, 0, 2, 0, 2, 2, 0, 2}, 0, 0, 1, 1},
        {"square, corner", {0, 0, 2, 0, 2, 2, 0, 2}, 0.5, 0.5, 2, 2},
        {"square, edge", {0, 0, 2, 0, 2, 2, 0, 2}, 0.25, -0.5, 1.5, 0},
        {"not a parallelogram, centre", {0, 0, 2, 0, 3, 3, 0, 2}, 0, 0, 1.25, 1.25},
        {"not a parallelogram, corner", {0, 0, 2, 0, 3, 3, 0, 2}, 0.5, 0.5, 3, 3},
    };
    for (const Case& c : cases) {
        CellMap m;
        ASSERT_TRUE(m.SetFromQuads(kSquare, c.target)) << c.what;
        EXPECT_EQ(m.valid, 1);
        // MapBilinear overwrites its arguments, so the case's own values are copied first.
        double x = c.x, y = c.y;
        m.MapBilinear(x, y);
        EXPECT_NEAR(x, c.X, 1e-14) << c.what;
        EXPECT_NEAR(y, c.Y, 1e-14) << c.what;
    }
    CellMap square;
    square.SetFromQuads(kSquare, cases[0].target);
    EXPECT_NEAR(square.c[1][0], 0.0, 1e-15);
    EXPECT_NEAR(square.c[1][1], 0.0, 1e-15);
    CellMap skew;
    skew.SetFromQuads(kSquare, cases[3].target);
    // For this source square the xy coefficient is corner 0 - corner 1 + corner 2 - corner 3, here
    // (0 - 2 + 3 - 0, 0 - 0 + 3 - 2) = (1, 1). For a parallelogram it cancels to zero, as in the
    // check before.
    EXPECT_NEAR(skew.c[1][0], 1.0, 1e-14);  // the xy term bends the far corner out
    EXPECT_NEAR(skew.c[1][1], 1.0, 1e-14);
}

TEST(ZarnCellMap, SingularQuadKeepsTheOldCoefficients)
{
    CellMap m;
    const double target[8] = {0, 0, 2, 0, 2, 2, 0, 2};
    ASSERT_TRUE(m.SetFromQuads(kSquare, target));
    double before[4][2];
    std::memcpy(before, m.c, sizeof before);
    // Two corners in one place: the system has no solution.
    const double pinched[8] = {0, 0, 1, 0, 1, 0, 0, 1};
    EXPECT_FALSE(m.SetFromQuads(pinched, target));
    EXPECT_EQ(m.valid, 0);
    // The byte comparison demands that nothing was written, not merely that the values are close.
    EXPECT_EQ(std::memcmp(before, m.c, sizeof before), 0);
}

TEST(ZarnCellMap, LinearSolverAndPivoting)
{
    // A zero leading entry is pivoted away; the largest magnitude wins.
    double M[4][6] = {
        {0, 1, 0, 0, 1, 2}, {2, 0, 0, 0, 3, 4}, {-5, 0, 1, 0, 5, 6}, {1, 0, 0, 1, 7, 8}};
    // Row 2 holds -5, the largest magnitude in column 0, and changes places with row 0. The
    // right-hand columns have to move too, which the 2 now found in M[2][5] confirms.
    EXPECT_EQ(PivotRow(M, 0), 2);
    EXPECT_EQ(M[0][0], -5);
    EXPECT_EQ(M[2][0], 0);
    EXPECT_EQ(M[2][5], 2);
    // With the pivot already in place the row itself is returned; -1 is kept for a column with no
    // usable entry, as in the zero matrix below.
    EXPECT_EQ(PivotRow(M, 0), 0);
    double Z[4][6] = {};
    EXPECT_EQ(PivotRow(Z, 1), -1);

    // The zero at the top left forces a row exchange. The lower block reads 4u + v = 9 and u + v =
    // 3 for the first right-hand side, so u = 2 and v = 1.
    const double A[4][4] = {{0, 1, 0, 0}, {2, 0, 0, 0}, {0, 0, 4, 1}, {0, 0, 1, 1}};
    const double B[4][2] = {{1, 2}, {4, 6}, {9, 6}, {3, 3}};
    double X[4][2] = {};
    ASSERT_TRUE(SolveLinear4x2(A, B, X));
    const double want[4][2] = {{2, 3}, {1, 2}, {2, 1}, {1, 2}};
    for (int r = 0; r < 4; ++r)
        for (int j = 0; j < 2; ++j) EXPECT_NEAR(X[r][j], want[r][j], 1e-15) << r << "," << j;

    // The second row is twice the first, so elimination leaves no pivot in column 1 and the solver
    // has to give up.
    const double S[4][4] = {{1, 2, 0, 0}, {2, 4, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    double untouched[4][2] = {{7, 7}, {7, 7}, {7, 7}, {7, 7}};
    EXPECT_FALSE(SolveLinear4x2(S, B, untouched));
    EXPECT_EQ(untouched[3][1], 7);
}

}  // namespace
