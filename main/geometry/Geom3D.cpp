/*
 * Provides geometry on plain vectors, quaternions, matrices and poses: vector arithmetic, tests,
 * plane constructions with lines and arcs, rotation conversions, and two path types that are built
 * once and then evaluated. Public functions wrap small helpers that do the arithmetic; many write
 * through an out pointer and pass their code through Report, which also keeps it in g_GeomError.
 * In a product of rotations the right factor acts first. A caller has to look at the code before
 * using a result, since a failing call may still write one.
 */
#include "main/geometry/Geom3D.h"

#include "main/geometry/GeomRoutines2D.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Holds the code of the latest reporting call. A later success sets it back to 0, so a failure has
// to be read before the next call. PrintGeomError gives the codes their wording.
int g_GeomError = 0;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
// The older angle routines use the program's short forms of pi.
constexpr double kPiShort = 3.1415926538;
constexpr double kTwoPiShort = 6.2831853076;
constexpr double kTol = 1e-6;

int Report(int code)
{
    g_GeomError = code;
    return code;
}

GeomVec Add(GeomVec a, GeomVec b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
GeomVec Sub(GeomVec a, GeomVec b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
GeomVec Scale(GeomVec v, double s)
{
    return {v.x * s, v.y * s, v.z * s};
}
double Dot(GeomVec a, GeomVec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
GeomVec Cross(GeomVec a, GeomVec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Length(GeomVec v)
{
    return SafeSqrt(Dot(v, v));
}

constexpr GeomVec kSentinel{DBL_MAX, DBL_MAX, DBL_MAX};

// The unit direction, or the DBL_MAX sentinel (and *ok false) for a zero vector.
GeomVec UnitDirection(GeomVec d, bool* ok = nullptr)
{
    double s = Dot(d, d);
    if (s > 0.0) {
        double r = std::sqrt(s);
        if (r != 0.0) {
            if (ok) *ok = true;
            return Scale(d, 1.0 / r);
        }
    }
    if (ok) *ok = false;
    return kSentinel;
}

// q and -q describe the same rotation; choosing w of 0 or more keeps the angle read by
// AngleAndAxis at pi or below. With w exactly 0 both signs remain, which QuaternionsEqual allows
// for.
GeomQuat Canonical(GeomQuat q)
{
    if (q.w < 0.0) return {-q.w, -q.x, -q.y, -q.z};
    return q;
}

// Handed to Rotate, the product turns by b first and by a second.
GeomQuat Multiply(GeomQuat a, GeomQuat b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z,
            a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// Expands q v q* into two cross products and needs a unit quaternion. For a quarter turn about z,
// u is (0, 0, 0.7071); with v = (1, 0, 0), uv is (0, 0.7071, 0) and uuv is (-0.5, 0, 0), so the
// result is (0, 1, 0).
GeomVec Rotate(GeomQuat q, GeomVec v)
{
    GeomVec u{q.x, q.y, q.z};
    GeomVec uv = Cross(u, v);
    GeomVec uuv = Cross(u, uv);
    return Add(Add(v, Scale(uv, 2.0 * q.w)), Scale(uuv, 2.0));
}

GeomMatrix Mul(const GeomMatrix& a, const GeomMatrix& b)
{
    GeomMatrix r;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double s = 0.0;
            for (int k = 0; k < 3; ++k) s += a.At(row, k) * b.At(k, col);
            r.m[3 * col + row] = s;
        }
    }
    return r;
}

GeomVec Transform(const GeomMatrix& m, GeomVec v)
{
    return {m.At(0, 0) * v.x + m.At(0, 1) * v.y + m.At(0, 2) * v.z,
            m.At(1, 0) * v.x + m.At(1, 1) * v.y + m.At(1, 2) * v.z,
            m.At(2, 0) * v.x + m.At(2, 1) * v.y + m.At(2, 2) * v.z};
}

// Takes the elements as they are read on paper, row by row, and stores them by column: r10 lands
// in slot 1, r01 in slot 3.
GeomMatrix Rows(double r00, double r01, double r02, double r10, double r11, double r12, double r20,
                double r21, double r22)
{
    GeomMatrix m;
    m.m[0] = r00;
    m.m[1] = r10;
    m.m[2] = r20;
    m.m[3] = r01;
    m.m[4] = r11;
    m.m[5] = r21;
    m.m[6] = r02;
    m.m[7] = r12;
    m.m[8] = r22;
    return m;
}

GeomMatrix Rx(double a)
{
    double c = std::cos(a), s = std::sin(a);
    return Rows(1, 0, 0, 0, c, -s, 0, s, c);
}
GeomMatrix Ry(double a)
{
    double c = std::cos(a), s = std::sin(a);
    return Rows(c, 0, s, 0, 1, 0, -s, 0, c);
}
GeomMatrix Rz(double a)
{
    double c = std::cos(a), s = std::sin(a);
    return Rows(c, -s, 0, s, c, 0, 0, 0, 1);
}

GeomMatrix Transpose(const GeomMatrix& m)
{
    GeomMatrix t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[3 * c + r] = m.At(c, r);
    return t;
}

// Angle and unit axis of a rotation quaternion; angle 0 and a zero axis when
// the vector part is too short to give a direction.
void AngleAndAxis(GeomQuat q, double* angle, GeomVec* axis)
{
    GeomVec v{q.x, q.y, q.z};
    double len = Length(v);
    if (len > kTol) {
        *angle = 2.0 * std::atan2(len, q.w);
        *axis = Scale(v, 1.0 / len);
    } else {
        *angle = 0.0;
        *axis = GeomVec{};
    }
}

// The axis has to be a unit vector, otherwise the quaternion is not one. An angle below 1e-6 in
// size ignores the axis, which covers the zero axis that AngleAndAxis hands out for no rotation.
GeomQuat FromAngleAxis(double angle, GeomVec axis)
{
    if (std::fabs(angle) < kTol) return GeomQuat{};
    double s = std::sin(angle / 2.0);
    return Canonical({std::cos(angle / 2.0), axis.x * s, axis.y * s, axis.z * s});
}

bool ElementaryRotation(int axis, double angle, GeomQuat* out)
{
    if (axis < 0 || axis > 2) return false;
    GeomQuat q{std::cos(angle / 2.0), 0.0, 0.0, 0.0};
    double s = std::sin(angle / 2.0);
    if (axis == 0) q.x = s;
    if (axis == 1) q.y = s;
    if (axis == 2) q.z = s;
    *out = Canonical(q);
    return true;
}

}  // namespace

// ---- vector basics

int VectorAdd(GeomVec a, GeomVec b, GeomVec* out)
{
    *out = Add(a, b);
    return Report(0);
}

int VectorSub(GeomVec a, GeomVec b, GeomVec* out)
{
    *out = Sub(a, b);
    return Report(0);
}

int VectorScale(GeomVec v, double s, GeomVec* out)
{
    *out = Scale(v, s);
    return Report(0);
}

int VectorDivide(GeomVec v, double s, GeomVec* out)
{
    if (s == 0.0) {
        *out = kSentinel;
        return Report(-4);
    }
    *out = {v.x / s, v.y / s, v.z / s};
    return Report(0);
}

int VectorNegate(GeomVec v, GeomVec* out)
{
    *out = {-v.x, -v.y, -v.z};
    return Report(0);
}

int VectorCross(GeomVec a, GeomVec b, GeomVec* out)
{
    *out = Cross(a, b);
    return Report(0);
}

int VectorDot(GeomVec a, GeomVec b, double* out)
{
    *out = Dot(a, b);
    return Report(0);
}

int VectorLength(GeomVec v, double* out)
{
    *out = Length(v);
    return Report(0);
}

int PointDistance(GeomVec a, GeomVec b, double* out)
{
    *out = Length(Sub(b, a));
    return Report(0);
}

int VectorNormalize(GeomVec v, GeomVec* out)
{
    bool ok = false;
    *out = UnitDirection(v, &ok);
    return Report(ok ? 0 : -3);
}

// Gives v / |v|^2, whose dot product with v is 1: (2, 0, 0) becomes (0.5, 0, 0).
int VectorInvert(GeomVec v, GeomVec* out)
{
    double s = Dot(v, v);
    if (s == 0.0) {
        *out = kSentinel;
        return Report(-3);
    }
    *out = Scale(v, 1.0 / s);
    return Report(0);
}

// Since n has length 1, the dot product is already the signed length of v along d. For a zero d
// the output is built from the sentinel and has to be discarded on the -3.
int VectorProject(GeomVec v, GeomVec d, GeomVec* out)
{
    bool ok = false;
    GeomVec n = UnitDirection(d, &ok);
    *out = Scale(n, Dot(v, n));
    return Report(ok ? 0 : -3);
}

int VectorReject(GeomVec v, GeomVec d, GeomVec* out)
{
    bool ok = false;
    GeomVec n = UnitDirection(d, &ok);
    *out = Sub(v, Scale(n, Dot(v, n)));
    return Report(ok ? 0 : -3);
}

int SinCos(double angle, double* sine, double* cosine)
{
    *sine = std::sin(angle);
    *cosine = std::cos(angle);
    return 0;
}

// ---- tests

int PointsEqual(GeomVec a, GeomVec b)
{
    return std::fabs(a.x - b.x) < kTol && std::fabs(a.y - b.y) < kTol &&
           std::fabs(a.z - b.z) < kTol;
}

int IsUnitVector(GeomVec v)
{
    return std::fabs(Length(v) - 1.0) < kTol;
}

// Comparing a x b with c checks the right angles as well: the length of the product is the sine of
// the angle between a and b, and it can match the unit vector c only when that sine is 1 within
// the tolerance.
int IsRightHandedFrame(GeomVec a, GeomVec b, GeomVec c)
{
    g_GeomError = 0;
    if (!IsUnitVector(a) || !IsUnitVector(b) || !IsUnitVector(c)) return 0;
    GeomVec d = Sub(Cross(a, b), c);
    return std::fabs(d.x) < kTol && std::fabs(d.y) < kTol && std::fabs(d.z) < kTol;
}

int IsUnitQuaternion(GeomQuat q)
{
    return std::fabs(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z - 1.0) < kTol;
}

int QuaternionsEqual(GeomQuat q1, GeomQuat q2)
{
    if (std::fabs(q1.w - q2.w) < kTol && std::fabs(q1.x - q2.x) < kTol &&
        std::fabs(q1.y - q2.y) < kTol && std::fabs(q1.z - q2.z) < kTol)
        return 1;
    // For a half turn w is 0 and Canonical cannot pick a sign, so (0, 0, 0, 1) and (0, 0, 0, -1)
    // are the same rotation and compare equal. Quaternions with other w values have to be
    // canonical for this test.
    return std::fabs(q1.w) < kTol && std::fabs(q1.x + q2.x) < kTol &&
           std::fabs(q1.y + q2.y) < kTol && std::fabs(q1.z + q2.z) < kTol;
}

int IsValidAxisAngle(double angle, double x, double y, double z)
{
    return std::fabs(angle) < kTol || IsUnitVector({x, y, z});
}

int PosesEqual(GeomPose pose1, GeomPose pose2)
{
    g_GeomError = 0;
    return QuaternionsEqual(pose1.orientation, pose2.orientation) &&
           PointsEqual(pose1.position, pose2.position);
}

// ---- points, lines and circles

GeomVec IntersectLinesXY(GeomVec p1, GeomVec p2, GeomVec p3, GeomVec p4)
{
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
    double a2 = p4.y - p3.y, b2 = p3.x - p4.x, c2 = a2 * p3.x + b2 * p3.y;
    double det = a1 * b2 - a2 * b1;
    // Parallel lines answer with the zero vector, so a caller that must tell them from a crossing
    // at the origin has to test for them first.
    if (det == 0.0) return GeomVec{};
    return {(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det, 0.0};
}

double RayDistanceToLineXY(GeomVec p, GeomVec dir, GeomVec q1, GeomVec q2)
{
    GeomVec u = UnitDirection(dir);
    g_GeomError = 0;
    GeomVec e = Add(p, Scale(u, 900.0));
    double a1 = e.y - p.y, b1 = p.x - e.x, c1 = a1 * p.x + b1 * p.y;
    double a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
    double det = a1 * b2 - a2 * b1;
    if (det == 0.0) return 9999999.0;
    double x = (b2 * c1 - b1 * c2) / det;
    double y = (a1 * c2 - a2 * c1) / det;
    double dx = x - p.x, dy = y - p.y;
    double d = SafeSqrt(dx * dx + dy * dy);
    // The distance has lost its sign, so the step is repeated: moving d along u must land on the
    // crossing within 0.005 per axis. From (0, 0) to the line x = 5, direction (1, 0) gives 5 and
    // direction (-1, 0) gives -5. dir has to lie flat in XY, or the step comes out too short.
    if (std::fabs(p.x + d * u.x - x) < 0.005 && std::fabs(p.y + d * u.y - y) < 0.005) return d;
    return -d;
}

GeomVec FootOnLine(GeomVec p1, GeomVec p2, GeomVec q)
{
    GeomVec n = UnitDirection(Sub(p2, p1));
    g_GeomError = 0;
    return Add(p1, Scale(n, Dot(Sub(q, p1), n)));
}

double DistanceToLine(GeomVec p1, GeomVec p2, GeomVec q)
{
    return Length(Sub(q, FootOnLine(p1, p2, q)));
}

// The distance counts from p2, not from p1: with p1 = (10, 0, 0), p2 at the origin and d = 4 the
// result is (4, 0, 0). A return of -1 says that d reaches p1 or goes beyond it; the point is
// written all the same.
int PointTowards(GeomVec p1, GeomVec p2, double d, GeomVec* out)
{
    GeomVec diff = Sub(p1, p2);
    double len = Length(diff);
    *out = Add(p2, Scale(diff, d / len));
    g_GeomError = 0;
    return d >= len ? -1 : 0;
}

// Counts from p, the first point, unlike PointTowards; -1 again means that d reaches the far
// point.
int PointAlong(GeomVec p, GeomVec q, double d, GeomVec* out)
{
    GeomVec diff = Sub(q, p);
    double len = Length(diff);
    *out = Add(p, Scale(UnitDirection(diff), d));
    g_GeomError = 0;
    return d >= len ? -1 : 0;
}

GLPoint PointAtHeight(GLPoint point, GeomVec dir, double h)
{
    if (dir.z == 0.0) return point;
    // The start is taken as lying at height 0; point.z does not enter. From (1, 2, 0) along (1, 0,
    // 2) to h = 4, t is 2 and the result (3, 2, 4).
    double t = h / dir.z;
    g_GeomError = 0;
    return GLPoint(point.x + t * dir.x, point.y + t * dir.y, h, 0.0);
}

double* MaxXY(GeomVec a, GeomVec b, double* out)
{
    out[0] = a.x > b.x ? a.x : b.x;
    out[1] = a.y > b.y ? a.y : b.y;
    return out;
}

double* MinXY(GeomVec a, GeomVec b, double* out)
{
    out[0] = a.x < b.x ? a.x : b.x;
    out[1] = a.y < b.y ? a.y : b.y;
    return out;
}

// Subtracting the circle equations pairwise removes the squares of the centre and leaves linear
// equations; dx and dy are their divisors, in size four times the area of the triangle.
int CircleThrough3PointsXY(GeomVec p1, GeomVec p2, GeomVec p3, GeomVec* centre, double* radius)
{
    double x1 = p1.x, y1 = p1.y, x2 = p2.x, y2 = p2.y, x3 = p3.x, y3 = p3.y;
    double s1 = x1 * x1 + y1 * y1, s2 = x2 * x2 + y2 * y2, s3 = x3 * x3 + y3 * y3;
    // Collinear points give a far but finite circle instead of a failure.
    double dy = 2.0 * ((x1 - x3) * y2 + (x3 - x2) * y1 + (x2 - x1) * y3);
    if (dy == 0.0) dy = 1e-4;
    double cy = (s2 * (x1 - x3) + s1 * (x3 - x2) + s3 * (x2 - x1)) / dy;
    double dx = 2.0 * ((y3 - y2) * x1 + (y1 - y3) * x2 + (y2 - y1) * x3);
    if (dx == 0.0) dx = 1e-4;
    double cx = (s2 * (y1 - y3) + s1 * (y3 - y2) + s3 * (y2 - y1)) / dx;
    *centre = {cx, cy, 0.0};
    double ex = cx - x1, ey = cy - y1;
    *radius = SafeSqrt(ex * ex + ey * ey);
    return Report(0);
}

int IntersectArcs(GeomArc arc1, GeomArc arc2, bool selector, GeomVec* out)
{
    bool differ = arc1.flag != arc2.flag;
    // A selector of true asks for arcs with different flags, false for arcs with equal ones; a
    // pair of the other sort is turned away.
    if (selector != differ) return -1;
    double d = Length(Sub(arc2.centre, arc1.centre));
    g_GeomError = 0;
    double r1 = arc1.radius, r2 = arc2.radius;
    if (d > r1 + r2) return -1;
    // Law of cosines for the angle at the first centre between the centre line and the crossing
    // point. With r1 = r2 = 5 and d = 6 the cosine is 0.6, so h is 4 off the centre line and s is
    // 3 along it.
    double alpha = ArcCosClamped((r1 * r1 + d * d - r2 * r2) / (2.0 * d * r1));
    double h = r1 * std::sin(alpha);
    double s = SafeSqrt(r1 * r1 - h * h);
    GeomVec u = UnitDirection(Sub(arc2.centre, arc1.centre));
    GeomVec o;
    // Two circles cross at mirrored points; the flag of the first arc picks the right or the left
    // one, seen from its centre towards the other.
    if (arc1.flag)
        PerpRightXY(u, h, &o);
    else
        PerpLeftXY(u, h, &o);
    *out = Add(Add(arc1.centre, Scale(u, s)), o);
    g_GeomError = 0;
    return 1;
}

// Turns v a quarter turn counterclockwise in XY: (x, y) becomes (-y, x). z is kept and scaled too,
// so the result has the asked length in space.
int PerpLeftXY(GeomVec v, double length, GeomVec* out)
{
    double len = Length(v);
    if (len == 0.0)
        *out = {-DBL_MAX * length, DBL_MAX * length, DBL_MAX * length};
    else
        *out = {-v.y * length / len, v.x * length / len, v.z * length / len};
    return Report(0);
}

int PerpRightXY(GeomVec v, double length, GeomVec* out)
{
    double len = Length(v);
    if (len == 0.0)
        *out = {DBL_MAX * length, -DBL_MAX * length, DBL_MAX * length};
    else
        *out = {v.y * length / len, -v.x * length / len, v.z * length / len};
    return Report(0);
}

int UnitNormalXY(GeomVec p, GeomVec q, bool left, GeomVec* out)
{
    GeomVec u = UnitDirection(Sub(q, p));
    if (left)
        *out = {-u.y, u.x, u.z};
    else
        *out = {u.y, -u.x, u.z};
    return Report(0);
}

namespace {

// The unsigned angle between the two directions and their XY turn sense.
double AngleBetween(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2, double* turn)
{
    GeomVec u = UnitDirection(Sub(p2, p1));
    GeomVec v = UnitDirection(Sub(q2, q1));
    g_GeomError = 0;
    *turn = u.x * v.y - u.y * v.x;
    return ArcCosViaAtan(Dot(u, v));
}

}  // namespace

double AngleCcw(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2)
{
    double k = 0.0;
    double theta = AngleBetween(p1, p2, q1, q2, &k);
    // Turn values down to -1e-5 still count as straight, so nearly parallel directions give an
    // angle near 0 instead of near a full turn. From direction (1, 0) to (0, -1), theta is 1.571,
    // then -1.571, then 4.712.
    if (k < -1e-5) theta = -theta;
    if (theta < -1e-5) theta += kTwoPiShort;
    return theta;
}

double AngleCw(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2)
{
    double k = 0.0;
    double theta = AngleBetween(p1, p2, q1, q2, &k);
    if (k < -1e-4) theta = -theta;
    // Parallel directions therefore give a full turn, 6.283, where AngleCcw gives 0. A quarter
    // turn clockwise is -1.571 at this point and comes out as 1.571.
    if (theta > -1e-4) theta -= kTwoPiShort;
    return std::fabs(theta);
}

double ArcCosViaAtan(double x)
{
    if (x <= -1.0) return kPiShort;
    if (x >= 1.0) return 0.0;
    // The two returns above keep the root from reaching 0. For x = 0.5 the sum is -0.5236 + 1.5708
    // = 1.0472.
    return std::atan(-x / std::sqrt(1.0 - x * x)) + 2.0 * std::atan(1.0);
}

double ArcAngleFromHeight(double r, double h)
{
    // The root is half the chord cut off at height h, and divided by r it is the sine of half the
    // angle: r = 5 and h = 2 give 4 / 5 and an angle of 1.8546. asin ends at pi/2, so h may go up
    // to r.
    return 2.0 * std::asin(std::sqrt((2.0 * r - h) * h) / r);
}

GeomVec RotatePointXY(GeomVec centre, GeomVec p, double degrees)
{
    // A point at the centre has no direction to measure, so it is returned as it is.
    if (centre.x == p.x && centre.y == p.y) return p;
    GeomVec c{centre.x, centre.y, p.z};
    GeomVec east{centre.x + 100.0, centre.y, p.z};
    double phi = AngleCcw(c, east, c, p);
    double dx = p.x - centre.x, dy = p.y - centre.y;
    double r = SafeSqrt(dx * dx + dy * dy);
    double psi = phi + degrees * kPi / 180.0;
    g_GeomError = 0;
    return {centre.x + r * std::cos(psi), centre.y + r * std::sin(psi), p.z};
}

int SegmentsMayCross(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2)
{
    double pminx = std::fmin(p1.x, p2.x), pmaxx = std::fmax(p1.x, p2.x);
    double pminy = std::fmin(p1.y, p2.y), pmaxy = std::fmax(p1.y, p2.y);
    double qminx = std::fmin(q1.x, q2.x), qmaxx = std::fmax(q1.x, q2.x);
    double qminy = std::fmin(q1.y, q2.y), qmaxy = std::fmax(q1.y, q2.y);
    // Compares bounding boxes only: -1 means that the segments may cross, 0 that their boxes do
    // not overlap. The comparisons are strict, so boxes that merely touch give 0.
    if (!(pmaxx > qminx && qmaxx > pminx && pmaxy > qminy && qmaxy > pminy)) return 0;
    g_GeomError = 0;
    return -1;
}

// An arc takes part through its tangent at the joint, the perpendicular to its radius there, on a
// side picked by its flag; after that it is an angle between two directions. Other kinds leave the
// result at -1. With keepAngle off the answer is what remains to a full turn.
double ElementJunctionAngle(GeomElementPair pair)
{
    const GeomElement& e1 = pair.first;
    const GeomElement& e2 = pair.second;
    bool line1 = std::strcmp(e1.kind, "LINE") == 0, arc1 = std::strcmp(e1.kind, "ARC") == 0;
    bool line2 = std::strcmp(e2.kind, "LINE") == 0, arc2 = std::strcmp(e2.kind, "ARC") == 0;
    double result = -1.0;
    if (line1 && line2) {
        result = AngleCw(e1.start, e1.end, e2.start, e2.end);
    } else if (arc1 && line2) {
        GeomVec t;
        if (e1.flag)
            PerpLeftXY(Sub(e1.end, e1.centre), 1.0, &t);
        else
            PerpRightXY(Sub(e1.end, e1.centre), 1.0, &t);
        GeomVec along{e1.end.x + t.x, e1.end.y + t.y, e1.end.z};
        result = AngleCw(e1.end, along, e2.start, e2.end);
    } else if (line1 && arc2) {
        GeomVec t;
        if (e1.flag)
            PerpRightXY(Sub(e2.start, e2.centre), 1.0, &t);
        else
            PerpLeftXY(Sub(e2.start, e2.centre), 1.0, &t);
        GeomVec along{e2.start.x + t.x, e2.start.y + t.y, e2.start.z};
        result = AngleCw(e1.start, e1.end, e2.start, along);
    } else if (arc1 && arc2) {
        GeomVec t1, t2;
        UnitNormalXY(e1.end, e1.centre, e1.flag, &t1);
        UnitNormalXY(e2.start, e2.centre, e2.flag, &t2);
        GeomVec a = Add(e1.end, t1), b = Add(e2.start, t2);
        result =
            e1.flag == e2.flag ? AngleCw(e1.end, a, e2.start, b) : AngleCcw(e1.end, a, e2.start, b);
    }
    return pair.keepAngle ? result : kTwoPi - result;
}

// ---- coordinate conversions

int ToCylindrical(GeomVec v, GeomVec* out)
{
    *out = {std::atan2(v.y, v.x), SafeSqrt(v.x * v.x + v.y * v.y), v.z};
    return Report(0);
}

int FromCylindrical(double angle, double r, double z, GeomVec* out)
{
    *out = {r * std::cos(angle), r * std::sin(angle), z};
    return Report(0);
}

int ToCylindricalX(GeomVec v, GeomVec* out)
{
    *out = {v.x, std::atan2(v.z, v.y), SafeSqrt(v.y * v.y + v.z * v.z)};
    return Report(0);
}

int FromCylindricalX(double x, double angle, double r, GeomVec* out)
{
    *out = {x, r * std::cos(angle), r * std::sin(angle)};
    return Report(0);
}

// The slots hold azimuth, polar angle from the z axis and length, the argument order of
// FromSpherical: (0, 3, 4) becomes 1.5708, 0.6435 and 5.
int ToSpherical(GeomVec v, GeomVec* out)
{
    *out = {std::atan2(v.y, v.x), std::atan2(SafeSqrt(v.x * v.x + v.y * v.y), v.z), Length(v)};
    return Report(0);
}

int FromSpherical(double azimuth, double polar, double r, GeomVec* out)
{
    *out = {r * std::sin(polar) * std::cos(azimuth), r * std::sin(polar) * std::sin(azimuth),
            r * std::cos(polar)};
    return Report(0);
}

// ---- quaternions and axis-angle

int QuaternionConjugate(GeomQuat q, GeomQuat* out)
{
    *out = Canonical({q.w, -q.x, -q.y, -q.z});
    return Report(0);
}

int QuaternionMultiply(GeomQuat q1, GeomQuat q2, GeomQuat* out)
{
    *out = Canonical(Multiply(q1, q2));
    return Report(0);
}

int QuaternionNormalize(GeomQuat q, GeomQuat* out)
{
    double s = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
    if (s > 0.0) {
        double r = std::sqrt(s);
        if (r != 0.0) {
            *out = Canonical({q.w / r, q.x / r, q.y / r, q.z / r});
            return Report(0);
        }
    }
    *out = GeomQuat{};
    return Report(-3);
}

int QuaternionAngle(GeomQuat q, double* out)
{
    GeomVec axis;
    AngleAndAxis(q, out, &axis);
    return Report(0);
}

int QuaternionToAxisAngle(GeomQuat q, GeomAxisAngle* out)
{
    double angle = 0.0;
    GeomVec axis;
    AngleAndAxis(q, &angle, &axis);
    *out = {angle, axis.x, axis.y, axis.z};
    return Report(0);
}

// Scales the angle and keeps the axis, so t = 0.5 gives half the rotation and a negative t turns
// back.
int QuaternionPower(GeomQuat q, double t, GeomQuat* out)
{
    double angle = 0.0;
    GeomVec axis;
    AngleAndAxis(q, &angle, &axis);
    *out = FromAngleAxis(angle * t, axis);
    return Report(0);
}

int QuaternionRoot(GeomQuat q, double n, GeomQuat* out)
{
    double angle = 0.0;
    GeomVec axis;
    AngleAndAxis(q, &angle, &axis);
    double scaled = n == 0.0 ? DBL_MAX : angle / n;
    *out = FromAngleAxis(scaled, axis);
    return Report(n == 0.0 ? -3 : 0);
}

int QuaternionRotate(GeomQuat q, GeomVec v, GeomVec* out)
{
    *out = Rotate(q, v);
    return Report(0);
}

int QuaternionFromAxisRotation(int axis, double angle, GeomQuat* out)
{
    return ElementaryRotation(axis, angle, out) ? 0 : -1;
}

// The elementary turn is the right factor, so it happens about q's own axis and not about the
// fixed one. Axis numbers are 0, 1 and 2 for x, y and z; others return -1 with out and g_GeomError
// untouched.
int QuaternionRotateAboutAxis(GeomQuat q, int axis, double angle, GeomQuat* out)
{
    GeomQuat r;
    if (!ElementaryRotation(axis, angle, &r)) return -1;
    *out = Canonical(Multiply(q, r));
    return 0;
}

int QuaternionToMatrix(GeomQuat q, GeomMatrix* out)
{
    double w = q.w, x = q.x, y = q.y, z = q.z;
    *out = Rows(1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y),
                2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x),
                2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y));
    return Report(0);
}

int AxisAngleNormalize(double angle, GeomVec axis, GeomAxisAngle* out)
{
    // The angle is tested first, so a zero axis is accepted when there is no rotation; with a real
    // angle it reports -3.
    if (std::fabs(angle) < kTol) {
        *out = GeomAxisAngle{};
        return Report(0);
    }
    double len = Length(axis);
    if (len == 0.0) {
        *out = GeomAxisAngle{};
        return Report(-3);
    }
    *out = {angle, axis.x / len, axis.y / len, axis.z / len};
    return Report(0);
}

int AxisAngleToQuaternion(double angle, GeomVec axis, GeomQuat* out)
{
    *out = FromAngleAxis(angle, axis);
    return Report(0);
}

// Rodrigues' formula, which needs a unit axis. A quarter turn about z has c = 0, s = 1 and k = 1,
// giving the rows (0, -1, 0), (1, 0, 0) and (0, 0, 1).
int AxisAngleToMatrix(double angle, GeomVec axis, GeomMatrix* out)
{
    double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    double x = axis.x, y = axis.y, z = axis.z;
    *out = Rows(x * x * k + c, x * y * k - z * s, x * z * k + y * s,  //
                x * y * k + z * s, y * y * k + c, y * z * k - x * s,  //
                x * z * k - y * s, y * z * k + x * s, z * z * k + c);
    return Report(0);
}

int AxisAngleDivide(GeomAxisAngle aa, double s, GeomAxisAngle* out)
{
    *out = aa;
    if (s == 0.0) {
        out->angle = DBL_MAX;
        return Report(-3);
    }
    out->angle = aa.angle / s;
    return Report(0);
}

int AxisAngleScale(GeomAxisAngle aa, double s, GeomAxisAngle* out)
{
    *out = aa;
    out->angle = aa.angle * s;
    return Report(0);
}

// ---- matrices, Euler angles, frames and poses

int MatrixFromRows(double r00, double r01, double r02, double r10, double r11, double r12,
                   double r20, double r21, double r22, GeomMatrix* out)
{
    *out = Rows(r00, r01, r02, r10, r11, r12, r20, r21, r22);
    return Report(0);
}

int MatrixTransform(GeomMatrix m, GeomVec v, GeomVec* out)
{
    *out = Transform(m, v);
    return Report(0);
}

int MatrixMultiply(GeomMatrix a, GeomMatrix b, GeomMatrix* out)
{
    *out = Mul(a, b);
    return Report(0);
}

int MatrixPassThrough(GeomMatrix m, GeomMatrix* out)
{
    *out = m;
    return Report(-2);
}

// The turns happen about fixed axes: x by a first, then y by b, then z by c. EulerZYXToMatrix
// gives the same matrix when a and c are swapped.
int EulerXYZToMatrix(double a, double b, double c, GeomMatrix* out)
{
    *out = Mul(Mul(Rz(c), Ry(b)), Rx(a));
    return Report(0);
}

int EulerZYXToMatrix(double a, double b, double c, GeomMatrix* out)
{
    *out = Mul(Mul(Rz(a), Ry(b)), Rx(c));
    return Report(0);
}

int EulerZYZToMatrix(double a, double b, double c, GeomMatrix* out)
{
    *out = Mul(Mul(Rz(a), Ry(b)), Rz(c));
    return Report(0);
}

// At the negative pole R(0,1) = -sin of the free angle and R(1,1) its cosine,
// so the free angle is atan2(-R(0,1), R(1,1)).
int MatrixToEulerXYZ(GeomMatrix m, double* a, double* b, double* c)
{
    double pitch =
        std::atan2(-m.At(2, 0), SafeSqrt(m.At(0, 0) * m.At(0, 0) + m.At(1, 0) * m.At(1, 0)));
    // At a pitch of a quarter turn the first and last turns share one axis and only a combined
    // angle can be read, so c is set to 0 and a takes all of it.
    if (std::fabs(pitch - kHalfPi) < kTol) {
        *a = std::atan2(m.At(0, 1), m.At(1, 1));
        *b = kHalfPi;
        *c = 0.0;
    } else if (std::fabs(pitch + kHalfPi) < kTol) {
        *a = std::atan2(-m.At(0, 1), m.At(1, 1));
        *b = -kHalfPi;
        *c = 0.0;
    } else {
        *a = std::atan2(m.At(2, 1), m.At(2, 2));
        *b = pitch;
        *c = std::atan2(m.At(1, 0), m.At(0, 0));
    }
    return Report(0);
}

int MatrixToEulerZYX(GeomMatrix m, double* a, double* b, double* c)
{
    double pitch =
        std::atan2(-m.At(2, 0), SafeSqrt(m.At(0, 0) * m.At(0, 0) + m.At(1, 0) * m.At(1, 0)));
    // The same poles as in MatrixToEulerXYZ, but here the z angle a is set to 0 and c keeps the
    // combined angle.
    if (std::fabs(pitch - kHalfPi) < kTol) {
        *a = 0.0;
        *b = kHalfPi;
        *c = std::atan2(m.At(0, 1), m.At(1, 1));
    } else if (std::fabs(pitch + kHalfPi) < kTol) {
        *a = 0.0;
        *b = -kHalfPi;
        *c = std::atan2(-m.At(0, 1), m.At(1, 1));
    } else {
        *a = std::atan2(m.At(1, 0), m.At(0, 0));
        *b = pitch;
        *c = std::atan2(m.At(2, 1), m.At(2, 2));
    }
    return Report(0);
}

int MatrixToEulerZYZ(GeomMatrix m, double* a, double* b, double* c)
{
    // The root is not negative, so b comes out between 0 and pi. A matrix made with a negative b
    // gives back the positive one, with a and c each shifted by a half turn.
    double tilt =
        std::atan2(SafeSqrt(m.At(2, 0) * m.At(2, 0) + m.At(2, 1) * m.At(2, 1)), m.At(2, 2));
    if (std::fabs(tilt) < kTol) {
        *a = 0.0;
        *b = 0.0;
        *c = std::atan2(-m.At(0, 1), m.At(0, 0));
    } else if (std::fabs(tilt - kPi) < kTol) {
        *a = 0.0;
        *b = kPi;
        *c = std::atan2(m.At(0, 1), -m.At(0, 0));
    } else {
        *a = std::atan2(m.At(1, 2), m.At(0, 2));
        *b = tilt;
        *c = std::atan2(m.At(2, 1), -m.At(2, 0));
    }
    return Report(0);
}

int PoseTransformPoint(GeomPose pose, GeomVec p, GeomVec* out)
{
    *out = Add(pose.position, Rotate(pose.orientation, p));
    return Report(0);
}

// Solving p' = position + q p for p gives q* p' - q* position, so the position is turned back and
// then negated.
int PoseInverse(GeomVec position, GeomQuat orientation, GeomPose* out)
{
    GeomQuat conj = Canonical({orientation.w, -orientation.x, -orientation.y, -orientation.z});
    GeomVec p = Rotate(conj, position);
    out->orientation = conj;
    out->position = {-p.x, -p.y, -p.z};
    return Report(0);
}

// The result does pose2 first: transforming a point by it equals transforming by pose2, then by
// pose1.
int PoseCompose(GeomPose pose1, GeomPose pose2, GeomPose* out)
{
    GeomPose r;
    r.position = Add(pose1.position, Rotate(pose1.orientation, pose2.position));
    r.orientation = Canonical(Multiply(pose1.orientation, pose2.orientation));
    *out = r;
    return Report(0);
}

int PoseToFrame(GeomPose pose, GeomFrame* out)
{
    out->position = pose.position;
    QuaternionToMatrix(pose.orientation, &out->orientation);
    return Report(0);
}

// The transpose is the inverse only for a pure rotation, so m must hold no scaling or shear.
int FrameInverse(GeomVec v, GeomMatrix m, GeomFrame* out)
{
    GeomMatrix t = Transpose(m);
    GeomVec p = Transform(t, v);
    out->orientation = t;
    out->position = {-p.x, -p.y, -p.z};
    return Report(0);
}

// Prepares a path that winds about an axis while its radius and height change evenly from start to
// end. EvalHelixArc works from the fields stored here, so it has to follow a build that returned
// 0.
int BuildHelixArc(GeomHelixArc* arc, GeomPose start, GeomPose end, GeomVec centre, GeomVec axis,
                  int turns)
{
    arc->start = start;
    bool ok = false;
    GeomVec n = UnitDirection(axis, &ok);
    if (!ok) {
        g_GeomError = -3;
        return -1;
    }
    GeomVec s = start.position;
    // Moves the centre along the axis to the height of the start, which makes radial perpendicular
    // to the axis and gives tangent the same length as radial.
    arc->centre = Add(centre, Scale(n, Dot(Sub(s, centre), n)));
    arc->axis = n;
    // A negative count means the opposite sense: the axis is reversed, and -1 becomes 0, -2
    // becomes 1.
    if (turns < 0) {
        arc->axis = Scale(arc->axis, -1.0);
        turns = ~turns;
    }
    arc->radial = Sub(s, arc->centre);
    arc->radius = Length(arc->radial);
    arc->tangent = Cross(arc->axis, arc->radial);

    GeomVec w = Sub(end.position, arc->centre);
    double z = Dot(w, arc->axis);
    GeomVec q = Sub(w, Scale(arc->axis, z));
    arc->rise = Scale(arc->axis, z);
    arc->radiusChange = Length(q) - arc->radius;

    // Bringing the end direction to the start radius makes radius squared the right divisor for
    // the cosine, even when the two radii differ.
    GeomVec e = Scale(UnitDirection(q), arc->radius);
    if (Length(e) == 0.0) e = Add(e, Scale(arc->axis, 2.220446049250313e-16));

    double cosTheta = Dot(e, arc->radial) / (arc->radius * arc->radius);
    double theta;
    if (cosTheta > 0.99999999999)
        theta = 0.0;
    else if (cosTheta < -1.0)
        theta = kPi;
    else
        theta = std::acos(cosTheta);
    // acos only covers half a turn; a cross product pointing against the axis means that the end
    // lies past it. For start (1, 0, 0), end (0, -1, 0), the centre at the origin and axis z, pi/2
    // becomes 3 pi/2.
    if (Dot(Cross(arc->radial, e), arc->axis) < 0.0) theta = kTwoPi - theta;
    // An end in the same direction from the axis as the start means a full circle, not an empty
    // path.
    if (theta == 0.0) theta = kTwoPi;
    if (turns > 1) theta += turns * kTwoPi;
    arc->sweep = theta;
    arc->turns = turns;
    return Report(0);
}

// phi runs from 0 to sweep. The circle point is moved outwards and along the axis by the fraction
// f, so at phi = sweep the radius change and the rise are complete. A sweep of 0 returns -4, with
// out holding the circle point relative to the centre.
int EvalHelixArc(const GeomHelixArc* arc, double phi, GeomVec* out)
{
    GeomVec p = Add(Scale(arc->radial, std::cos(phi)), Scale(arc->tangent, std::sin(phi)));
    *out = p;
    if (arc->sweep == 0.0) return Report(-4);
    GeomVec u = UnitDirection(p);
    double f = phi / arc->sweep;
    *out = Add(Add(Add(p, Scale(u, arc->radiusChange * f)), Scale(arc->rise, f)), arc->centre);
    return Report(0);
}

int BuildPoseBlend(GeomPoseBlend* blend, GeomPose pose1, GeomPose pose2)
{
    blend->pose1 = pose1;
    blend->pose2 = pose2;
    bool ok = true;
    GeomVec d = Sub(pose2.position, pose1.position);
    blend->distance = Length(d);
    if (blend->distance < kTol)
        blend->direction = {1.0, 0.0, 0.0};
    else
        blend->direction = UnitDirection(d, &ok);
    blend->noTranslation = blend->distance <= kTol;

    GeomQuat q1 = pose1.orientation;
    // The rotation still missing, in the axes of pose1: q1 times r is the second orientation.
    GeomQuat r = Canonical(Multiply({q1.w, -q1.x, -q1.y, -q1.z}, pose2.orientation));
    GeomVec axis;
    AngleAndAxis(r, &blend->angle, &axis);
    blend->noRotation = blend->angle <= kTol;
    blend->step = r;
    // Raising r to 1 / angle leaves a turn of one radian about the same axis, so EvalPoseBlend can
    // use radians as the exponent.
    if (blend->angle > kTol && QuaternionPower(r, 1.0 / blend->angle, &blend->step) != 0)
        ok = false;
    return Report(ok ? 0 : -3);
}

// s is the distance covered; without translation it is the angle in radians instead. It is not
// limited to the length of the blend.
int EvalPoseBlend(const GeomPoseBlend* blend, double s, GeomPose* out)
{
    GeomPose r;
    if (blend->noTranslation)
        r.position = blend->pose2.position;
    else
        r.position = Add(blend->pose1.position, Scale(blend->direction, s));
    if (blend->noRotation) {
        r.orientation = blend->pose2.orientation;
    } else {
        // Ties the rotation to the way covered: with distance 10, angle 1.5708 and s = 5 the
        // exponent is 0.7854, half of the turn. At s = distance the turn is complete.
        double exponent = blend->noTranslation ? s : blend->angle * s / blend->distance;
        GeomQuat part;
        QuaternionPower(blend->step, exponent, &part);
        r.orientation = Canonical(Multiply(blend->pose1.orientation, part));
    }
    *out = r;
    return Report(0);
}

// ---- error reporting

int PrintGeomError(const char* prefix)
{
    // Code 0 prints nothing; otherwise the return value is the count from fprintf. The stored code
    // is not cleared.
    if (g_GeomError == 0) return 0;
    const char* msg;
    switch (g_GeomError) {
        case -1:
            msg = "unspecified error";
            break;
        case -2:
            msg = "not implemented";
            break;
        case -3:
            msg = "expected normalized value";
            break;
        case -4:
            msg = "divide by zero";
            break;
        default:
            msg = "unassigned error";
            break;
    }
    if (prefix && *prefix) return std::fprintf(stderr, "%s: %s\n", prefix, msg);
    return std::fprintf(stderr, "%s\n", msg);
}

// The arguments have to match the format, as for printf; the return value is the character count,
// or negative on an output error.
int PrintToStderr(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(stderr, format, args);
    va_end(args);
    return n;
}

int GeomReserved1()
{
    return Report(-2);
}
int GeomReserved2()
{
    return Report(-2);
}
int GeomReserved3()
{
    return Report(-2);
}
int GeomReserved4()
{
    return Report(-2);
}
int GeomReserved5()
{
    return Report(-2);
}
int GeomReserved6()
{
    return Report(-2);
}
int GeomReserved7()
{
    return -2;
}
