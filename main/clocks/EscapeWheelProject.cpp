/*
 * Enters an escape wheel into the database as the selected object on its own shaft, and links
 * further parts to a master by name and index, so a part must be in the database before it is
 * linked.
 */
#include "main/clocks/EscapeWheelProject.h"

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/view/MeshBuilder.h"

namespace tessarin {

void AddDrivingEscapeWheel(C3DDatabase* db, C3DObject* wheel, CMeshBuilder& mesh, double thickness)
{
    wheel->m_Name = "Ratchet";
    wheel->m_Thickness = thickness;
    mesh.BuildExtrusion(wheel, false);
    wheel->m_Type = 9;
    db->AddObject(wheel);
    db->m_pSelected = wheel;
    db->m_SelectedIndex = db->FindObjectIndex(wheel->m_Name);
    db->CreateShaftFor(wheel);
    db->UpdateObjectBounds(wheel);
    wheel->m_Position = GLPoint();
    View().mode = 0;
}

void LinkEscapementPart(C3DDatabase* db, C3DObject* master, C3DObject* obj)
{
    master->m_Slaves.Add(obj->m_Name, 3, db->FindObjectIndex(obj->m_Name));
}

}  // namespace tessarin
