#pragma once
// The variable-pitch designer's random master wheel: asymmetric involute
// teeth, each flank with its own pressure angle and each tooth with its own
// tip radius, closing after one turn; and a tooth inserted at a point picked
// in the view.
class CVarPitchdlg;
class GLPoint;

namespace tessarina {
// Masters drawn before the designer gives up and keeps the previous one.
constexpr int kMasterAttempts = 10000;
}  // namespace tessarina

// True when a master closed; otherwise the previous outline stays and the
// status bar says so.
bool RandomMaster(CVarPitchdlg& designer, int attempts = tessarina::kMasterAttempts);
// The start angle of the next tooth, 2*pi when the wheel closed, a value
// above 2*pi when this master is to be discarded, c unchanged when the tooth
// does not fit.
double AddRandomTooth(CVarPitchdlg& designer, double& nextBase, double base, double tip, double c,
                      double firstPressure);
void BackupWheelOutline(CVarPitchdlg& designer);
void RestoreWheelOutline(CVarPitchdlg& designer);
void InsertToothAtPick(CVarPitchdlg& designer);
// The polar angle of the involute of base radius b at the tip radius r.
double TipInvoluteAngle(double b, double r);
