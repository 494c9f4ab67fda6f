// The older program's point rules, its quaternion matrices and the arcball.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "older/engine/BallController.h"
#include "older/engine/GLPoint.h"
#include "older/engine/GeomRoutines.h"
#include "older/engine/VectorMath.h"

namespace {

// Compares all four components, w included, to within a few units in the last place. Results that
// went through a sine or cosine need a wider tolerance than this.
void ExpectPoint(const GLPoint& p, double x, double y, double z, double w)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
    EXPECT_DOUBLE_EQ(p.z, z);
    EXPECT_DOUBLE_EQ(p.w, w);
}

constexpr float kPiF = 3.14159265f;

}  // namespace

// Sums, differences, scaling and the cross product return w as 0, while Normalize and Rotate
// change a point in place and keep its w. Lengths whose square is below 1e-7, so under about
// 3.2e-4, count as zero.
TEST(OlderPoint, OperatorsThresholdsDistancesAndTurns)
{
    const GLPoint a(1, 2, 3, 4), b(5, 7, 11, 13);
    struct Row {
        const char* what;
        // A function rather than a finished point, so that each result is made inside its trace
        // and a failure names the row.
        std::function<GLPoint()> make;
        GLPoint expected;
    };
    const Row rows[] = {
        {"sum drops w", [&] { return a + b; }, {6, 9, 14, 0}},
        {"difference drops w", [&] { return a - b; }, {-4, -5, -8, 0}},
        {"scaling drops w", [&] { return 2.0 * a; }, {2, 4, 6, 0}},
        {"cross drops w", [&] { return Cross(a, b); }, {1, 4, -3, 0}},
        {"a double factor is narrowed to float",
         [&] { return a * 0.1; },
         {1 * static_cast<double>(0.1f), 2 * static_cast<double>(0.1f),
          3 * static_cast<double>(0.1f), 0}},
        {"normalise keeps w",
         [] {
             GLPoint p(3, 4, 0, 9);
             p.Normalize();
             return p;
         },
         {0.6, 0.8, 0, 9}},
        {"normalise below 1e-7 squared gives 0",
         [] {
             GLPoint p(1e-4, 0, 0, 7);
             p.Normalize();
             return p;
         },
         {0, 0, 0, 7}},
        {"normalise snaps components below 1e-8",
         [] {
             // The two small parts lie below the snapping limit of 1e-8 and must become exactly 0.
             // The tolerance of 1e-15 below would notice a leftover of 1e-9.
             GLPoint p(1, 1e-9, -1e-9, 2);
             p.Normalize();
             return p;
         },
         {1, 0, 0, 2}},
        {"rotate by 90 about (1, 1)",
         [] {
             // The offset from the pivot is (1, 0), which a quarter turn carries to (0, 1), giving
             // (1, 2). The pivot's own z and w must not matter.
             GLPoint p(2, 1, 5, 6);
             return p.Rotate(90.0, GLPoint(1, 1, -3, -4));
         },
         {1, 2, 5, 6}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const GLPoint p = r.make();
        // Tight enough to tell 0.1 in single precision from 0.1 in double, which are about 1.5e-9
        // apart.
        EXPECT_NEAR(p.x, r.expected.x, 1e-15);
        EXPECT_NEAR(p.y, r.expected.y, 1e-15);
        EXPECT_NEAR(p.z, r.expected.z, 1e-15);
        EXPECT_EQ(p.w, r.expected.w);
    }

    EXPECT_EQ(GLPoint(1e-4, 0, 0).Length(), 0.0);          // squared 1e-8 < 1e-7
    EXPECT_DOUBLE_EQ(GLPoint(4e-4, 0, 0).Length(), 4e-4);  // squared 1.6e-7
    // The numbers give whole distances: 5 in the plane from 3 and 4, and 13 in space with 12
    // added. The w of 99 must not count.
    const GLPoint p(3, -4, 12, 99);
    EXPECT_EQ(p.Distance(p), 0.0);
    EXPECT_EQ(p.Distance2D(p), 0.0);
    EXPECT_DOUBLE_EQ(GLPoint().Distance(p), 13.0);
    EXPECT_DOUBLE_EQ(GLPoint().Distance2D(p), 5.0);

    GLPoint full(2.5, -1.25, 7, 8);
    // Rotate returns the point itself, so calls can be chained. After a full turn x and y come
    // back only to within rounding, hence the tolerance.
    GLPoint& same = full.Rotate(360.0, GLPoint(0.5, 0.5));
    EXPECT_EQ(&same, &full);
    EXPECT_NEAR(full.x, 2.5, 1e-14);
    EXPECT_NEAR(full.y, -1.25, 1e-14);
    // x and y were checked just above and are replaced by 0, which leaves z and w to be compared.
    ExpectPoint(GLPoint(0, 0, full.z, full.w), 0, 0, 7, 8);

    GLPoint self(1, 2, 3, 4);
    GLPoint& alias = self;
    self = alias;
    ExpectPoint(self, 1, 2, 3, 4);
}

// At takes the row first and the column second, while the array m runs down the columns. The
// product of quaternions applies its rightmost factor first, just as the matrices do.
TEST(OlderRotation, MatricesInGlOrderAndThePresetProduct)
{
    // A quarter turn about z carries x onto y: column 0 (elements 0..3) is (0, 1, 0, 0).
    const matrix4 m = unitquaternion(kPiF / 2, vector3(0, 0, 2)).GetRotMatrix();
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(m.m[k], expected[k], 1e-6f) << k;

    // Rz · (Rx · Ry) as quaternions turns a vector as the three matrices do in that order.
    const unitquaternion rx(0.5f, vector3(1, 0, 0)), ry(0.7f, vector3(0, 1, 0)),
        rz(1.1f, vector3(0, 0, 1));
    const matrix4 product = unitquaternion(rz * (rx * ry)).GetRotMatrix();
    auto apply = [](const matrix4& r, const vector3& v) {
        return vector3(r.At(0, 0) * v.x + r.At(0, 1) * v.y + r.At(0, 2) * v.z,
                       r.At(1, 0) * v.x + r.At(1, 1) * v.y + r.At(1, 2) * v.z,
                       r.At(2, 0) * v.x + r.At(2, 1) * v.y + r.At(2, 2) * v.z);
    };
    const vector3 v(0.3f, -0.8f, 0.5f);
    const vector3 chained =
        apply(rz.GetRotMatrix(), apply(rx.GetRotMatrix(), apply(ry.GetRotMatrix(), v)));
    const vector3 once = apply(product, v);
    EXPECT_NEAR(once.x, chained.x, 1e-6f);
    EXPECT_NEAR(once.y, chained.y, 1e-6f);
    EXPECT_NEAR(once.z, chained.z, 1e-6f);
    // The other order turns it elsewhere.
    const vector3 swapped = apply(unitquaternion((rx * ry) * rz).GetRotMatrix(), v);
    // Guards the test itself: if both orders gave nearly the same vector, the comparison above
    // would prove nothing about the order.
    EXPECT_GT(std::fabs(swapped.x - once.x) + std::fabs(swapped.y - once.y), 1e-3f);
}

// Window points are mapped so that the centre is 0 and y grows upward. In a window of 200 by 100,
// the point (150, 25) lies halfway to the right and upper edges, which gives (0.5, 0.5).
TEST(OlderBallController, MappingRimAndRadius)
{
    CBallController ball(0.8f, unitquaternion());
    ball.m_width = 200;
    ball.m_height = 100;
    const vector3 m = ball.MapToWindow(150, 25);
    EXPECT_FLOAT_EQ(m.x, 0.5f);
    EXPECT_FLOAT_EQ(m.y, 0.5f);

    // The radius is held between 0.1 and 1, so that 5 becomes 1 and 0.01 becomes 0.1.
    EXPECT_FLOAT_EQ(CBallController(5.0f, unitquaternion()).Radius(), 1.0f);
    EXPECT_FLOAT_EQ(CBallController(0.01f, unitquaternion()).Radius(), 0.1f);

    // Outside the ball: on the hyperbolic sheet, or pulled back to the rim.
    vector3 out(2, 0, 0);
    ball.ProjectOnSphere(out);
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    EXPECT_FLOAT_EQ(out.z, 0.64f / 4.0f);
    ball.SetAlternateMethod(true);
    vector3 rim(2, 0, 0);
    ball.ProjectOnSphere(rim);
    EXPECT_FLOAT_EQ(rim.x, 0.75f);
    EXPECT_FLOAT_EQ(rim.z, 0.0f);
    // Inside, both lift onto the ball itself.
    for (bool alternate : {true, false}) {
        ball.SetAlternateMethod(alternate);
        // The distance from the centre is 0.5, so the height on the ball is sqrt(0.64 - 0.25),
        // about 0.62, with either method.
        vector3 in(0.3f, 0.4f, 0);
        ball.ProjectOnSphere(in);
        EXPECT_FLOAT_EQ(in.z, std::sqrt(0.64f - 0.25f));
    }
}

// A free drag turns about the axis that the movement itself gives. With a constraint set the turn
// must keep to one axis, which is chosen by moving the mouse with no button pressed before the
// drag starts.
TEST(OlderBallController, DragsTurnTheBallFreelyOrAboutOneAxisOfEachSet)
{
    // Delta of a drag: current = delta · start.
    auto delta = [](const CBallController& b) {
        // For a unit quaternion, negating the vector part gives the inverse. Multiplying by it on
        // the right takes off the rotation the drag began with.
        const quaternion inverse(b.m_dragStart.s, -1.0f * b.m_dragStart.v);
        return unitquaternion(b.m_current * inverse);
    };

    CBallController ball(0.8f, unitquaternion());
    ball.m_width = 200;
    ball.m_height = 200;
    ball.MouseDown(100, 100);
    EXPECT_TRUE(ball.IsDragging());
    ball.MouseMove(140, 100);
    // Dragging right from the centre turns the ball about +y.
    const unitquaternion free = delta(ball);
    EXPECT_GT(free.v.y, 0.01f);
    EXPECT_NEAR(free.v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(free.v.z, 0.0f, 1e-6f);
    EXPECT_NE(ball.PreviousX(), 0.0f);
    ball.MouseUp();
    EXPECT_FALSE(ball.IsDragging());
    EXPECT_EQ(ball.PreviousX(), 0.0f);
    EXPECT_EQ(ball.PreviousY(), 0.0f);
    const unitquaternion after = ball.m_current;
    ball.MouseMove(20, 20);  // not dragging: the rotation stays
    EXPECT_EQ(ball.m_current.s, after.s);

    const vector3 diagonal[] = {vector3(0.70710678f, 0.70710678f, 0)};
    for (int set = 1; set <= 3; ++set) {
        SCOPED_TRACE(set);
        // The ball starts a quarter turn about z, so that the axes of the body differ from those
        // of the camera and a mix-up would show.
        CBallController b(0.8f, unitquaternion(kPiF / 2, vector3(0, 0, 1)));
        b.m_width = 200;
        b.m_height = 200;
        b.m_constraintSet = set;
        b.SetOtherAxes(diagonal, 1);
        // This press and release must come before the hover, which could otherwise choose among
        // body axes that have not been taken yet.
        b.MouseDown(100, 100);  // the body axes are taken at the press
        b.MouseUp();
        b.MouseMove(100, 60);  // hovering picks the nearest axis
        b.MouseDown(100, 100);
        b.MouseMove(130, 90);
        int count = 0;
        const vector3* axes = b.UsedAxes(count);
        ASSERT_NE(axes, nullptr);
        // The index must lie within the set in use, since it is used to read the array in the next
        // step.
        ASSERT_LT(b.CurrentAxis(), count);
        vector3 axis = axes[b.CurrentAxis()];
        axis.Normalize();
        vector3 turn = delta(b).v;
        // Normalize returns the old length. A turn close to zero has no usable direction, so the
        // test stops here in that case.
        ASSERT_GT(turn.Normalize(), 1e-4f);
        // The absolute value allows a turn either way round the axis; only the line of the axis
        // matters.
        EXPECT_NEAR(std::fabs(Dot(turn, axis)), 1.0f, 1e-4f);
        if (set == 2) {
            // The body's x axis stands along the camera's y after the quarter turn.
            EXPECT_NEAR(axes[0].y, 1.0f, 1e-6f);
        }
    }
}

// Up to two points come back in one GLPoint, the first in x and y, the second in z and w. Parts
// without a result are not written, so the 7s set beforehand remain. At height 0.6 half the chord
// is sqrt(1 - 0.36) = 0.8, which gives x = 0.2 and 1.8.
TEST(PointLineRoutines, CircleAgainstLineOfAnyDirectionLength)
{
    struct Case {
        double y0, dx;  // line (-5, y0) + t (dx, 0) against the unit circle at (1, 0)
        int count;
        GLPoint out;
    };
    const Case cases[] = {
        {2.0, 3.0, 0, {7, 7, 7, 7}},    // misses
        {1.0, 0.25, 1, {1, 1, 7, 7}},   // tangent: the foot point only
        {0.0, 4.0, 2, {0, 0, 2, 0}},    // both points, direction far from unit length
        {0.6, 0.5, 2, {0.2, 0.6, 1.8, 0.6}},
    };
    for (const Case& c : cases) {
        int n = -1;
        GLPoint out(7, 7, 7, 7);
        // The circle's centre carries 9s in z and w, which must have no influence in the plane.
        IntersectCircleLine2D(1.0, GLPoint(1, 0, 9, 9), -5.0, c.y0, c.dx, 0.0, &n, &out);
        EXPECT_EQ(n, c.count) << c.y0;
        EXPECT_NEAR(out.x, c.out.x, 1e-12) << c.y0;
        EXPECT_NEAR(out.y, c.out.y, 1e-12) << c.y0;
        EXPECT_NEAR(out.z, c.out.z, 1e-12) << c.y0;
        EXPECT_NEAR(out.w, c.out.w, 1e-12) << c.y0;
    }
}

// The outputs are a unit direction and the first point. From (1, 2) to (1, -1) the difference is
// (0, -3), so the direction is (0, -1).
TEST(PointLineRoutines, LineFromTwoPoints)
{
    double f = 9, g = 9, x = 9, y = 9;
    LineExplicitToParametric2D(GLPoint(1, 2, 5), GLPoint(1, -1, -5), &f, &g, &x, &y);
    EXPECT_EQ(x, 1.0);
    EXPECT_EQ(y, 2.0);
    EXPECT_DOUBLE_EQ(f, 0.0);
    EXPECT_DOUBLE_EQ(g, -1.0);  // z plays no part
    // In the plane both points are the same, as they differ only in z. The direction must then be
    // 0 rather than the result of a division by zero, and the start point is still returned.
    LineExplicitToParametric2D(GLPoint(3, 4), GLPoint(3, 4, 8), &f, &g, &x, &y);
    EXPECT_EQ(f, 0.0);
    EXPECT_EQ(g, 0.0);
    EXPECT_EQ(x, 3.0);
}
