#pragma once
// The plates tab: the size of the case round the mechanism, which of its six
// plates are made, the tabs and the material. Its data exchange reads and
// writes the engine's plate record, and every change rebuilds the plates.
#include <memory>

#include "older/app/Designer.h"
#include "platform/ui/Wnd.h"

class ShapesTab : public CWnd {
public:
    enum { IDD = 282 };
    static constexpr int IDC_WIDTH = 589, IDC_DEPTH = 565, IDC_HEIGHT = 566;
    static constexpr int IDC_FRONT = 367, IDC_LEFT = 580, IDC_TOP = 582, IDC_BACK = 579,
                         IDC_RIGHT = 581, IDC_BOTTOM = 583;
    static constexpr int IDC_TABBED = 584, IDC_TAB_WIDTH = 586;
    static constexpr int IDC_THICKNESS = 587, IDC_CLOCK_FACED = 366;
    static constexpr int IDC_DEV_TEST = 635, IDC_DEV_TEST2 = 636;
    static const platform::DialogTemplate& Template();

    ShapesTab();
    ~ShapesTab() override;
    // The page inside its tab; the plate commands of the ribbon reach it
    // from then on.
    BOOL Create(CWnd* parent);
    BOOL OnInitDialog();

    void OnSideChanged();
    void OnTopChanged();
    void OnClockFacedChanged();
    // The ribbon's "Get From Project": the case takes the project's box.
    void OnGetFromProject(double width, double height, double depth);
    // The ribbon's "Regenerate".
    void OnRegenerate();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};

// The one plates tab while it exists.
extern ShapesTab* g_pShapesTab;

namespace tessarina {
// The plates tab as the frame holds its designer number 6.
std::unique_ptr<Designer> MakeShapesTab(CWnd* parent);
}  // namespace tessarina
