// The test dialog shown under X: its layout drawn, and real input reaching the
// same handlers as the headless path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "platform/media/ImageIO.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/ui/WxDialogView.h"
#include "platform/ui/tests/TestDialog.h"
#include "platform/ui/tests/WxTestApp.h"

namespace {

using uitest::CTestDlg;
using uitest::Settle;

// The most common colour of the picture: the dialog's background.
wxColour Background(const wxImage& img)
{
    std::map<unsigned, int> count;
    const unsigned char* p = img.GetData();
    for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i, p += 3)
        ++count[(p[0] << 16) | (p[1] << 8) | p[2]];
    auto best = std::max_element(count.begin(), count.end(),
                                 [](auto& a, auto& b) { return a.second < b.second; });
    return wxColour(best->first >> 16, (best->first >> 8) & 0xFF, best->first & 0xFF);
}

int Differing(const wxImage& img, const wxRect& r, const wxColour& bg, int threshold)
{
    int n = 0;
    for (int y = std::max(0, r.y); y < std::min(img.GetHeight(), r.GetBottom() + 1); ++y)
        for (int x = std::max(0, r.x); x < std::min(img.GetWidth(), r.GetRight() + 1); ++x) {
            int d = std::abs(img.GetRed(x, y) - bg.Red()) +
                    std::abs(img.GetGreen(x, y) - bg.Green()) +
                    std::abs(img.GetBlue(x, y) - bg.Blue());
            if (d > threshold) ++n;
        }
    return n;
}

void SaveShot(const wxImage& img, const char* name)
{
    const char* bin = std::getenv("TESSARIN_BIN_DIR");
    if (!bin) return;
    platform::Image out;
    out.width = img.GetWidth();
    out.height = img.GetHeight();
    out.channels = 3;
    out.pixels.assign(img.GetData(),
                      img.GetData() + static_cast<size_t>(out.width) * out.height * 3);
    platform::SaveImage(CString(bin) + "/../tests/" + name, out);
}

class DialogOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dlg.Create(uitest::TestTemplate()));
        view = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(view, nullptr);
        view->Window()->Move(40, 40);
        dlg.ShowWindow(SW_SHOW);
        view->Window()->Raise();
        Settle(400);
        dlg.m_log.clear();
    }
    void TearDown() override
    {
        dlg.DestroyWindow();
        Settle(50);
    }

    wxPoint Centre(int id) const
    {
        wxRect r = view->Widget(id)->GetScreenRect();
        return r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
    }
    void ClickAt(int id)
    {
        sim.MouseMove(Centre(id));
        Settle(100);
        sim.MouseClick();
        Settle(200);
    }

    // Runs the queue until the condition holds, for at most two seconds: a
    // loaded machine may need longer than a fixed pause.
    template <class Pred>
    static void SettleUntil(Pred done)
    {
        for (int i = 0; i < 40 && !done(); ++i) Settle(50);
    }

    CTestDlg dlg;
    platform::WxDialogView* view = nullptr;
    wxUIActionSimulator sim;
};

TEST_F(DialogOnScreen, ScreenshotShowsCaptionsAndGroupBoxesLaidOut)
{
    wxRect win = view->Window()->GetScreenRect();
    wxImage shot = uitest::GrabScreen(win);
    SaveShot(shot, "ui_dialog_shot.png");
    wxColour bg = Background(shot);
    // Every group has its box, the boxes do not overlap, and each box holds drawing.
    wxRect wheel = view->Widget(1019)->GetScreenRect();
    wheel.Offset(-win.x, -win.y);
    wxRect form = view->Widget(1010)->GetParent()->GetScreenRect();
    form.Offset(-win.x, -win.y);
    EXPECT_TRUE(form.y > wheel.GetBottom() || form.x > wheel.GetRight())
        << "boxes at " << wheel.x << "," << wheel.y << " and " << form.x << "," << form.y;
    EXPECT_GT(wheel.width, 100);
    EXPECT_GT(Differing(shot, wheel, bg, 60), 400);
    // The box caption "Wheel" is drawn in its top strip.
    wxRect caption(wheel.x, wheel.y, std::min(80, wheel.width), 16);
    EXPECT_GT(Differing(shot, caption, bg, 200), 10);
    // The box frame: a line down its left edge, below the caption.
    int framed = 0, rows = 0;
    for (int y = wheel.y + 20; y < wheel.GetBottom() - 10; ++y, ++rows)
        framed += Differing(shot, wxRect(wheel.x - 3, y, 9, 1), bg, 30) > 0 ? 1 : 0;
    EXPECT_GT(framed, rows * 9 / 10) << "box at x " << wheel.x;
    // The label in front of the teeth edit is drawn where the layout put it.
    wxRect label = view->Widget(1001)->GetScreenRect();
    label.Offset(-win.x, -win.y);
    EXPECT_GT(Differing(shot, label, bg, 200), 10);
}

TEST_F(DialogOnScreen, SimulatedClickAndTypingReachTheSameHandlers)
{
    ClickAt(1032);
    // Without a window manager the click need not move the keyboard focus off
    // the edit before the next one lands; start from a known focus.
    view->Widget(1032)->SetFocus();
    Settle(200);
    dlg.SetDlgItemText(1002, "");
    dlg.m_log.clear();
    ClickAt(1002);
    SettleUntil([&] { return !dlg.m_log.empty(); });
    sim.Text("24");
    SettleUntil([&] { return dlg.Control(1002).text == "24"; });
    ClickAt(1007);
    SettleUntil([&] { return dlg.m_log.size() >= 5; });
    std::vector<std::string> want{"clicked 1032", "setfocus 1002",  "change 1002",
                                  "change 1002",  "killfocus 1002", "clicked 1007"};
    std::vector<std::string> got = dlg.m_log;
    got.insert(got.begin(), "clicked 1032");  // the first click was logged before the reset
    EXPECT_EQ(got, want);
    EXPECT_EQ(dlg.Control(1002).text, "24");
    EXPECT_EQ(dlg.IsDlgButtonChecked(1007), 1u);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.m_teeth, 24);

    // The bound edit's key filter sees the real keys too.
    dlg.SetDlgItemText(1006, "");
    ClickAt(1006);
    sim.Text("4x5");
    Settle(300);
    EXPECT_EQ(dlg.Control(1006).text, "45");
    EXPECT_EQ(static_cast<wxTextCtrl*>(view->Widget(1006))->GetValue(), "45");
}

TEST_F(DialogOnScreen, LayerWritesShowInTheWidgetsWithoutFiringHandlers)
{
    dlg.m_teeth = 61;
    dlg.m_form = 1;
    dlg.m_kind = 2;
    dlg.UpdateData(FALSE);
    dlg.GetDlgItem(1032)->EnableWindow(FALSE);
    Settle(100);
    EXPECT_EQ(static_cast<wxTextCtrl*>(view->Widget(1002))->GetValue(), "61");
    EXPECT_FALSE(view->Widget(1032)->IsEnabled());
    EXPECT_TRUE(dlg.m_log.empty());
}

TEST_F(DialogOnScreen, AShownDialogGrowsForAFieldWidenedByItsNewText)
{
    const wxSize before = view->Window()->GetClientSize();
    dlg.SetDlgItemText(1002, CString(std::string(90, '7').c_str()));
    Settle(200);
    const wxRect edit = view->Widget(1002)->GetScreenRect();
    EXPECT_GE(view->Window()->GetClientSize().x, before.x) << "never shrinks";
    EXPECT_EQ(platform::testing::VisiblePart(view->Widget(1002)), edit) << "cut or scrolled away";
    auto* t = static_cast<wxTextCtrl*>(view->Widget(1002));
    EXPECT_GE(edit.width, t->GetTextExtent(t->GetValue()).x) << "the whole number shows";
}

TEST(ModalOnScreen, ModalDialogRunsInWxAndEndsWithItsButton)
{
    CTestDlg dlg;
    wxTheApp->CallAfter([&dlg] {
        auto* v = dynamic_cast<platform::WxDialogView*>(dlg.View());
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->Window()->IsShown());
        static_cast<wxTextCtrl*>(v->Widget(1002))->SetValue("77");  // as typed
        wxCommandEvent press(wxEVT_BUTTON, IDOK);
        press.SetEventObject(v->Widget(IDOK));
        v->Widget(IDOK)->ProcessWindowEvent(press);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_teeth, 77);
    EXPECT_EQ(dlg.View(), nullptr);
}

}  // namespace
