#pragma once
// The knot module (dialog 353, module type 27): a woven knot over a grid of
// cells or rings whose walls the user draws by dragging between grid nodes
// in the 3D view, swept into a tube, ribbon or recessed rib and added to the
// project as one mesh, or captured as a grey-level depth bitmap for laser
// engraving.
#include "main/controls/SliderGdiCtrl.h"
#include "main/drives/KnotGrid.h"
#include "main/drives/KnotMesh.h"
#include "main/mechanism/3DObject.h"
#include "platform/ui/DockablePane.h"

namespace tessarin {
const platform::DialogTemplate& CelticDlgTemplate();  // resource 353
// Posted to the module's own window after every change of the strands.
inline constexpr UINT kCelticBuildMesh = 445;
}  // namespace tessarin

class CCelticDlg : public CPaneDialog {
public:
    enum { IDD = 353 };
    CCelticDlg();
    ~CCelticDlg() override;
    CCelticDlg(const CCelticDlg&) = delete;
    CCelticDlg& operator=(const CCelticDlg&) = delete;

    // The module pane's calls: after the tab is added, and once per frame.
    void InitModule();
    void DrawPreview();
    // The view's mouse, with the picked model point.
    void OnViewLButtonDown(const GLPoint& p);
    void OnViewMouseMove(const GLPoint& p);
    void OnViewLButtonUp(const GLPoint& p);

    void OnInitialize();
    void LoadSettings();
    void SaveSettings();
    void OnAddToProject();
    void OnLaserGrayscale();
    GLPoint NodePosition(double i, double j) const;
    // The pick ray's crossing with the knot plane (the point itself when the
    // ray runs along the plane).
    GLPoint ProjectToGridPlane(const GLPoint& picked) const;

    void RebuildTiles();
    void TraceStrands();
    void BuildProfiles();
    void BuildTubeMesh();
    void ApplyPlanarModifier();

    CSliderGdiCtrlT<double> m_ZScale;          // 1280
    CSliderGdiCtrlT<double> m_XScale;          // 1281
    CSliderGdiCtrlT<double> m_SnakeScale;      // 1282
    CSliderGdiCtrlT<double> m_Mod1;            // 1283
    CSliderGdiCtrlT<double> m_Mod2;            // 1034
    CSliderGdiCtrlT<double> m_Magnitude;       // 1035
    int m_CellsX = 6, m_CellsY = 6;            // 1247, 1092: what "Initialize" takes
    double m_Radius = 10.0;                    // 1089: the knot's size in the project
    double m_Height = 10.0;                    // stored beside the radius, not shown
    int m_Circular = 0;                        // 1083
    int m_Invert = 0;                          // 1091
    int m_Shape = tessarin::kRoundTube;        // radios 1291, 1290, 1292
    int m_PlanarMode = tessarin::kPlanarNone;  // radios 1296, 1055, 1056
    double m_TubeWidth = 5.0;

    tessarin::KnotGrid m_Grid;
    tessarin::KnotProfiles m_Profiles;
    C3DObject* m_pObject = nullptr;  // owned until it goes into the project

    // The wall line being dragged: its start, current node and whether the
    // two make a wall line.
    tessarin::KnotDragState m_Drag;
    double m_CurrentI = 0, m_CurrentJ = 0;
    bool m_bLegal = false;
    GLPoint m_MousePoint;
    GLPoint m_PreviewMin, m_PreviewMax;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    void OnZScale(NMHDR*, LRESULT*);
    void OnXScale(NMHDR*, LRESULT*);
    void OnSnakeScale(NMHDR*, LRESULT*);
    void OnModifier(NMHDR*, LRESULT*);
    void OnMagnitude(NMHDR*, LRESULT*);
    void OnResetBlocks();
    void OnCircular();
    void OnRegenerate();
    void OnInvert();
    void OnBuildMeshCommand();
    // What every slider does after its own action.
    void AfterSlider();
    bool MapToNode(const GLPoint& p, tessarin::KnotNode& node) const;
    // The mesh is rebuilt from the loop once, however often it was asked for.
    void RequestMesh();
    bool m_bMeshPosted = false;
};
