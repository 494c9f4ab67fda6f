#pragma once
// The tool palette, the page of the "Tools" pane: 38 two-state bitmap
// buttons in six groups and the "Transparency %" slider. Drawing-tool buttons
// set the document's tool mode and prepare its element under construction (a
// second press leaves the tool); command buttons run the document's commands
// on the selection; every checked look shows the active tool or whether a
// command applies to what is selected.
#include <map>

#include "companion/controls/SliderGdiCtrl.h"
#include "platform/ui/ButtonST.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"

class CToolsMain : public CDialog {
public:
    static constexpr UINT IDD = 313;
    static constexpr int kButtons = 38;
    // The buttons' control ids, in member order.
    static const int kButtonIds[kButtons];
    static constexpr int IDC_TRANSPARENCY = 1611;

    CToolsMain();
    ~CToolsMain() override;

    static const platform::DialogTemplate& Template();
    // The palette shown in the frame's pane, null without one.
    static CToolsMain* Current();
    // Where the buttons' pictures are: "<resources>/companion/palette/<id>.png".
    static CString BitmapPath(UINT id);

    // The slider at fraction x 100; the view is left to the caller.
    void SetTransparency(double fraction);
    // Makes the document seam's transparency move the view and this slider.
    void InstallTransparencySeam();
    void EndCurrentTool();
    BOOL DestroyWindow() override;

    // Handlers the radial menu calls as if the button had been pressed.
    void OnDrawLines();
    void OnDrawBezier();
    void OnTrimming();
    void OnAddRefPoints();
    void OnDrawArcs();

    // The update rules now, as the framework's update of the controls runs them.
    void RunUpdateRules();
    CButtonST* Button(int id);
    // The tool tip of a button, empty for none.
    CString ToolTip(int id) const;

    CButtonST buttons[kButtons];
    // The tool-tip control's tools: the text by button id.
    std::map<int, CString> toolTips;
    SliderGdi::CSliderGdiCtrlT<double> transparencySlider;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;

    void OnDrawCircleCentre();
    void OnDrawCircle3Point();
    void OnDrawBox();
    void OnRuler();
    void OnSpiral();
    void OnVine();
    void OnFillet();
    void OnTextTool();
    void OnCircularSlots();
    void OnSeaShells();
    void OnRingPulley();
    void OnClubFoot();
    void OnCycloidicReducer();
    void OnGuillocheWizard();
    void OnCelticFill();
    void OnAddContoursToGroup();
    void OnAddContours();
    void OnSubtractContours();
    void OnAddGroups();
    void OnSubtractGroups();
    void OnMirror();
    void OnOffset();
    void OnScaleSelected();
    void OnCircularArray();
    void OnGridArray();
    void OnConvertCurves();
    void OnConvertLines();
    void OnExtrudeOnPlane();
    void OnFastPath();
    void OnSegmentImage();
    void OnScaleStl();
    void OnDepthImage();
    void OnSliceStl();
    void OnTransparencyChanged(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);
    void OnUpdateTool(CCmdUI* pCmdUI);
    void OnUpdateRefPoints(CCmdUI* pCmdUI);
    void OnUpdateFlag(CCmdUI* pCmdUI);
    void OnUpdateNothing(CCmdUI*) {}

private:
    // The drawing tools of mode M and element kind K (buttons 1000 ... 1009).
    void DrawingTool(int id, int mode, int kind);
    // Buttons 1004 and 1007 on one selected lone circle: "Modify Circle".
    bool ModifySelectedCircle(int id);
    void RepaintPalette() { Invalidate(TRUE); }
    void OneShot(int id, void (*run)());
    void Generator(int id, void (*run)());
    void Boolean(bool groups, bool add);

    DECLARE_MESSAGE_MAP()
};

// The last checked state the update rule of each drawing-tool button set.
extern bool g_ToolsCheckCache[11];
// WM_GETDLGCODE messages the palette has had since its last update.
extern int g_ToolsDlgCodeCount;
