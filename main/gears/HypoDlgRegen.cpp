// Regeneration of the hypocycloid module: the controls into both working
// gears, cage and spur built, decorated and pierced for the pins; the
// per-frame preview, taking teeth off by clicking, and the hand-over.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/HypoDlg.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"
#include "main/mechanism/Simulation.h"
#include "main/view/CrashFilter.h"

namespace gf = tessarin::gearfields;
namespace df = tessarin::decofields;

namespace {

constexpr double kPi = 3.1415926538;
constexpr double kTwoPi = 6.2831853076;
constexpr double kBacklash[5] = {1.0, 1.01, 1.02, 1.05, 1.1};
// Contours from this index on are kept for the pin holes of a cage with many windows.
constexpr int kPinContourLimit = 249;

}  // namespace

void CHypoDlg::Regenerate()
{
    if (!m_pSpur || !m_pCage) return;
    if (!Exchange(true)) return;
    auto& host = tessarin::Host();
    C3DObject* spur = m_pSpur;
    C3DObject* cage = m_pCage;

    if (m_Thickness <= 0) m_Thickness = 0.01;
    // Without a module there are no pitch circles and the spur's flank never
    // ends: the module of the last regeneration stays.
    if (!(m_Module > 0) || !std::isfinite(m_Module)) {
        m_Module = gf::Module(cage) > 0 ? gf::Module(cage) : 5.0;
        m_DP = 25.4 / m_Module;
    }
    // Pins of no size give the spur's flanks no envelope (NaN points): the
    // pin of the last regeneration stays.
    if (!(m_PinDiameter > 0) || !std::isfinite(m_PinDiameter)) {
        const double last = cage->m_PinDiameter;
        m_PinDiameter = last > 0 && std::isfinite(last) ? last : (g_bMetric ? 5.0 : 0.25);
    }
    // Fewer than three teeth give a spur whose flanks never reach the tip, and
    // the cage builds three pins anyway.
    m_SpurTeeth = std::max(m_SpurTeeth, 3.0);
    m_CageTeeth = std::max(m_CageTeeth, 3.0);
    if (m_SpurTeeth >= m_CageTeeth) m_CageRing = 0;
    if (m_CageTeeth >= m_SpurTeeth) m_SpurRing = 0;
    if (m_CageRing || m_SpurRing) {
        ShowViewMessage("No Rhythmics in Planetaries", 0);
        // A mask left from rhythmic mode would cut the ring back to an old clearance.
        spur->m_ToothMask = 0;
        m_Rhythmic = 0;
    }
    Exchange(false);

    spur->m_Phase = 0.0;
    cage->m_Phase = m_Rhythmic ? kPi : 0.0;
    if (m_BacklashChoice >= 0 && m_BacklashChoice < 5) m_Backlash = kBacklash[m_BacklashChoice];

    const double u = g_bMetric ? 1.0 : 25.4;
    m_PinRadius = m_PinDiameter / 2.0;
    gf::Teeth(spur) = m_SpurTeeth;
    gf::Teeth(cage) = m_CageTeeth;
    gf::Module(spur) = m_Module;
    gf::DiametralPitch(spur) = m_DP;
    gf::Planetary(spur) = m_SpurRing ? 1 : 0;
    gf::Planetary(cage) = m_CageRing ? 1 : 0;
    gf::PitchRadius(spur) = m_Module * m_SpurTeeth * 0.5 / u;
    gf::ReferencePitchRadius(spur) = gf::PitchRadius(spur);

    BuildCage(GLPoint(m_Module, m_CageTeeth, 20.0, m_PinDiameter));
    cage->m_MotionParams[0] = 0.0;

    // Only the spur's gaps widen: the pins keep their size.
    const double pin = cage->m_PinDiameter;
    cage->m_PinDiameter = pin * m_Backlash;
    m_PinRadius = cage->m_PinDiameter / 2.0;
    const int ringBefore = m_SpurRing;
    GenerateSpurTeeth();
    cage->m_PinDiameter = pin;
    m_PinRadius = pin / 2.0;
    // A ring spur that could not fit was rebuilt as an external one already.
    if (ringBefore && !m_SpurRing) return;

    gf::RootRadius(spur) = gf::PitchRadius(spur) - m_PinRadius;
    gf::RootRadius(cage) = gf::PitchRadius(cage) - m_PinRadius;
    spur->m_PinDiameter = m_PinDiameter;

    const double rc = gf::PitchRadius(cage);
    const double rs = gf::PitchRadius(spur);
    const bool ring = m_CageRing || m_SpurRing;
    cage->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    spur->m_Position = GLPoint(ring ? rc - rs : rc + rs, 0.0, 0.0, 0.0);

    const double a = m_SpurRing ? rs : gf::TipRadius(cage);
    double b = m_CageRing ? rc : gf::TipRadius(spur);
    if (!ring) b = 2.0 * rs + rc;
    const double h = std::max(rc, rs);
    m_BoxMin = GLPoint(-a, -h, a, 0.0);
    m_BoxMax = GLPoint(b, h, b, 0.0);
    host.SetModuleBox(m_BoxMin, m_BoxMax);

    const tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    tessarin::SetObjectDecoration(*spur, deco);
    tessarin::SetObjectDecoration(*cage, deco);
    if (m_SpurRing) df::SetSpokeEnable(*spur, false);
    if (m_CageRing) {
        gf::Planetary(cage) = 1;
        df::SetSpokeEnable(*cage, false);
        df::SpokeCount(*cage) = 0;
    }
    for (C3DObject* g : {spur, cage})
        if (!df::SpokeEnable(*g)) df::SpokeCount(*g) = 0;
    m_Decorate.DecorateObject(spur);
    m_Decorate.DecorateObject(cage);
    gf::Planetary(cage) = m_CageRing ? 1 : 0;

    // The pin holes follow the decoration's windows; the extrusion cuts every
    // contour up to the first empty one when spokes are on.
    CPolylineList& contours = cage->m_Contours;
    int k = 0;
    while (k < contours.GetSize() && contours.GetPolyline(k)->GetSize() > 0) ++k;
    const int pins = std::min(static_cast<int>(m_CageTeeth), cage->m_ExtraPoints.GetSize());
    if (k >= kPinContourLimit && kPinContourLimit - m_CageTeeth >= 0)
        k = static_cast<int>(kPinContourLimit - m_CageTeeth);
    for (int i = 0; i < pins; ++i) {
        CArray<GLPoint>* hole = contours.GetPolyline(k + i);
        hole->RemoveAll();
        const GLPoint& c = cage->m_ExtraPoints[i];
        const double r = cage->m_PinDiameter / 2.0;
        for (int j = 0; j * 0.01 < kTwoPi; ++j)
            hole->Add(
                GLPoint(c.x + r * std::cos(j * 0.01), c.y + r * std::sin(j * 0.01), 0.0, 0.0));
    }
    df::SpokeCount(*cage) = k + pins;
    df::SetSpokeEnable(*cage, true);

    if (C3DDatabase* db = host.Database()) {
        if (m_Rhythmic)
            db->DriveSlave(spur, cage);
        else
            db->DriveSlave(cage, spur);
    }
    host.Redraw(false);
}

void CHypoDlg::DrawPreview()
{
    g_TraceCode = 3916;
    if (!m_pSpur || !m_pCage) return;
    auto& host = tessarin::Host();
    if (host.SimulationRunning()) {
        const double step = g_SimReverse ? -g_SimStep : g_SimStep;
        C3DDatabase* db = host.Database();
        if (m_Rhythmic) {
            m_pSpur->m_SubType = 1;
            m_pSpur->m_Angle += step;
            if (db) db->DriveSlave(m_pSpur, m_pCage);
        } else {
            m_pCage->m_Angle += step;
            if (db) db->DriveSlave(m_pCage, m_pSpur);
        }
    }
    // Each gear's placement applies on its own, not on top of the other's turn.
    for (C3DObject* g : {m_pCage, m_pSpur}) {
        glPushMatrix();
        g->DrawOutline();
        glPopMatrix();
    }
    host.SetModuleBox(m_BoxMin, m_BoxMax);
}

void CHypoDlg::OnViewLButtonDown(GLPoint p)
{
    if (!m_Rhythmic || !m_pSpur) return;
    tessarin::Host().Redraw(false);
    C3DObject* spur = m_pSpur;
    double a = std::atan2(p.y, p.x - spur->m_Position.x) - spur->m_Angle;
    a = std::fmod(a, kTwoPi);
    if (a < 0) a += kTwoPi;
    const double theta = spur->m_ToothAngle;
    int i = 0;
    while (i < gf::Teeth(spur) && !(i * theta < a && a < (i + 1) * theta)) ++i;
    spur->m_ToothMask ^= 1u << (i % 32);
    Regenerate();
}

void CHypoDlg::HandOver(C3DObject*& gear, int type, const char* name)
{
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db || !gear) return;
    C3DObject* g = gear;
    gf::FaceWidth(g) = m_Thickness;
    const bool spur = type == 1;
    if (spur && m_Rhythmic) g->m_SubType = 1;
    // The ring's toothed contour is the hole of the ring.
    if (spur && m_SpurRing) {
        df::SpokeCount(*g) = 1;
        df::SetSpokeEnable(*g, true);
    }
    m_MeshBuilder.BuildExtrusion(g, false);
    g->m_Name = name;
    if (spur) g->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    db->StartPlaceObject(g);

    auto* fresh = new C3DObject;
    // The same partial spur can be added again.
    if (spur) {
        fresh->m_ToothMask = g->m_ToothMask;
        fresh->m_SubType = g->m_SubType;
    }
    gear = fresh;
    host.DefaultView();
    fresh->m_Type = type;
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CHypoDlg::OnAddPinion()
{
    HandOver(m_pSpur, 1, "CageSpur");
}

void CHypoDlg::OnAddWheel()
{
    HandOver(m_pCage, 3, "Cage");
}
