/*
 * Carries out selection and deletion on the engine's part and shaft lists. RemovePartAt takes out
 * a single part and keeps the drawn-part pointer and the engine's indices in step, while shafts
 * are deleted in place. DeleteTrain marks the train first, then removes the marked parts,
 * reattaches the survivors and drops idle shafts; the tree, extents and views are refreshed once
 * the lists are final.
 */
#include "older/engine/TrainEdits.h"

#include <cstdlib>

#include "older/engine/Placement.h"
#include "older/engine/Services.h"

namespace {

// The number after the "-" of a shaft's name; -1 when there is none.
int ShaftNumberOf(const CString& text)
{
    const int dash = text.Find('-');
    if (dash < 0) return -1;
    // "Shaft -3" gives 3; a dash with no digits after it gives 0, not -1.
    return std::atoi(text.Mid(dash + 1).GetString());
}

void RemovePartAt(MechanismEngine& engine, int index)
{
    GearSolid* part = engine.m_parts[index];
    // Read before the delete, since PartRemoved needs the flag after the part is gone. A null
    // entry counts as not placing.
    const bool placing = part && part->m_placing;
    if (engine.m_drawnPart == part) engine.m_drawnPart = nullptr;
    delete part;
    engine.m_parts.RemoveAt(index);
    engine.PartRemoved(index, placing);
}

}  // namespace

void SelectByTreeText(MechanismEngine& engine, const CString& text, bool clearFirst)
{
    if (clearFirst) engine.ClearSelection();
    if (text.Find("Shaft") >= 0) {
        const int number = ShaftNumberOf(text);
        for (int i = 0; i < engine.m_parts.GetSize(); ++i) {
            GearSolid* p = engine.m_parts[i];
            if (!p || p->m_placing || p->m_profile.m_shaftNumber != number) continue;
            // Any non-zero state, including 2 from a selection by name, drops to 0. With several
            // parts on the shaft, the last one switched on stays in m_selectedPart.
            p->m_selectState = p->m_selectState ? 0 : 1;
            if (p->m_selectState) {
                engine.m_selectedPart = i;
                engine.m_shaftHit = true;
            }
        }
        return;
    }
    const int i = FindSolidByName(text, engine.m_parts);
    if (i < 0) return;
    GearSolid* p = engine.m_parts[i];
    p->m_selectState = p->m_selectState ? 0 : 2;
    if (p->m_selectState) {
        engine.m_selectedPart = i;
        engine.m_shaftHit = false;
    }
}

bool DeleteTrain(MechanismEngine& engine, const CString& name)
{
    if (FindSolidByName(name, engine.m_parts) < 0) return false;
    for (GearSolid* p : engine.m_parts)
        if (p) p->m_marked = p->m_name == name;
    // Followers name their master: mark until no new part joins.
    for (bool grew = true; grew;) {
        // With C driven by B, B by A and the list in the order C, B, A, the first pass marks B,
        // the second C, and the third ends the loop. Marked parts are skipped, so a ring of
        // masters ends too.
        grew = false;
        for (GearSolid* p : engine.m_parts) {
            if (!p || p->m_marked) continue;
            for (GearSolid* m : engine.m_parts)
                if (m && m->m_marked && m->m_name == p->m_masterName) {
                    p->m_marked = grew = true;
                    break;
                }
        }
    }
    tessarina::Services& services = tessarina::GetServices();
    services.SetModified();
    // Backwards, so a removal does not shift entries still to be visited; null entries go as well.
    for (int i = engine.m_parts.GetSize() - 1; i >= 0; --i)
        if (!engine.m_parts[i] || engine.m_parts[i]->m_marked) RemovePartAt(engine, i);
    for (GearSolid* p : engine.m_parts)
        if (p && FindShaftByNumber(engine, p->m_profile.m_shaftNumber)) AttachToShaft(*p, engine);
    for (int s = engine.m_shafts.GetSize() - 1; s >= 0; --s) {
        GearSolid* shaft = engine.m_shafts[s];
        const int kind = shaft->m_profile.m_escapementKind;
        // These two kinds stay even when no part uses the shaft.
        if (kind == 1 || kind == 2) continue;
        bool used = false;
        for (GearSolid* p : engine.m_parts)
            used = used || (p && p->m_profile.m_shaftNumber == shaft->m_profile.m_shaftNumber);
        if (used) continue;
        if (engine.m_drawnPart == shaft) engine.m_drawnPart = nullptr;
        delete shaft;
        engine.m_shafts.RemoveAt(s);
    }
    services.RefillTree();
    UpdateMechanismExtents(engine);
    services.UpdateAllViews();
    return true;
}

void DeleteAllMechanisms(MechanismEngine& engine)
{
    engine.DeleteParts();
    while (!engine.m_parts.IsEmpty()) RemovePartAt(engine, engine.m_parts.GetSize() - 1);
    for (GearSolid* shaft : engine.m_shafts) {
        if (engine.m_drawnPart == shaft) engine.m_drawnPart = nullptr;
        delete shaft;
    }
    engine.m_shafts.RemoveAll();
    engine.EndPlacement();
    engine.m_selectedPart = -1;
    engine.m_driverPart = -1;
    g_nextShaftNumber = 1;
    tessarina::GetServices().RefillTree();
}
