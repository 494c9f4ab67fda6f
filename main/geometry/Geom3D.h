/*
 * Declares the value types and free functions of a small geometry kernel, from vector arithmetic
 * up to interpolated poses. The small structs nest into larger ones: a vector and a quaternion
 * make a pose, a vector and a matrix make a frame, and the path types hold poses. Because operands
 * are passed by value, an output may point at the caller's own input, as in PoseCompose(a, b, &a).
 * The two path types work in two steps: a Build call fills the struct, then Eval calls read it
 * through a const pointer. The last status sits in one plain global, so a later call can overwrite
 * it, and threads share it.
 */
#pragma once
// 3D vector geometry on doubles: points, lines, circles, arcs, quaternions,
// rotation matrices, Euler angles and rigid poses. Inputs travel by value,
// results through the trailing pointers; the int result is also stored in
// g_GeomError (0 on success), so callers test it before using an output.
#include "main/geometry/GLPoint.h"
#include "main/geometry/SafeSqrt.h"

struct GeomVec {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Scalar part first.
struct GeomQuat {
    // The defaults (1, 0, 0, 0) are the identity rotation, so a default GeomPose leaves points
    // where they are. Brace initialisers must put w first.
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Angle comes first, then the axis. The default axis is the zero vector, which has no direction
// and cannot be normalized, so set one before using the value as a rotation.
struct GeomAxisAngle {
    double angle = 0.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Column by column: row r, column c at index 3c + r.
struct GeomMatrix {
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Neither index is range-checked. At(0, 2) reads m[6], while At(2, 0) reads m[2]; swapping the
    // arguments reads the transpose, which for a rotation is its inverse.
    double At(int r, int c) const { return m[3 * c + r]; }
};

struct GeomPose {
    GeomVec position;
    GeomQuat orientation;
};

struct GeomFrame {
    GeomVec position;
    GeomMatrix orientation;
};

struct GeomArc {
    GeomVec start;
    GeomVec end;
    GeomVec centre;
    double radius = 0.0;
    bool flag = false;
};

struct GeomElement {
    // Only the pointer is stored, so copies of the element share the text and it must outlive
    // them. Compare the characters, not the addresses: equal literals need not share storage.
    const char* kind = "LINE";  // "LINE" or "ARC"
    GeomVec start;
    GeomVec end;
    GeomVec centre;
    bool flag = false;
};

struct GeomElementPair {
    GeomElement first;
    GeomElement second;
    bool keepAngle = false;
};

// Working state for one path: BuildHelixArc must fill it before EvalHelixArc reads it, since the
// defaults have zero axes and radius.
struct GeomHelixArc {
    GeomVec centre;
    GeomVec axis;
    GeomVec radial;
    GeomVec tangent;
    GeomVec rise;
    int turns = 0;
    double radius = 0.0;
    double sweep = 0.0;
    double radiusChange = 0.0;
    GeomPose start;
};

// Filled by BuildPoseBlend for EvalPoseBlend. A default object has distance 0 yet noTranslation 0
// as well, so the flags mean something only after the build.
struct GeomPoseBlend {
    GeomPose pose1;
    GeomPose pose2;
    GeomVec direction;
    GeomQuat step;
    double distance = 0.0;
    double angle = 0.0;
    int noTranslation = 0;
    int noRotation = 0;
};

// 0 no error, -1 unspecified, -2 not implemented, -3 expected normalized value,
// -4 divide by zero.
extern int g_GeomError;

// Vector basics
int VectorAdd(GeomVec a, GeomVec b, GeomVec* out);
int VectorSub(GeomVec a, GeomVec b, GeomVec* out);
int VectorScale(GeomVec v, double s, GeomVec* out);
int VectorDivide(GeomVec v, double s, GeomVec* out);
int VectorNegate(GeomVec v, GeomVec* out);
int VectorCross(GeomVec a, GeomVec b, GeomVec* out);
int VectorDot(GeomVec a, GeomVec b, double* out);
int VectorLength(GeomVec v, double* out);
int PointDistance(GeomVec a, GeomVec b, double* out);
int VectorNormalize(GeomVec v, GeomVec* out);
int VectorInvert(GeomVec v, GeomVec* out);
int VectorProject(GeomVec v, GeomVec d, GeomVec* out);
int VectorReject(GeomVec v, GeomVec d, GeomVec* out);
int SinCos(double angle, double* sine, double* cosine);

// Tests: 1 or 0
int PointsEqual(GeomVec a, GeomVec b);
int IsUnitVector(GeomVec v);
int IsRightHandedFrame(GeomVec a, GeomVec b, GeomVec c);
int IsUnitQuaternion(GeomQuat q);
int QuaternionsEqual(GeomQuat q1, GeomQuat q2);
int IsValidAxisAngle(double angle, double x, double y, double z);
int PosesEqual(GeomPose pose1, GeomPose pose2);

// Points, lines and circles
GeomVec IntersectLinesXY(GeomVec p1, GeomVec p2, GeomVec p3, GeomVec p4);
double RayDistanceToLineXY(GeomVec p, GeomVec dir, GeomVec q1, GeomVec q2);
GeomVec FootOnLine(GeomVec p1, GeomVec p2, GeomVec q);
double DistanceToLine(GeomVec p1, GeomVec p2, GeomVec q);
int PointTowards(GeomVec p1, GeomVec p2, double d, GeomVec* out);
int PointAlong(GeomVec p, GeomVec q, double d, GeomVec* out);
GLPoint PointAtHeight(GLPoint point, GeomVec dir, double h);
double* MaxXY(GeomVec a, GeomVec b, double* out);
double* MinXY(GeomVec a, GeomVec b, double* out);
// Three points in a straight line, or two that coincide, fix no unique circle, so check the status
// before reading centre or radius.
int CircleThrough3PointsXY(GeomVec p1, GeomVec p2, GeomVec p3, GeomVec* centre, double* radius);
// Two circles can meet in two points, but out holds just one per call.
int IntersectArcs(GeomArc arc1, GeomArc arc2, bool selector, GeomVec* out);
int PerpLeftXY(GeomVec v, double length, GeomVec* out);
int PerpRightXY(GeomVec v, double length, GeomVec* out);
int UnitNormalXY(GeomVec p, GeomVec q, bool left, GeomVec* out);
double AngleCcw(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2);
double AngleCw(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2);
double ArcCosViaAtan(double x);
double ArcAngleFromHeight(double r, double h);
// The one angle parameter here whose name states a unit; do not pass it a radian value.
GeomVec RotatePointXY(GeomVec centre, GeomVec p, double degrees);
int SegmentsMayCross(GeomVec p1, GeomVec p2, GeomVec q1, GeomVec q2);
double ElementJunctionAngle(GeomElementPair pair);

// Coordinate conversions
int ToCylindrical(GeomVec v, GeomVec* out);
int FromCylindrical(double angle, double r, double z, GeomVec* out);
int ToCylindricalX(GeomVec v, GeomVec* out);
int FromCylindricalX(double x, double angle, double r, GeomVec* out);
int ToSpherical(GeomVec v, GeomVec* out);
int FromSpherical(double azimuth, double polar, double r, GeomVec* out);

// Quaternions and axis-angle; rotation quaternions come out with w >= 0.
int QuaternionConjugate(GeomQuat q, GeomQuat* out);
// Quaternion products do not commute, so swapping q1 and q2 generally gives another rotation.
int QuaternionMultiply(GeomQuat q1, GeomQuat q2, GeomQuat* out);
int QuaternionNormalize(GeomQuat q, GeomQuat* out);
int QuaternionAngle(GeomQuat q, double* out);
int QuaternionToAxisAngle(GeomQuat q, GeomAxisAngle* out);
int QuaternionPower(GeomQuat q, double t, GeomQuat* out);
int QuaternionRoot(GeomQuat q, double n, GeomQuat* out);
int QuaternionRotate(GeomQuat q, GeomVec v, GeomVec* out);
int QuaternionFromAxisRotation(int axis, double angle, GeomQuat* out);
int QuaternionRotateAboutAxis(GeomQuat q, int axis, double angle, GeomQuat* out);
int QuaternionToMatrix(GeomQuat q, GeomMatrix* out);
int AxisAngleNormalize(double angle, GeomVec axis, GeomAxisAngle* out);
int AxisAngleToQuaternion(double angle, GeomVec axis, GeomQuat* out);
int AxisAngleToMatrix(double angle, GeomVec axis, GeomMatrix* out);
int AxisAngleDivide(GeomAxisAngle aa, double s, GeomAxisAngle* out);
int AxisAngleScale(GeomAxisAngle aa, double s, GeomAxisAngle* out);

// Matrices, Euler angles, frames and poses
int MatrixFromRows(double r00, double r01, double r02, double r10, double r11, double r12,
                   double r20, double r21, double r22, GeomMatrix* out);
int MatrixTransform(GeomMatrix m, GeomVec v, GeomVec* out);
int MatrixMultiply(GeomMatrix a, GeomMatrix b, GeomMatrix* out);
int MatrixPassThrough(GeomMatrix m, GeomMatrix* out);
int EulerXYZToMatrix(double a, double b, double c, GeomMatrix* out);
int EulerZYXToMatrix(double a, double b, double c, GeomMatrix* out);
int EulerZYZToMatrix(double a, double b, double c, GeomMatrix* out);
// Three angles are tied to their axis order, so convert back with the matching function. When the
// middle angle is 90 degrees either way, only a combination of the outer two is determined, and a
// round trip may return different angles for the same matrix.
int MatrixToEulerXYZ(GeomMatrix m, double* a, double* b, double* c);
int MatrixToEulerZYX(GeomMatrix m, double* a, double* b, double* c);
// For this order the ambiguous case is a middle angle of 0 or 180 degrees, which includes the
// identity matrix.
int MatrixToEulerZYZ(GeomMatrix m, double* a, double* b, double* c);
int PoseTransformPoint(GeomPose pose, GeomVec p, GeomVec* out);
// Negating the position is not enough when a pose rotates and then shifts. With position (1, 0, 0)
// and a 90 degree turn about z, the inverse position is (0, 1, 0).
int PoseInverse(GeomVec position, GeomQuat orientation, GeomPose* out);
int PoseCompose(GeomPose pose1, GeomPose pose2, GeomPose* out);
int PoseToFrame(GeomPose pose, GeomFrame* out);
int FrameInverse(GeomVec v, GeomMatrix m, GeomFrame* out);
int BuildHelixArc(GeomHelixArc* arc, GeomPose start, GeomPose end, GeomVec centre, GeomVec axis,
                  int turns);
int EvalHelixArc(const GeomHelixArc* arc, double phi, GeomVec* out);
int BuildPoseBlend(GeomPoseBlend* blend, GeomPose pose1, GeomPose pose2);
int EvalPoseBlend(const GeomPoseBlend* blend, double s, GeomPose* out);

// Error reporting
int PrintGeomError(const char* prefix);
// The attribute lets GCC and Clang check the arguments against the format string. Pass run-time
// text through "%s", since a percent sign in the format itself would be read as a conversion.
int PrintToStderr(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reserved entry points: they only report "not implemented".
int GeomReserved1();
int GeomReserved2();
int GeomReserved3();
int GeomReserved4();
int GeomReserved5();
int GeomReserved6();
int GeomReserved7();  // leaves g_GeomError alone
