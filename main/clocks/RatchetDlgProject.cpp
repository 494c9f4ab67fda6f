// The ratchet module's hand-over: the Geneva driver with its disc and pin, the
// Geneva cross, and the gravity ratchet with its pawl, into an empty project
// as the driving object or to the database's placement.
#include "main/clocks/RatchetDlg.h"
#include "main/gears/DecorateFields.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"

namespace {

// Hands the dialog's two working records to the project as finished solids. A button handler runs
// SaveSettings, checks the database and the outlines, and picks the Geneva or gravity path by
// m_Kind. That path extrudes the records and either makes the part the driving object of an empty
// project or starts its placement. From then on the project holds the record, so the dialog's
// pointer is replaced by a new object, not deleted. AfterAdd comes last, because its regeneration
// must fill the new records and not the ones just handed over.
void CopyMotion(const C3DObject* from, C3DObject* to, int count)
{
    for (int k = 0; k < count; ++k) to->m_MotionParams[k] = from->m_MotionParams[k];
}

}  // namespace

bool CRatchetDlg::HasGeometry() const
{
    // Both outlines are tested even when one part is to be added, since a failed rebuild empties
    // the two together.
    if (!m_pWheel->m_Outline.IsEmpty() && !m_pPinion->m_Outline.IsEmpty()) return true;
    ShowViewMessage(tessarin::kNoRatchetGeometry, 0);
    return false;
}

void CRatchetDlg::OnAddWheel()
{
    SaveSettings();
    C3DDatabase* db = tessarin::Host().Database();
    if (!db || !HasGeometry()) return;
    if (m_Kind == 0)
        AddGenevaDriver(db);
    else
        AddGravityParts(db, true);
}

void CRatchetDlg::OnAddPinion()
{
    SaveSettings();
    m_pWheel->m_Metric = g_bMetric;
    m_pPinion->m_Metric = g_bMetric;
    C3DDatabase* db = tessarin::Host().Database();
    if (!db || !HasGeometry()) return;
    if (m_Kind == 0)
        AddGenevaCross(db);
    else
        AddGravityParts(db, false);
}

void CRatchetDlg::AddAsDriver(C3DDatabase* db, C3DObject* wheel)
{
    // The wheel's index is read as the last one straight after the add, so nothing may be added in
    // between. Bounds and tree are left to the callers: the Geneva path first copies the new shaft
    // id to its disc.
    db->AddObject(wheel);
    db->m_pSelected = wheel;
    db->m_SelectedIndex = db->m_Objects.GetSize() - 1;
    db->CreateShaftFor(wheel);
}

void CRatchetDlg::AddGenevaDriver(C3DDatabase* db)
{
    tessarin::Host().SaveUndoSnapshot();
    // Taken before the disc and pin are added, after which the project no longer holds only
    // plates.
    const bool empty = db->OnlyPlates();
    const double T = m_Thickness;
    C3DObject* driver = m_pWheel;
    driver->m_Metric = g_bMetric;
    driver->m_Name = "GenevaDriver";
    driver->m_Position = GLPoint();
    // The pin circle travels on its own part; the driver keeps the locking disc.
    CArray<GLPoint>& scratch = m_Geometry.m_Scratch;
    CArray<GLPoint>* pinCircle = driver->m_Contours.GetPolyline(0);
    scratch.Copy(*pinCircle);
    pinCircle->RemoveAll();
    driver->m_Thickness = T;
    m_MeshBuilder.BuildExtrusion(driver, false);

    auto* disc = new C3DObject;
    disc->m_Contours.GetPolyline(0)->Copy(scratch);
    scratch.RemoveAll();
    disc->m_Outline2.Copy(driver->m_Outline2);
    // m_MotionParams[3] is the pin circle's radius. With a 75 pin circle and a 5 pin, r = 10 +
    // 37.5 = 47.5, which leaves 7.5 of disc outside the pin's outer edge at 40.
    const double r = 2.0 * m_ActuatorDiameter + driver->m_MotionParams[3];
    m_Geometry.m_Pair.AddArcPoints(GLPoint(), GLPoint(r, 0.0, 0.0, 0.0), GLPoint(r, 0.0, 0.0, 0.0),
                                   disc, true);
    disc->m_Name = "DriverDisk";
    disc->m_Type = 16;
    disc->m_Position = driver->m_Position;
    // Read as mid-thickness positions, the three parts stack without a gap. For T = 5 the driver
    // spans -2.5 to 2.5, the disc (centre -3.75, thickness 2.5) -5 to -2.5, and the pin (centre
    // -1.25, thickness 7.5) runs through both.
    disc->m_Position.z -= 0.5 * T + 0.25 * T;
    disc->m_Thickness = 0.5 * T;
    tessarin::SetObjectDecoration(*disc, tessarin::ObjectDecoration(*driver));
    // The copied decoration brings the driver's spoke count of 0 with it, so this has to follow
    // the copy.
    tessarin::decofields::SpokeCount(*disc) = 1;
    disc->m_SubType = 1;
    m_MeshBuilder.BuildExtrusion(disc, false);
    CopyMotion(driver, disc, 4);
    db->AddObject(disc);
    db->m_Group.Add(disc);

    auto* pin = new C3DObject;
    pin->m_Name = "DriverPin";
    pin->m_Type = 16;
    pin->m_Position = driver->m_Position;
    pin->m_Position.z -= 0.25 * T;
    pin->m_Thickness = 1.5 * T;
    tessarin::SetObjectDecoration(*pin, tessarin::ObjectDecoration(*driver));
    tessarin::decofields::SpokeCount(*pin) = 0;
    pin->m_SubType = 1;
    // The circle has been emptied from the driver and the scratch array by now; the disc's contour
    // 0 holds the copy that is left.
    pin->m_Outline.Copy(*disc->m_Contours.GetPolyline(0));
    m_MeshBuilder.BuildExtrusion(pin, false);
    db->AddObject(pin);
    db->m_Group.Add(pin);

    driver->m_Slaves.Add(disc->m_Name, 3, -1);
    driver->m_Slaves.Add(pin->m_Name, 3, -1);
    if (empty) {
        AddAsDriver(db, driver);
        disc->m_ShaftId = driver->m_ShaftId;
        db->UpdateObjectBounds(driver);
        tessarin::DbServices().FillTree(0);
        // The group is emptied on this path only. When placement starts instead, it still holds
        // the disc and the pin.
        db->m_Group.RemoveAll();
    } else {
        db->StartPlaceObject(driver);
    }
    m_pWheel = new C3DObject;
    AfterAdd();
}

void CRatchetDlg::AddGenevaCross(C3DDatabase* db)
{
    if (db->OnlyPlates()) {
        ShowViewMessage("Project must contain a Wheel for this Pinion!", 0);
        return;
    }
    tessarin::Host().SaveUndoSnapshot();
    C3DObject* cross = m_pPinion;
    cross->m_Metric = g_bMetric;
    cross->m_Name = "GenevaCross";
    cross->m_Position = GLPoint();
    cross->m_Thickness = m_Thickness;
    m_MeshBuilder.BuildExtrusion(cross, false);
    db->StartPlaceObject(cross);
    // The wheel record stays in the dialog here, so it is still there to copy from.
    CopyMotion(m_pWheel, cross, 4);
    m_pPinion = new C3DObject;
    AfterAdd();
}

void CRatchetDlg::AddGravityParts(C3DDatabase* db, bool wheelButton)
{
    // Both gravity parts leave the dialog whichever button is pressed. The flag decides whether
    // the pawl is recorded as the wheel's slave or the two are placed with no slaves.
    C3DObject* wheel = m_pWheel;
    C3DObject* pawl = m_pPinion;
    if (!wheelButton && db->OnlyPlates()) {
        ShowViewMessage("Pawls cannot be used as masters.", 0);
        return;
    }
    tessarin::Host().SaveUndoSnapshot();
    // Set only once the pawl goes ahead: a refused pawl leaves the records as
    // they were, so the wheel button does not hand over a wheel marked as a pawl.
    if (!wheelButton) wheel->m_PlaceFlag = pawl->m_PlaceFlag = 1;
    // Read before the pawl is added. The pawl button has already returned on an empty project, so
    // it cannot reach the driver path.
    const bool empty = wheelButton && db->OnlyPlates();
    wheel->m_Metric = g_bMetric;
    wheel->m_Name = "GravRatchet";
    wheel->m_Position = GLPoint();
    if (wheelButton) m_Geometry.m_Scratch.RemoveAll();
    wheel->m_Thickness = m_Thickness;
    m_MeshBuilder.BuildExtrusion(wheel, false);
    pawl->m_Name = "GravPawl";
    m_MeshBuilder.BuildExtrusion(pawl, false);
    db->AddObject(pawl);
    db->m_Group.Add(pawl);
    if (wheelButton) {
        wheel->m_Slaves.Add(pawl->m_Name, 0, -1);
        if (empty) {
            AddAsDriver(db, wheel);
            db->UpdateObjectBounds(wheel);
            tessarin::DbServices().FillTree(0);
            db->m_Group.RemoveAll();
        } else {
            db->StartPlaceObject(wheel);
        }
    } else {
        wheel->m_Slaves.RemoveAll();
        pawl->m_Slaves.RemoveAll();
        db->StartPlaceObject(wheel);
    }
    m_pWheel = new C3DObject;
    m_pPinion = new C3DObject;
    AfterAdd();
}

void CRatchetDlg::AfterAdd()
{
    Regenerate();
    auto& host = tessarin::Host();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}
