#pragma once
// The "Selected Props" page of the module pane: shows and edits the project's
// current object (name, material, angle, links, collar) and carries the object
// and project commands (delete, link, shafts, moves, re-spoke, workbenches,
// snapshot and video, undo and redo, summary, grid, end-of-travel rule).
#include <ctime>

#include "main/view/MeshBuilder.h"
#include "platform/core/String.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class C3DDatabase;
class C3DObject;

// True while one of the page's edits (name, "Radius %", "Width %") has the
// keyboard focus: the view's R key and the frame's Delete key keep off then.
extern bool g_bPropsEditHasFocus;
// The simulation's end-of-travel rule (0 ignore/loop, 1 stop, 2 reverse): the
// motion rules' own variable under the name the panes use.
extern int& g_nStopCondition;

class C3dPropDlg : public CPaneDialog {
public:
    enum { IDD = 314 };
    C3dPropDlg();
    ~C3dPropDlg() override;

    static const platform::DialogTemplate& Template();
    // The 25 material names, index = the object's material index.
    static const char* const kMaterials[25];

    // Run by the module pane right after the window exists.
    void Init();
    void SetObject(C3DObject* obj);
    void ShowObject();
    void RefreshAngle();
    void EnableUndoRedo(bool undo, bool redo);

    // Commands (also run from the project tree and the frame).
    void OnDeleteObject();
    void OnAddLinkage();
    void OnRemoveLink();
    void OnAddShaft();
    void OnMoveOnShaft();
    void OnMoveOnGear();
    void OnMoveNGrave();
    void OnCorrectionAngle();
    void OnAnglePlus();
    void OnAngleMinus();
    void OnShaftToShaft();
    void OnReSpoke();
    void OnChangeName();
    void OnMeasure();
    void On3dGrid();
    void OnStopCondition(UINT id);
    void OnSnapshot();
    void OnRecordVideo();
    void OnUndo();
    void OnRedo();
    void OnProjectSummary();
    void OnSendTo3Axis();
    void OnSendTo4thAxis();
    void BuildBlowerCasing(C3DObject* rotor, C3DObject* mate);

    // The file names of a snapshot and a recording taken at that local time.
    static CString SnapshotName(const std::tm& local);
    static CString VideoName(const std::tm& local);

    CComboBox m_MaterialList;  // 1002
    CListBox m_LinkList;       // 1104
    CEdit m_NameEdit;          // 1001
    CMeshBuilder m_MeshBuilder;
    C3DObject* m_pObject = nullptr;  // not owned: the database's
    double m_RotAngle = 0.0;         // degrees, shown only
    double m_CollarRadius = 0.0;     // percent
    double m_CollarWidth = 0.0;      // percent
    int m_CodecChoice = 0;
    int m_3dGrid = 0;
    int m_StopCondition = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocusCollarRadius();
    void OnKillFocusCollarWidth();
    void OnSetFocusCollar();
    void OnSetFocusName();
    void OnKillFocusName();
    void OnSelChangeMaterial();
    void OnUpdateCommand(CCmdUI*) {}
    void OnUpdateUndo(CCmdUI* pCmdUI);
    void OnUpdateRedo(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    C3DDatabase* Database() const;
    // The correction-angle step of "+" and "--".
    void StepCorrection(double step);
    void CollarLost(bool radius);
    bool m_bCanUndo = false;
    bool m_bCanRedo = false;
};
