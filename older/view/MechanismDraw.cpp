/*
 * Draws one frame of the mechanism and advances its motion. Parts and up to six plates go into one
 * list, sorted by distance from the pick ray, and are then drawn through either the caller's
 * function or the engine. With the caller's function, the lights, the shafts and the final plate
 * pass are left out, so only the order of entries shows. In the placement modes the active part is
 * moved before anything is drawn.
 */
#include "older/view/MechanismDraw.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/engine/Placement.h"
#include "older/engine/Services.h"
#include "older/engine/Simulation.h"
#include "older/view/TessarinaView.h"
#include "older/view/TextureHolder.h"

namespace tessarina {

namespace {
bool g_textureTried = false;
}

void DrawMechanism(MechanismEngine& e, const std::function<void(GearSolid&)>& draw)
{
    // The flag is set before loading, so a failed load is not tried again on every frame.
    if (!g_textureTried && e.m_textureId < 0) {
        g_textureTried = true;
        e.m_textureId = LoadPartTexture();
    }
    std::vector<GearSolid*> entries;
    for (GearSolid* p : e.m_parts)
        if (p) entries.push_back(p);
    const bool rackAlone = !e.m_parts.IsEmpty() && e.m_parts[0] && e.m_parts[0]->m_kind == 12 &&
                           e.m_parts[0]->m_profile.m_subStyle == 3;
    // Such a first part is shown without the other parts and the plates.
    if (rackAlone) {
        entries.assign(1, e.m_parts[0]);
    } else {
        for (int i = 0; i < e.m_plates.GetSize() && i < 6; ++i)
            if (e.m_plates[i]) entries.push_back(e.m_plates[i]);
    }
    GLPoint dir = g_pickRay.farPoint - g_pickRay.nearPoint;
    dir.w = 0;
    if (dir.Length() > 0) dir.Normalize();
    const GLPoint eye = g_pickRay.nearPoint;
    // Perpendicular distance from the ray, since dir has unit length: an eye at the origin looking
    // along -z sees a part at (3, 4, -10) at distance 5. A zero dir makes every distance 0, and
    // the stable sort then keeps the list order.
    const auto away = [&](const GearSolid* p) {
        GLPoint v = eye - p->m_position;
        v.w = 0;
        return Cross(v, dir).Length();
    };
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const GearSolid* a, const GearSolid* b) { return away(a) > away(b); });

    const bool ownDraw = static_cast<bool>(draw);
    const auto drawOne = [&](GearSolid& p) {
        if (ownDraw) {
            draw(p);
        } else if (p.m_kind != 11) {
            e.DrawPart(p);
        }
    };
    if (!ownDraw) SetupMechanismLights();
    if ((e.m_mode == 1 || e.m_mode == 2 || e.m_mode == 4) && !GetServices().IsAwaitingPick()) {
        TrackPlacement(e, e.m_activePart);
        if (e.m_partnerPart >= 0 && e.m_partnerPart < e.m_parts.GetSize() &&
            e.m_parts[e.m_partnerPart])
            drawOne(*e.m_parts[e.m_partnerPart]);
    }
    if (!ownDraw)
        for (GearSolid* shaft : e.m_shafts)
            if (shaft) e.DrawPart(*shaft);
    GearSolid* later = nullptr;
    for (GearSolid* p : entries) {
        // Only the first placing entry is held back; a further one is drawn in its sorted turn.
        if (p->m_placing && !later) {
            later = p;
            continue;
        }
        drawOne(*p);
    }
    if (later) drawOne(*later);
    if (!ownDraw && !rackAlone) e.DrawPlates();
}

double RibbonSwingDegrees()
{
    CProjectBar* bar = Ribbon();
    // Without the ribbon or its edit the swing is 90 degrees; text that is not a number reads as
    // 0.
    if (!bar || !bar->m_pPeriodicAngle) return 90.0;
    return std::atof(bar->m_pPeriodicAngle->GetEditText().GetString());
}

void StepMechanismFrame(double step)
{
    StepMechanism(g_Mechanism, step, RibbonSwingDegrees());
}

}  // namespace tessarina
