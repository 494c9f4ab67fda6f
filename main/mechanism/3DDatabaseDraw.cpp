// The frame of the mechanism: objects sorted by their distance from the pick
// ray, farthest first and plates last; the opaque ones with depth writes, then
// the transparent and hidden ones without.
#include <vector>

#include "platform/gl/Glew.h"

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/Simulation.h"

void C3DDatabase::DrawObjects()
{
    const tessarin::ViewState& view = tessarin::View();
    if (view.mode == 1) PlacementStep();

    const int n = m_Objects.GetSize();
    std::vector<DrawKey> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const C3DObject* o = m_Objects[i];
        keys[i].index = i;
        keys[i].key = o->m_Type == 11
                          ? -999999.0
                          : Cross(o->m_Position - view.pickRayFar, view.pickRayDir).Length();
    }
    SortDrawKeys(n, keys.data());

    auto companion = [&](const C3DObject* o) {
        if (view.mode != 1) return false;
        for (const C3DObject* g : m_Group)
            if (g == o) return true;
        return false;
    };
    auto firstPass = [](const C3DObject* o) { return !o->m_Hidden && o->m_Transparency < 0.5f; };

    glDepthMask(GL_TRUE);
    for (const DrawKey& k : keys) {
        C3DObject* o = m_Objects[k.index];
        if (firstPass(o) && !companion(o)) o->Draw(false);
    }
    glDepthMask(GL_FALSE);
    for (const DrawKey& k : keys) {
        C3DObject* o = m_Objects[k.index];
        if (!firstPass(o) && !companion(o)) o->Draw(false);
    }
    glDepthMask(GL_TRUE);

    if (view.mode == 2)
        TrackPlacement(false);
    else if (view.mode == 6)
        TrackMove();
}
