#pragma once
// Teeth generated from the mate's finished outline: a blank disc as large as
// the centre distance, every mate point rolled round it as the pitch circles
// roll, and each blank point the rolled points come inside pulled in to them.
// A conjugate gear without a mate gets its pitch circle as a placeholder.
class GearProfile;

// Needs m_mate; reports progress once per mate point and always runs to the
// end. Sizes that make no pair (a pitch or tooth count that is not a
// positive finite number) leave the outline empty.
void BuildImaginaryConjugate(GearProfile& profile);
void TrimBlankByMatePoint(int matePoint, GearProfile& profile);
void BuildPitchCircleOutline(GearProfile& profile);
