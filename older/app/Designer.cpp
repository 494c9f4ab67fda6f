/*
 * Routes shared commands, animation ticks and picked points to the gear designer they concern, or
 * to the project when none does. Designers are reached by number through a table installed from
 * outside, and the view, project and tree through the optional functions in Hooks, so a piece that
 * is not installed simply drops out. Ribbon commands pass the ribbon's number, while nudging uses
 * g_activeDesigner and the animation asks the activeTab hook.
 */
#include "older/app/Designer.h"

#include <map>

#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"

int g_activeDesigner = 0;
bool g_platesMode = false;

namespace tessarina {
namespace {
// Held inside a function, so the map exists on first use even when a factory is installed during
// static initialisation.
std::map<int, DesignerFactory>& Factories()
{
    static std::map<int, DesignerFactory> f;
    return f;
}
std::function<Designer*(int)>& Table()
{
    static std::function<Designer*(int)> t;
    return t;
}
// The numbers of gear designers: the project (0) and the plates (6) are not.
bool IsGearDesigner(int n)
{
    return n >= 1 && n <= 7 && n != 6;
}
}  // namespace

void SetDesignerFactory(int number, DesignerFactory factory)
{
    // An empty factory removes the entry, so a lookup afterwards returns an empty function.
    if (factory)
        Factories()[number] = std::move(factory);
    else
        Factories().erase(number);
}

DesignerFactory GetDesignerFactory(int number)
{
    auto it = Factories().find(number);
    return it == Factories().end() ? DesignerFactory() : it->second;
}

Designer* DesignerOf(int number)
{
    return Table() ? Table()(number) : nullptr;
}

namespace {
CProjectBar* g_ribbon = nullptr;
}  // namespace

void SetRibbon(CProjectBar* ribbon)
{
    g_ribbon = ribbon;
}

CProjectBar* Ribbon()
{
    return g_ribbon;
}

int RibbonDesigner()
{
    return g_ribbon ? g_ribbon->GetActiveDesigner() : -1;
}

void SetDesignerTable(std::function<Designer*(int)> table)
{
    Table() = std::move(table);
}

namespace {
Designer* GearDesigner(int n)
{
    // Filters before the table is asked: -1 (no ribbon), 0 and 6 give null, and the commands below
    // then do nothing.
    return IsGearDesigner(n) ? DesignerOf(n) : nullptr;
}
}  // namespace
}  // namespace tessarina

void RegenerateDesigner(int ribbonDesigner)
{
    if (auto* d = tessarina::GearDesigner(ribbonDesigner)) d->Generate();
}

void AddGearOfDesigner(int ribbonDesigner)
{
    if (auto* d = tessarina::GearDesigner(ribbonDesigner)) d->AddGearToProject();
}

void AddPinionOfDesigner(int ribbonDesigner)
{
    // The escapement designer makes no pinion.
    if (ribbonDesigner == 5) return;
    if (auto* d = tessarina::GearDesigner(ribbonDesigner)) d->AddPinionToProject();
}

void NudgeActiveDesigner(int direction)
{
    // Designer 4 is a gear designer but takes no nudges.
    if (g_activeDesigner == 4) return;
    if (auto* d = tessarina::GearDesigner(g_activeDesigner)) d->NudgeRotation(direction);
}

bool g_hoverMode = true;

namespace tessarina {
ProtocolHooks& Hooks()
{
    static ProtocolHooks hooks;
    return hooks;
}
}  // namespace tessarina

namespace {
template <typename R>
R Ask(const std::function<R()>& f, R otherwise)
{
    return f ? f() : otherwise;
}
void Run(const std::function<void()>& f)
{
    if (f) f();
}
bool g_animating = false;
}  // namespace

void AnimateActiveDesigner()
{
    using tessarina::Hooks;
    // Without a ribbon or slider, or with the slider at 0, the speed falls back to 1, so the step
    // is never zero.
    int v = 1;
    if (CProjectBar* bar = tessarina::Ribbon())
        if (bar->m_pSpeedSlider && bar->m_pSpeedSlider->GetPos() != 0)
            v = bar->m_pSpeedSlider->GetPos();
    // v turns per minute at ten ticks a second.
    const double step = v * 2 * 3.1415926538 / 60 / 10;
    // Turns the step back into turns per minute. For v = 30 the step is 30 * 2 * pi / 600, about
    // 0.314 radians, and this gives 30 again. It stands before the re-entry test, so a nested tick
    // still updates the speed.
    g_Mechanism.m_masterRpm = step / 6.2831853076 * 10 * 60;
    // A designer's tick may pump messages while it draws.
    if (g_animating) return;
    g_animating = true;
    const int mode = Ask<int>(Hooks().designerMode, 0);
    if (mode == 1) {
        const int tab = Ask<int>(Hooks().activeTab, -1);
        // A tab number outside this list, such as -1, 0 or 6, animates nothing.
        for (int n : {5, 7, 1, 2, 3, 4})
            if (n == tab) {
                if (auto* d = tessarina::DesignerOf(n)) d->AnimateStep();
                break;
            }
    } else if (mode == 0) {
        CTessarinaDoc* doc = CTessarinaDoc::Current();
        // Without a document, or with the simulation stopped, the mechanism is still drawn but not
        // moved.
        if (doc && doc->m_simulating) {
            if (Hooks().stepMechanism) Hooks().stepMechanism(step);
        } else {
            Run(Hooks().drawMechanism);
        }
    }
    g_animating = false;
}

// Offers the click to its possible users in a fixed order, and the first stage that claims it
// returns: a pending partner pick, a running placement, pick mode 3, then plain selection.
// Designers 2 and 7 see every point first, whatever happens to it later.
void OnPointPicked(const GLPoint& point)
{
    using tessarina::Hooks;
    if (auto* pin = tessarina::DesignerOf(2)) pin->TakePickedPoint(point);
    if (auto* general = tessarina::DesignerOf(7)) general->TakePickedPoint(point);
    if (tessarina::GetServices().IsAwaitingPick()) {
        // A refused target leaves the pick pending, so the user can click another part.
        if (!Ask<bool>(Hooks().checkMeshRules, false)) return;
        // The partner is taken from the selection, so this must come before ClearSelection.
        g_Mechanism.m_partnerPart = g_Mechanism.m_selectedPart;
        if (Hooks().setAwaitingPick) Hooks().setAwaitingPick(false);
        g_Mechanism.ClearSelection();
        Run(Hooks().refreshTreeSelection);
        return;
    }
    if (g_Mechanism.m_mode >= 1 && g_Mechanism.m_mode <= 4) {
        Run(Hooks().completePlacement);
        Run(Hooks().redrawAllViews);
        return;
    }
    if (Ask<int>(Hooks().pickMode, 0) == 3) {
        if (auto* pitch = tessarina::DesignerOf(4))
            pitch->OnViewPoint(Ask<GLPoint>(Hooks().mouseWorld, GLPoint()));
        return;
    }
    // With hover mode off, a click outside placement clears the selection instead of picking.
    if (!g_hoverMode) {
        g_Mechanism.ClearSelection();
        Run(Hooks().refreshTreeSelection);
        return;
    }
    // The end of a view rotation must not count as a click on a part.
    if (Ask<bool>(Hooks().arcballDragging, false)) return;
    GLPoint farPoint, nearPoint;
    if (!tessarina::GetServices().GetPickRay(farPoint, nearPoint)) return;
    bool onShaft = false;
    g_Mechanism.PickPart(onShaft, farPoint, nearPoint);
}
