#pragma once
// What the dispatcher asks of a gear designer. The designers keep their own
// classes and names; an adapter answers for each, and an operation a
// designer lacks stays the default, which does nothing.
#include <functional>
#include <memory>

#include "older/engine/GLPoint.h"
#include "older/engine/Services.h"

class CWnd;

namespace tessarina {

class Designer {
public:
    virtual ~Designer() = default;
    // The panel shown on the designer's tab.
    virtual CWnd* Panel() = 0;
    virtual void Generate() {}
    virtual void AnimateStep() {}
    virtual void NudgeRotation(int /*direction*/) {}
    // The tab became active.
    virtual void OnActivateDesigner() {}
    virtual void AddGearToProject() {}
    virtual void AddPinionToProject() {}
    // A shared decoration setting changed (the non-circular and general
    // toothing designers take it over; the others regenerate).
    virtual void ApplyDecorationSettings() {}
    // A point picked in the view, before the project sees it: the pin
    // designer toggles a tooth while in its tooth mode, the general toothing
    // designer takes the centre or second point it waits for.
    virtual void TakePickedPoint(const GLPoint& /*point*/) {}
    // The variable-pitch designer's pick on its pitch curve (the view's pick
    // mode 3), at the view's mouse point.
    virtual void OnViewPoint(const GLPoint& /*mouse*/) {}
    // The ribbon's values into the designer's members, and back.
    virtual void TakeControlValues() {}
    virtual void RefreshControls() {}
    // The program's unit and default shaft diameter in it; reset says the
    // diameter was just put back to the unit's default (the escapement
    // designer's own three diameters follow it then).
    virtual void SetUnits(bool /*metric*/, double /*shaftDiameter*/, bool /*reset*/) {}
    // A command of the ribbon only this designer knows, by its id: the pin
    // designer's internal pinion and lantern (32775, 32809), the involute
    // designer's internal wheel (32853) and tooth-modification defaults
    // (32840), the escapement settings (611), the variable-pitch pinion
    // (32795) and the general designer's centrode import (625).
    virtual void RibbonCommand(unsigned /*id*/) {}
    // The involute designer's gear type, bevel, helix and keep-profile
    // values, which the creation step reads when its gear is added.
    virtual Services::InvoluteChoices CreationChoices() { return {}; }

    // The design values the project tree's "Edit" brings back from a part
    // (the involute designer's): shift, stub and width, the gear type (0
    // plain, 1 cycloidal, 2 helical, 3 bevel) and, as flagged, the bevel's
    // spiral and shaft angle or the helix.
    struct PartDesign {
        double wheelShift = 0.0, stub = 0.0, width = 0.0;
        int gearType = 0;
        bool bevel = false;
        int spiral = 0, spiralHand = 0;
        double shaftAngle = 0.0;
        bool helical = false;
        int helixHand = 0;
        double helixAngle = 0.0;
    };
    virtual void TakePartDesign(const PartDesign& /*design*/) {}
    // The internal-gear option; the wheel's and the pinion's profiles set to it.
    virtual bool InternalOption() { return false; }
    virtual void SetInternalProfiles(bool /*internal*/) {}
};

// What the dispatch asks of the frame, the view, the simulation and the
// project tree. Each installs its entries as it arrives; a missing entry does
// nothing, answers 0 or false, or refuses.
struct ProtocolHooks {
    // The frame: the designer number of the outlook bar's active tab (-1
    // none) and its designer mode (1 while a designer tab is shown).
    std::function<int()> activeTab;
    std::function<int()> designerMode;
    // The view.
    std::function<int()> pickMode;
    std::function<void(int)> setPickMode;
    std::function<GLPoint()> mouseWorld;
    // The radius the view measured before a pick of state 3.
    std::function<double()> pickRadius;
    std::function<void()> viewFront;
    std::function<void()> redrawAllViews;
    std::function<bool()> arcballDragging;
    std::function<void(bool)> setAwaitingPick;
    // The project: one step of the train, or drawing it unchanged.
    std::function<void(double step)> stepMechanism;
    std::function<void()> drawMechanism;
    // Placement: the mesh rules for the picked target (false refuses), the
    // placement's last click, the box around the mechanism.
    std::function<bool()> checkMeshRules;
    std::function<void()> completePlacement;
    std::function<void()> updateMechanismExtents;
    std::function<void()> rebuildPlates;
    // The project tree.
    std::function<void()> showProjectTree;
    std::function<void()> refreshTreeSelection;
};
ProtocolHooks& Hooks();

// Makes the designer of a number (1 to 7, 6 the plates tab, 0 the project
// tree); the frame asks once, while it builds its tabs.
using DesignerFactory = std::function<std::unique_ptr<Designer>(CWnd* parent)>;
void SetDesignerFactory(int number, DesignerFactory factory);
// Null when none is installed for the number.
DesignerFactory GetDesignerFactory(int number);

// The designer the frame holds for a number, or null.
Designer* DesignerOf(int number);
// Filled by the frame while it lives.
void SetDesignerTable(std::function<Designer*(int)> table);

}  // namespace tessarina

// The designer number of the active tab (0 the project, 1 to 7).
extern int g_activeDesigner;
// The plates tab is in front.
extern bool g_platesMode;

// Each shared command reaches the designer that the ribbon (or the active tab)
// names; numbers without that operation do nothing.
void RegenerateDesigner(int ribbonDesigner);
void AddGearOfDesigner(int ribbonDesigner);
void AddPinionOfDesigner(int ribbonDesigner);
void NudgeActiveDesigner(int direction);
// One frame's tick from the view: the active designer's animation while a
// designer tab is shown, else the project steps (simulating) or is drawn.
void AnimateActiveDesigner();
// A point picked in the view, by placement or from the project tree.
void OnPointPicked(const GLPoint& point);
// Clicks pick parts while no placement runs.
extern bool g_hoverMode;

class CProjectBar;
namespace tessarina {
// The ribbon whose category names the designer; the frame installs it.
void SetRibbon(CProjectBar* ribbon);
CProjectBar* Ribbon();
// The ribbon's designer number, -1 without a ribbon.
int RibbonDesigner();
}  // namespace tessarina
