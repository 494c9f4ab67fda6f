// A loaded mesh made into a mechanism object: the STL import of the project
// and the view's compass.
#include "main/app/AppGlobals.h"
#include "main/app/DocumentServices.h"
#include "main/app/FileLoader.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/core/Prompt.h"

namespace {

C3DDatabase* DocumentDatabase()
{
    // An installed callback decides alone, even when it returns null; the global document is asked
    // only while none is set.
    if (auto& f = tessarin::GetFileLoaderServices().database) return f();
    return g_pDoc ? &g_pDoc->m_Database : nullptr;
}

}  // namespace

bool CFileLoader::ImportStlDialog(const std::function<bool()>& startNewProject)
{
    platform::FileChoice choice;
    choice.open = true;
    choice.filter = "STL's(*.stl)|*.stl||";
    choice.initialName = "*.stl";
    choice.mustExist = true;
    bool added = false;
    if (platform::Prompts().ChooseFile(choice)) {
        const CString path = choice.path;
        tessarin::LoaderLog(" Opening File: %s  ", path.GetString());
        // Stays true for a wrong extension, a failed or empty read and a failed add, which all
        // show the message. A false from startNewProject clears it, so a user who cancels sees no
        // error.
        bool refused = true;
        if (path.Find(".stl") >= 0 || path.Find(".STL") >= 0) {
            // The open project is given up only once the new mesh is in hand,
            // and only when the document's save question lets it go.
            if (ReadStl(path) && !m_Vertices.IsEmpty()) {
                // Without a callback the mesh joins the project that is already open.
                if (startNewProject && !startNewProject()) {
                    refused = false;
                } else {
                    added = AddMeshObject();
                    refused = !added;
                }
            }
            tessarin::DbServices().FillTree(0);
        }
        if (refused) AfxMessageBox("File unsupported.", MB_OK);
    }
    // Runs on a cancelled dialog too. m_Vertices and m_Name are not reset here and keep what they
    // held.
    m_Normals.RemoveAll();
    m_Colors.RemoveAll();
    m_Indices.RemoveAll();
    m_bColorOrder = false;
    return added;
}

bool CFileLoader::AddMeshObject()
{
    // Both refusals come before the allocation, so returning false leaves no object to free.
    if (m_Vertices.IsEmpty()) return false;
    C3DDatabase* db = DocumentDatabase();
    if (!db) return false;
    auto* obj = new C3DObject;
    // The object needs its own copies, because ImportStlDialog empties the loader's arrays once
    // this returns.
    obj->m_Vertices.Copy(m_Vertices);
    obj->m_Normals.Copy(m_Normals);
    obj->m_Colors.Copy(m_Colors);
    obj->m_Indices.Copy(m_Indices);
    obj->m_bColorOrder = m_bColorOrder ? 1 : 0;
    obj->m_Name = m_Name;
    obj->m_Type = 15;
    db->AddObject(obj);
    return true;
}

C3DObject* CFileLoader::LoadCompass()
{
    auto* obj = new C3DObject;
    // By absolute path: the current folder is whatever the user started from.
    ReadStl(tessarin::CompassPath());
    obj->m_Axis = GLPoint(0.0, 0.0, 1.0, 0.0);
    obj->m_Material = 24;
    obj->m_Transparency = 0.0f;

    // Inverted start values let the first vertex replace them, provided coordinates stay within
    // ±9999: x values -2 and 5 give minX -2 and maxX 5. With no vertices the bounds stay inverted,
    // minimum 9999 and maximum -9999.
    double minX = 9999.0, minY = 9999.0, maxX = -9999.0, maxY = -9999.0;
    obj->m_Vertices.SetSize(m_Vertices.GetSize());
    for (int i = 0; i < m_Vertices.GetSize(); ++i) {
        const GLPoint& v = m_Vertices[i];
        obj->m_Vertices[i] = v;
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // Only x and y are measured; the z bounds keep the values the object was constructed with.
    obj->m_BoundsMin.x = minX;
    obj->m_BoundsMin.y = minY;
    obj->m_BoundsMax.x = maxX;
    obj->m_BoundsMax.y = maxY;

    obj->m_Normals.Copy(m_Normals);
    obj->m_Colors.Copy(m_Colors);
    obj->m_Indices.Copy(m_Indices);
    obj->m_bColorOrder = m_bColorOrder ? 1 : 0;
    obj->m_Name = m_Name;
    obj->m_Type = 15;
    return obj;
}

bool tessarin::ImportStlIntoDocument(CFileLoader& loader, CTessarinMentriDoc& doc)
{
    const bool added = loader.ImportStlDialog([&doc] {
        if (!doc.AskSaveModified()) return false;
        // The reset has to come before the loader adds its mesh, which happens after this callback
        // returns true; otherwise it would act on a project already holding the new object.
        doc.OnNewDocument();
        auto& sv = tessarin::DocServices();
        sv.ShowProjectTab();
        sv.ToggleSimulation(1);
        return true;
    });
    if (added) doc.SetModifiedFlag();
    return added;
}
