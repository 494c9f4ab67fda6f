#pragma once
// What the dispatcher asks of a gear designer. The designers keep their own
// classes and names; an adapter answers for each, and an operation a
// designer lacks stays the default, which does nothing.
#include <functional>
#include <memory>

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
};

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

class CProjectBar;
namespace tessarina {
// The ribbon whose category names the designer; the frame installs it.
void SetRibbon(CProjectBar* ribbon);
CProjectBar* Ribbon();
// The ribbon's designer number, -1 without a ribbon.
int RibbonDesigner();
}  // namespace tessarina
