#pragma once
// What the decoration generator takes from the main frame, the document and
// the pitch-curve code, and the decoration settings block that designers copy
// from the main frame into each new object. Each entry is filled by the
// subsystem that owns it; left empty, the settings come from the settings
// store ("Settings"), progress is ignored and there is no spoke shape.
#include <functional>

#include "platform/core/Types.h"

class C3DObject;
class CPolylineList;

namespace tessarin {

// The decoration settings of the "Decorations" panel (and of every object).
struct DecorationSettings {
    bool spokeEnable = true;     // "SpokeEnable"
    double legRatio = 10.0;      // "SpokeLeg", percent of the root radius
    double rimRatio = 10.0;      // "SpokeRim"
    double bossRatio = 10.0;     // "SpokeBoss"
    double shaftDiameter = 5.0;  // "ShaftDiamMetric" / "ShaftDiamIN"
    int spokeCount = 4;          // "SpokeNum"
    int spokeType = 0;           // "SpokeType": 0-8 built in, 9 and up a shape file
    int shaftType = 0;           // "HoleType": 0 round ... 4 octagon
};

// The object's decoration block as settings, and the settings copied into it.
DecorationSettings ObjectDecoration(const C3DObject& obj);
void SetObjectDecoration(C3DObject& obj, const DecorationSettings& settings);
// The decoration settings as the main frame would read them from the settings
// store at start-up (the shaft diameter by the metric flag).
DecorationSettings StoredDecorationSettings(bool metric);

struct DecorateServices {
    // CMainFrame::DecorationSettings: the panel's current values.
    std::function<DecorationSettings()> currentSettings;
    // "MinSpokeMM" / "MinSpokeInch": the smallest pitch radius that gets spokes.
    std::function<double(bool metric)> minSpokeRadius;
    // CMainFrame::ShowProgress.
    std::function<void(int pos, int range)> showProgress;
    // The document's spoke-shape list; null when there is none.
    std::function<CPolylineList*()> spokeShape;
};

DecorateServices& GetDecorateServices();

// Calls through the services with their defaults.
DecorationSettings CurrentDecorationSettings();
double MinSpokeRadius(bool metric);
void DecorateShowProgress(int pos, int range);
CPolylineList* DecorateSpokeShape();
// The scaled radius of a functional gear's pitch curve at t.
double FunctionalPitchRadius(const C3DObject& obj, double t);

}  // namespace tessarin
