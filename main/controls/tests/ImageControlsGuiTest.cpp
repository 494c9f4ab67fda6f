// The bitmap button and the picture on screen: the shipped arrow raised,
// pressed (sunken, moved by one pixel) and disabled (dithered), and a picture
// drawn stretched to the control.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include <wx/uiaction.h>

#include "main/controls/ImageButton.h"
#include "main/controls/ImageStatic.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WxDialogView.h"

namespace {

using platform::Ctl;

const platform::DialogTemplate& ImagesTemplate()
{
    static const platform::DialogTemplate t{9307,
                                            "Images",
                                            {
                                                {2301, Ctl::Button, "", "", 0, BS_OWNERDRAW},
                                                {2302, Ctl::Static, "", "", 0, SS_OWNERDRAW},
                                                {IDOK, Ctl::Button, "OK"},
                                            }};
    return t;
}

class ImagesDlg : public CDialog {
public:
    ImagesDlg() : CDialog(ImagesTemplate()) {}
    CImageButton m_Arrow{380, 0, 0, FALSE};
    CImageStatic m_Picture;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Control(pDX, 2301, m_Arrow);
        DDX_Control(pDX, 2302, m_Picture);
    }
};

// What the window shows once it has painted again.
wxImage Grab(wxWindow* w)
{
    EXPECT_TRUE(platform::testing::WaitForPaint(w));
    return platform::testing::ClientPixels(w);
}

int Sum(const wxImage& img, int x, int y)
{
    return img.GetRed(x, y) + img.GetGreen(x, y) + img.GetBlue(x, y);
}

// The arrow art's fill: how many pixels, their bounding box's corner, and
// how many of them sit next to another one in the same row.
struct Fill {
    int count = 0, left = 1 << 20, top = 1 << 20, pairs = 0;
};
Fill ArrowFill(const wxImage& img)
{
    auto fill = [&](int x, int y) {
        return std::abs(img.GetRed(x, y) - 40) + std::abs(img.GetGreen(x, y) - 90) +
                   std::abs(img.GetBlue(x, y) - 170) <
               30;
    };
    Fill f;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x) {
            if (!fill(x, y)) continue;
            ++f.count;
            f.left = std::min(f.left, x);
            f.top = std::min(f.top, y);
            if (x + 1 < img.GetWidth() && fill(x + 1, y)) ++f.pairs;
        }
    return f;
}

class ImagesOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "gui tests run under Xvfb";
        ASSERT_TRUE(platform::testing::StartWxOnce());
        ASSERT_TRUE(m_dlg.Create(ImagesTemplate()));
        m_view = dynamic_cast<platform::WxDialogView*>(m_dlg.View());
        ASSERT_NE(m_view, nullptr);
        m_view->Window()->Move(200, 200);
        m_view->Show(true);
        m_dlg.UserFocus(IDOK);
        ASSERT_TRUE(platform::testing::WaitForShown(m_view->Window()));
    }
    void TearDown() override
    {
        if (m_view) m_view->Show(false);
        m_dlg.DestroyWindow();
        platform::testing::Settle();
    }
    ImagesDlg m_dlg;
    platform::WxDialogView* m_view = nullptr;
};

TEST_F(ImagesOnScreen, ArrowButtonRaisedPressedAndDisabled)
{
    wxWindow* w = m_view->Widget(2301);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->IsShownOnScreen());
    const wxSize size = w->GetClientSize();
    EXPECT_EQ(size, wxSize(28, 39)) << "the 20 x 31 arrow and its edge";

    // Raised: light at the top left, dark at the bottom right.
    const wxImage raised = Grab(w);
    const Fill up = ArrowFill(raised);
    ASSERT_GT(up.count, 40);
    EXPECT_GT(Sum(raised, 0, size.y / 2), Sum(raised, size.x - 1, size.y / 2) + 60);

    // Pressed with the mouse: sunken, and the arrow one pixel right and down.
    wxUIActionSimulator sim;
    ASSERT_TRUE(platform::testing::PointerTo(sim, w->ClientToScreen(wxPoint(size.x / 2, size.y / 2))));
    sim.MouseDown();
    platform::testing::WaitFor([&] { return m_dlg.m_Arrow.IsPressed(); });
    EXPECT_TRUE(m_dlg.m_Arrow.IsPressed());
    const wxImage pressed = Grab(w);
    sim.MouseUp();
    platform::testing::WaitFor([&] { return !m_dlg.m_Arrow.IsPressed(); });
    platform::testing::InputHandled();
    const Fill down = ArrowFill(pressed);
    EXPECT_LT(Sum(pressed, 0, size.y / 2), Sum(pressed, size.x - 1, size.y / 2) - 60);
    EXPECT_EQ(down.left, up.left + 1);
    EXPECT_EQ(down.top, up.top + 1);

    // Disabled: every other pixel of the arrow in the face colour.
    m_dlg.m_Arrow.EnableWindow(FALSE);
    const Fill grey = ArrowFill(Grab(w));
    EXPECT_NEAR(grey.count, up.count / 2, up.count / 8);
    EXPECT_EQ(grey.pairs, 0) << "no two fill pixels side by side";
    EXPECT_GT(up.pairs, up.count / 3);
}

TEST_F(ImagesOnScreen, PictureIsDrawnStretchedToTheControl)
{
    platform::testing::TempDir dir;
    platform::Image img;  // 8 x 8 in quarters: red, green / blue, white
    img.width = 8, img.height = 8, img.channels = 3;
    const BYTE quarters[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const BYTE* c = quarters[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)];
            img.pixels.insert(img.pixels.end(), c, c + 3);
        }
    ASSERT_TRUE(platform::SaveImage(dir.File("tiny.png"), img));
    ASSERT_TRUE(m_dlg.m_Picture.LoadImageFile(dir.File("tiny.png")));
    m_dlg.m_Picture.Invalidate();

    wxWindow* w = m_view->Widget(2302);
    ASSERT_NE(w, nullptr);
    const wxImage shot = Grab(w);
    const int W = shot.GetWidth(), H = shot.GetHeight();
    ASSERT_GT(W, 8);
    ASSERT_GT(H, 8);
    struct Quarter {
        int x, y;
        int r, g, b;
    };
    for (const Quarter& q :
         {Quarter{W / 4, H / 4, 255, 0, 0}, Quarter{3 * W / 4, H / 4, 0, 255, 0},
          Quarter{W / 4, 3 * H / 4, 0, 0, 255}, Quarter{3 * W / 4, 3 * H / 4, 255, 255, 255}}) {
        SCOPED_TRACE(testing::Message() << q.x << "," << q.y);
        EXPECT_NEAR(shot.GetRed(q.x, q.y), q.r, 48);
        EXPECT_NEAR(shot.GetGreen(q.x, q.y), q.g, 48);
        EXPECT_NEAR(shot.GetBlue(q.x, q.y), q.b, 48);
    }
    // Smoothly: between red and green a blend of both.
    const int mid = W / 2;
    EXPECT_GT(shot.GetRed(mid, H / 4), 60);
    EXPECT_GT(shot.GetGreen(mid, H / 4), 60);
}

}  // namespace
