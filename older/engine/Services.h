#pragma once
// What the engine asks of the document, the main frame, the view, the
// project tree and the plates tab, through one seam: the window code installs
// its services, and until then every entry does nothing and every question
// answers false.
#include "platform/core/String.h"

class GearSolid;
class GLPoint;

namespace tessarina {

class Services {
public:
    virtual ~Services() = default;

    // The document.
    virtual void UpdateAllViews() {}
    virtual void SetModified() {}
    // The document's shaft-diameter setting; false when there is none.
    virtual bool GetShaftDiameter(double& /*diameter*/) { return false; }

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

    // The plates tab: the side box of that name ("Front" ... "Bottom").
    virtual void SetPlateSide(const CString& /*side*/, bool /*visible*/) {}

    // The view's drawing mode: solid (true) or edges.
    virtual bool IsSolidMode() { return true; }
    // The plates tab's box: width, height, depth (zero while there is none).
    virtual void GetPlateBox(double& w, double& h, double& d) { w = h = d = 0.0; }
    // Part textures are switched on.
    virtual bool TexturesOn() { return false; }
};

// The installed services (never null: the do-nothing ones by default).
Services& GetServices();
// Installs services (not owned); null puts the defaults back.
void SetServices(Services* services);

}  // namespace tessarina
