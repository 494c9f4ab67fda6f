#pragma once
// The one project document: owns the mechanism database and the per-project
// members, resets the program state for every new project, opens and saves
// .tth files, gives outputs their project folder and loads the spoke shape.
#include <vector>

#include "main/app/FileLoader.h"
#include "main/app/SharedMem.h"
#include "main/geometry/GLPoint.h"
#include "main/geometry/PolylineList.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3dDrawManager.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Document.h"

class CArchive;
class C3DObject;

// Command ids of the document's map.
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_CLOSE = 57602;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_STL_IMPORT = 319;
constexpr UINT ID_COORD_X = 320;
constexpr UINT ID_COORD_Y = 321;
constexpr UINT ID_COORD_Z = 322;
constexpr UINT ID_SIMULATE = 325;
constexpr UINT ID_RESET_SIM = 326;
constexpr UINT ID_MEASURE = 374;
constexpr UINT ID_RESET_DEFAULTS = 32793;

class CTessarinMentriDoc : public CDocument {
public:
    CTessarinMentriDoc();
    ~CTessarinMentriDoc() override;
    CTessarinMentriDoc(const CTessarinMentriDoc&) = delete;
    CTessarinMentriDoc& operator=(const CTessarinMentriDoc&) = delete;

    // The framework's document calls.
    virtual BOOL OnNewDocument();
    virtual BOOL OnOpenDocument(const char* lpszPathName);
    virtual BOOL OnSaveDocument(const char* lpszPathName);
    // Reads an undo snapshot left by a run that did not end cleanly into a
    // new, modified, untitled project.
    BOOL RecoverSnapshot(const char* path);
    virtual void Serialize(CArchive& ar);
    // Reads a whole project file into new objects and, only when all of it is
    // sound, resets the project and takes them; FALSE (after a message) leaves
    // the open project as it was.
    BOOL LoadProjectFile(const char* path);
    void WriteObjectRecord(C3DObject* obj, CArchive& ar);
    C3DObject* ReadObjectRecord(CArchive& ar, int fileVersion);
    virtual void DeleteContents() {}
    // Asks to save a modified project; FALSE when the user cancelled or the
    // save failed (the project then stays open and modified).
    virtual BOOL SaveModified();
    BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
    BOOL DoFileSave();

    // Sets the title and has the frame show it.
    void SetTitle(const char* title) override;
    void SetPathName(const char* path, BOOL bAddToMRU = TRUE);

    // Project operations.
    CString GetProjectFolder();
    // TRUE when the user named the project (OK); the title is kept otherwise.
    BOOL AskProjectName();
    // A project without a usable name (new, or a name that cannot be a folder).
    bool NeedsProjectName() const;
    // An untitled project takes the untitled title of the current unit system.
    void RetitleUntitled();
    BOOL AskSaveModified();
    void LoadSpokeShape(int style);
    void OnResetSimulation();
    void ClearUndoFiles();
    void SaveUndoSnapshot();
    void Undo();
    void Redo();

    // Command handlers.
    void OnFileSave();
    void OnFileSaveAs();
    void OnStlImport();
    void OnSimulate();
    void OnMeasure();
    void OnCoordinate() {}
    void OnUpdateCoordinate(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    void OnResetDefaults();

    // Members, in construction order; the link goes first at destruction, so
    // its thread has stopped before the database does.
    CPolylineList m_SpokeShape;
    CFileLoader m_FileLoader;
    C3DDatabase m_Database;
    C3dDrawManager m_DrawManager;
    GLPoint m_SceneMin{-1.0, -1.0, -1.0, 0.0};
    GLPoint m_SceneMax{1.0, 1.0, 1.0, 0.0};
    CSharedMem m_SharedMem;
    int m_UndoIndex = 0;

protected:
    DECLARE_MESSAGE_MAP()
};

namespace tessarin {
// The project name typed for a folder: an empty text when it can serve, else
// the reason it cannot (a path separator, "..", nothing left after trimming).
CString ProjectNameProblem(const CString& name);
// The folder name a title gives: everything from its last "." removed.
CString ProjectFolderName(const CString& title);
// A file's title as the document shows it: its name without a trailing ".tth".
CString DocumentTitleOf(const CString& path);
// Moves an angle below 0 up by whole turns; -1 when it is not a number.
double NonNegativeMarkAngle(double angle);
// Joins polylines drawn end to start in sequence (the joint point stays twice).
void JoinSpokePolylines(CPolylineList& list);
}  // namespace tessarin
