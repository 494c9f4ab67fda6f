#pragma once
// "Tool Crib": the tools of the library in a tree by units and type, each shown and edited
// with its geometry rules, added, overwritten, deleted, exported and imported, and turned
// as a 3D cutter in the preview. OK makes the chosen tool the next current CNC tool.
#include <memory>

#include "main/cam/Tool.h"
#include "main/cam/ToolLibrary.h"
#include "main/controls/CherryTree.h"
#include "main/controls/NumericEdit.h"
#include "main/frame/ToolPreview.h"
#include "main/mechanism/3DObject.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CToolBox : public CDialog, public CToolLibrary {
public:
    enum { IDD = 357 };
    enum {
        kTree = 1299,
        kType = 1300,
        kDiameter = 1305,
        kDepthPerPass = 1124,
        kStepOver = 1147,
        kStepPercent = 1308,
        kTaper = 1309,
        kFluteLength = 1310,
        kBottomFlat = 1315,
        kCornerRadius = 1119,
        kMetric = 1083,
        kFavourite = 1091,
        kSpindle = 1125,
        kFeedRate = 1090,
        kPlungeRate = 1128,
        kUnits = 1302,
        kToolNumber = 1175,
        kToolSpin = 1304,
        kName = 1316,
        kPreviewPlace = 1314,
        kApply = 1015,
        kDelete = 1225,
        kImport = 1313,
        kExport = 1298,
        kOK = 1311,
        kCancel = 1318,
        kDiameterUnits = 1317,
        kStepOverUnits = 1312,
    };
    // Item data of the rows that are no tool.
    static constexpr DWORD_PTR kGroupRow = 999;
    // The group rows under "Tools": "Metric", its four types, the blank row, "Standard"
    // and its four types.
    enum { kMetricRow = 0, kBlankRow = 5, kStandardRow = 6, kGroupRows = 11 };

    explicit CToolBox(CWnd* pParent = nullptr);
    ~CToolBox() override;
    static const platform::DialogTemplate& Template();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void FillTree();
    bool ReadFieldsIntoTool();
    void ShowTool(const CTool& tool);
    void InitFields();
    void UpdatePreview();
    bool LoadToolShape();
    void SelectToolByName(const CString& name);
    // The tree row of a table index, or 0.
    HTREEITEM ItemOfTool(int index) const;

    CCherryTree m_Tree;
    CTool m_Tool;
    int m_CurrentIndex = -1;

    double m_Diameter = 0.0;
    double m_DepthPerPass = 0.0;
    double m_StepOver = 0.0;
    double m_StepPercent = 0.0;
    double m_Taper = 0.0;
    double m_CornerRadius = 0.0;
    double m_SpindleSpeed = 0.0;
    double m_FeedRate = 0.0;
    double m_PlungeRate = 0.0;
    double m_BottomFlat = 0.0;
    double m_FluteLength = 0.0;
    int m_ToolNumber = 0;
    int m_TypeIndex = 0;
    int m_UnitsIndex = 0;
    CString m_Name;
    BOOL m_bMetric = TRUE;
    BOOL m_bFavourite = FALSE;

    HTREEITEM m_hRoot = 0;
    HTREEITEM m_hGroups[kGroupRows] = {};

    C3DObject m_PreviewObject;
    CMeshBuilder m_MeshBuilder;
    std::unique_ptr<tessarin::ToolPreview> m_pPreview;
    bool m_bClosing = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void RefillTree() override { FillTree(); }
    DECLARE_MESSAGE_MAP()

    void OnApply();
    void OnDelete();
    void OnExportButton() { OnExport(); }
    void OnImportButton() { OnImport(); }
    void OnOKButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    void OnMetric();
    void OnFavourite();
    void OnStepOverChange();
    void OnStepPercentChange();
    void OnFocusDiameter();
    void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);

private:
    void SetUnitLabels();
    // The step-over edit fromId gives the other its number times factor.
    void FollowStepOver(int fromId, int toId, double factor);
    void ComputePreviewBounds();

    CNumericEdit m_DiameterEdit, m_DepthPerPassEdit, m_StepOverEdit, m_StepPercentEdit, m_TaperEdit,
        m_FluteLengthEdit, m_BottomFlatEdit, m_CornerRadiusEdit, m_SpindleEdit, m_FeedRateEdit,
        m_PlungeRateEdit, m_ToolNumberEdit;
    CSpinButtonCtrl m_ToolSpin;
    CFont m_TreeFont;
    // The tools' pictures by type: end mill, ball mill, V bit.
    CImageList m_ToolImages;
    // Set while one step-over edit writes the other, so the other does not answer.
    bool m_bStepOverBusy = false;
};
