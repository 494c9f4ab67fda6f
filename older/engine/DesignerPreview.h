#pragma once
// A designer's preview of one gear in the 3D view: its outline and
// decoration, the escapement parts that go with it, the reference circles the
// document shows and the column of its parameters. Drawn with the view's
// projection current, inside its frame, in the z = 0 plane.
class GearProfile;
class GLPoint;

// Draws nothing, not even text, while the outline is empty; writes
// m_centreDistance. The result is not used.
int DrawGearProfile(GearProfile& profile);
// The radius where a ratchet's pawl tip rests for the wheel's and the pawl's
// present turn: the pitch circle, or lifted on a tooth face.
double PawlContactRadius(const GearProfile& profile);

// The circle of radius r about centre against the line through (x, y) along
// (dx, dy): count 0, 1 (the foot point in out.x, out.y) or 2 (the nearer end
// along the direction in x, y, the farther in z, w).
void IntersectCircleLine2D(double r, const GLPoint& centre, double x, double y, double dx,
                           double dy, int& count, GLPoint& out);
// The first point and the unit direction towards the second (0, 0 when they
// coincide).
void LineFromTwoPoints2D(const GLPoint& a, const GLPoint& b, double& x, double& y, double& dx,
                         double& dy);
