// The tool-bit wizard on screen with a gear's tooth space: its preview canvas
// stands in the preview frame and shows the red profile and the end tool's two
// yellow edges over the banded background, as the screen shows them.
#include <gtest/gtest.h>

#include <wx/image.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "older/dialogs/ToolBitDlg.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/gl/GLCanvasBase.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The space between two teeth of a 12-tooth, module 2, 20 degree involute
// gear: left flank from the tip down, the root, the right flank up; x across
// the space, y out along the radius.
std::vector<GLPoint> GearToothSpace()
{
    const int teeth = 12;
    const double module = 2, pitchR = module * teeth / 2, alpha = 20 * kPi / 180;
    const double baseR = pitchR * std::cos(alpha), tipR = pitchR + module,
                 rootR = pitchR - 1.25 * module;
    auto inv = [](double a) { return std::tan(a) - a; };
    // Half the space's angle at radius r; below the base circle the flank is radial.
    auto halfSpace = [&](double r) {
        const double at = std::acos(baseR / std::max(r, baseR));
        return kPi / (2 * teeth) - inv(alpha) + inv(at);
    };
    std::vector<GLPoint> right;
    for (int i = 0; i <= 12; ++i) {
        const double r = tipR - (tipR - rootR) * i / 12;
        const double a = halfSpace(r);
        right.emplace_back(r * std::sin(a), r * std::cos(a));
    }
    std::vector<GLPoint> space;
    for (const GLPoint& p : right) space.emplace_back(-p.x, p.y);
    for (auto it = right.rbegin(); it != right.rend(); ++it) space.push_back(*it);
    return space;
}

bool IsRed(const unsigned char* p)
{
    return p[0] > 200 && p[1] < 70 && p[2] < 70;
}
bool IsYellow(const unsigned char* p)
{
    return p[0] > 200 && p[1] > 200 && p[2] < 70;
}

TEST(ToolBitDlgGui, PreviewShowsTheRedProfileAndYellowEdgesOverBands)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
    ASSERT_TRUE(platform::testing::StartWxOnce());
    wxInitAllImageHandlers();
    platform::ScriptedPrompts prompts;
    CToolBitDlg dlg;
    for (const GLPoint& p : GearToothSpace()) dlg.m_profile.Add(p);
    ASSERT_TRUE(dlg.Create(CToolBitDlg::Template()));
    auto* view = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(view, nullptr);
    view->Show(true);
    ASSERT_TRUE(platform::testing::WaitForShown(view->Window()));
    EXPECT_TRUE(prompts.Messages().empty()) << prompts.LastText();
    // The larger canvas still leaves the dialog within the 1366 x 768 screen.
    const wxSize whole = view->Window()->GetSize();
    EXPECT_LE(whole.x, 1366);
    EXPECT_LE(whole.y, 768 - 56);

    wxWindow* place = view->Widget(CToolBitDlg::IDC_PREVIEW);
    ASSERT_NE(place, nullptr);
    EXPECT_FALSE(place->IsShown()) << "the canvas stands in its place";
    auto* canvas = dynamic_cast<platform::GLCanvasBase*>(dlg.m_display->Canvas());
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(platform::testing::WaitFor([&] {
        canvas->Refresh(false);
        return canvas->IsShownOnScreen() && canvas->FrameCount() >= 2;
    })) << "the preview paints";
    ASSERT_TRUE(canvas->GLReady());
    platform::testing::Settle();

    const ToolDisplay& d = *dlg.m_display;
    const wxSize size = canvas->GetClientSize();
    EXPECT_EQ(d.m_width, size.x);
    EXPECT_EQ(d.m_height, size.y);
    EXPECT_GE(size.x, 200);
    EXPECT_GE(size.y, 160);
    ASSERT_GT(g_ToolHalfWidth, 0);
    EXPECT_NEAR(g_ToolHalfWidth, std::sqrt(2.0) / 2 * dlg.m_values.endToolThickness, 1e-9);

    const wxImage screen = platform::testing::GrabScreen(canvas);
    if (const char* bin = std::getenv("TESSARIN_BIN_DIR")) {
        auto save = [&](const wxImage& img, const char* name) {
            img.SaveFile(
                wxString::FromUTF8(platform::JoinPath(bin, CString("../") + name).GetString()),
                wxBITMAP_TYPE_PNG);
        };
        save(screen, "toolbit-preview.png");
        save(platform::testing::GrabScreen(view->Window()), "toolbit-wizard.png");
    }
    ASSERT_EQ(screen.GetWidth(), size.x);
    ASSERT_EQ(screen.GetHeight(), size.y);

    // The view the preview draws: centred on the bounds, 0.6 of their larger
    // extent each way, widened along the window's longer side.
    const double w = size.x, h = size.y;
    const double aspectW = w > h ? h / w : 1.0, aspectH = h > w ? w / h : 1.0;
    const double cx = (d.m_minX + d.m_maxX) / 2, cy = (d.m_minY + d.m_maxY) / 2;
    const double half = 0.6 * std::max(d.m_maxX - d.m_minX, d.m_maxY - d.m_minY);
    const double halfW = half / aspectW, halfH = half / aspectH;
    auto column = [&](double x) { return static_cast<int>((x - cx + halfW) / (2 * halfW) * w); };
    auto row = [&](double y) { return static_cast<int>((cy + halfH - y) / (2 * halfH) * h); };
    auto near = [&](double x, double y, bool (*match)(const unsigned char*)) {
        const int px = column(x), py = row(y);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int qx = px + dx, qy = py + dy;
                if (qx >= 0 && qx < screen.GetWidth() && qy >= 0 && qy < screen.GetHeight() &&
                    match(screen.GetData() + 3 * (qy * screen.GetWidth() + qx)))
                    return true;
            }
        return false;
    };

    // The profile was centred and stood on y = 0; every segment's middle is
    // red unless a yellow edge runs over it.
    const CArray<GLPoint>& profile = dlg.m_profile;
    EXPECT_NEAR(d.m_minY, 0, 1e-9);
    EXPECT_NEAR(d.m_minX + d.m_maxX, 0, 1e-9);
    int checked = 0;
    for (int i = 0; i + 1 < profile.GetSize(); ++i) {
        const double x = (profile[i].x + profile[i + 1].x) / 2;
        const double y = (profile[i].y + profile[i + 1].y) / 2;
        if (std::abs(column(x) - column(g_ToolHalfWidth)) < 5 ||
            std::abs(column(x) - column(-g_ToolHalfWidth)) < 5)
            continue;
        EXPECT_TRUE(near(x, y, IsRed)) << "segment " << i << " at " << x << ", " << y;
        ++checked;
    }
    EXPECT_GT(checked, 15);
    // The edges run the whole height, below, through and above the profile.
    for (double y : {-0.3 * d.m_maxY, 0.5 * d.m_maxY, 1.2 * d.m_maxY}) {
        EXPECT_TRUE(near(-g_ToolHalfWidth, y, IsYellow)) << y;
        EXPECT_TRUE(near(g_ToolHalfWidth, y, IsYellow)) << y;
    }
    EXPECT_FALSE(near(0, 0.5 * d.m_maxY, IsYellow)) << "nothing yellow between the edges";
    EXPECT_FALSE(near(0, 0.5 * d.m_maxY, IsRed)) << "nor red inside the space";
    // The bands: never black, darker towards the top.
    const unsigned char* low =
        screen.GetData() + 3 * ((screen.GetHeight() - 3) * screen.GetWidth() + 2);
    const unsigned char* high = screen.GetData() + 3 * (2 * screen.GetWidth() + 2);
    EXPECT_GT(low[1], 100);
    EXPECT_GT(high[1], 40);
    EXPECT_GT(low[0], high[0]);
    EXPECT_GT(low[1], high[1]);
    dlg.DestroyWindow();
    platform::testing::Settle();
}

}  // namespace
