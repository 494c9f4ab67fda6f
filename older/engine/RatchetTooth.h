#pragma once
// Ratchet wheels and the escape wheels of the Graham and grasshopper
// escapements. Unlike the other tooth builders these finish the whole wheel:
// one tooth repeated round it, the thinned outline and the decoration.
class GearProfile;

void BuildEscapeWheelTooth(GearProfile& profile);
// Also leaves the pawl's outline in m_work.
void BuildRatchetTooth(GearProfile& profile);
