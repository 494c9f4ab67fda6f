#pragma once
// The pitch curve of a type-31 object in its pitch-point list, as the project
// file carries it: one point per sample (angle, value, scale, 0), with the
// scale again in point 0's w and the periodic flag in point 1's w.
class C3DObject;

namespace tessarin {

// CPitchCurve::StoreToObject. A curve of fewer than two samples cannot be
// stored; the point list then stays as it is.
void StorePitchCurveToObject(C3DObject& obj);
// CPitchCurve::LoadFromObject. Fewer than two points load nothing (the
// document refuses such a record as damaged); a load rebuilds the curve.
void LoadPitchCurveFromObject(C3DObject& obj);
// Fills the mechanism model's two seams with the above unless the gear
// designers have put theirs there.
void InstallPitchCurveStore();

}  // namespace tessarin
