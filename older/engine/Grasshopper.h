#pragma once
// The two pallet arms and the anchor of a grasshopper escapement, built from
// the escapement designer's reference points in m_work (0 the wheel contact,
// 1 to 3 the pivots of the first arm, the anchor and the second arm, 4 on
// further points) into m_palletOutline1 to 3, each relative to its pivot.
class GearProfile;

// With fewer than five reference points the three outlines are emptied and
// nothing else changes.
void BuildGrasshopperParts(GearProfile& profile);
// Builds the parts only when m_palletOutline1 is empty; true when it built.
bool EnsureGrasshopperParts(GearProfile& profile);
void BuildGrasshopperArm1(GearProfile& profile);
void BuildGrasshopperArm2(GearProfile& profile);
void BuildGrasshopperAnchor(GearProfile& profile);
