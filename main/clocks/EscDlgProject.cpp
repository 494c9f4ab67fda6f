// "Add to Project": the working objects into a project that holds nothing
// but plates, on their shafts and linked to the wheel, which becomes the
// driving object.
#include <cmath>

#include "main/clocks/EscDlg.h"
#include "main/clocks/EscapeWheelProject.h"
#include "main/clocks/EscapementFields.h"
#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"

namespace ef = tessarin::escfields;

using tessarin::LinkEscapementPart;

// The preview objects themselves go into the database, not copies, and the dialog then gets fresh
// ones. The checks come first, so a refusal leaves the project's objects and the preview as they
// were. The wheel goes in before the other parts because they are linked onto it.
void CEscDlg::OnAddToProject()
{
    auto& host = tessarin::Host();
    host.SaveUndoSnapshot();
    C3DDatabase* db = host.Database();
    if (!db) return;
    if (!db->OnlyPlates()) {
        ShowViewMessage("Project must be empty to place an escapement!", 0);
        return;
    }
    // A design that gave no geometry has nothing to hand over.
    if (m_pWheel->m_Outline.IsEmpty() || ef::ConstructionPoints(m_pWheel).IsEmpty()) {
        ShowViewMessage(tessarin::kNoEscapementGeometry, 0);
        return;
    }
    const double t = m_Thickness;
    C3DObject* wheel = m_pWheel;
    tessarin::AddDrivingEscapeWheel(db, wheel, m_MeshBuilder, t);

    C3DObject* pallet = m_pPallet;
    pallet->m_Type = 16;
    pallet->m_Name = "Esc-Pallet";
    // The chronometer's wheels carry subtype 5 or 6, set in BuildChronometer; the dead-beat wheel
    // has 3 and needs a single pallet on a shaft of its own.
    if (wheel->m_SubType < 5) {
        pallet->m_Thickness = t;
        m_MeshBuilder.BuildExtrusion(pallet, false);
        db->AddObject(pallet);
        pallet->m_ForceShaft = 1;
        db->CreateShaftFor(pallet);
        db->UpdateObjectBounds(pallet);
        pallet->m_SubType = 11;
        LinkEscapementPart(db, wheel, pallet);
    } else {
        AddChronometerParts(db, t);
        // The third object went into the project as the lock, so it needs replacing too; the other
        // branch leaves it with the dialog.
        m_pThird = new C3DObject;
    }
    // Without new objects the Regenerate below would clear and rebuild the very parts the project
    // now holds.
    m_pPallet = new C3DObject;
    m_pWheel = new C3DObject;

    tessarin::DbServices().FillTree(0);
    Regenerate();
    UpdateData(TRUE);
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
    // By now m_pWheel is the fresh preview wheel, so this reads the subtype the regeneration left
    // on it.
    if (m_pWheel->m_SubType < 5) db->StartMoveAll();
}

// Splits roller and detent into six parts, each half the wheel's thickness, stacked by z. With t =
// 4 the impulse roller sits at -1, the trigger at 1, the stone at 1.2, the pin at 2, lock and
// spring at 3.2. The pin is linked to the trigger and the stone to the lock, the other four to the
// wheel.
void CEscDlg::AddChronometerParts(C3DDatabase* db, double t)
{
    C3DObject* wheel = m_pWheel;
    C3DObject* pallet = m_pPallet;
    C3DObject* lock = m_pThird;
    const CArray<GLPoint>& cp = ef::ConstructionPoints(wheel);
    auto extrudeAndAdd = [&](C3DObject* o) {
        m_MeshBuilder.BuildExtrusion(o, false);
        db->AddObject(o);
    };

    auto* impulse = new C3DObject;
    impulse->m_Name = "Chrono Impulse";
    impulse->m_SubType = 9;
    impulse->m_Type = 16;
    impulse->m_ForceShaft = 1;
    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    deco.spokeCount = 0;
    deco.shaftDiameter = m_PalletShaft;
    tessarin::SetObjectDecoration(*impulse, deco);
    impulse->m_Outline.Copy(pallet->m_Outline);
    m_Geometry.m_Decorate.DecorateObject(impulse);
    impulse->m_Thickness = 0.5 * t;
    impulse->m_Position = pallet->m_Position;
    impulse->m_Position.z = -0.25 * t;
    extrudeAndAdd(impulse);
    db->CreateShaftFor(impulse);
    LinkEscapementPart(db, wheel, impulse);

    // The pallet becomes the trigger: the discharging roller with its pin.
    pallet->m_Name = "Trigger Pallet";
    // Contour 0 holds the small roller's disc and contour 1 the pin's section. The disc has to
    // move to the outline before the section overwrites it, and the impulse roller must have
    // copied the old outline by now.
    pallet->m_Outline.Copy(*pallet->m_Contours.GetPolyline(0));
    pallet->m_Contours.GetPolyline(0)->Copy(*pallet->m_Contours.GetPolyline(1));
    pallet->m_Contours.GetPolyline(1)->RemoveAll();
    pallet->m_Thickness = 0.5 * t;
    pallet->m_Position.z = 0.25 * t;
    extrudeAndAdd(pallet);
    LinkEscapementPart(db, wheel, pallet);
    // The trigger shares the impulse roller's centre, so it takes over the shaft found there
    // instead of getting a second one.
    if (C3DObject* shaft = db->FindShaftThrough(pallet)) {
        pallet->m_ShaftId = shaft->m_ShaftId;
        db->FitShaftLength(shaft);
    }

    auto* pin = new C3DObject;
    pin->m_Name = "Pin";
    pin->m_SubType = 20;
    pin->m_Type = 16;
    const double r = ef::PinDiameter(pallet) / 2.0;
    ef::OutsideRadius(pin) = r;
    ef::PitchRadius(pin) = r;
    pin->m_Thickness = 0.5 * t;
    pin->m_Position = pallet->m_Position;
    pin->m_Position.z = 0.5 * t;
    m_Geometry.m_Scratch.AddArcPoints(GLPoint(), GLPoint(r, 0.0, 0.0, 0.0),
                                      GLPoint(r * std::cos(6.278), r * std::sin(6.278), 0.0, 0.0),
                                      pin, false);
    // Point 6 is the pin's centre relative to the roller's. Shifting the outline and not the
    // position keeps the pin's origin on the roller's axis.
    const GLPoint centre = cp.GetSize() > 6 ? cp[6] : GLPoint();
    for (GLPoint& p : pin->m_Outline) {
        p.x += centre.x;
        p.y += centre.y;
    }
    extrudeAndAdd(pin);
    pin->m_Material += 1;
    LinkEscapementPart(db, pallet, pin);

    lock->m_Name = "Chrono Lock";
    // Contour 0 is the passing spring's line, which becomes an object of its own below; contour 1
    // stays, as the stone is copied from it.
    lock->m_Contours.GetPolyline(0)->RemoveAll();
    lock->m_Thickness = 0.5 * t;
    lock->m_Type = 16;
    lock->m_Position.z = 0.5 * t + 0.25 * t + 0.05 * t;
    extrudeAndAdd(lock);
    lock->m_Material += 1;
    lock->m_ForceShaft = 1;
    db->CreateShaftFor(lock);
    LinkEscapementPart(db, wheel, lock);

    auto* spring = new C3DObject;
    spring->m_Name = "Spring";
    spring->m_Type = 16;
    spring->m_SubType = 10;
    spring->m_Position = lock->m_Position;
    spring->m_Thickness = lock->m_Thickness;
    const GLPoint end = cp.GetSize() > 4 ? cp[4] : GLPoint();
    const double rho = std::hypot(end.x, end.y);
    ef::OutsideRadius(spring) = rho;
    ef::PitchRadius(spring) = rho;
    // The spring is a strip 0.001 wide from the pivot to its end. For an end at (3, 4) rho is 5, u
    // is (0.6, 0.8) and v is (0.8, -0.6). A zero length cannot be divided by, so u then falls back
    // to (0, 1).
    const GLPoint u = rho > 0 ? GLPoint(end.x / rho, end.y / rho) : GLPoint(0.0, 1.0);
    const GLPoint v(u.y, -u.x);
    const GLPoint a = u * rho;
    const GLPoint b = a + v * 0.001;
    spring->m_Outline.Add(GLPoint());
    spring->m_Outline.Add(a);
    spring->m_Outline.Add(b);
    spring->m_Outline.Add(b - u * rho);
    extrudeAndAdd(spring);
    LinkEscapementPart(db, wheel, spring);

    auto* stone = new C3DObject;
    stone->m_Name = "Tooth Lock";
    stone->m_Type = 16;
    stone->m_Thickness = 0.5 * t;
    stone->m_Position = lock->m_Position;
    stone->m_Position.z -= 0.5 * t;
    stone->m_Outline.Copy(*lock->m_Contours.GetPolyline(1));
    m_MeshBuilder.BuildExtrusion(stone, false);
    stone->m_SubType = 7;
    db->AddObject(stone);
    LinkEscapementPart(db, lock, stone);
}
