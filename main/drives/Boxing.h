#pragma once
// The box module (dialog 351, module type 11): encloses the mechanism in up to
// six finger-jointed plates that live in the project and are rebuilt in place
// at every change, with round holes where the project's shafts pass through,
// and lets the user drag the whole box in the 3D view.
#include "main/controls/NumericSpinCtrl.h"
#include "main/drives/BoxPlateGenerator.h"
#include "main/geometry/GLPoint.h"
#include "main/view/MeshBuilder.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DockablePane.h"

class C3DDatabase;
class C3DObject;

namespace tessarin {
const platform::DialogTemplate& BoxingTemplate();  // resource 351
inline constexpr const char* kBoxSizeNotAboveZero = "Box sizes must be above 0.";
inline constexpr const char* kNoObjectsToBox = "No objects to box in this project.";
// Far more than any sheet can be cut with, and still small outlines.
inline constexpr int kMaxBoxTabs = 1000;
inline constexpr const char* kTooManyBoxTabs = "Tabs: at most 1000.";
}  // namespace tessarin

class CBoxing : public CPaneDialog {
public:
    enum { IDD = 351 };
    CBoxing();
    CBoxing(const CBoxing&) = delete;
    CBoxing& operator=(const CBoxing&) = delete;

    // The module pane's calls: right after creation, and once per frame.
    void LoadSettings();
    void DrawPreview();
    // The view's left button while this module is open.
    void OnViewLButtonDown(const GLPoint& p);
    void OnViewLButtonUp(const GLPoint& p);

    void Regenerate();
    void SyncPlatesFromProject();
    void CutShaftHoles();
    void SaveSettings();

    // Handlers.
    void OnFromProject();
    void OnEnableClicked();
    void OnThicknessChange();
    void OnTabsSpin(NMHDR* hdr, LRESULT* result);

    // Plates by plate index; the database owns them, the slots only refer to them.
    C3DObject* m_pPlates[tessarin::kBoxPlateCount] = {};
    int m_Enables[tessarin::kBoxPlateCount] = {};        // 1083, 1267 ... 1271
    double m_X = 10.0, m_Y = 10.0, m_Z = 10.0;           // 1089, 1090, 1091
    double m_BaryX = 0.0, m_BaryY = 0.0, m_BaryZ = 0.0;  // 1093, 1094, 1095
    GLPoint m_DragCentre;                                // the barycenter when the drag began
    GLPoint m_BoxCentre;       // the barycenter the plates were last placed around
    double m_Thickness = 4.0;  // 1092
    CEdit m_ThicknessEdit;
    int m_Tabs = 4;              // 1175
    CNumericSpinCtrl m_TabSpin;  // 1272
    int m_ArcTop = 0;            // 1273, not stored
    int m_NoTabs = 0;            // 1275, "BoxBool"
    CMeshBuilder m_MeshBuilder;
    CBoxPlateGenerator m_Generator;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnUpdateButton(CCmdUI*) {}
    DECLARE_MESSAGE_MAP()

private:
    // The project may have lost a plate (deleted in the tree, another project
    // opened, an undo) while the module stayed open: its slot is emptied.
    C3DDatabase* ForgetMissingPlates();
    // Plates follow the view's drag: saved position plus the drag so far.
    void FollowDrag();
    void CutHoles(C3DDatabase& db, int first, int second);
    void UpdateBounds(C3DDatabase& db);
    // The document's scene box becomes the preview box the view is framed on.
    void ShowSceneBox();
};
