// zarn's solids on a 1366x768 screen: the ring pulley and the sea shell
// previewed in the editing view beside their dialogs, opened from the
// palette's buttons, and an outline extruded from the palette drawn as a lit
// solid; screenshots beside the test programs.
#include <gtest/gtest.h>

#include <cmath>

#include <wx/toplevel.h>

#include "companion/dialogs/ProjectDlgs.h"
#include "companion/dialogs/RingPulley.h"
#include "companion/dialogs/SeaShells.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxDialogView.h"

#include "companion/frame/tests/ShownFrame.h"

namespace {

using frametest::SaveShot;
using frametest::WaitFor;

// The previews' colour (0.05, 0, 0.05), give or take the line's smoothing.
int PreviewPixels(const wxImage& img)
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            const int r = img.GetRed(x, y), g = img.GetGreen(x, y), b = img.GetBlue(x, y);
            n += r < 40 && g < 15 && b < 40 && std::abs(r - b) < 8;
        }
    return n;
}

// The sliders' gradient body: blue well above red, which the grey face never is.
int BodyPixels(const wxImage& img)
{
    int n = 0;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) n += img.GetBlue(x, y) > img.GetRed(x, y) + 40;
    return n;
}

// Pixels that changed to a colour that is neither dark nor white: the shaded solid.
int LitChanged(const wxImage& before, const wxImage& after)
{
    int n = 0;
    for (int y = 0; y < after.GetHeight() && y < before.GetHeight(); ++y)
        for (int x = 0; x < after.GetWidth() && x < before.GetWidth(); ++x) {
            const int r = after.GetRed(x, y), g = after.GetGreen(x, y), b = after.GetBlue(x, y);
            const bool changed =
                r != before.GetRed(x, y) || g != before.GetGreen(x, y) || b != before.GetBlue(x, y);
            n += changed && r + g + b > 60 && r + g + b < 740;
        }
    return n;
}

class SolidsOnScreen : public frametest::ShownFrame {
protected:
    void Fit(double x0, double y0, double x1, double y1)
    {
        GLBounds box;
        box.min = GLPoint(x0, y0, 0, 0);
        box.max = GLPoint(x1, y1, 0, 0);
        app.GetDocument()->m_Drawing.SetProjectBox(box);
        NextFrame();
    }
    // The dialog whole on the screen, then moved to its left edge, off the drawing.
    void ExpectOnScreenAside(CDialog* dlg, const char* name)
    {
        auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
        ASSERT_NE(view, nullptr) << name;
        ASSERT_TRUE(WaitFor([&] { return view->Window()->IsShownOnScreen(); })) << name;
        wxWindow* top = wxGetTopLevelParent(view->Window());
        EXPECT_TRUE(wxDisplay(0u).GetGeometry().Contains(top->GetScreenRect())) << name;
        top->Move(0, 90);
        EXPECT_TRUE(WaitFor([&] { return top->GetScreenPosition() == wxPoint(0, 90); })) << name;
        EXPECT_TRUE(platform::testing::WaitForPaint(top)) << name;
    }
};

TEST_F(SolidsOnScreen, RingPulleyPreviewsItsSectionBesideTheDialog)
{
    CPlumoDoc* doc = app.GetDocument();
    Fit(-30, -30, 30, 30);
    const int before = PreviewPixels(CanvasShot());
    palette->UserClick(383);  // "ORing Pulley"
    auto* dlg = dynamic_cast<CRingPulley*>(doc->m_pDialogs[2]);
    ASSERT_NE(dlg, nullptr);
    ExpectOnScreenAside(dlg, "Non-timing Pulleys");
    // Every slider painted: the blue rim of its body, not the dialog's grey face.
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg->View());
    for (int id : {CRingPulley::IDC_GROOVES, CRingPulley::IDC_DEPTH, CRingPulley::IDC_WALL_ANGLE,
                   CRingPulley::IDC_SEPARATION}) {
        wxWindow* w = view->Widget(id);
        ASSERT_NE(w, nullptr) << id;
        const wxRect r = w->GetScreenRect();
        EXPECT_GT(BodyPixels(platform::testing::ServerPixels(r)), r.width * r.height / 10) << id;
    }
    const wxImage shot = CanvasShot();
    SaveShot(platform::testing::ServerPixels(wxDisplay(0u).GetGeometry()), "zarn-ring-pulley.png");
    EXPECT_GT(PreviewPixels(shot), before + 200) << "the section in the preview colour";
    dlg->UserClick(IDOK);
    ASSERT_EQ(doc->m_Drawing.m_Groups.size(), 1u);
    EXPECT_EQ(doc->m_Drawing.m_Groups[0]->solidVertices.size(), 4600u * 3);
}

TEST_F(SolidsOnScreen, SeaShellPreviewsItsRingsBesideTheDialog)
{
    CPlumoDoc* doc = app.GetDocument();
    VCadContour* c = zarn_test::Polygon({{40, 0}, {50, 0}, {50, 10}, {40, 10}, {40, 0}});
    c->selection = 1;
    c->Rebuild(false);
    doc->m_Drawing.AddContour(c, false);
    Fit(-70, -70, 70, 70);
    const int before = PreviewPixels(CanvasShot());
    palette->UserClick(382);  // sea shells
    auto* dlg = dynamic_cast<CSeaShells*>(doc->m_pDialogs[1]);
    ASSERT_NE(dlg, nullptr);
    ExpectOnScreenAside(dlg, "She Sells Sea Shells by ...");
    dlg->m_Turns.SetPos(2.0);
    dlg->UserNotify(CSeaShells::IDC_TURNS, 5);
    dlg->UserClick(CSeaShells::IDC_PREVIEW);
    ASSERT_FALSE(dlg->m_Sweep.rings.empty());
    const wxImage shot = CanvasShot();
    SaveShot(platform::testing::ServerPixels(wxDisplay(0u).GetGeometry()), "zarn-sea-shell.png");
    EXPECT_GT(PreviewPixels(shot), before + 500) << "the rings in the preview colour";
    dlg->UserClick(IDCANCEL);
}

TEST_F(SolidsOnScreen, ExtrudedOutlineIsDrawnAsALitSolid)
{
    CPlumoDoc* doc = app.GetDocument();
    VCadContour* c = zarn_test::Polygon({{-20, -20}, {20, -20}, {20, 20}, {-20, 20}, {-20, -20}});
    c->Rebuild(false);
    doc->m_Drawing.AddContour(c, false);
    auto* g = new VCadGroup;
    g->contours.push_back(c);
    c->groups.push_back(g);
    doc->m_Drawing.m_Groups.push_back(g);
    g->UpdateBounds();
    g->selected = 1;
    c->selection = 1;
    Fit(-40, -40, 40, 40);
    const wxImage before = CanvasShot();
    platform::ScriptModal(CPlaneExtrude::IDD, [](CDialog& d) {
        d.UserSetText(CPlaneExtrude::IDC_DEPTH, "5");
        d.UserClick(IDOK);
    });
    palette->UserClick(369);  // "Extrude on plane"
    ASSERT_TRUE(WaitFor([&] { return !g->solidVertices.empty(); }));
    EXPECT_EQ(g->solidVertices.size(), 36u);
    EXPECT_EQ(g->solid.thickness, 5.0);
    const wxImage after = CanvasShot();
    SaveShot(after, "zarn-extruded-solid.png");
    EXPECT_GT(LitChanged(before, after), 1000) << "the shaded top of the solid";
}

}  // namespace
