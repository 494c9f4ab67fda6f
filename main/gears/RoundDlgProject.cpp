// What leaves the circular gear module: single gears for the user to place, the
// kept pairs of a gear train, and the calculator and library round trips.
#include <algorithm>

#include "main/app/Library.h"
#include "main/gears/CaclDlg.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/RoundDlg.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/ModuleHost.h"
#include "main/traincalc/TrainCalc.h"

using namespace tessarin::gearfields;

namespace {

// The train calculator's "Add to Project": every pair of the train regenerated
// and kept in the open designer, which builds the train once the calculator closes.
bool AddTrainToDesigner(const tessarin::GearTrainResult& train, int pairMode)
{
    CRoundDlg* d = g_pRoundDlg;
    if (!d || !d->IsWindow() || !d->m_pWheel || !d->m_pPinion) return false;
    d->UpdateData(TRUE);
    if (d->m_GearType > 3) d->m_GearType = 0;
    d->CheckDlgButton(1072, 0);
    const double ownWheel = d->m_WheelTeeth;
    const double ownPinion = d->m_PinionTeeth;
    const int pairs = std::clamp(pairMode, 0, 2) + 1;
    for (int i = 0; i < pairs; ++i) {
        d->m_WheelTeeth = train.A[i];
        d->m_PinionTeeth = train.B[i];
        d->UpdateData(FALSE);
        d->Regenerate();
        if (i == 0) d->ClearKeptPairs();
        d->KeepGearPair();
    }
    d->m_WheelTeeth = ownWheel;
    d->m_PinionTeeth = ownPinion;
    d->UpdateData(FALSE);
    // The preview and the stored counts follow the dialog's own counts again,
    // not the last pair of the train.
    d->Regenerate();
    return true;
}

}  // namespace

void CRoundDlg::NameAndMesh(C3DObject* gear, bool bevelMesh)
{
    switch (GearKind(gear)) {
        case 1:
        case 2:
        case 3:
            gear->m_Name = GearKind(gear) == 1   ? "Helical"
                           : GearKind(gear) == 2 ? "Knuckle"
                                                 : "HerringBone";
            m_MeshBuilder.BuildTwistedExtrusion(gear);
            break;
        case 4:
            gear->m_Name = "Bevel";
            if (bevelMesh)
                m_MeshBuilder.BuildBevelGear(gear);
            else
                m_MeshBuilder.BuildExtrusion(gear, false);
            break;
        default:
            m_MeshBuilder.BuildExtrusion(gear, false);
            break;
    }
}

void CRoundDlg::NameAndMeshPair(C3DObject* wheel, C3DObject* pinion)
{
    // Twisted gears have a mesh of their own; every other kind is a plain
    // extrusion here, and a pair of those is triangulated at once.
    auto plain = [](C3DObject* g) { return GearKind(g) < 1 || GearKind(g) > 3; };
    if (!plain(wheel) || !plain(pinion)) {
        NameAndMesh(wheel, false);
        NameAndMesh(pinion, false);
        return;
    }
    for (C3DObject* g : {wheel, pinion})
        if (GearKind(g) == 4) g->m_Name = "Bevel";
    m_MeshBuilder.BuildExtrusionPair(wheel, pinion, false);
}

void CRoundDlg::AddToProject(C3DObject*& gear)
{
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db || !gear) return;
    host.SaveUndoSnapshot();
    Regenerate();
    gear->m_Name = gear == m_pWheel && Planetary(gear) ? "Planetary" : "Spur";
    gear->m_Position = GLPoint(0.0, 0.0, 0.0, 0.0);
    NameAndMesh(gear, true);
    db->StartPlaceObject(gear);
    gear = new C3DObject;
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CRoundDlg::AddWheelToProject()
{
    AddToProject(m_pWheel);
}

void CRoundDlg::AddPinionToProject()
{
    AddToProject(m_pPinion);
}

void CRoundDlg::KeepGearPair()
{
    m_KeptPairs.Add(m_pWheel);
    m_KeptPairs.Add(m_pPinion);
    m_pWheel = new C3DObject;
    m_pPinion = new C3DObject;
    Regenerate();
}

void CRoundDlg::AddKeptPairsToProject()
{
    auto& host = tessarin::Host();
    C3DDatabase* db = host.Database();
    if (!db) return;
    host.SaveUndoSnapshot();
    const int count = m_KeptPairs.GetSize();
    host.ShowProgress(0, count);
    GLPoint at(0.0, 0.0, 0.0, 0.0);
    for (int i = 0; 2 * i + 1 < count; ++i) {
        C3DObject* wheel = m_KeptPairs[2 * i];
        C3DObject* pinion = m_KeptPairs[2 * i + 1];
        wheel->m_Position = at;
        wheel->m_Name = "Spur";
        wheel->m_Position.z = FaceWidth(wheel) * 1.5 * i;
        pinion->m_Position = wheel->m_Position;
        pinion->m_Position.x += PitchRadius(wheel) + PitchRadius(pinion);
        at = pinion->m_Position;
        pinion->m_Name = "Spur";
        NameAndMeshPair(wheel, pinion);
        host.ShowProgress(i + 1, -1);

        if (i == 0)
            db->StartPlaceObject(wheel);
        else
            db->m_Group.Add(wheel);
        db->m_Group.Add(pinion);
        host.ShowProgress(i + 2, -1);
    }
    db->m_Flag = 1;
    host.ShowProgress(0, -1);
    // The database owns them now.
    m_KeptPairs.RemoveAll();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}

void CRoundDlg::OnAutoTrain()
{
    auto* calc = new CTrainCalc;
    calc->DoModal();
    const bool added = calc->m_bAdded;
    delete calc;
    if (added && m_KeptPairs.GetSize() > 0) AddKeptPairsToProject();
}

void CRoundDlg::OnCalculator()
{
    if (!m_pWheel || !m_pPinion) return;
    auto* calc = new CCaclDlg;
    calc->m_Module = Module(m_pWheel);
    // The distance between the shafts as the pair stands: a planet runs inside its ring.
    calc->m_CentreDistance = Planetary(m_pWheel) ? PitchRadius(m_pWheel) - PitchRadius(m_pPinion)
                                                 : PitchRadius(m_pWheel) + PitchRadius(m_pPinion);
    calc->m_WheelRadius = TipRadius(m_pWheel);
    calc->DoModal();
    const double module = calc->m_Module;
    delete calc;
    if (module == Module(m_pWheel)) return;
    UpdateData(TRUE);
    m_Module = module;
    m_DP = 25.4 / m_Module;
    UpdateData(FALSE);
    ValidateAndApply();
    Regenerate();
}

void CRoundDlg::OnLibrary()
{
    auto* library = new CLibrary;
    library->DoModal();
    delete library;
}

void tessarin::InstallTrainHandOff()
{
    tessarin::SetAddTrainToProject(&AddTrainToDesigner);
}
