// Where a part is drawn: its place, its axis and its turn, as the matrix the
// drawing multiplies in.
#include <gtest/gtest.h>

#include <cmath>

#include "older/engine/GearSolid.h"

namespace {

// The matrix applied to a point (column-major).
GLPoint Apply(const double m[16], const GLPoint& p)
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

void ExpectNear(const GLPoint& p, double x, double y, double z)
{
    EXPECT_NEAR(p.x, x, 1e-5);
    EXPECT_NEAR(p.y, y, 1e-5);
    EXPECT_NEAR(p.z, z, 1e-5);
}

}  // namespace

TEST(PartPlacement, PlaceAxisAndTurn)
{
    struct Case {
        GLPoint axis;
        int kind;
        double angle, phase, bevelTurn;
        GLPoint point;     // (1, 0, 0) of the part lands here, before the translation
        GLPoint axisSeen;  // the part's (0, 0, -1) lands here
    };
    const double q = M_PI / 2;
    const Case cases[] = {
        {{0, 0, -1}, 0, 0, 0, 0, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 0}, 0, 0, 0, 0, {1, 0, 0}, {0, 0, -1}},   // a zero axis: no turn
        {{0, 0, 1}, 0, 0, 0, 0, {-1, 0, 0}, {0, 0, 1}},   // half turn about y
        {{0, 0, -3}, 0, q, 0, 0, {0, 1, 0}, {0, 0, -1}},  // kept normalised
        {{1, 0, 0}, 0, 0, 0, 0, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, -1}, 0, q, q, 0, {-1, 0, 0}, {0, 0, -1}},  // the phase adds
        {{0, 0, -1}, 12, q, q, 0, {0, 1, 0}, {0, 0, -1}},  // but not for kind 12
        {{0, 0, -1}, 0, 0, 0, q, {1, 0, 0}, {0, 0, -1}},   // no bevel: no extra turn
    };
    for (const Case& c : cases) {
        GearSolid part;
        part.m_axis = c.axis;
        part.m_kind = c.kind;
        part.m_angle = c.angle;
        part.m_phase = c.phase;
        part.m_profile.m_bevelTurn = c.bevelTurn;
        part.m_position = GLPoint(5, 6, 7);
        double m[16];
        part.PlacementMatrix(m);
        SCOPED_TRACE(testing::Message() << c.axis.x << c.axis.y << c.axis.z << " " << c.kind);
        const GLPoint p = Apply(m, GLPoint(1, 0, 0));
        ExpectNear(p, c.point.x + 5, c.point.y + 6, c.point.z + 7);
        const GLPoint a = Apply(m, GLPoint(0, 0, -1));
        ExpectNear(a, c.axisSeen.x + 5, c.axisSeen.y + 6, c.axisSeen.z + 7);
    }
    GearSolid scaled;
    scaled.m_axis = GLPoint(0, 3, 4);
    double m[16];
    scaled.PlacementMatrix(m);
    EXPECT_DOUBLE_EQ(scaled.m_axis.y, 0.6);
    EXPECT_DOUBLE_EQ(scaled.m_axis.z, 0.8);
}

TEST(PartPlacement, PlateOffsetAndBevelTurn)
{
    GearSolid plate;
    plate.m_kind = 11;
    plate.m_position = GLPoint(1, 2, 3);
    plate.m_profile.m_escapePoint = GLPoint(10, 20, 30);
    double m[16];
    plate.PlacementMatrix(m);
    ExpectNear(Apply(m, GLPoint(0, 0, 0)), 11, 22, 33);

    GearSolid bevel;
    bevel.m_profile.m_bevel = 1;
    bevel.m_angle = M_PI / 4;
    bevel.m_angleOffset = M_PI / 4;
    bevel.m_profile.m_bevelTurn = M_PI / 2;
    bevel.PlacementMatrix(m);
    ExpectNear(Apply(m, GLPoint(1, 0, 0)), -1, 0, 0);
}
