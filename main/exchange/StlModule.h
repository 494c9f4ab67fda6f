#pragma once
// The STL output module (dialog 325, module type 20): the objects selected in
// the project tree, written one file each or as one combined mesh placed as
// the view shows the mechanism.
#include "main/app/FileLoader.h"
#include "main/geometry/GLPoint.h"
#include "main/mechanism/3DObject.h"
#include "platform/core/Array.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& StlModuleTemplate();  // resource 325

// Where the view draws a vertex of the object: spun, turned onto its axis and
// moved to its position.
GLPoint PlacedVertex(C3DObject& obj, const GLPoint& v);
}  // namespace tessarin

class CStlModule : public CPaneDialog {
public:
    enum { IDD = 325 };
    CStlModule();
    ~CStlModule() override;
    CStlModule(const CStlModule&) = delete;
    CStlModule& operator=(const CStlModule&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void InitModule();
    void DrawModuleScene();

    void RefillList();
    void BuildMonolithicObject();
    void AppendPlacedMesh(C3DObject* obj);

    void OnExport();
    void OnSingleScope();
    void OnCombineScope();
    void OnSelChange();
    void OnRefresh();

    GLPoint m_ExtentMin{9999.0, 9999.0, 9999.0, 0.0};
    GLPoint m_ExtentMax{-9999.0, -9999.0, -9999.0, 0.0};
    C3DObject* m_pCurrent = nullptr;   // not owned
    C3DObject* m_pCombined = nullptr;  // owned
    BYTE m_bCombine = 0;
    CFileLoader m_Loader;
    CListBox m_List;     // 1057
    int m_Scope = 0;     // radio 1054
    int m_FileType = 0;  // radio 2059: 0 binary, 1 text
    CArray<int> m_Rows;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // One object's file "%s%s.stl" in the project folder, after its message.
    void WriteOne(C3DObject* obj, const CString& folder);
};
