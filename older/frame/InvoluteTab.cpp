/*
 * Joins the involute designer to the main frame, the calculators and the parameter library by
 * filling tables of callbacks. Each callback looks up the open page or the frame when it is
 * called, so installation can come before either exists. Values travel through the page's members;
 * UpdateData(FALSE) then copies them to the controls where a callback does so itself.
 */
#include "older/frame/InvoluteTab.h"

#include "older/dialogs/BeltLength.h"
#include "older/dialogs/GearCalc.h"
#include "older/dialogs/InvoluteAccess.h"
#include "older/dialogs/InvoluteDlg.h"
#include "older/dialogs/PartDialogs.h"
#include "older/frame/MainFrame.h"

namespace tessarina {

void InstallInvoluteTab()
{
    SetDesignerFactory(1, MakeInvoluteDesigner);
    InvoluteHooks& h = InvoluteFrame();
    // The types without an option group give the view the room: the frame
    // narrows the pane step by step on its timer, as far as the tab strip
    // lets it; the types with one widen it back.
    h.shrinkPane = [] {
        if (g_pMainFrame) g_pMainFrame->ShrinkDesignerPane();
    };
    h.restorePane = [] {
        if (g_pMainFrame) g_pMainFrame->RestoreDesignerPane();
    };
    h.showProjectTab = [] {
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(0);
    };
    h.gearCalculator = [](int wheelTeeth, int pinionTeeth, double pitch) {
        InvoluteDlg* dlg = g_pInvoluteDlg;
        if (!dlg) return;
        // Any answer but IDOK leaves the page as it was.
        if (RunGearCalculator(wheelTeeth, pinionTeeth, pitch, dlg->metric != 0) != IDOK) return;
        dlg->gearTeeth = wheelTeeth;
        dlg->pinionTeeth = pinionTeeth;
        dlg->pitchValue = pitch;
        // The controls must show the new members before the gears are generated from them.
        dlg->UpdateData(FALSE);
        dlg->Generate();
    };
    h.beltCalculator = [](int wheelTeeth, int pinionTeeth, double beltPitch) {
        const InvoluteDlg* dlg = g_pInvoluteDlg;
        // Without an open page the calculator starts in metric.
        RunBeltCalculator(wheelTeeth, pinionTeeth, beltPitch, dlg ? dlg->metric != 0 : true);
    };

    // The library and the pair finder read and fill the page's members.
    InvoluteAccess& a = Involute();
    // Without an open page the caller gets a default ParamSet, not an error.
    a.values = [] {
        ParamSet set;
        const InvoluteDlg* d = g_pInvoluteDlg;
        if (!d) return set;
        set.pitchValue = d->pitchValue;
        set.gearTeeth = d->gearTeeth;
        set.pressureAngle = d->pressureAngle;
        set.pinionTeeth = d->pinionTeeth;
        set.shaftDiameter = d->shaftDiameter;
        set.legRatio = d->legRatio;
        set.rimRatio = d->rimRatio;
        set.wheelShift = d->wheelShift;
        set.wheelStub = d->wheelStub;
        set.pinionShift = d->pinionShift;
        set.pinionStub = d->pinionStub;
        set.pinionWidth = d->pinionWidth;
        set.decorationFlag = d->decorationFlag;
        set.spokeCount = d->spokeCount;
        set.metric = d->metric != 0;
        set.spokesOn = d->spokesOn != 0;
        set.epicyclic = d->epicyclic != 0;
        set.wheelInternal = d->wheelInternal;
        return set;
    };
    // Fills the members only: unlike setPair, it neither refreshes the controls nor generates, so
    // that is left to the caller.
    a.apply = [](const ParamSet& set) {
        InvoluteDlg* d = g_pInvoluteDlg;
        if (!d) return;
        // The wheel's tooth width is not in a set: it stays as it is.
        d->pitchValue = set.pitchValue;
        // The cast drops any fraction: 20.7 teeth become 20.
        d->gearTeeth = static_cast<int>(set.gearTeeth);
        d->pressureAngle = set.pressureAngle;
        d->pinionTeeth = set.pinionTeeth;
        d->shaftDiameter = set.shaftDiameter;
        d->legRatio = set.legRatio;
        d->rimRatio = set.rimRatio;
        d->wheelShift = set.wheelShift;
        d->wheelStub = set.wheelStub;
        d->pinionShift = set.pinionShift;
        d->pinionStub = set.pinionStub;
        d->pinionWidth = set.pinionWidth;
        d->decorationFlag = set.decorationFlag;
        d->spokeCount = set.spokeCount;
        d->metric = set.metric;
        d->spokesOn = set.spokesOn;
        d->epicyclic = set.epicyclic;
        d->wheelInternal = set.wheelInternal;
    };
    // Changes the pair and the pitch and refreshes the controls, but does not generate the gears
    // as the calculator callback does.
    a.setPair = [](int wheelTeeth, int pinionTeeth, double pitchValue) {
        InvoluteDlg* d = g_pInvoluteDlg;
        if (!d) return;
        d->gearTeeth = wheelTeeth;
        d->pinionTeeth = pinionTeeth;
        d->pitchValue = pitchValue;
        d->UpdateData(FALSE);
    };
    a.show = [] {
        // The ribbon and the tab are switched separately, each only if it exists, so one can
        // change without the other.
        if (CProjectBar* bar = Ribbon()) bar->ActivateDesigner(1);
        if (g_pMainFrame) g_pMainFrame->SelectDesignerTab(1);
    };
    InstallPartDialogs();
}

}  // namespace tessarina
