#pragma once
// The older program's dialogs as the frame, the document and the project tree
// reach them: one entry per dialog with what goes in and what comes out. The
// dialogs install their entries as they arrive; until then an entry answers
// Cancel, or does nothing where no result is read.
#include <functional>
#include <vector>

#include "older/engine/GLPoint.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

namespace tessarina {

// What the part creation dialog is given and, on OK, gives back.
struct CreateOptions {
    // In: the creation code (0 by the mode, 1 pin wheel, 2 elliptical, ...,
    // 9 escapement), the mode 0 to 6, a size value and the chain flag.
    int code = 0;
    int mode = 0;
    double size = 0;
    bool chain = false;
    // Out on OK.
    CString name;
    double faceWidth = 0;
    double palletThickness = 0;
    double secondSize = 0;
    double clearance = 0;
};

struct DialogEntries {
    // Each returns the dialog's result (IDOK, IDCANCEL, ...).
    std::function<int(double& diameter)> bearingDiameter;
    std::function<int(CreateOptions& options)> createSolid;
    std::function<int(CString& name)> gearName;
    std::function<int(CString& name)> projectName;
    std::function<int(double& length)> pendulum;
    std::function<int(double& diameter)> shaftDiameter;
    // The angle is read back whatever the result.
    std::function<void(double& angle)> masterRotation;
    // Results not read.
    std::function<void()> library;
    std::function<void()> outputManager;
    std::function<void()> settings;
    std::function<void(const std::vector<GLPoint>& outline)> toolBit;
    std::function<void(double centreDistance)> suggestGears;
};

// The installed entries; a dialog sets its own.
DialogEntries& Dialogs();

// The calls: IDCANCEL (or nothing) while an entry is missing.
int AskBearingDiameter(double& diameter);
int AskCreateOptions(CreateOptions& options);
int AskGearName(CString& name);
int AskProjectName(CString& name);
int AskPendulumLength(double& length);
int AskShaftDiameter(double& diameter);
void AskMasterRotation(double& angle);
void ShowParameterLibrary();
void ShowOutputManager();
void ShowProgramSettings();
void ShowToolBitWizard(const std::vector<GLPoint>& outline);
void ShowGearSuggestions(double centreDistance);

}  // namespace tessarina
