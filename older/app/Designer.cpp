#include "older/app/Designer.h"

#include <map>

#include "older/app/ProjectBar.h"

int g_activeDesigner = 0;
bool g_platesMode = false;

namespace tessarina {
namespace {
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
    if (g_activeDesigner == 4) return;
    if (auto* d = tessarina::GearDesigner(g_activeDesigner)) d->NudgeRotation(direction);
}
