// The 3D outputs: each body is attached to the kernel's scene only while its
// file is written.
#include <string>

#include "older/dialogs/output/Exchange.h"
#include "older/dialogs/output/OutputMan.h"
#include "older/engine/GearSolid.h"
#include "older/engine/Services.h"
#include "platform/solid/SolidScene.h"

namespace tessarina {
namespace {

// The stl flag chooses both the exporter and the failure text in WriteBody. The other fields are
// file name endings that PartPath joins to the part's name, one for each body a part can have.
struct BodyFormat {
    bool stl;
    const char* part;
    const char* rocker;
    const char* foot;
    const char* claw;
    const char* pawl;
};

const BodyFormat kDxf{
    false,         "-3D.dxf", "-GrassPawl-3D.dxf", "-GrassFoot-3D.dxf", "-GrassClaw-3D.dxf",
    "-Pawl-3D.dxf"};
const BodyFormat kStl{
    true, ".stl", "-GrassPawl-3D.stl", "-GrassFoot-3D.stl", "-GrassClaw-3D.stl", "-Pawl-3D.STL"};

// A null body is skipped without a message, so ExportBodies can pass the escapement bodies without
// testing them first.
void WriteBody(sgC3DObject* body, const GearSolid& part, const COutputMan& m, const BodyFormat& f,
               const char* suffix)
{
    if (!body) return;
    const std::string path = m.PartPath(part, suffix).str();
    sgCScene* scene = sgCScene::GetScene();
    scene->AttachObject(body);
    const bool ok = f.stl ? sgFileManager::ExportSTL(scene, path.c_str(), part.m_name.str().c_str())
                          : sgFileManager::ExportDXF(scene, path.c_str());
    // Detached before the result is looked at, so a failed export also leaves the scene without
    // this body and it cannot turn up in the next file.
    scene->DetachObject(body);
    if (!ok) {
        CString text;
        text.Format(f.stl ? "STL creation failed: %s" : "DXF creation failed: %s", path.c_str());
        GetServices().SetStatusText(text, true);
    }
}

// A part with a body has it written first, then the extra bodies of its escapement: rocker, foot
// and claw for kind 2, the pawl for kind 1.
void ExportBodies(GearSolid& part, COutputMan& m, const BodyFormat& f)
{
    if (part.m_solid) {
        WriteBody(part.m_solid, part, m, f, f.part);
        const int kind = part.m_profile.m_escapementKind;
        if (kind == 2) {
            WriteBody(part.m_rockerSolid, part, m, f, f.rocker);
            WriteBody(part.m_footSolid, part, m, f, f.foot);
            WriteBody(part.m_clawSolid, part, m, f, f.claw);
        } else if (kind == 1) {
            WriteBody(part.m_pawlSolid, part, m, f, f.pawl);
        }
        return;
    }
    // Bevel and helical parts are drawn from their mesh and keep no body.
    if (part.m_profile.m_bevel != 1 && !part.m_helical) return;
    // The body made here lives for one file only. It is deleted and the pointer cleared below, so
    // the next export finds m_solid null and builds from the mesh again instead of using a deleted
    // object.
    part.m_solid = sgFileManager::ObjectFromTriangles(part.m_meshVertices, part.m_meshVertexCount,
                                                      part.m_meshTriangles,
                                                      part.m_meshTriangleCount, 1.0, false);
    WriteBody(part.m_solid, part, m, f, f.part);
    sgCObject::DeleteObject(part.m_solid);
    part.m_solid = nullptr;
}

}  // namespace

void Export3DDxf(GearSolid& part, COutputMan& manager)
{
    ExportBodies(part, manager, kDxf);
}

void ExportStl(GearSolid& part, COutputMan& manager)
{
    ExportBodies(part, manager, kStl);
}

}  // namespace tessarina
