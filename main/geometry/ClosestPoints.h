#pragma once
// Closest points of two lines in space.

struct Point3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Lines p1-p2 and p3-p4; pa = p1 + mua (p2 - p1), pb = p3 + mub (p4 - p3). False,
// with nothing written, for a degenerate line or parallel lines.
bool ClosestPointsOfLines3D(Point3D p1, Point3D p2, Point3D p3, Point3D p4, Point3D* pa,
                            Point3D* pb, double* mua, double* mub);
