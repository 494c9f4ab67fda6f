#pragma once
// One triangle mesh read from an STL file, and the program's STL reading,
// writing and import. The document, the view, the project pane and several
// modules keep loaders of their own and read its arrays after ReadStl.
#include <functional>
#include <vector>

#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"

class C3DObject;
class C3DDatabase;
class CTessarinMentriDoc;

class CFileLoader {
public:
    CFileLoader() = default;
    virtual ~CFileLoader() = default;
    CFileLoader(const CFileLoader&) = delete;
    CFileLoader& operator=(const CFileLoader&) = delete;

    // Reading: text or binary, told apart by the leading "solid". On false the
    // arrays may hold part of a mesh, which callers discard.
    bool ReadStl(const CString& path);
    bool ReadBinaryStl(const BYTE* data, DWORD length);

    // Writing one object's own mesh. True when the file was written; a failed
    // write leaves any earlier file of that name as it was.
    bool WriteAsciiStl(C3DObject* obj, const CString& path);
    bool WriteBinaryStl(C3DObject* obj, const CString& path);
    // Asks for a file and writes the object to it. False only when the dialog
    // was cancelled (callers read false as cancel); a failed write is shown.
    bool SaveStl(C3DObject* obj, bool binary);

    // Asks for an STL file and adds its mesh to the project. The file is chosen
    // and read first; only then does startNewProject run (the document's save
    // question and reset), and when it returns false nothing changes. True
    // when an object was added.
    bool ImportStlDialog(const std::function<bool()>& startNewProject = {});
    // The loaded mesh as a new object of the document's database.
    bool AddMeshObject();
    // The view's orientation compass from "Compass.stl" of the resources; the
    // caller owns it. Without the file the compass has no triangles.
    C3DObject* LoadCompass();

    CArray<GLPoint> m_Vertices;
    CArray<GLPoint> m_Colors;
    CArray<GLPoint> m_Normals;
    CArray<int> m_Indices;
    CString m_Name;
    bool m_bColorOrder = false;

private:
    bool ReadAsciiStl(const BYTE* data, DWORD length, DWORD start);
};

namespace tessarin {

// What the loader asks of the main frame, the module pane and the document.
// The frame and the document fill these when they exist; until then progress
// is ignored, log lines are collected and the database is the one of g_pDoc.
struct FileLoaderServices {
    std::function<void(int pos, int range)> showProgress;  // CMainFrame::ShowProgress
    std::function<void(const CString& line)> log;          // CModulePane::Log
    std::function<C3DDatabase*()> database;                // the document's database
};
FileLoaderServices& GetFileLoaderServices();
// The lines logged while no log sink is set; taking them empties the store.
std::vector<CString> TakeFileLoaderLog();
// The document's STL import command, also reached by the frame's Escape K W Q:
// the file is chosen and read first, then the save question is asked, and only
// then is the project reset (new project, project tab, simulation off) and the
// mesh added. Cancelling anywhere leaves the open project as it was. True when
// an object was added; the document is then marked modified.
bool ImportStlIntoDocument(CFileLoader& loader, CTessarinMentriDoc& doc);

// CMainFrame::ShowProgress and CModulePane::Log as the loader calls them.
void LoaderShowProgress(int pos, int range);
void LoaderLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Where the compass mesh is read from.
CString CompassPath();

// The locale-free number reader of the text format: value and bytes read (0
// when no digit stands there).
double ParseStlNumber(const BYTE* p, const BYTE* end, size_t* consumed);

}  // namespace tessarin
