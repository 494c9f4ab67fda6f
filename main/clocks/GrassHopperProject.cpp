// "Add to Project": the wheel and its three pallets into a project that holds
// nothing but plates, the wheel driving, the pallets linked to it.
#include "main/clocks/EscapeWheelProject.h"
#include "main/clocks/GrassHopper.h"
#include "main/gears/DecorateFields.h"
#include "main/gears/DecorateServices.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "main/mechanism/ModuleHost.h"

// Builds one type 16 part whose outline stays about its own pivot; m_Position alone carries it to
// the layout, so the points must not be moved there as well. Spokes are forced to 0 whatever the
// current decoration says. The caller holds the result until it adds it to the database.
C3DObject* CGrassHopper::NewPallet(const char* name, int part, const CArray<GLPoint>& outline,
                                   const GLPoint& pivot, double z)
{
    auto* o = new C3DObject;
    o->m_Name = name;
    o->m_SubType = part;
    o->m_Type = 16;
    o->m_Metric = g_bMetric;
    tessarin::DecorationSettings deco = tessarin::CurrentDecorationSettings();
    deco.spokeCount = 0;
    deco.shaftDiameter = m_PalletShaft;
    tessarin::SetObjectDecoration(*o, deco);
    o->m_Outline.Copy(outline);
    m_Decorate.DecorateObject(o);
    o->m_Thickness = m_Depth / 3.0;
    o->m_Position = GLPoint(pivot.x, pivot.y, z, 0.0);
    return o;
}

void CGrassHopper::OnAddToProject()
{
    SaveSettings();
    auto& host = tessarin::Host();
    host.SaveUndoSnapshot();
    C3DDatabase* db = host.Database();
    if (!db) return;
    if (!db->OnlyPlates()) {
        ShowViewMessage("Project must be empty to place an escapement!", 0);
        return;
    }
    // A design that gave no geometry has nothing to hand over.
    if (m_pWheel->m_Outline.IsEmpty() || m_Geometry.m_Frame.IsEmpty()) {
        ShowViewMessage(tessarin::kNoGrasshopperGeometry, 0);
        return;
    }
    const tessarin::GrasshopperGeometry& g = m_Geometry;
    C3DObject* wheel = m_pWheel;
    wheel->m_Metric = g_bMetric;
    tessarin::AddDrivingEscapeWheel(db, wheel, m_MeshBuilder, m_Depth);
    auto link = [&](C3DObject* o) { tessarin::LinkEscapementPart(db, wheel, o); };

    C3DObject* main = NewPallet("MainPallet", 1, g.m_Frame, g.m_PivotF, 0.0);
    main->m_ForceShaft = 1;
    // Holes for the two arms' pivots, the shaft hole's shape moved onto each.
    CArray<GLPoint>* holeL = main->m_Contours.GetPolyline(0);
    CArray<GLPoint>* holeR = main->m_Contours.GetPolyline(1);
    for (const GLPoint& p : main->m_Outline2) {
        // The copied shape lies about the frame's pivot, so subtracting m_Position turns the
        // absolute arm pivot into a local offset.
        holeL->Add(p + g.m_PivotL - main->m_Position);
        holeR->Add(p + g.m_PivotR - main->m_Position);
    }
    // NewPallet decorated the frame with 0 spokes; the count becomes 2, matching the two contours
    // just filled, before the extrusion is built.
    tessarin::decofields::SpokeCount(*main) = 2;
    m_MeshBuilder.BuildExtrusion(main, false);
    db->AddObject(main);
    db->CreateShaftFor(main);
    link(main);

    // A depth of 5 makes parts 1.67 thick, with the right arm at z 1.67, the frame at 0 and the
    // left arm at -1.67, so the three lie in neighbouring layers.
    const double t = m_Depth / 3.0;
    for (C3DObject* arm : {NewPallet("RightPallet", 3, g.m_RightArm, g.m_PivotR, t),
                           NewPallet("LeftPallet", 2, g.m_LeftArm, g.m_PivotL, -t)}) {
        m_MeshBuilder.BuildExtrusion(arm, false);
        db->AddObject(arm);
        link(arm);
    }

    // The old wheel now belongs to the project, so it is replaced, not deleted, and this happens
    // before Regenerate so that the placed object is left alone.
    m_pWheel = new C3DObject;
    tessarin::DbServices().FillTree(0);
    Regenerate();
    host.ShowProjectTab();
    host.ShowPropertiesTab(false);
}
