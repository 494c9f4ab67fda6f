#pragma once
// One step of the ratchet and escapement designer's preview: a ratchet wheel
// turned with its pawl riding the teeth, or a Graham or grasshopper
// escapement swung by its pendulum, the wheel angle following the swing.
class GearProfile;

// step in degrees; the pendulum escapements ignore it.
void AdvanceEscapement(double step, GearProfile& profile);
void GrahamPreviewTick(GearProfile& profile);
void GrasshopperPreviewTick(GearProfile& profile);
// The wheel angle (radians) that keeps the arm on its tooth while the anchor
// stands at anchorAngle; the arm's own turn goes to m_palletAngles. Returns 0;
// with fewer than five reference points in m_work nothing changes.
int SolveFirstArmAngle(double& correction, double anchorAngle, GearProfile& profile);
int SolveSecondArmAngle(double& correction, double anchorAngle, GearProfile& profile);

namespace tessarina {
// The sound resource of the escapement ticks.
extern const char* const kEscapementTickSound;
// Forgets the previous pendulum values and the tick and tock latches, as at
// start-up.
void ResetEscapementPreview();
}  // namespace tessarina
