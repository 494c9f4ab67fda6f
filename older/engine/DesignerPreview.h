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

