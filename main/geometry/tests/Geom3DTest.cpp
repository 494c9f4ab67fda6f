/*
 * Checks the 3D geometry routines: vectors, planar lines and arcs, angles, quaternions, matrices,
 * Euler angles, poses, helical arcs and pose blends. Many routines return a code and write their
 * result through a pointer, and many also store the code in the global g_GeomError. Because that
 * value is shared, tests set it to a known number before a call to see whether the routine writes
 * it. Conversions are mostly checked by going there and back, or by reaching one result along two
 * paths.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>

#include "main/geometry/Geom3D.h"

namespace {

constexpr double kPi = 3.141592653589793;

// A tolerance of 0 demands exact equality, which the sentinel checks use.
void ExpectVec(GeomVec v, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

void ExpectQuat(GeomQuat q, double w, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(q.w, w, tol);
    EXPECT_NEAR(q.x, x, tol);
    EXPECT_NEAR(q.y, y, tol);
    EXPECT_NEAR(q.z, z, tol);
}

TEST(Geom3D, SafeSqrtGuards)
{
    EXPECT_EQ(SafeSqrt(4.0), 2.0);
    for (double x : {0.0, -1e-300, -4.0, std::nan("")}) EXPECT_EQ(SafeSqrt(x), 0.0) << x;
}

// Each failing routine writes its sentinel and its own code; success writes 0.
struct CodeCase {
    const char* name;
    std::function<int()> call;
    int code;
};

TEST(Geom3D, ErrorCodesOfTheFailingRoutines)
{
    GeomVec v;
    GeomQuat q;
    GeomAxisAngle aa;
    GeomMatrix m;
    const GeomVec zero{};
    // The calls are wrapped in lambdas so that they run inside the loop, after the global has been
    // preset, and not while the table is built.
    const CodeCase cases[] = {
        {"VectorNormalize zero", [&] { return VectorNormalize(zero, &v); }, -3},
        {"VectorInvert zero", [&] { return VectorInvert(zero, &v); }, -3},
        {"VectorProject onto zero",
         [&] {
             return VectorProject({1, 2, 3}, zero, &v);
         },
         -3},
        {"VectorReject from zero",
         [&] {
             return VectorReject({1, 2, 3}, zero, &v);
         },
         -3},
        {"VectorDivide by 0",
         [&] {
             return VectorDivide({1, 2, 3}, 0.0, &v);
         },
         -4},
        {"QuaternionNormalize zero",
         [&] {
             return QuaternionNormalize({0, 0, 0, 0}, &q);
         },
         -3},
        {"QuaternionRoot 0",
         [&] {
             return QuaternionRoot({0.5, 0.5, 0.5, 0.5}, 0.0, &q);
         },
         -3},
        {"AxisAngleNormalize zero axis", [&] { return AxisAngleNormalize(1.0, zero, &aa); }, -3},
        {"AxisAngleDivide by 0",
         [&] {
             return AxisAngleDivide({1, 0, 0, 1}, 0.0, &aa);
         },
         -3},
        {"MatrixPassThrough", [&] { return MatrixPassThrough(GeomMatrix{}, &m); }, -2},
        {"GeomReserved1", [] { return GeomReserved1(); }, -2},
        {"GeomReserved6", [] { return GeomReserved6(); }, -2},
        {"VectorNormalize unit",
         [&] {
             return VectorNormalize({0, 3, 4}, &v);
         },
         0},
        {"QuaternionRoot 2",
         [&] {
             return QuaternionRoot({0.5, 0.5, 0.5, 0.5}, 2.0, &q);
         },
         0},
    };
    for (const CodeCase& c : cases) {
        // The expected codes are 0 or negative, so a 99 left behind means that the routine did not
        // store its code.
        g_GeomError = 99;
        EXPECT_EQ(c.call(), c.code) << c.name;
        EXPECT_EQ(g_GeomError, c.code) << c.name;
    }
    g_GeomError = 5;
    // This one returns the code without storing it, unlike the two reserved routines in the table.
    EXPECT_EQ(GeomReserved7(), -2);
    EXPECT_EQ(g_GeomError, 5);
}

TEST(Geom3D, SentinelsAfterFailure)
{
    GeomVec v;
    EXPECT_EQ(VectorNormalize({0, 0, 0}, &v), -3);
    ExpectVec(v, DBL_MAX, DBL_MAX, DBL_MAX, 0);
    EXPECT_EQ(g_GeomError, -3);
    VectorAdd({1, 0, 0}, {0, 1, 0}, &v);
    EXPECT_EQ(g_GeomError, 0);  // not sticky
    ExpectVec(v, 1, 1, 0);

    VectorDivide({1, 2, 3}, 0.0, &v);
    ExpectVec(v, DBL_MAX, DBL_MAX, DBL_MAX, 0);
    GeomQuat q;
    QuaternionNormalize({0, 0, 0, 0}, &q);
    // A quaternion that cannot be normalized becomes the identity, so unlike the vector sentinel
    // it still works as a rotation, and the failure shows only in the code.
    ExpectQuat(q, 1, 0, 0, 0, 0);
    // The fives make it visible that a failing call overwrites the fields with zeros.
    GeomAxisAngle aa{5, 5, 5, 5};
    AxisAngleNormalize(1.0, {0, 0, 0}, &aa);
    EXPECT_EQ(aa.angle, 0.0);
    EXPECT_EQ(aa.x, 0.0);
    AxisAngleDivide({1, 0, 0, 1}, 0.0, &aa);
    // The failed division marks only the angle; the z of the axis passes through unchanged.
    EXPECT_EQ(aa.angle, DBL_MAX);
    EXPECT_EQ(aa.z, 1.0);
}

TEST(Geom3D, VectorBasics)
{
    GeomVec v;
    double d = 0;
    VectorCross({1, 0, 0}, {0, 1, 0}, &v);
    ExpectVec(v, 0, 0, 1);
    VectorDot({1, 2, 3}, {4, 5, 6}, &d);
    EXPECT_EQ(d, 32.0);
    PointDistance({1, 1, 1}, {4, 5, 1}, &d);
    EXPECT_EQ(d, 5.0);
    // The inverse is the vector divided by its squared length, 2 / 4 = 0.5, and not the reciprocal
    // of each component, so zero components do no harm.
    VectorInvert({0, 2, 0}, &v);
    ExpectVec(v, 0, 0.5, 0);
    // The length of the second vector does not matter: (3, 4, 5) along y gives (0, 4, 0), and the
    // rejection below is the remainder (3, 0, 5).
    VectorProject({3, 4, 5}, {0, 2, 0}, &v);
    ExpectVec(v, 0, 4, 0);
    VectorReject({3, 4, 5}, {0, 2, 0}, &v);
    ExpectVec(v, 3, 0, 5);
    VectorNegate({1, -2, 0}, &v);
    ExpectVec(v, -1, 2, 0);
    double s = 0, c = 0;
    SinCos(kPi / 6, &s, &c);
    EXPECT_NEAR(s, 0.5, 1e-12);
}

TEST(Geom3D, Predicates)
{
    EXPECT_FALSE(IsUnitVector({0, 0, 0}));
    EXPECT_TRUE(IsUnitVector({1, 0, 0}));
    // The tolerance lies between these two cases: an excess of 1e-7 passes and one of 1e-5 does
    // not.
    EXPECT_TRUE(IsUnitVector({1.0000001, 0, 0}));
    EXPECT_FALSE(IsUnitVector({1.00001, 0, 0}));
    EXPECT_TRUE(PointsEqual({1, 2, 3}, {1 + 5e-7, 2, 3}));
    EXPECT_FALSE(PointsEqual({1, 2, 3}, {1, 2, 3 + 2e-6}));
    EXPECT_TRUE(IsRightHandedFrame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}));
    EXPECT_FALSE(IsRightHandedFrame({1, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    EXPECT_TRUE(IsUnitQuaternion({0.5, 0.5, 0.5, 0.5}));
    EXPECT_FALSE(IsUnitQuaternion({1, 1, 0, 0}));
    EXPECT_TRUE(QuaternionsEqual({0, 1, 0, 0}, {0, -1, 0, 0}));  // same rotation
    // Once w is not 0, a quaternion and its negative count as different although they turn alike.
    // Bring both to the same sign of w before comparing them.
    EXPECT_FALSE(QuaternionsEqual({0.6, 0.8, 0, 0}, {-0.6, -0.8, 0, 0}));
    // With an angle this close to zero the axis has no meaning, so even a zero axis is accepted.
    // At an angle of 1 the axis must have unit length.
    EXPECT_TRUE(IsValidAxisAngle(1e-7, 0, 0, 0));
    EXPECT_FALSE(IsValidAxisAngle(1.0, 0, 0, 2));
    EXPECT_TRUE(PosesEqual({{1, 2, 3}, {1, 0, 0, 0}}, {{1, 2, 3}, {1, 0, 0, 0}}));
}

TEST(Geom3D, LinesAndCircles)
{
    // The z of the inputs is ignored, and the result comes back with z = 0 even though the first
    // line lies at height 5.
    ExpectVec(IntersectLinesXY({0, 0, 5}, {2, 2, 5}, {0, 2, 0}, {2, 0, 0}), 1, 1, 0);
    // Parallel lines give the zero vector.
    ExpectVec(IntersectLinesXY({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}), 0, 0, 0);

    EXPECT_NEAR(RayDistanceToLineXY({0, 0, 0}, {1, 0, 0}, {5, -1, 0}, {5, 1, 0}), 5, 1e-9);
    // The distance carries a sign: the line x = 5 lies behind a ray that points along -x. Parallel
    // directions give the large fixed value below.
    EXPECT_NEAR(RayDistanceToLineXY({0, 0, 0}, {-1, 0, 0}, {5, -1, 0}, {5, 1, 0}), -5, 1e-9);
    EXPECT_EQ(RayDistanceToLineXY({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 1, 0}), 9999999.0);

    ExpectVec(FootOnLine({0, 0, 0}, {10, 0, 0}, {3, 4, 0}), 3, 0, 0);
    EXPECT_NEAR(DistanceToLine({0, 0, 0}, {10, 0, 0}, {3, 4, 0}), 4, 1e-12);

    GeomVec v;
    // The distance is measured from the second point towards the first, while PointAlong below
    // starts at its first point. A distance equal to the whole gap is already refused here.
    EXPECT_EQ(PointTowards({10, 0, 0}, {0, 0, 0}, 4, &v), 0);
    ExpectVec(v, 4, 0, 0);
    EXPECT_EQ(PointTowards({10, 0, 0}, {0, 0, 0}, 10, &v), -1);
    EXPECT_EQ(PointAlong({0, 0, 0}, {0, 10, 0}, 3, &v), 0);
    ExpectVec(v, 0, 3, 0);
    EXPECT_EQ(PointAlong({0, 0, 0}, {0, 10, 0}, 12, &v), -1);

    // The height is reached after (4 - 0) / 2 = 2 steps of the direction, so x = 1 + 2 * 1 = 3.
    // The result drops w.
    GLPoint p = PointAtHeight(GLPoint(1, 1, 0, 7), {1, 0, 2}, 4);
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.z, 4);
    EXPECT_EQ(p.w, 0);
    g_GeomError = -3;
    // A direction without z never reaches another height, so the point comes back as it was, w
    // included.
    p = PointAtHeight(GLPoint(1, 1, 0, 7), {1, 0, 0}, 4);
    EXPECT_EQ(p.w, 7);
    EXPECT_EQ(g_GeomError, -3);  // flat direction: untouched

    double mm[2];
    // The larger x and y may come from different points. The return value is the caller's own
    // buffer.
    EXPECT_EQ(MaxXY({1, 5, 0}, {3, 2, 0}, mm), mm);
    EXPECT_EQ(mm[0], 3);
    EXPECT_EQ(mm[1], 5);
    MinXY({1, 5, 0}, {3, 2, 0}, mm);
    EXPECT_EQ(mm[0], 1);
    EXPECT_EQ(mm[1], 2);

    GeomVec centre;
    double r = 0;
    EXPECT_EQ(CircleThrough3PointsXY({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, &centre, &r), 0);
    ExpectVec(centre, 1, 1, 0);
    EXPECT_NEAR(r, std::sqrt(2.0), 1e-12);
    // Points on one line have no circle; the result must stay finite, with a very large radius in
    // place of a division by zero.
    CircleThrough3PointsXY({0, 0, 0}, {1, 1, 0}, {2, 2, 0}, &centre, &r);
    EXPECT_TRUE(std::isfinite(centre.x) && std::isfinite(centre.y) && std::isfinite(r));
    EXPECT_GT(r, 1e3);
}

TEST(Geom3D, ArcIntersectionAndNormals)
{
    // With radius 5 and centres 8 apart, the circles cross halfway at x = 4, at a height of
    // sqrt(25 - 16) = 3. The flags choose which of the two crossings is returned.
    GeomArc a1{{}, {}, {0, 0, 0}, 5, false};
    GeomArc a2{{}, {}, {8, 0, 0}, 5, false};
    GeomVec out{9, 9, 9};
    EXPECT_EQ(IntersectArcs(a1, a2, true, &out), -1);  // flags equal, selector asks for differing
    EXPECT_EQ(IntersectArcs(a1, a2, false, &out), 1);
    ExpectVec(out, 4, 3, 0);  // clear flag: left of the centre line
    a1.flag = a2.flag = true;
    EXPECT_EQ(IntersectArcs(a1, a2, false, &out), 1);
    ExpectVec(out, 4, -3, 0);
    // A gap of 20 exceeds the two radii together, so there is no crossing.
    a2.centre = {20, 0, 0};
    EXPECT_EQ(IntersectArcs(a1, a2, false, &out), -1);  // too far apart

    GeomVec v;
    // The third number is the wanted length, independent of the length of the input.
    PerpLeftXY({2, 0, 0}, 3, &v);
    ExpectVec(v, 0, 3, 0);
    PerpRightXY({2, 0, 0}, 3, &v);
    ExpectVec(v, 0, -3, 0);
    PerpLeftXY({0, 0, 0}, 1, &v);
    // These are the components of the all DBL_MAX sentinel after the left turn (-y, x), so a test
    // for failure cannot expect the same sign in x and y. The right turn below flips y instead.
    ExpectVec(v, -DBL_MAX, DBL_MAX, DBL_MAX, 0);
    UnitNormalXY({0, 0, 0}, {0, 5, 0}, true, &v);
    ExpectVec(v, -1, 0, 0);
    UnitNormalXY({0, 0, 0}, {0, 0, 0}, false, &v);
    ExpectVec(v, DBL_MAX, -DBL_MAX, DBL_MAX, 0);
}

// The two angles add up to a full turn. Equal directions are the case to watch: counter-clockwise
// gives 0, clockwise gives the full turn.
struct AngleCase {
    GeomVec u;
    GeomVec v;
    double ccw;
    double cw;
};

TEST(Geom3D, AnglesBetweenDirections)
{
    const AngleCase cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 1.5707963269, 3 * 1.5707963269},
        {{1, 0, 0}, {0, -1, 0}, 3 * 1.5707963269, 1.5707963269},
        {{1, 0, 0}, {1, 0, 0}, 0.0, 6.2831853076},
        {{1, 0, 0}, {-1, 0, 0}, 3.1415926538, 3.1415926538},
    };
    const GeomVec o{};
    for (const AngleCase& c : cases) {
        EXPECT_NEAR(AngleCcw(o, c.u, o, c.v), c.ccw, 1e-8);
        EXPECT_NEAR(AngleCw(o, c.u, o, c.v), c.cw, 1e-8);
    }
    // An argument beyond -1 is clamped, and the result is a rounded constant about 2e-10 away from
    // pi. That is why the angle tests allow 1e-8.
    EXPECT_EQ(ArcCosViaAtan(-2), 3.1415926538);
    EXPECT_EQ(ArcCosViaAtan(1), 0.0);
    EXPECT_NEAR(ArcCosViaAtan(0.5), std::acos(0.5), 1e-12);
    // An arc as high as its radius is a half circle.
    EXPECT_NEAR(ArcAngleFromHeight(10, 10), kPi, 1e-12);  // half circle
}

TEST(Geom3D, RotateAndBoxes)
{
    // The angle is in degrees. The offset (2, 0) from the centre turns into (0, 2), and z passes
    // through.
    GeomVec r = RotatePointXY({1, 1, 0}, {3, 1, 2}, 90);
    ExpectVec(r, 1, 3, 2, 1e-8);
    r = RotatePointXY({1, 1, 0}, {1, 1, 5}, 45);
    ExpectVec(r, 1, 1, 5, 0);

    // The answer for a possible crossing is -1, not 1, so test for a nonzero value.
    EXPECT_EQ(SegmentsMayCross({0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}), -1);
    EXPECT_EQ(SegmentsMayCross({0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {2, 1, 0}), 0);  // touching only
    EXPECT_EQ(SegmentsMayCross({0, 0, 0}, {1, 1, 0}, {5, 5, 0}, {6, 6, 0}), 0);
}

TEST(Geom3D, ElementJunctionAngles)
{
    // Going along x and then along y is a left turn of 90 degrees, which is three quarters of a
    // turn when measured clockwise. With keepAngle cleared the result is 2 pi minus that.
    GeomElementPair lines;
    lines.first = {"LINE", {0, 0, 0}, {1, 0, 0}, {}, false};
    lines.second = {"LINE", {1, 0, 0}, {1, 1, 0}, {}, false};
    lines.keepAngle = true;
    EXPECT_NEAR(ElementJunctionAngle(lines), 3 * 1.5707963269, 1e-8);
    lines.keepAngle = false;
    EXPECT_NEAR(ElementJunctionAngle(lines), 2 * kPi - 3 * 1.5707963269, 1e-8);

    // A line that leaves an arc along its tangent does not turn.
    GeomElementPair arcLine;
    arcLine.first = {"ARC", {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, true};
    arcLine.second = {"LINE", {0, 10, 0}, {-5, 10, 0}, {}, false};
    arcLine.keepAngle = true;
    // Travelling counter-clockwise, the arc arrives at (0, 10) heading along -x, just like the
    // line. Going straight on is reported as a full turn and not as 0, as AngleCw does for equal
    // directions.
    EXPECT_NEAR(ElementJunctionAngle(arcLine), 6.2831853076, 1e-8);

    GeomElementPair lineArc;
    lineArc.first = {"LINE", {-5, 10, 0}, {0, 10, 0}, {}, true};
    lineArc.second = {"ARC", {0, 10, 0}, {10, 0, 0}, {0, 0, 0}, false};
    lineArc.keepAngle = true;
    EXPECT_NEAR(ElementJunctionAngle(lineArc), 6.2831853076, 1e-8);

    // Two arcs meeting at (0, 10): equal flags measure clockwise, differing ones
    // counter-clockwise.
    GeomElementPair arcs;
    // The first arc arrives heading along -x. The second, about (0, 20), leaves along +x when its
    // flag is set, which is half a turn, and along -x when it is cleared, which gives 0.
    arcs.first = {"ARC", {10, 0, 0}, {0, 10, 0}, {0, 0, 0}, true};
    arcs.second = {"ARC", {0, 10, 0}, {10, 20, 0}, {0, 20, 0}, true};
    arcs.keepAngle = true;
    EXPECT_NEAR(ElementJunctionAngle(arcs), 3.1415926538, 1e-8);
    arcs.second.flag = false;
    EXPECT_NEAR(ElementJunctionAngle(arcs), 0.0, 1e-8);

    GeomElementPair unknown;
    unknown.first.kind = "SPLINE";
    unknown.keepAngle = true;
    EXPECT_EQ(ElementJunctionAngle(unknown), -1.0);
    unknown.keepAngle = false;
    // The -1 for an unknown kind is also subtracted from 2 pi when keepAngle is cleared, so a
    // caller testing for -1 has to take that setting into account.
    EXPECT_NEAR(ElementJunctionAngle(unknown), 2 * kPi + 1, 1e-12);
}

TEST(Geom3D, CoordinateConversionsRoundTrip)
{
    GeomVec c, back;
    ToCylindrical({0, 2, 3}, &c);
    // The result fields change their meaning: x holds the angle, y the radius and z the height.
    ExpectVec(c, kPi / 2, 2, 3);
    FromCylindrical(c.x, c.y, c.z, &back);
    ExpectVec(back, 0, 2, 3);
    ToCylindricalX({1, 0, 2}, &c);
    // About the X axis the order is different: the height comes first, then the angle from y
    // towards z, then the radius.
    ExpectVec(c, 1, kPi / 2, 2);
    FromCylindricalX(c.x, c.y, c.z, &back);
    ExpectVec(back, 1, 0, 2);
    ToSpherical({0, 0, 5}, &c);
    // The radius is stored last, here 5. A point on the z axis has both angles 0.
    ExpectVec(c, 0, 0, 5);
    ToSpherical({1, 2, 3}, &c);
    FromSpherical(c.x, c.y, c.z, &back);
    ExpectVec(back, 1, 2, 3);
}

TEST(Geom3D, Quaternions)
{
    GeomQuat q;
    // The axis is an index, with 2 for z, and the quaternion holds the cosine and sine of half the
    // angle.
    EXPECT_EQ(QuaternionFromAxisRotation(2, kPi / 2, &q), 0);
    ExpectQuat(q, std::cos(kPi / 4), 0, 0, std::sin(kPi / 4));
    g_GeomError = 7;
    // A bad axis index is reported through the return value alone; the global keeps its 7.
    EXPECT_EQ(QuaternionFromAxisRotation(3, 1.0, &q), -1);
    EXPECT_EQ(QuaternionRotateAboutAxis(q, -1, 1.0, &q), -1);
    EXPECT_EQ(g_GeomError, 7);

    // i * j = k; -1 * i gives w < 0 before the sign flip.
    QuaternionMultiply({0, 1, 0, 0}, {0, 0, 1, 0}, &q);
    ExpectQuat(q, 0, 0, 0, 1);
    QuaternionMultiply({-1, 0, 0, 0}, {1, 0, 0, 0}, &q);
    ExpectQuat(q, 1, 0, 0, 0);
    QuaternionMultiply({0.6, 0.8, 0, 0}, {0.6, 0.8, 0, 0}, &q);  // w = 0.36 - 0.64 < 0
    // The plain product is w = -0.28 and x = 2 * 0.6 * 0.8 = 0.96. Both signs are flipped so that
    // w is not negative, which leaves the rotation the same.
    ExpectQuat(q, 0.28, -0.96, 0, 0);

    GeomQuat z90;
    QuaternionFromAxisRotation(2, kPi / 2, &z90);
    GeomVec v;
    QuaternionRotate(z90, {1, 0, 0}, &v);
    ExpectVec(v, 0, 1, 0);
    GeomMatrix m;
    QuaternionToMatrix(z90, &m);
    MatrixTransform(m, {1, 0, 0}, &v);
    ExpectVec(v, 0, 1, 0);
    // The nine values are stored column by column, so index 1 is the second row of the first
    // column.
    EXPECT_NEAR(m.m[1], 1.0, 1e-12);  // column 0 holds the image of x

    double angle = 0;
    QuaternionAngle(z90, &angle);
    EXPECT_NEAR(angle, kPi / 2, 1e-12);
    GeomAxisAngle aa;
    QuaternionToAxisAngle(z90, &aa);
    EXPECT_NEAR(aa.angle, kPi / 2, 1e-12);
    EXPECT_NEAR(aa.z, 1, 1e-12);
    // The identity has no axis, so a zero vector is returned with the zero angle.
    QuaternionToAxisAngle({1, 0, 0, 0}, &aa);
    EXPECT_EQ(aa.angle, 0);
    EXPECT_EQ(aa.z, 0);

    // Twice 90 degrees is 180, and the cosine of its half is 0. The root below halves the angle to
    // 45 degrees.
    QuaternionPower(z90, 2.0, &q);
    ExpectQuat(q, 0, 0, 0, 1);
    QuaternionRoot(z90, 2.0, &q);
    ExpectQuat(q, std::cos(kPi / 8), 0, 0, std::sin(kPi / 8));
    QuaternionPower(z90, 3.0, &q);  // 270 degrees comes out with w >= 0
    EXPECT_GE(q.w, 0);

    QuaternionNormalize({2, 0, 0, 0}, &q);
    ExpectQuat(q, 1, 0, 0, 0);
    QuaternionConjugate(z90, &q);
    ExpectQuat(q, z90.w, 0, 0, -z90.z);
    QuaternionRotateAboutAxis(z90, 2, kPi / 2, &q);
    ExpectQuat(q, 0, 0, 0, 1);

    AxisAngleToQuaternion(kPi / 2, {0, 0, 1}, &q);
    EXPECT_TRUE(QuaternionsEqual(q, z90));
    AxisAngleToQuaternion(1e-7, {0, 0, 1}, &q);
    // An angle this small gives the exact identity.
    ExpectQuat(q, 1, 0, 0, 0, 0);
    GeomMatrix m2;
    AxisAngleToMatrix(kPi / 2, {0, 0, 1}, &m2);
    // The axis and angle route has to agree with the matrix made earlier from the quaternion.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m2.m[i], m.m[i], 1e-12) << i;
    AxisAngleNormalize(2.0, {0, 0, 4}, &aa);
    EXPECT_EQ(aa.angle, 2.0);
    EXPECT_EQ(aa.z, 1.0);
    AxisAngleScale({2, 0, 0, 1}, 3, &aa);
    EXPECT_EQ(aa.angle, 6);
}

TEST(Geom3D, EulerAnglesRoundTripIncludingPoles)
{
    // At b = pi/2 or -pi/2 the first and last turn share one axis and only their combination can
    // be recovered. Those rows use c = 0 so that a can still be compared.
    struct Case {
        double a, b, c;
    } cases[] = {{0.3, -0.4, 1.1}, {0.5, kPi / 2, 0.0}, {0.7, -kPi / 2, 0.0}, {-2.0, 0.2, 2.5}};
    for (const Case& k : cases) {
        GeomMatrix m, back;
        double a, b, c;
        EulerXYZToMatrix(k.a, k.b, k.c, &m);
        MatrixToEulerXYZ(m, &a, &b, &c);
        EulerXYZToMatrix(a, b, c, &back);
        // The matrices are compared because different angle triples can describe the same
        // rotation.
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(back.m[i], m.m[i], 1e-9) << "XYZ " << k.b;
        EXPECT_NEAR(a, k.a, 1e-9);

        // The angles are passed in the order of the name, so the one about z comes first.
        EulerZYXToMatrix(k.c, k.b, k.a, &m);
        MatrixToEulerZYX(m, &a, &b, &c);
        EulerZYXToMatrix(a, b, c, &back);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(back.m[i], m.m[i], 1e-9) << "ZYX " << k.b;
    }
    // For this order the shared axis occurs at b = 0 and b = pi.
    for (double b : {0.0, 0.8, kPi}) {
        GeomMatrix m, back;
        double a1, b1, c1;
        EulerZYZToMatrix(0.4, b, -0.9, &m);
        MatrixToEulerZYZ(m, &a1, &b1, &c1);
        EulerZYZToMatrix(a1, b1, c1, &back);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(back.m[i], m.m[i], 1e-9) << "ZYZ " << b;
    }
    GeomMatrix rows;
    MatrixFromRows(1, 2, 3, 4, 5, 6, 7, 8, 9, &rows);
    // The arguments are given by rows but stored by columns, so 4, the start of the second row,
    // lands at index 1. At takes the row first.
    EXPECT_EQ(rows.m[1], 4);
    EXPECT_EQ(rows.At(0, 2), 3);
    GeomMatrix prod;
    // A default matrix is the identity, so the product must be unchanged.
    MatrixMultiply(rows, GeomMatrix{}, &prod);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(prod.m[i], rows.m[i]);
}

TEST(Geom3D, PosesAndFrames)
{
    GeomQuat z90;
    QuaternionFromAxisRotation(2, kPi / 2, &z90);
    GeomPose pose{{1, 2, 3}, z90};
    GeomVec v;
    PoseTransformPoint(pose, {1, 0, 0}, &v);
    // The point is turned first and then moved: (1, 0, 0) becomes (0, 1, 0), and adding (1, 2, 3)
    // gives (1, 3, 3).
    ExpectVec(v, 1, 3, 3);

    GeomPose inv, id;
    PoseInverse(pose.position, pose.orientation, &inv);
    PoseCompose(pose, inv, &id);
    ExpectVec(id.position, 0, 0, 0);
    ExpectQuat(id.orientation, 1, 0, 0, 0);

    GeomFrame f, fi;
    PoseToFrame(pose, &f);
    FrameInverse(f.position, f.orientation, &fi);
    // A frame is the same pose with a matrix for its rotation, so both inverses must give the same
    // position.
    ExpectVec(fi.position, inv.position.x, inv.position.y, inv.position.z);
}

TEST(Geom3D, HelixArcSweeps)
{
    GeomPose start{{10, 0, 0}, {}};
    GeomPose end{{20, 0, 5}, {}};  // on the radius of the start, higher up
    // Start and end lie in the same direction from the axis, so no turns still means a full one
    // and not an empty sweep. A negative count turns the axis round and keeps the sweep positive.
    struct Case {
        int turns;
        double sweep;
        double axisZ;
        int storedTurns;
    } cases[] = {{0, 2 * kPi, 1, 0}, {1, 2 * kPi, 1, 1}, {2, 6 * kPi, 1, 2}, {-1, 2 * kPi, -1, 0}};
    for (const Case& c : cases) {
        GeomHelixArc arc;
        EXPECT_EQ(BuildHelixArc(&arc, start, end, {0, 0, -4}, {0, 0, 2}, c.turns), 0);
        EXPECT_NEAR(arc.sweep, c.sweep, 1e-9) << c.turns;
        EXPECT_EQ(arc.axis.z, c.axisZ) << c.turns;
        EXPECT_EQ(arc.turns, c.storedTurns);
        // The centre given at height -4 is moved along the axis to the height of the start.
        ExpectVec(arc.centre, 0, 0, 0);
        EXPECT_NEAR(arc.radiusChange, 10, 1e-12);
    }

    GeomHelixArc quarter;
    BuildHelixArc(&quarter, start, GeomPose{{0, 10, 4}, {}}, {0, 0, 0}, {0, 0, 1}, 0);
    EXPECT_NEAR(quarter.sweep, kPi / 2, 1e-9);
    GeomVec p;
    EXPECT_EQ(EvalHelixArc(&quarter, 0, &p), 0);
    ExpectVec(p, 10, 0, 0);
    EvalHelixArc(&quarter, quarter.sweep, &p);
    ExpectVec(p, 0, 10, 4);
    EvalHelixArc(&quarter, quarter.sweep / 2, &p);
    // The second argument is an angle along the sweep, and the height grows in proportion to it:
    // half the sweep gives half of 4.
    EXPECT_NEAR(p.z, 2, 1e-9);

    GeomHelixArc bad;
    EXPECT_EQ(BuildHelixArc(&bad, start, end, {}, {0, 0, 0}, 0), -1);
    // The return value is a plain -1, while the global names the cause, an axis that cannot be
    // normalized.
    EXPECT_EQ(g_GeomError, -3);
    quarter.sweep = 0;
    // A sweep of 0 would be a divisor, so it is reported as a division by zero.
    EXPECT_EQ(EvalHelixArc(&quarter, 1, &p), -4);
}

TEST(Geom3D, PoseBlendEndsAtBothPoses)
{
    GeomQuat z90;
    QuaternionFromAxisRotation(2, kPi / 2, &z90);
    GeomPose p1{{0, 0, 0}, {}};
    GeomPose p2{{3, 4, 0}, z90};
    GeomPoseBlend blend;
    EXPECT_EQ(BuildPoseBlend(&blend, p1, p2), 0);
    // The blend is driven by path length: the offset (3, 4, 0) is 5 long, so s runs from 0 to 5
    // while the rotation goes through its 90 degrees.
    EXPECT_NEAR(blend.distance, 5, 1e-12);
    EXPECT_NEAR(blend.angle, kPi / 2, 1e-12);
    GeomPose r;
    EvalPoseBlend(&blend, 0, &r);
    EXPECT_TRUE(PosesEqual(r, p1));
    EvalPoseBlend(&blend, blend.distance, &r);
    EXPECT_TRUE(PosesEqual(r, p2));

    GeomPose spin{{1, 1, 1}, z90};
    // With both poses at the same place there is no length to run along, so callers must check
    // noTranslation to know the range of s.
    BuildPoseBlend(&blend, GeomPose{{1, 1, 1}, {}}, spin);
    EXPECT_TRUE(blend.noTranslation);
    EvalPoseBlend(&blend, blend.angle, &r);  // s is an angle now
    EXPECT_TRUE(PosesEqual(r, spin));
    EvalPoseBlend(&blend, kPi / 4, &r);
    double half = 0;
    QuaternionAngle(r.orientation, &half);
    EXPECT_NEAR(half, kPi / 4, 1e-9);
}

TEST(Geom3D, PrintGeomErrorTexts)
{
    // A null or empty prefix also drops the colon. Code 0 prints nothing, and a code without a
    // text of its own gets the "unassigned" one.
    struct Case {
        int code;
        const char* prefix;
        const char* text;
    } cases[] = {
        {-4, "calc", "calc: divide by zero\n"},
        {-4, nullptr, "divide by zero\n"},
        {-3, "", "expected normalized value\n"},
        {-2, "x", "x: not implemented\n"},
        {-1, "x", "x: unspecified error\n"},
        {7, nullptr, "unassigned error\n"},
        {0, "calc", ""},
    };
    for (const Case& c : cases) {
        g_GeomError = c.code;
        testing::internal::CaptureStderr();
        PrintGeomError(c.prefix);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.text) << c.code;
    }
    testing::internal::CaptureStderr();
    PrintToStderr("%d-%s", 4, "x");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "4-x");
    // The code is global, so it is put back to 0 for whatever runs afterwards.
    g_GeomError = 0;
}

}  // namespace
