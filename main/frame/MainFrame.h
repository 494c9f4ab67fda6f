#pragma once
// The main program's one top-level window: reads the program-wide settings,
// builds the ribbon and the two docking panes, loads the G-code texts, offers
// the progress bar and the left pane's tabs to every subsystem, keeps the
// current CNC tool and the milling modes, and asks before a modified project closes.
#include "main/app/FrameSettings.h"
#include "main/app/MechBar.h"
#include "main/cam/CncToolState.h"
#include "main/cam/Tool.h"
#include "main/frame/KeySequence.h"
#include "main/frame/ModulePane.h"
#include "main/frame/TabbedToolPane.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/RibbonBar.h"

class CTessarinMentriDoc;
class C3DObject;

// Set once the frame starts closing; stays set until the process ends.
extern bool g_bClosing;
// Transparency of the mechanism objects (0 to 1) and the timing-mark switch.
extern double g_GlobalAlpha;
extern BYTE g_bTimingMarks;

// Ribbon and pane ids the frame itself uses.
constexpr UINT ID_COORD_EDIT_X = 320;
constexpr UINT ID_COORD_EDIT_Y = 321;
constexpr UINT ID_COORD_EDIT_Z = 322;
constexpr UINT ID_PROGRESS_BAR = 323;
constexpr UINT ID_TRANSPARENCY = 324;
constexpr UINT ID_SIM_SPEED = 327;
constexpr UINT ID_VIEW_APPLOOK_FIRST = 210;
constexpr UINT ID_VIEW_APPLOOK_LAST = 218;
constexpr UINT ID_LEFT_PANE = 347;
constexpr UINT ID_MODULE_PANE = 149;
constexpr UINT kContext3Axis = 378;
constexpr UINT kContext4thAxis = 379;
constexpr UINT ID_APP_EXIT = 57665;
// The commands of the accelerator table.
constexpr UINT kCmdFileNew = 57600;
constexpr UINT kCmdFileOpen = 57601;
constexpr UINT kCmdFileSave = 57603;
constexpr UINT kCmdFilePrint = 57607;
constexpr UINT kCmdEditUndo = 57643;
constexpr UINT kCmdEditRedo = 57644;
constexpr UINT kCmdHelpManual = 57670;

namespace tessarin {
// Whether the view shows a print preview; the printing module answers it.
// Without one installed no preview is ever shown.
using PrintPreviewQuery = bool (*)();
// Installs the query (null: none); returns the previous one.
PrintPreviewQuery SetPrintPreviewQuery(PrintPreviewQuery query);
bool PrintPreviewShown();
}  // namespace tessarin

class CMainFrame : public CFrameWndEx, public tessarin::CncToolState, public MechBarHost {
public:
    CMainFrame();
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Creates the window for the document and runs OnCreate; FALSE when either fails.
    BOOL LoadFrame(CTessarinMentriDoc* doc = nullptr);
    int OnCreate();
    BOOL CreateDockingWindows();
    void InitializeRibbon();

    void OnAppExit();
    void OnApplicationLook(UINT id);
    void OnUpdateApplicationLook(CCmdUI* pCmdUI);
    LRESULT OnRibbonCategoryChanged(WPARAM wParam, LPARAM lParam);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Frame services: the progress bar and the left pane's tabs.
    void ShowProgress(int pos, int range);
    void ShowProjectTab(int unused = 0);
    void ShowToolsTab(int unused = 0);

    // The document the frame shows (null before LoadFrame).
    CTessarinMentriDoc* Document() const;
    // The title bar: the document's title, "*" while modified, then the program.
    CString FrameTitle() const;
    void RefreshTitle();
    // The ribbon's X, Y and Z edits of the category "Tessarin".
    void ShowCursorPoint(const CString& x, const CString& y, const CString& z);
    // Whether the key goes to a text field (keys typed there are no shortcuts).
    std::function<bool()> m_keyInTextField;

    // The palette's host.
    void OpenModule(int type) override;
    void Enter3AxisMode() override { CncToolState::Enter3AxisMode(); }
    void Enter4thAxisMode() override { CncToolState::Enter4thAxisMode(); }
    // An empty bench takes the project's selection, as the send commands do;
    // with nothing to take, the message line says how to fill it.
    void OpenBench3Axis() override;
    void OpenBench4thAxis() override;
    void SetModuleViewMode(int mode) override;
    void ResetViewPan() override;
    void RedrawView() override;
    void ShowPropertiesTab(BOOL show) override;
    void StopSimulation() override;

    // Design commands of "Tessarin" and the application menu.
    static double SimStepForPosition(int pos);
    void OnFileClose();
    void OnProjectPane();
    void OnUpdateProjectPane(CCmdUI* pCmdUI);
    void OnToolsPane();
    void OnUpdateToolsPane(CCmdUI* pCmdUI);
    void OnFullScreen();
    void OnTransparency();
    void OnSimSpeed();
    void OnReverse();
    void OnUpdateReverse(CCmdUI* pCmdUI);
    void OnTimingMarks();
    void OnUpdateTimingMarks(CCmdUI* pCmdUI);
    void OnAudio();
    void OnUpdateAudio(CCmdUI* pCmdUI);
    void OnSpokeEnable();
    void OnUpdateSpokeEnable(CCmdUI* pCmdUI);
    void OnDecoration(UINT id);
    void OnPrintModule();
    void OnDXFModule();
    void OnStlModule();
    void OnGCodeModule();
    void OnViewPresetButton(UINT id);
    // Print (57607, Ctrl+P), print direct (57608) and print preview (57609):
    // each acts only on a print preview the view shows.
    void OnFilePrint();
    // Ctrl+Z, Ctrl+Y and F1: the project's undo and redo, the manual.
    void OnEditUndo();
    void OnEditRedo();
    void OnHelpManual();
    void OnFilePrintPreview();
    void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
    // The "Decorations" panel: filled once the ribbon is built, applied by its controls.
    void FillDecorations();
    // The decoration values into their ribbon edits.
    void ShowDecorationValues();
    void ApplyDecorations();
    // The view's first update: the tool cross-section "tspin.dxf" of the shipped
    // files into the tool object's contours; false when it could not be read.
    bool LoadToolShape();
    // The options dialog changed g_bMetric: shaft diameter and current tool follow.
    void OnProgramUnitsChanged(bool metric);
    // "ScreenShot" and "Record Screen": the properties page's snapshot and recording.
    void OnScreenShot();
    void OnRecordScreen();

    // Milling commands of "3-Axis CNC" and "4th-axis".
    void UpdateToolEdits() override;
    void OnToolValueChanged();
    void OnJobSetting(UINT id);
    void OnToolBox();
    void OnPrevToolButton();
    void OnNextToolButton();
    void OnPost();
    void OnReturn();
    void OnBenchCommand(UINT id);
    void OnUpdateBenchCommand(CCmdUI* pCmdUI);

    // Ribbon and panes.
    CMFCRibbonBar m_wndRibbonBar;
    CMFCRibbonApplicationButton m_MainButton;
    CMFCRibbonEdit* m_pCoordX = nullptr;
    CMFCRibbonEdit* m_pCoordY = nullptr;
    CMFCRibbonEdit* m_pCoordZ = nullptr;
    CMFCRibbonProgressBar* m_pProgressBar = nullptr;
    CMFCRibbonSlider* m_pTransparency = nullptr;
    CMFCRibbonSlider* m_pSpeed = nullptr;
    CMFCRibbonButtonsGroup* m_pOutputOptions = nullptr;
    CMFCRibbonCategory* m_pMainCategory = nullptr;
    CMFCRibbonButton* m_pUndo3Axis = nullptr;
    CMFCRibbonButton* m_pRedo3Axis = nullptr;
    CTabbedToolPane m_wndLeftPane;
    CModulePane m_wndModulePane;

    // Decoration controls of "Tessarin".
    CMFCRibbonCheckBox* m_pSpokeEnable = nullptr;
    CMFCRibbonEdit* m_pSpokeNum = nullptr;
    CMFCRibbonEdit* m_pRimRatio = nullptr;
    CMFCRibbonEdit* m_pLegRatio = nullptr;
    CMFCRibbonEdit* m_pBossRatio = nullptr;
    CMFCRibbonComboBox* m_pSpokeType = nullptr;
    CMFCRibbonComboBox* m_pShaftType = nullptr;
    CMFCRibbonEdit* m_pShaftDia = nullptr;

    // The milling categories' controls: tool edits (feed, plunge, spindle,
    // description, step over, depth per pass) and job settings.
    struct MillingControls {
        CMFCRibbonEdit* feed = nullptr;
        CMFCRibbonEdit* plunge = nullptr;
        CMFCRibbonEdit* spindle = nullptr;
        CMFCRibbonEdit* desc = nullptr;
        CMFCRibbonEdit* stepOver = nullptr;
        CMFCRibbonEdit* depthPerPass = nullptr;
        std::vector<CMFCRibbonEdit*> job;
        CMFCRibbonCheckBox* option = nullptr;  // " Climb Mill " / " Uni Directional "
        CMFCRibbonSlider* speed = nullptr;     // 441 / 433
    };
    MillingControls m_3Axis;
    MillingControls m_4thAxis;
    CMFCRibbonComboBox* m_pResolution = nullptr;
    CMFCRibbonCheckBox* m_pHidePaths = nullptr;

    // Decoration defaults read at construction.
    bool m_bSpokeEnable = true;
    double m_SpokeLeg = 10.0;
    double m_SpokeRim = 10.0;
    double m_SpokeBoss = 10.0;
    double m_ShaftDiam = 0.25;
    int m_SpokeNum = 4;
    int m_SpokeType = 0;
    int m_HoleType = 0;

    CMeshBuilder m_MeshBuilder;
    CMFCRibbonCategory* m_p3AxisCategory = nullptr;
    CMFCRibbonCategory* m_p4thAxisCategory = nullptr;
    CTool m_ScratchTool;

protected:
    void OnClose() override;
    void DoFrameStep(tessarin::FrameStep step) override;
    bool BuildToolObject(const CTool& tool) override;
    // The object the current tool's shape goes into: the view's; null without a view.
    virtual C3DObject* ToolObject();

    DECLARE_MESSAGE_MAP()

private:
    void BuildMainCategory();
    void Build3AxisPanels();
    void Build4thAxisPanels();
    void BuildToolsPanel(CMFCRibbonCategory* cat, MillingControls& c);
    void BuildCoordinatesPanel(CMFCRibbonCategory* cat, bool keep);
    void BuildPerspectivePanel(CMFCRibbonCategory* cat);
    // The milling controls of the active category, or null in design mode.
    MillingControls* ActiveMillingControls();
    // The milling controls of the active ribbon category, or null outside them.
    MillingControls* ActiveMillingCategory();
    void DoBenchStep(tessarin::FrameStep step);
    void StoreShaftDiam();
    void OpenOutputModule(int type);
    void InstallServices();
    void RemoveServices();

    tessarin::KeySequence m_Keys;
    bool m_bServices = false;
};
