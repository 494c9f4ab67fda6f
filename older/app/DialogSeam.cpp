/*
 * Lets the frame, document and tree open dialogs without knowing their classes. The calls below
 * forward to a function in the Dialogs table through Ask, which returns the dialog's result, or
 * Show, which returns nothing.
 */
#include "older/app/DialogSeam.h"

#include "platform/core/Types.h"

namespace tessarina {

DialogEntries& Dialogs()
{
    // Built on first use, so entries may be installed during static initialisation.
    static DialogEntries entries;
    return entries;
}

namespace {
// Arguments go by reference, so the dialog writes into the caller's variable; with no entry that
// variable stays untouched.
template <typename F, typename... Args>
int Ask(const F& entry, Args&... args)
{
    return entry ? entry(args...) : IDCANCEL;
}
template <typename F, typename... Args>
void Show(const F& entry, const Args&... args)
{
    if (entry) entry(args...);
}
}  // namespace

int AskBearingDiameter(double& diameter)
{
    return Ask(Dialogs().bearingDiameter, diameter);
}
int AskCreateOptions(CreateOptions& options)
{
    return Ask(Dialogs().createSolid, options);
}
int AskGearName(CString& name)
{
    return Ask(Dialogs().gearName, name);
}
int AskProjectName(CString& name)
{
    return Ask(Dialogs().projectName, name);
}
int AskPendulumLength(double& length)
{
    return Ask(Dialogs().pendulum, length);
}
int AskShaftDiameter(double& diameter)
{
    return Ask(Dialogs().shaftDiameter, diameter);
}
void AskMasterRotation(double& angle)
{
    // Show would pass the angle as const, which an entry taking double& cannot accept.
    if (Dialogs().masterRotation) Dialogs().masterRotation(angle);
}
void ShowParameterLibrary()
{
    Show(Dialogs().library);
}
void ShowOutputManager()
{
    Show(Dialogs().outputManager);
}
void ShowProgramSettings()
{
    Show(Dialogs().settings);
}
void ShowToolBitWizard(const std::vector<GLPoint>& outline)
{
    Show(Dialogs().toolBit, outline);
}
void ShowGearSuggestions(double centreDistance)
{
    Show(Dialogs().suggestGears, centreDistance);
}

}  // namespace tessarina
