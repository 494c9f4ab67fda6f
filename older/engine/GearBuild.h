#pragma once
// The one entry that turns a designer's settings into a gear: tooth system,
// tooth builder, repetition round the gear with tooth removal, the body's
// decoration and the thinned outline.
class GearProfile;

// pitch is the module (metric) or the diametral pitch, read only for
// family 0. 1 when an involute tooth came out thinner than nothing at the
// tip, else 0; settings that make no gear (a tooth count, pitch or pressure
// angle the designers' edits cannot mean) return 0 and leave the outlines.
int BuildGearProfile(bool metric, GearProfile* profile, bool pinWheel, double pitch, double teeth,
                     double pressureAngle);
// Repeats the one-pitch outline of m_outline round the whole gear.
void ReplicateTooth(GearProfile& profile);
