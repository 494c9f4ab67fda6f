/*
 * Connects the dialog seam to the actual dialog classes: each entry builds a dialog on the stack,
 * runs it modally and copies the answers back. Entries that return a result copy back on OK alone,
 * so a cancel leaves the caller's data as it was.
 */
#include "older/dialogs/PartDialogs.h"

#include "older/app/DialogSeam.h"
#include "older/dialogs/BearingOD.h"
#include "older/dialogs/CreateDlg.h"
#include "older/dialogs/GearName.h"
#include "older/dialogs/MasterRot.h"
#include "older/dialogs/NameDlg.h"
#include "older/dialogs/ShaftAdj.h"

namespace tessarina {

namespace {
// A dialog of one text: its value goes in, and comes back only on OK.
template <typename Dlg>
int AskName(CString& name)
{
    Dlg dlg;
    dlg.name = name;
    const int result = static_cast<int>(dlg.DoModal());
    if (result == IDOK) name = dlg.name;
    return result;
}
}  // namespace

// Overwrites entries in the shared table, so it has to run before a caller asks for one of these
// dialogs.
void InstallPartDialogs()
{
    DialogEntries& d = Dialogs();
    d.createSolid = [](CreateOptions& o) {
        CCreateDlg dlg;
        dlg.partKind = o.code;
        dlg.gearForm = o.mode;
        // A sprocket's face width is its chain's.
        dlg.faceWidthGiven = o.chain;
        // Without a chain the dialog keeps its own starting width.
        if (o.chain) dlg.faceWidth = o.size;
        const int result = static_cast<int>(dlg.DoModal());
        if (result != IDOK) return result;
        o.name = dlg.name;
        o.faceWidth = dlg.faceWidth;
        o.palletThickness = dlg.palletThickness;
        o.clearance = dlg.backlash;
        return result;
    };
    d.gearName = [](CString& name) { return AskName<CGearName>(name); };
    d.projectName = [](CString& name) { return AskName<CNameDlg>(name); };
    // This entry returns no result, so the angle is set whichever button closes the dialog.
    d.masterRotation = [](double& angle) {
        CMasterRot dlg;
        dlg.currentAngle = angle;
        dlg.DoModal();
        angle = dlg.desiredAngle;
    };
    // The caller's diameter is written but not handed to the dialog, unlike the bearing's below.
    d.shaftDiameter = [](double& diameter) {
        CShaftAdj dlg;
        const int result = static_cast<int>(dlg.DoModal());
        if (result == IDOK) diameter = dlg.shaftDiameter;
        return result;
    };
    d.bearingDiameter = [](double& diameter) {
        CBearingOD dlg;
        dlg.bearingSize = diameter;
        const int result = static_cast<int>(dlg.DoModal());
        if (result == IDOK) diameter = dlg.bearingSize;
        return result;
    };
}

}  // namespace tessarina
