#pragma once
// One tooth pitch of an involute gear: the first flank from the form circle
// to the tip, the tip land, the mirrored second flank and the root, plain or
// the trochoidal fillets the generating rack's tip corner traces. The tooth
// space (second flank, root, next first flank) is gathered beside it.
class GearProfile;

void BuildInvoluteFlank(GearProfile& profile);
void BuildTipArc(GearProfile& profile);
void BuildSecondFlank(GearProfile& profile);
void BuildRootSegment(GearProfile& profile);
// True when it kept a point.
bool BuildFilletDown(GearProfile& profile);
void BuildFilletUp(GearProfile& profile);
