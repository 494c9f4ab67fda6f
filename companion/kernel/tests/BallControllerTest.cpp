/*
 * Drives the ball controller with made-up mouse events and compares the rotation it builds with
 * values worked out by hand. Window pixels are mapped to -1..1 on both axes and lifted onto a ball
 * of radius 0.6, and successive drag points give a turn that is added to the rotation. The window
 * size has to be set before the mouse events, because the mapping divides by it. With a constraint
 * set in use, the turn is held to one picked axis.
 */
#include "companion/kernel/BallController.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kEps = 1e-6f;
const double kPi = 3.141592653589793;

void ExpectVec(const vector3& v, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(v.x, x, kEps) << what;
    EXPECT_NEAR(v.y, y, kEps) << what;
    EXPECT_NEAR(v.z, z, kEps) << what;
}

// Compares components, not rotations: q and -q turn the ball alike but differ here, so the sign
// has to match too.
void ExpectQuat(const quaternion& q, double s, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(q.s, s, kEps) << what;
    EXPECT_NEAR(q.v.x, x, kEps) << what;
    EXPECT_NEAR(q.v.y, y, kEps) << what;
    EXPECT_NEAR(q.v.z, z, kEps) << what;
}

CBallController Ball(int width, int height, bool alternate = false)
{
    CBallController b(0.6f, unitquaternion());
    b.SetWindowSize(CRect(0, 0, width, height));
    b.SetAlternateMethod(alternate);
    return b;
}

TEST(ZarnBallController, RadiusColourAndMapping)
{
    EXPECT_EQ(CBallController(5.0f, unitquaternion()).GetRadius(), 1.0f);
    EXPECT_EQ(CBallController(0.01f, unitquaternion()).GetRadius(), 0.1f);
    EXPECT_EQ(CBallController(0.6f, unitquaternion()).GetRadius(), 0.6f);
    // Each axis is scaled by its own half side, 100 and 50 here, and y is turned over because
    // pixels count downwards: (200, 100) gives (1, -1).
    CBallController b = Ball(200, 100);
    ExpectVec(b.MapToWindow(CPoint(100, 50)), 0, 0, 0, "centre");
    ExpectVec(b.MapToWindow(CPoint(0, 0)), -1, 1, 0, "top left");
    ExpectVec(b.MapToWindow(CPoint(200, 100)), 1, -1, 0, "bottom right");
    ExpectVec(b.GetColor(), 0, 0.5f, 1, "default colour");
    b.SetColor(RGB(255, 0, 51));
    ExpectVec(b.GetColor(), 1, 0, 0.2f, "red byte lowest");
}

TEST(ZarnBallController, Projections)
{
    // With radius 0.6 the default method expects the sphere near the centre, z = sqrt(0.36 - 0.09)
    // at x = 0.3, and 0.6 * 0.6 / 2 / d farther out: 0.18 / 0.6 = 0.3 and 0.18 / 1.2 = 0.15. The
    // alternate method keeps to the sphere and gives z = 0 from the rim outwards.
    struct Case {
        bool alternate;
        vector3 in;
        vector3 want;
    } cases[] = {
        {false, {0, 0, 0}, {0, 0, 0.6f}},
        {false, {0.3f, 0, 0}, {0.3f, 0, std::sqrt(0.27f)}},
        {false, {0.6f, 0, 0}, {0.6f, 0, 0.3f}},  // on the hyperbolic sheet
        {false, {0, -1.2f, 0}, {0, -1.2f, 0.15f}},
        {true, {1, 0, 0}, {0.55f, 0, 0}},  // pulled back inside the rim
        {true, {0, 0.6f, 0}, {0, 0.6f, 0}},
        {true, {0.3f, 0, 0}, {0.3f, 0, std::sqrt(0.27f)}},
    };
    for (const Case& c : cases) {
        const CBallController b = Ball(100, 100, c.alternate);
        vector3 v = c.in;
        b.ProjectOnSphere(v);
        ExpectVec(v, c.want.x, c.want.y, c.want.z, c.alternate ? "alternate" : "default");
    }
}

// A drag from the centre to x = 0.3 on a ball of 0.6 spans 30 degrees of the ball.
TEST(ZarnBallController, BothRotationMethods)
{
    // A quaternion stores half the angle, so a turn of 30 degrees shows as the cosine and sine of
    // 15. Pixel 130 maps to (130 - 100) / 100 = 0.3, and asin(0.3 / 0.6) is 30 degrees.
    const double half = kPi / 12;
    CBallController b = Ball(200, 200);
    b.MouseDown(CPoint(100, 100));
    b.MouseMove(CPoint(130, 100));
    ExpectQuat(b.GetRotation(), std::cos(half), 0, std::sin(half), 0, "default: 30 deg about y");

    // Twice the angle, about the opposite axis.
    CBallController alt = Ball(200, 200, true);
    alt.MouseDown(CPoint(100, 100));
    alt.MouseMove(CPoint(130, 100));
    ExpectQuat(alt.GetRotation(), std::cos(2 * half), 0, -std::sin(2 * half), 0,
               "alternate: 60 deg about -y");

    // The drag goes on from the last point; rotations accumulate on the right.
    b.MouseMove(CPoint(100, 100));
    ExpectQuat(b.GetRotation(), 1, 0, 0, 0, "back to the start");

    // Far outside the window the chord is clamped, not NaN.
    CBallController wild = Ball(200, 200);
    // The mapped x runs from -51 to 49, a chord of about 100 against a diameter of 1.2; the
    // arcsine of that ratio would be NaN.
    wild.MouseDown(CPoint(-5000, 100));
    wild.MouseMove(CPoint(5000, 100));
    EXPECT_TRUE(std::isfinite(wild.GetRotation().s));
    EXPECT_NEAR(wild.GetRotation().NormSquared(), 1, 1e-5);
}

TEST(ZarnBallController, ZeroLengthDragsAndMovesWithoutPress)
{
    const unitquaternion start(0.5f, vector3(1, 1, 0));
    for (bool alternate : {false, true}) {
        CBallController b(0.6f, start);
        b.SetWindowSize(CRect(0, 0, 300, 200));
        b.SetAlternateMethod(alternate);
        b.MouseMove(CPoint(10, 10));
        b.MouseMove(CPoint(250, 180));
        ExpectQuat(b.GetRotation(), start.s, start.v.x, start.v.y, start.v.z, "no press");
        b.MouseDown(CPoint(40, 70));
        // Press and move on one pixel give a chord of length 0, which has no axis to turn about,
        // so the rotation must stay as it was.
        b.MouseMove(CPoint(40, 70));
        ExpectQuat(b.GetRotation(), start.s, start.v.x, start.v.y, start.v.z, "zero drag");
    }
}

// A minimised window reports a side of 0; the mapping would divide by it and the
// NaN would stay in the rotation for good.
TEST(ZarnBallController, MouseIgnoredWhileTheWindowHasNoSize)
{
    for (CRect client : {CRect(0, 0, 0, 0), CRect(0, 0, 0, 300), CRect(0, 0, 400, 0)}) {
        CBallController b(0.6f, unitquaternion());
        b.SetWindowSize(client);
        b.MouseDown(CPoint(10, 10));
        b.MouseMove(CPoint(30, 20));
        EXPECT_FALSE(b.IsDragging());
        ExpectQuat(b.GetRotation(), 1, 0, 0, 0, "ignored");
        b.SetWindowSize(CRect(0, 0, 200, 200));
        b.MouseDown(CPoint(100, 100));
        b.MouseMove(CPoint(130, 100));
        b.SetWindowSize(client);  // minimised in the middle of a drag
        b.MouseMove(CPoint(170, 100));
        // The release must end the drag even though its position cannot be mapped; otherwise the
        // ball would go on turning once the window is back.
        b.MouseUp(CPoint(170, 100));
        EXPECT_FALSE(b.IsDragging());
        EXPECT_TRUE(std::isfinite(b.GetRotation().s));
        EXPECT_NEAR(b.GetRotation().v.y, std::sin(kPi / 12), kEps);
    }
}

TEST(ZarnBallController, ConstraintFunctions)
{
    CBallController b = Ball(200, 200);
    const vector3 z(0, 0, 1), x(1, 0, 0), y(0, 1, 0);
    const float s = std::sqrt(0.5f);
    // Divided by the square root of the length, so the result is not a unit vector.
    ExpectVec(b.ConstrainToAxis({0.3f, 0.4f, 0.5f}, z), 0.3f / s, 0.4f / s, 0, "onto xy");
    const float k = std::sqrt(std::sqrt(0.5f));
    ExpectVec(b.ConstrainToAxis({0, 0.5f, -0.5f}, x), 0, -0.5f / k, 0.5f / k, "flipped up");
    // A vector along the axis leaves nothing across it, so a fixed unit vector at right angles to
    // the axis is expected in place of a division by zero.
    ExpectVec(b.ConstrainToAxis({0, 0, 2}, z), 1, 0, 0, "along z");
    ExpectVec(b.ConstrainToAxis({0, 3, 0}, y), -1, 0, 0, "along y");

    EXPECT_EQ(b.GetUsedAxisSet(), nullptr);
    b.SetConstraintSet(1);
    ASSERT_NE(b.GetUsedAxisSet(), nullptr);
    // The axis most nearly at right angles to the point wins: (0.6, 0, 0.8) has no y part, so the
    // answer is 1.
    EXPECT_EQ(b.NearestConstraintAxis({0.6f, 0, 0.8f}), 1);
    EXPECT_EQ(b.NearestConstraintAxis({0, 0.6f, 0.8f}), 0);
    EXPECT_EQ(b.NearestConstraintAxis({0.6f, 0.8f, 0}), 2);
    // Hovering picks the axis; dragging then turns about it alone.
    b.MouseMove(CPoint(100, 100));  // lifts to (0, 0, 0.6): x and y tie, the first stays
    EXPECT_EQ(b.GetCurrentAxis(), 0);
    b.SetConstraintSet(3);
    const vector3 other[2] = {{1, 0, 0}, {0, 0, 1}};
    b.SetOtherAxes(other, 2);
    // The caller's own pointer comes back, so the array has to live as long as this set is in use.
    EXPECT_EQ(b.GetUsedAxisSet(), other);
    EXPECT_EQ(b.NearestConstraintAxis({0.6f, 0.8f, 0}), 1);
    b.MouseMove(CPoint(160, 20));
    EXPECT_EQ(b.GetCurrentAxis(), 1);
    b.MouseDown(CPoint(160, 100));
    b.MouseMove(CPoint(100, 40));
    const unitquaternion& r = b.GetRotation();
    EXPECT_NEAR(r.v.x, 0, kEps);
    EXPECT_NEAR(r.v.y, 0, kEps);
    EXPECT_GT(std::fabs(r.v.z), 0.1f);
}

TEST(ZarnBallController, BodyAxesAfterRelease)
{
    CBallController b = Ball(300, 200);
    b.MouseDown(CPoint(150, 100));
    b.MouseMove(CPoint(190, 60));
    b.MouseMove(CPoint(210, 90));
    b.MouseUp(CPoint(210, 90));
    EXPECT_FALSE(b.IsDragging());
    const matrix4 m = b.GetRotation().GetRotMatrix();
    for (int k = 0; k < 16; ++k) EXPECT_EQ(b.GetBodyOrientation().m[k], m.m[k]);
    for (int k = 0; k < 3; ++k)
        ExpectVec(b.GetBodyAxis(k), m.m[4 * k], m.m[4 * k + 1], m.m[4 * k + 2], "column");
    // Without a turn this element is 0, and the checks above would hold for an untouched ball as
    // well.
    EXPECT_GT(std::fabs(b.GetBodyAxis(0).z), 0.01f);  // the drag really turned it
    b.SetConstraintSet(2);
    EXPECT_EQ(b.GetUsedAxisSet(), &b.GetBodyAxis(0));
}

}  // namespace
