#pragma once
// The window side as placement sees it: a mouse ray to aim, the awaited
// pick, the view's turns, the tree that may refuse a part, and a scripted
// creation dialog.
#include <functional>
#include <string>

#include "older/engine/Placement.h"
#include "older/engine/tests/RecordingServices.h"

struct PlacementServices : RecordingServices {
    bool GetPickRay(GLPoint& f, GLPoint& n) override
    {
        f = farPoint;
        n = nearPoint;
        return true;
    }
    bool IsAwaitingPick() override { return awaiting; }
    void SetAwaitingPick(bool a) override { awaiting = a; }
    void LookAlongAxis(const GLPoint&, bool fromSide) override
    {
        calls.push_back(fromSide ? "look side" : "look along");
    }
    void ResetViewOrientation() override { calls.push_back("reset view"); }
    void SetMechanismExtents(const GLPoint& lo, const GLPoint& hi, bool refit) override
    {
        boxMin = lo;
        boxMax = hi;
        refitted = refit;
    }
    bool AddTreePart(GearSolid& part) override
    {
        calls.push_back(std::string("tree ") + part.m_name.GetString());
        if (treeRefusals > 0) {
            --treeRefusals;
            return false;
        }
        return true;
    }
    void StepMechanism(double) override { calls.push_back("step"); }
    bool RunCreateDialog(CreateRequest& r) override
    {
        request = r;
        if (!answer) return false;
        answer(r);
        return true;
    }
    InvoluteChoices GetInvoluteChoices() override { return choices; }
    bool IsDraggingPlates() override { return dragging; }
    bool IsMetric() override { return true; }
    void RefreshPlateControls() override { calls.push_back("plate controls"); }

    // Aims the mouse straight down the z axis at (x, y).
    void Aim(double x, double y)
    {
        farPoint = GLPoint(x, y, -100);
        nearPoint = GLPoint(x, y, 100);
    }
    bool Said(const std::string& line) const
    {
        for (const std::string& c : calls)
            if (c == line) return true;
        return false;
    }

    GLPoint farPoint{0, 0, -100}, nearPoint{0, 0, 100};
    bool awaiting = false;
    bool dragging = false;
    int treeRefusals = 0;
    GLPoint boxMin, boxMax;
    bool refitted = false;
    CreateRequest request;
    std::function<void(CreateRequest&)> answer;
    InvoluteChoices choices;
};

// A toothed part of a kind with its module and pitch diameter.
inline GearSolid* NewGear(int kind, double module = 1.0, double pitchDiameter = 20.0,
                          double thickness = 4.0)
{
    auto* g = new GearSolid;
    g->m_kind = kind;
    g->m_profile.m_module = module;
    g->m_profile.m_pitchDiameter = pitchDiameter;
    g->m_profile.m_outsideRadius = pitchDiameter / 2 + module;
    g->m_profile.m_rootDiameter = pitchDiameter - 2.5 * module;
    g->m_profile.m_thickness = thickness;
    g->m_shaftDiameter = 3.0;
    return g;
}
