/*
 * Finds where two lines in space come closest by solving for the two line parameters at which the
 * joining segment is perpendicular to both directions. A zero direction or a vanishing denominator
 * ends the call before any output is written.
 */
#include "main/geometry/ClosestPoints.h"

#include <cmath>

bool ClosestPointsOfLines3D(Point3D p1, Point3D p2, Point3D p3, Point3D p4, Point3D* pa,
                            Point3D* pb, double* mua, double* mub)
{
    // Absolute tolerance, in length units (and length^4 for the denominator).
    const double eps = 1e-9;
    Point3D v{p4.x - p3.x, p4.y - p3.y, p4.z - p3.z};
    if (std::fabs(v.x) < eps && std::fabs(v.y) < eps && std::fabs(v.z) < eps) return false;
    Point3D u{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    if (std::fabs(u.x) < eps && std::fabs(u.y) < eps && std::fabs(u.z) < eps) return false;
    Point3D w{p1.x - p3.x, p1.y - p3.y, p1.z - p3.z};

    double dwv = w.x * v.x + w.y * v.y + w.z * v.z;
    double dvu = v.x * u.x + v.y * u.y + v.z * u.z;
    double dwu = w.x * u.x + w.y * u.y + w.z * u.z;
    double dvv = v.x * v.x + v.y * v.y + v.z * v.z;
    double duu = u.x * u.x + u.y * u.y + u.z * u.z;

    double denom = duu * dvv - dvu * dvu;
    if (std::fabs(denom) < eps) return false;
    double a = (dwv * dvu - dwu * dvv) / denom;
    // b marks the foot of the first closest point on the second line, so it needs a from the step
    // before.
    double b = (dwv + dvu * a) / dvv;

    *pa = {p1.x + a * u.x, p1.y + a * u.y, p1.z + a * u.z};
    *pb = {p3.x + b * v.x, p3.y + b * v.y, p3.z + b * v.z};
    *mua = a;
    *mub = b;
    return true;
}
