#pragma once
// The "General Toothing" designer: elliptical pairs of any lobe orders, plain
// or with modified lobes, external or as a planetary ring, the Roots blower
// rotor pair and the straight rack. The numbers live on the ribbon's
// category; the page holds the lobe orders, the resolution and the cutter's
// choices. The pair does all geometry.
#include <functional>
#include <memory>
#include <vector>

#include "older/app/Designer.h"
#include "older/engine/EllipticalPair.h"
#include "platform/ui/Wnd.h"

class GeneralDlg : public CWnd {
public:
    enum { IDD = 296 };
    static const platform::DialogTemplate& Template();

    GeneralDlg();
    ~GeneralDlg() override;
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    void Generate();
    void NudgeRotation(int direction);
    void AnimateStep();
    void OnActivateDesigner();
    // The view's extents around the pair.
    void SetPreviewExtents();
    void AddGearToProject();
    void AddPinionToProject();
    // Document command 625: a centrode drawing from the "Centrodes" folder.
    void ImportCentrodeDxf();
    // The curves of a drawing, each as points along it, into the centrode.
    void TakeCentrodeCurves(const std::vector<std::vector<GLPoint>>& curves);
    void ApplyPickedPoint();
    void ExportAngleTable();
    // A point picked in the view while the page waits for one.
    void TakePickedPoint(const GLPoint& point);

    void OnRegenerate();
    void OnPinionOrder();
    void OnSettingChanged();
    void OnRootsBlower();
    void OnProfileShift();
    void OnToothWheel();
    void OnToothPinion();

    // The full angle-table path, in the project folder.
    CString AngleTablePath() const;

    COLORREF backgroundTop = RGB(144, 144, 112);
    COLORREF backgroundBottom = RGB(229, 229, 192);
    int toothCount = 20;
    double pressureAngle = 20.0;
    double pitchValue = 5.0;
    EllipticalPair pair;
    unsigned char pickCentreRequest = 0;
    unsigned char pickSecondRequest = 0;
    GLPoint centrePoint;
    GLPoint secondPoint;
    double shaftDiameter = 5.0;
    double eccentricity = 0.4;
    double modCoefficient = 1.5;
    int modified = 0;
    int planetaryRing = 0;
    int rootsBlower = 0;
    double profileShift = 0.0;
    int resolutionIndex = 0;
    int toothFormIndex = 0;
    int rackPitchLine = 0;
    int tabRight = 0;
    int tabLeft = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    void ExchangeRibbon(bool save);
    void ReadLenientDouble(double& value, CDataExchange* pDX, int id);
    int Selection(int id) const;
    void Select(int id, int row);
    void ShowProject();
    // The pair's outlines and values as the project takes a gear.
    void HandOver(int gearIndex);
    bool Metric() const;
};

// The one page while it exists.
extern GeneralDlg* g_GeneralDlg;

namespace tessarina {

// What the page asks of the frame; a missing entry does nothing.
struct GeneralHooks {
    // The pane's project tab in front, and the view laid out as for the project.
    std::function<void()> showProjectTab;
};
GeneralHooks& GeneralFrame();

// The page as the frame holds designer number 7.
std::unique_ptr<Designer> MakeGeneralDesigner(CWnd* parent);

}  // namespace tessarina
