#pragma once
// What the engine asks of the document, the main frame, the view, the
// project tree and the plates tab, through one seam: the window code installs
// its services, and until then every entry does nothing and every question
// answers false.
#include "older/engine/GLPoint.h"
#include "older/engine/PlateSettings.h"
#include "platform/core/String.h"

class GearSolid;

namespace tessarina {

class Services {
public:
    virtual ~Services() = default;

    // The document.
    virtual void UpdateAllViews() {}
    virtual void SetModified() {}
    // The document's shaft-diameter setting; false when there is none.
    virtual bool GetShaftDiameter(double& /*diameter*/) { return false; }
    virtual void SetShaftDiameter(double /*diameter*/) {}

    // The main frame.
    virtual void SetStatusText(const CString& /*text*/, bool /*alert*/) {}
    virtual void ReportProgress(int /*done*/, int /*total*/) {}
    // The user answered "Quit Operation?" with Yes since the last reset.
    virtual bool IsCancelRequested() { return false; }
    // A designer tab, not the project, is in front.
    virtual bool IsDesignerActive() { return false; }

    // The view.
    virtual bool GetPickRay(GLPoint& /*farPoint*/, GLPoint& /*nearPoint*/) { return false; }
    virtual bool IsAwaitingPick() { return false; }
    virtual bool IsMetric() { return false; }
    // A line of the overlay text; column 1 the right-hand column.
    virtual void DrawScreenText(int /*line*/, int /*column*/, const CString& /*text*/) {}
    // The document's reference circles shown in the designer previews.
    struct PreviewCircles {
        bool base = false;
        bool pitch = false;
        bool root = false;
        bool outside = false;
    };
    virtual PreviewCircles GetPreviewCircles() { return {}; }
    virtual void TurnCamera(double /*degreesX*/, double /*degreesY*/, double /*degreesZ*/) {}
    // Frees a display list; only the view owns a GL context.
    virtual void DeleteDisplayList(unsigned /*list*/) {}

    // The project tree.
    virtual void RefillTree() {}
    // Selects the entry of that name; redrawNow repaints at once.
    virtual void SelectTreeItem(const CString& /*name*/, bool /*redrawNow*/) {}
    // The parts the tree shows as selected: how many, and the list indices
    // of the first two in tree order (-1 where there is none).
    struct TreeSelection {
        int count = 0;
        int first = -1;
        int second = -1;
    };
    virtual TreeSelection GetTreeSelection() { return {}; }

    // The plates tab: the side box of that name ("Front" ... "Bottom").
    virtual void SetPlateSide(const CString& /*side*/, bool /*visible*/) {}

    // The view's drawing mode: solid (true) or edges.
    virtual bool IsSolidMode() { return true; }
    // The plates tab's box: width, height, depth (zero while there is none).
    virtual void GetPlateBox(double& w, double& h, double& d)
    {
        w = Plates().width;
        h = Plates().height;
        d = Plates().depth;
    }
    // Part textures are switched on.
    virtual bool TexturesOn() { return false; }

    // Placement. The view waits for a target pick, drops its extra pick,
    // looks along an axis (fromSide: across it), goes back to its start
    // orientation, and gives its eye point.
    virtual void SetAwaitingPick(bool /*awaiting*/) {}
    virtual void ClearExtraPick() {}
    virtual void LookAlongAxis(const GLPoint& /*axis*/, bool /*fromSide*/) {}
    virtual void ResetViewOrientation() {}
    virtual bool GetEyePoint(GLPoint& /*eye*/) { return false; }
    // The box around the mechanism; refit: the view may fit itself to it.
    virtual void SetMechanismExtents(const GLPoint& /*min*/, const GLPoint& /*max*/, bool /*refit*/)
    {
    }
    // The project tree takes a part; false when it refuses it.
    virtual bool AddTreePart(GearSolid& /*part*/) { return true; }
    // One step of the gear train by that angle (radians).
    virtual void StepMechanism(double /*angle*/) {}
    // The part creation dialog: the request in, its answers out; false on Cancel.
    struct CreateRequest {
        int code = 0;
        int mode = 0;
        double size = 0.0;
        bool chain = false;
        CString name;
        double faceWidth = 0.0;
        double palletThickness = 0.0;
        double secondSize = 0.0;
        double clearance = 0.0;
    };
    virtual bool RunCreateDialog(CreateRequest& /*request*/) { return false; }
    // What the involute designer was last set to (gear type 2 helical,
    // 3 bevel, 4 linked), read when its gear is created.
    struct InvoluteChoices {
        int gearType = 0;
        int spiral = 0;
        int spiralHand = 0;
        double shaftAngle = 0.0;
        double helixAngle = 0.0;
        int helixHand = 0;
        bool keepProfile = false;
    };
    virtual InvoluteChoices GetInvoluteChoices() { return {}; }

    // Plates: the view is dragging them; the plates tab shows its record again.
    virtual bool IsDraggingPlates() { return false; }
    virtual void RefreshPlateControls() {}
    // Appends a plate's jointed outline for its rectangle; false leaves the
    // plain rectangle to the caller.
    virtual bool BuildPlateOutline(GearSolid&, double /*left*/, double /*right*/, double /*top*/,
                                   double /*bottom*/)
    {
        return false;
    }
};

// The installed services (never null: the do-nothing ones by default).
Services& GetServices();
// Installs services (not owned); null puts the defaults back.
void SetServices(Services* services);

}  // namespace tessarina
