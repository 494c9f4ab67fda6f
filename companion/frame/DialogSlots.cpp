/*
 * Connects the program's commands to their dialogs through a shared table of callbacks, so that a
 * command can open a dialog without knowing its class. A typical slot builds a fresh dialog,
 * copies in the values it needs, runs it modally and copies the answers back only after OK;
 * otherwise it returns false and leaves the caller's values alone. The spiral slot, the generator
 * slot and the Celtic fill depart from this, as noted there. FillDialogSlots must run before the
 * slots are used, and ClearDialogSlots empties the same set again.
 */
#include "companion/frame/DialogSlots.h"

#include "companion/dialogs/ArrayDlgs.h"
#include "companion/dialogs/CelticFill.h"
#include "companion/dialogs/ClubFootDlg.h"
#include "companion/dialogs/EditDlgs.h"
#include "companion/dialogs/ProjectDlgs.h"
#include "companion/dialogs/ScaleDlg.h"
#include "companion/dialogs/ScaleStl.h"
#include "companion/dialogs/SlicerDlg.h"
#include "companion/dialogs/FastPath.h"
#include "companion/dialogs/GuilocheDlg.h"
#include "companion/dialogs/HoleDlg.h"
#include "companion/dialogs/TextTool.h"
#include "companion/dialogs/Hypo.h"
#include "companion/dialogs/RingPulley.h"
#include "companion/dialogs/SeaShells.h"
#include "companion/dialogs/SlotDlg.h"
#include "companion/dialogs/SpiralDlg.h"
#include "companion/dialogs/SegImageDlg.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoServices.h"
#include "companion/generators/Extruder.h"
#include "companion/frame/AddLinkageDlg.h"
#include "companion/frame/GearsDlg.h"
#include "companion/frame/RenameDlg.h"
#include "companion/frame/UnGroupDlg.h"
#include "companion/view/Options.h"
#include "platform/ui/UiLoop.h"

namespace zarn {

namespace {

// The edit commands' dialogs: each remembers its own values, so the
// command's record only carries what the dialog was given and answered.
void FillEditDialogSlots(PlumoDialogs& slots)
{
    // Nothing from v goes into the dialog, so values the caller set beforehand are not shown; they
    // are only overwritten on OK.
    slots.Offset = [](OffsetValues& v) {
        COffsetDlg dlg;
        if (dlg.DoModal() != IDOK) return false;
        v.direction = dlg.m_nDirection;
        v.corners = dlg.m_nCorner;
        v.distance = dlg.m_dDistance;
        v.openEnds = dlg.m_nOpenEnds;
        return true;
    };
    slots.CircularArray = [](CircularArrayValues& v) {
        CCircArrDlg dlg;
        // Only the centre is handed in as a proposal. The other fields of v are pure results, with
        // the dialog's integer switches turned into bools.
        dlg.centreX = v.centreX;
        dlg.centreY = v.centreY;
        if (dlg.DoModal() != IDOK) return false;
        v.centreX = dlg.centreX;
        v.centreY = dlg.centreY;
        v.copies = dlg.copies;
        v.degrees = dlg.angle;
        v.increment = dlg.incrementPerItem;
        v.correctRotation = dlg.correctRotation != 0;
        v.incrementalRotation = dlg.incrementalRotation != 0;
        v.mode = dlg.angleType;
        v.useRadius = dlg.useRadius != 0;
        v.radius = dlg.radius;
        return true;
    };
    slots.GridArray = [](GridArrayValues& v) {
        CGridArray dlg;
        // The selection's bounds go in for the dialog to work with and are not written back.
        dlg.m_bounds = v.selection;
        if (dlg.DoModal() != IDOK) return false;
        v.columns = dlg.m_nColumns;
        v.rows = dlg.m_nRows;
        v.spacingX = dlg.m_dX;
        v.spacingY = dlg.m_dY;
        v.type = dlg.m_nGridType;
        return true;
    };
    slots.Mirror = [](MirrorValues& v) {
        CMirrorDlg dlg;
        // Both values make the round trip; the copy flag is an int in the dialog and a bool in the
        // record, so it is converted each way.
        dlg.m_bMakeCopy = v.makeCopy ? 1 : 0;
        dlg.m_nDirection = v.direction;
        if (dlg.DoModal() != IDOK) return false;
        v.makeCopy = dlg.m_bMakeCopy != 0;
        v.direction = dlg.m_nDirection;
        return true;
    };
    slots.Scale = [](ScaleValues& v) {
        CScaleDlg dlg;
        // The box is input only. What comes back is an anchor, percentages and a centre, not a new
        // box, so the caller does the scaling.
        dlg.m_bounds = v.box;
        if (dlg.DoModal() != IDOK) return false;
        v.anchor = dlg.m_nAnchor;
        v.widthPercent = dlg.m_dWidthPct;
        v.heightPercent = dlg.m_dHeightPct;
        v.centreX = dlg.m_dCenterX;
        v.centreY = dlg.m_dCenterY;
        return true;
    };
    slots.NewProject = [](ProjectValues& v) {
        CNewOptionsDlg dlg;
        if (dlg.DoModal() != IDOK) return false;
        // Unit choice 1 means metric; any other value counts as not metric.
        v.metric = dlg.m_nUnits == 1;
        v.width = dlg.m_dWidth;
        v.height = dlg.m_dHeight;
        v.origin = dlg.m_nOrigin;
        return true;
    };
    // The dialog receives the group itself, and the way it was closed is not reported to the
    // caller.
    slots.SegmentImage = [](VCadGroup* group) {
        CSegImageDlg dlg(group);
        dlg.DoModal();
    };
    slots.PhotoSize = [](double& width, double& height) {
        CPhotoSize dlg;
        dlg.m_dWidth = width;
        dlg.m_dHeight = height;
        // Closed otherwise, the proposed size stands: the height the lock
        // coupled to a width that was never taken would distort the photo.
        if (dlg.DoModal() != IDOK) return false;
        width = dlg.m_dWidth;
        height = dlg.m_dHeight;
        return true;
    };
    slots.PlaneExtrude = [](double& depth) {
        // The caller's depth is not offered as a starting value; it is only replaced on OK.
        CPlaneExtrude dlg;
        if (dlg.DoModal() != IDOK) return false;
        depth = dlg.m_dDepth;
        return true;
    };
    slots.FilletRadius = [](double& radius) {
        CFilletRad dlg;
        if (dlg.DoModal() != IDOK) return false;
        radius = dlg.m_dRadius;
        return true;
    };
    slots.ModifyCircle = [](CircleValues& v) {
        CCircleMod dlg;
        // The circle's present values are the starting point, so a field left alone should come
        // back as it went in.
        dlg.radius = v.radius;
        dlg.centreX = v.centreX;
        dlg.centreY = v.centreY;
        if (dlg.DoModal() != IDOK) return false;
        v.radius = dlg.radius;
        v.centreX = dlg.centreX;
        v.centreY = dlg.centreY;
        return true;
    };
}

}  // namespace

void FillDialogSlots()
{
    PlumoDialogs& slots = GetPlumoDialogs();
    // "Extrude on plane" and the solid rebuild; a failed extrusion leaves the
    // group without a solid, which the callers do not report.
    GetPlumoServices().Extrude = [](VCadGroup* group, double thickness, bool closedOnly) {
        // A new extruder serves each call, so no state carries over from one group to the next.
        CExtruder().Extrude(group, thickness, closedOnly);
    };
    slots.GearName = [](const std::vector<CString>& names, int& selected) {
        CGearsDlg dlg;
        // The names go in before DoModal, as the dialog needs them while it runs; selected keeps
        // the caller's value unless OK is pressed.
        dlg.m_Names = names;
        if (dlg.DoModal() != IDOK) return false;
        selected = dlg.m_nSelected;
        return true;
    };
    slots.NewName = [](CString& name) {
        CRenameDlg dlg;
        dlg.m_strName = name;
        if (dlg.DoModal() != IDOK) return false;
        name = dlg.m_strName;
        return true;
    };
    slots.AddLinkage = [](VCadGroup* group) {
        CAddLinkageDlg dlg;
        dlg.m_pGroup = group;
        // The dialog adds the links to the group itself, so only the closing answer is returned.
        // True does not prove that a link was made: OK with nothing picked gives it too, as does a
        // drawing without groups, where the dialog ends itself with OK.
        return dlg.DoModal() == IDOK;
    };
    slots.ViewOptions = [] {
        Options dlg;
        return dlg.DoModal() == IDOK;
    };
    slots.UnGroup = [](int& choice) {
        CUnGroupDlg dlg;
        if (dlg.DoModal() != IDOK) return false;
        choice = dlg.m_nUngroupMode;
        return true;
    };
    // Fills more slots of the same table; ClearDialogSlots has to name these as well.
    FillEditDialogSlots(slots);
    slots.FastPath = [] {
        CFastPath dlg;
        dlg.DoModal();
    };
    slots.TextTool = [] {
        CTextTool dlg;
        dlg.DoModal();
    };
    slots.Slots = [](SlotValues& v) {
        CSlotDlg dlg;
        // The centre is proposed by the caller and may come back changed; count, sweep, width and
        // radius come from the dialog alone.
        dlg.m_dCentreX = v.centreX;
        dlg.m_dCentreY = v.centreY;
        if (dlg.DoModal() != IDOK) return false;
        v.centreX = dlg.m_dCentreX;
        v.centreY = dlg.m_dCentreY;
        v.count = dlg.m_nSlots;
        v.sweepPercent = dlg.m_dSweep;
        v.width = dlg.m_dWidth;
        v.radius = dlg.m_dRadius;
        return true;
    };
    // The spiral tool takes the values however the dialog was closed.
    slots.Spiral = [](SpiralValues& v) {
        CSpiralDlg dlg;
        // The answer is kept while the values are copied regardless. After a cancel v has
        // therefore changed although false is returned, and a caller that wants the old values
        // must save them first.
        const bool ok = dlg.DoModal() == IDOK;
        v.ratio = dlg.m_dRatio;
        v.initialRadius = dlg.m_dInitial;
        v.attenuation = dlg.m_dAttenuation;
        return ok;
    };
    // Slots 1 "Guiloche", 2 sea shells, 3 ring pulleys, 5 "Hole Pattern", 6 the
    // club-foot escapement and 7 hypocycloids.
    slots.Generator = [](int slot) -> CDialog* {
        // The dialog is created but not run. Nothing here keeps the pointer, so the caller has to
        // run it and delete it. Slot 4 and any number not listed give null, which the caller must
        // check for.
        switch (slot) {
            case 1:
                return new CGuilocheDlg;
            case 2:
                return new CSeaShells;
            case 3:
                return new CRingPulley;
            case 5:
                return new CHoleDlg;
            case 6:
                return new CClubFootDlg;
            case 7:
                return new CHypo;
            default:
                return nullptr;
        }
    };
    // The temporary dialog lives until the end of the full expression, so it outlasts its own
    // modal loop.
    slots.ScaleStl = [](VCadGroup* group) { return CScaleStl(group).DoModal() == IDOK; };
    slots.Slicer = [](VCadGroup* group) { CSlicerDlg(group).DoModal(); };
    slots.CelticFill = [] {
        // Its sliders' windows still have repaint work queued when the modal
        // loop ends: the dialog goes once the toolkit's window has gone.
        auto* dlg = new CCelticFill;
        dlg->DoModal();
        static std::uintptr_t s_keys = 0x43656c74;
        // Each opening gets a key of its own, so that two closed dialogs still waiting for their
        // windows have separate timers, and stopping one leaves the other running.
        const std::uintptr_t key = ++s_keys;
        // When the window has already gone, the dialog is deleted here and no timer is needed.
        if (dlg->WindowGone()) {
            delete dlg;
            return;
        }
        // The callback outlives this function, so it holds copies of the pointer and the key. It
        // does nothing while the window is still there; once it has gone, the timer is stopped and
        // the dialog deleted, so that no later tick reaches a deleted object.
        platform::CurrentLoop().StartTimer(key, 50, [dlg, key] {
            if (!dlg->WindowGone()) return;
            platform::CurrentLoop().StopTimer(key);
            delete dlg;
        });
    };
}

void ClearDialogSlots()
{
    PlumoDialogs& slots = GetPlumoDialogs();
    // This callback lives in the services table, not among the dialog slots, so it needs its own
    // reset. A slot added to FillDialogSlots or FillEditDialogSlots needs a matching line in this
    // function, or it stays callable after the rest are null. Callers must test a slot before
    // using it once this has run.
    GetPlumoServices().Extrude = nullptr;
    slots.GearName = nullptr;
    slots.NewName = nullptr;
    slots.UnGroup = nullptr;
    slots.AddLinkage = nullptr;
    slots.ViewOptions = nullptr;
    slots.Offset = nullptr;
    slots.CircularArray = nullptr;
    slots.GridArray = nullptr;
    slots.Mirror = nullptr;
    slots.Scale = nullptr;
    slots.NewProject = nullptr;
    slots.PhotoSize = nullptr;
    slots.SegmentImage = nullptr;
    slots.PlaneExtrude = nullptr;
    slots.FilletRadius = nullptr;
    slots.ModifyCircle = nullptr;
    slots.FastPath = nullptr;
    slots.TextTool = nullptr;
    slots.CelticFill = nullptr;
    slots.Generator = nullptr;
    slots.Slots = nullptr;
    slots.Spiral = nullptr;
    slots.ScaleStl = nullptr;
    slots.Slicer = nullptr;
}

}  // namespace zarn
