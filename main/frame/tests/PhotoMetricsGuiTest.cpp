// The photometric module on a 1366 x 768 screen: the palette opens it, its page lies on the
// screen, four photos of a lit dome come in through the file chooser, and the view shows the
// shading with the four normal maps and then the relief, lit by the view's own lights.
#include "platform/gl/Glew.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/scrolwin.h>

#include <algorithm>
#include <cstdlib>

#include "main/exchange/PhotoMetrics.h"
#include "main/exchange/tests/LitDome.h"
#include "platform/core/Paths.h"
#include "platform/testing/OwnScreen.h"
#include "platform/ui/WxWindowPlacement.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using frametest::Frames;

platform::testing::OwnScreen& Screen()
{
    static platform::testing::OwnScreen screen(1366, 768);
    return screen;
}

class PhotoMetricsGui : public frametest::ShownFrame {
protected:
    void StartScreen() override { ASSERT_TRUE(Screen().Started()) << "Xvfb at 1366x768"; }
    void Place(wxFrame* top) override
    {
        platform::PlaceProgramWindow(top, wxSize(1280, 900), "Workspace");
        wxTheApp->SetTopWindow(top);
    }
    // Where the last frame put scene point (x, y, z), in the read-back picture's pixels.
    wxPoint Pixel(double x, double y, double z) const
    {
        const tessarin::ViewCamera& c = view->m_Camera;
        double wx = 0, wy = 0, wz = 0;
        gluProject(x, y, z, c.m_ModelView, c.m_Projection, c.m_Viewport, &wx, &wy, &wz);
        return wxPoint(static_cast<int>(wx), c.m_Viewport[3] - 1 - static_cast<int>(wy));
    }
    static int Grey(const platform::Image& img, wxPoint p)
    {
        const BYTE* q =
            img.Pixel(std::clamp(p.x, 0, img.width - 1), std::clamp(p.y, 0, img.height - 1));
        return (q[0] + q[1] + q[2]) / 3;
    }
    // The picture's brightness along the scene line from a to b, one sample a pixel.
    std::vector<int> Along(const platform::Image& img, const GLPoint& a, const GLPoint& b) const
    {
        const wxPoint pa = Pixel(a.x, a.y, a.z), pb = Pixel(b.x, b.y, b.z);
        const int n = std::max(std::abs(pb.x - pa.x), std::abs(pb.y - pa.y));
        std::vector<int> out;
        for (int i = 0; i <= n; ++i)
            out.push_back(Grey(img, wxPoint(pa.x + (pb.x - pa.x) * i / std::max(n, 1),
                                            pa.y + (pb.y - pa.y) * i / std::max(n, 1))));
        return out;
    }
    // How often a run of brightness turns between rising and falling: facets shaded one by one
    // make it zig-zag.
    static int Turns(const std::vector<int>& v)
    {
        int turns = 0, last = 0;
        for (size_t i = 1; i < v.size(); ++i) {
            const int d = v[i] - v[i - 1];
            if (std::abs(d) <= 1) continue;
            const int sign = d > 0 ? 1 : -1;
            turns += last != 0 && sign != last;
            last = sign;
        }
        return turns;
    }
    // Scrolls the page the window sits on so that it shows from its top, as the user does with
    // the scroll bar; returns that page.
    static wxScrolledWindow* ScrollTo(wxWindow* w)
    {
        for (wxWindow* p = w->GetParent(); p; p = p->GetParent())
            if (auto* page = dynamic_cast<wxScrolledWindow*>(p)) {
                int ux = 0, uy = 0;
                page->GetScrollPixelsPerUnit(&ux, &uy);
                const wxPoint at =
                    page->CalcUnscrolledPosition(page->ScreenToClient(w->GetScreenPosition()));
                if (uy > 0) page->Scroll(-1, std::max(0, at.y - 4) / uy);
                EXPECT_TRUE(platform::testing::WaitForPaint(page));
                return page;
            }
        return nullptr;
    }
    platform::Image Shot(const char* name)
    {
        view->m_InfoDisplay.m_Messages.RemoveAll();
        const platform::Image img = Frames(view, 3);
        if (const char* bin = std::getenv("TESSARIN_BIN_DIR"))
            platform::SaveImage(platform::JoinPath(bin, CString("../") + name), img);
        return img;
    }
};

TEST_F(PhotoMetricsGui, PaletteOpensTheModuleAndTheViewShowsTheMapsAndTheLitRelief)
{
    doc->SetTitle("Relief");
    ClickPalette(1240);  // the palette's "StereoPhotometry"
    CModulePane& pane = frame->m_wndModulePane;
    ASSERT_EQ(pane.OpenModuleType(), 33);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Stereo Photometrics"));
    auto* m = dynamic_cast<CPhotoMetrics*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(m, nullptr);
    ASSERT_NE(prompts.LastText().Find("No CaptureDevices Found"), -1);

    // The window lies on the screen, and scrolled down to each control the page shows it whole,
    // within the screen: nothing is cut at the side or out of reach.
    auto* dv = dynamic_cast<platform::WxDialogView*>(m->View());
    ASSERT_NE(dv, nullptr);
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_TRUE(screen.Contains(wx->Frame()->GetScreenRect()));
    int shown = 0;
    for (int id : m->ControlIds()) {
        wxWindow* w = dv->Widget(id);
        if (!w || !w->IsShown()) continue;
        ++shown;
        wxScrolledWindow* page = ScrollTo(w);
        ASSERT_NE(page, nullptr) << id;
        const wxRect seen = platform::testing::VisiblePart(w);
        EXPECT_EQ(seen.GetSize(), w->GetSize()) << "control " << id << " does not show whole";
        EXPECT_TRUE(screen.Contains(seen)) << "control " << id;
    }
    EXPECT_EQ(shown, static_cast<int>(tessarin::PhotoMetricsTemplate().controls.size()));
    if (!m->ControlIds().empty()) ScrollTo(dv->Widget(m->ControlIds().front()));

    // Four photos of a dome lit from the right, top, left and bottom, as BMP files.
    const std::vector<CString> paths = exchangetest::SaveLitDome(
        exchangetest::MakeLitDome(160, 120), home.File("dome").GetString());
    ASSERT_EQ(paths.size(), 4u);
    prompts.ChooseFilePaths(paths);
    m->UserClick(1406);
    ASSERT_TRUE(m->m_bPhotosComplete);
    m->UserClick(1091);
    ASSERT_TRUE(m->m_bNormalsReady);
    view->m_Ball.m_CurrentRotation = unitquaternion();
    const platform::Image maps = Shot("photometric-maps.png");
    // The shading over the photo's place, unlit: the flat ground shows one even grey. Each
    // map's flank shows bright, its ground black.
    const int ground = Grey(maps, Pixel(8, 8, 0));
    EXPECT_EQ(Grey(maps, Pixel(152, 112, 0)), ground);
    EXPECT_GT(ground, 60);
    for (int k = 0; k < 4; ++k) {
        int bright = 0, black = 0;
        for (int y = 122; y < 148; y += 2)
            for (int x = 40 * k + 2; x < 40 * k + 38; x += 2) {
                const int g = Grey(maps, Pixel(x, y, 0));
                bright += g > 150;
                black += g < 30;
            }
        EXPECT_GT(bright, 8) << "map " << k + 1;
        EXPECT_GT(black, 50) << "map " << k + 1;
    }

    // At "Gradient Field Scale." 1 the dome stands a little taller than the photo's.
    m->m_ScaleSlider.SetPos(1.0);
    m->UserClick(1387);
    ASSERT_FALSE(m->m_Sculpture.m_Vertices.IsEmpty());
    const platform::Image relief = Shot("photometric-view-relief.png");
    const double top = m->m_fHeightMax;
    // The crest faces every light; the view's lights shine from below more than from above.
    const int crest = Grey(relief, Pixel(80, 60, top));
    const int toward = Grey(relief, Pixel(80, 22, 0));
    const int away = Grey(relief, Pixel(80, 98, 0));
    EXPECT_GT(crest, 150);
    EXPECT_GT(toward - away, 40);
    EXPECT_LE(Turns(Along(relief, GLPoint(80, 30, 0, 0), GLPoint(80, 90, 0, 0))) +
                  Turns(Along(relief, GLPoint(55, 60, 0, 0), GLPoint(105, 60, 0, 0))),
              4)
        << "shaded smoothly";
    long sum = 0, n = 0;
    for (int y = 20; y <= 100; y += 4)
        for (int x = 45; x <= 115; x += 4, ++n) sum += Grey(relief, Pixel(x, y, 0));
    EXPECT_GT(sum / n, 110) << "the dome is lit, not nearly black";
}

}  // namespace
