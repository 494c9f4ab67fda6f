// The module's regeneration from its controls and its per-frame preview.
#include <GL/gl.h>

#include <cmath>

#include "main/clocks/EscDlg.h"
#include "main/clocks/EscapementFields.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/view/CrashFilter.h"

namespace ef = tessarin::escfields;

// The spins are read straight from their controls, while type, diameter and pallet shaft come from
// members, so UpdateData(TRUE) has to run first for those to be current.
tessarin::EscapementInputs CEscDlg::Inputs() const
{
    tessarin::EscapementInputs in;
    in.type = m_EscType < 0 ? 0 : m_EscType;
    in.teeth = m_TeethSpin.GetPos();
    in.span = m_SpanSpin.GetPos();
    in.diameter = m_Diameter;
    in.drop = m_DropSpin.GetPos();
    in.lock = m_LockSpin.GetPos();
    in.tipRelief = m_TipSpin.GetPos();
    in.forward = m_ForwardSpin.GetPos();
    in.back = m_BackSpin.GetPos();
    in.palletShaft = m_PalletShaft;
    in.chronoPercent = m_ChronoSpin.GetPos();
    in.decoration = tessarin::CurrentDecorationSettings();
    return in;
}

void CEscDlg::Regenerate()
{
    UpdateData(TRUE);
    SaveSettings();
    if (m_EscType < 0) m_EscType = 0;
    m_Geometry.Attach(m_pWheel, m_pPallet, m_pThird);
    m_Geometry.m_In = Inputs();
    auto& host = tessarin::Host();
    // On failure Rebuild has already emptied the three objects, so the info display is detached
    // from them and the view redrawn.
    if (!m_Geometry.Rebuild()) {
        ShowViewMessage(tessarin::kNoEscapementGeometry, 0);
        host.SetInfoObjects(nullptr, nullptr);
        host.Redraw(false);
        return;
    }
    const CArray<GLPoint>& cp = ef::ConstructionPoints(m_pWheel);
    // A type without a generator passes Rebuild with no points, and cp[0] below would not exist.
    if (cp.IsEmpty()) return;
    // The frame reaches up to the pallet's pivot (the chronometer's roller).
    m_pWheel->m_BoundsMax.y = std::hypot(cp[0].x, cp[0].y);
    m_PreviewMin = m_pWheel->m_BoundsMin;
    m_PreviewMax = m_pWheel->m_BoundsMax;
    host.SetModuleBox(m_PreviewMin, m_PreviewMax);
    host.SetInfoObjects(m_pWheel, nullptr);
    host.Redraw(false);
}

void CEscDlg::PreviewStep()
{
    // The geometry works through its own pointers; attaching here ties them to the objects the
    // dialog holds now.
    m_Geometry.Attach(m_pWheel, m_pPallet, m_pThird);
    // The detent unlocks past the lock angle the spin shows now.
    m_Geometry.m_In.lock = m_LockSpin.GetPos();
    // Written as a negation so that a tooth count that is no number is refused along with zero.
    if (ef::ConstructionPoints(m_pWheel).IsEmpty() || !(m_pWheel->m_Teeth > 0)) return;
    m_Geometry.PreviewStep();
}

void CEscDlg::DrawPreview()
{
    g_TraceCode = 917;
    // The motion advances one step per drawn frame while the simulation runs; otherwise the last
    // pose is drawn again.
    if (tessarin::Host().SimulationRunning()) PreviewStep();
    glLineWidth(2.0f);
    for (C3DObject* o : {m_pWheel, m_pPallet, m_pThird}) {
        glPushMatrix();
        o->DrawOutline();
        glPopMatrix();
    }
    glLineWidth(1.0f);
}
