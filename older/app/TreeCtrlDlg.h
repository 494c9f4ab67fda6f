#pragma once
// The project pane: the project tree with one record per shaft, refilled
// whenever the part lists change, and the edit button that sends the selected
// gear's design values back to its designer.
#include <functional>
#include <memory>

#include "older/app/Designer.h"
#include "older/app/VividTree.h"
#include "older/engine/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

struct shaft_struct {
    HTREEITEM item = 0;
    GLPoint location;
    GLPoint normal;
    CString name;
};

class CTreeCtrlDlg : public CWnd {
public:
    enum { IDD = 135 };
    static constexpr int IDC_TREE = 1000;
    static constexpr int IDC_EDIT_GEAR = 509;
    static constexpr int IDC_PANE = 466;
    static constexpr int IDC_MEASURE = 563;
    static const platform::DialogTemplate& Template();

    CTreeCtrlDlg();
    ~CTreeCtrlDlg() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    // The whole tree again from the shafts, parts and plates.
    void FillTree();
    // One part or shaft into the tree; false when a part has no shaft here.
    bool AddPart(GearSolid& part);
    // Marks the items of that text selected or not.
    void SelectItemByName(const CString& text, bool select);
    // Command 509.
    void EditSelectedGear();
    void OnPaneButton();
    void OnMeasure();
    void OnClearDecoration() {}

    HTREEITEM ProjectItem() const { return m_projectItem; }
    HTREEITEM PlatesItem() const { return m_platesItem; }
    // The project's name: the open document's, which its file keeps, else the
    // dialog's own.
    CString ProjectName() const;
    // Renames the project: the root item, the dialog and the document.
    void SetProjectName(const CString& name);

    CArray<shaft_struct> m_shaftRecords;
    VividTree m_tree;
    CString m_projectName = "UnTitled";
    HTREEITEM m_projectItem = 0;
    HTREEITEM m_platesItem = 0;
    double m_treeOffset[2] = {0, 0};

protected:
    DECLARE_MESSAGE_MAP()

private:
    void InsertUnderShaft(GearSolid& part, const shaft_struct& shaft);
};

// The one project pane while it exists.
extern CTreeCtrlDlg* g_pTreeDlg;

namespace tessarina {
// What the tree's commands ask of the frame and the view.
struct TreeHooks {
    std::function<void()> startMeasureLine;
    std::function<void()> paneButton;
    std::function<void()> restoreDesignerPane;
    std::function<void()> shrinkDesignerPane;
};
TreeHooks& TreeFrame();
// The project pane as the frame holds its designer number 0.
std::unique_ptr<Designer> MakeProjectTree(CWnd* parent);
}  // namespace tessarina
