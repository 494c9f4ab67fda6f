// The user's road through the "Spur Gears" designer in the older program's
// window: the tab clicked on the screen, the pane narrowed for a spur pair and
// widened for the helical options, teeth typed on the ribbon, the preview
// redrawn, "Create Wheel", "Create Solid Gear" answered, the wheel in the
// project.
#include <wx/notebook.h>

#include <algorithm>

#include "older/dialogs/InvoluteDlg.h"
#include "older/frame/InvoluteTab.h"
#include "older/frame/tests/ShownWindow.h"
#include "platform/ui/WxDialogView.h"

namespace {

using tessarina::windowtest::FindBook;
using tessarina::windowtest::WaitFor;

// Pixels of the preview's outlines: dark on the view's light background.
int DarkPixels(const wxImage& img)
{
    int n = 0;
    const unsigned char* p = img.GetData();
    for (int i = 0; i < img.GetWidth() * img.GetHeight(); ++i, p += 3)
        if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++n;
    return n;
}

class InvoluteDesignerGui : public tessarina::windowtest::ShownWindow {
protected:
    void InstallSeams() override { tessarina::InstallInvoluteTab(); }
    void RemoveSeams() override
    {
        tessarina::SetDesignerFactory(1, nullptr);
        tessarina::Dialogs() = tessarina::DialogEntries();
        tessarina::InvoluteFrame() = {};
    }
    // A control of the page as the screen shows it.
    wxWindow* PageControl(int id) const
    {
        auto* v = g_pInvoluteDlg ? dynamic_cast<platform::WxDialogView*>(g_pInvoluteDlg->View())
                                 : nullptr;
        return v ? v->Widget(id) : nullptr;
    }
    // The middle of a tab of the outlook bar on the screen, found along the
    // tab strip with the notebook's hit test (wx gives no tab rectangles).
    wxPoint TabOnScreen(wxNotebook* book, int tab) const
    {
        const wxSize size = book->GetSize();
        for (int y = 2; y < std::min(size.y, 48); y += 3) {
            int from = -1;
            for (int x = 0; x <= size.x; ++x) {
                const bool on = x < size.x && book->HitTest(wxPoint(x, y)) == tab;
                if (on && from < 0) from = x;
                if (!on && from >= 0) return book->ClientToScreen(wxPoint((from + x) / 2, y + 6));
            }
        }
        return {-1, -1};
    }
    // A radio of the page clicked near its button, which shows however
    // narrow the pane is.
    void ClickRadio(int id)
    {
        wxWindow* radio = PageControl(id);
        ASSERT_NE(radio, nullptr) << id;
        ASSERT_TRUE(WaitFor([radio] { return radio->IsShownOnScreen(); })) << id;
        const wxRect r = radio->GetScreenRect();
        ClickAt({r.x + std::min(10, r.width / 2), r.y + r.height / 2});
    }
};

TEST_F(InvoluteDesignerGui, TheTabClickedOnTheScreenAndTheTypeButtonsNarrowAndWidenThePane)
{
    wxNotebook* book = FindBook(win.view->Frame());
    ASSERT_NE(book, nullptr);
    wxWindow* pane = book->GetParent();
    const int full = pane->GetSize().x;
    ASSERT_GT(full, 200);
    // The pane opens on the project's tab, the last; the strip shows the
    // tabs round it. A click on it gives the tabs the keys, and Home goes to
    // the first, "Spur Gears".
    const int tab = frame->TabOfDesigner(1);
    ASSERT_EQ(tab, 0);
    const wxPoint at = TabOnScreen(book, book->GetSelection());
    ASSERT_GE(at.x, 0) << "the project's tab on the screen";
    ClickAt(at);
    ASSERT_TRUE(WaitFor([&] { return book->HasFocus(); })) << "the tabs take the keys";
    Key(XK_Home, true);
    Key(XK_Home, false);
    ASSERT_TRUE(WaitFor([&] { return g_activeDesigner == 1; })) << "the click reaches the tab";
    EXPECT_EQ(book->GetSelection(), tab);
    EXPECT_EQ(frame->m_wndRibbonBar.GetActiveDesigner(), 1);
    ASSERT_NE(g_pInvoluteDlg, nullptr);

    // A spur pair gives the view the room: the frame narrows the pane, by at
    // most 400 pixels and no further than its tab strip lets it (on this
    // screen the pane starts that narrow), and reads the width it got.
    ASSERT_TRUE(WaitFor([&] { return g_shrinkPane; })) << "the pane is to narrow";
    ASSERT_TRUE(WaitFor([&] { return frame->m_wndOutlookBar.Width() == pane->GetSize().x; }))
        << frame->m_wndOutlookBar.Width() << " " << pane->GetSize().x;
    // Once what is posted has run and the window has laid out, the pane
    // still has the width the frame read.
    platform::testing::Settle();
    ASSERT_TRUE(platform::testing::WaitForPaint(win.view->Frame()));
    ASSERT_TRUE(WaitFor([&] { return frame->m_wndOutlookBar.Width() == pane->GetSize().x; }));
    const int narrow = pane->GetSize().x;
    EXPECT_LE(narrow, full);
    EXPECT_GE(narrow, full - 400);
    EXPECT_EQ(frame->m_wndOutlookBar.Width(), narrow);
    wxWindow* helixAngle = PageControl(405);
    ASSERT_NE(helixAngle, nullptr);
    EXPECT_FALSE(helixAngle->IsShown());

    // "Helical" widens it back and shows its option group.
    ASSERT_NO_FATAL_FAILURE(ClickRadio(406));
    ASSERT_TRUE(WaitFor([&] { return g_pInvoluteDlg->gearType == 2; })) << "the click on Helical";
    ASSERT_TRUE(WaitFor([&] { return pane->GetSize().x == full; })) << "the pane widens";
    EXPECT_EQ(frame->m_wndOutlookBar.Width(), full);
    ASSERT_TRUE(WaitFor([&] { return helixAngle->IsShownOnScreen(); }));
    EXPECT_FALSE(g_shrinkPane);
    EXPECT_EQ(g_pInvoluteDlg->gear.m_helixAngle, 45.0);
    // The "Helical Gear Data" group drawn on the page: its area differs from
    // the page's plain background.
    ASSERT_TRUE(platform::testing::WaitForPaint(PageControl(541))) << "the group painted";
    const wxRect group = PageControl(541)->GetScreenRect();
    const wxImage shown = platform::testing::ServerPixels(group);
    ASSERT_TRUE(shown.IsOk());
    int distinct = 0;
    for (int x = 0; x < shown.GetWidth(); ++x)
        for (int y = 0; y < shown.GetHeight(); ++y)
            distinct += shown.GetRed(x, y) != shown.GetRed(0, shown.GetHeight() / 2);
    EXPECT_GT(distinct, 50) << "the group's frame and texts";
    tessarina::windowtest::SaveShot(WindowPixels(), "tessarina-spur-gears.png");

    // "Spur" narrows it once more.
    ASSERT_NO_FATAL_FAILURE(ClickRadio(398));
    ASSERT_TRUE(WaitFor([&] { return g_pInvoluteDlg->gearType == 0; }));
    EXPECT_TRUE(g_shrinkPane);
    EXPECT_TRUE(WaitFor([&] { return pane->GetSize().x == narrow; })) << pane->GetSize().x;
    EXPECT_FALSE(helixAngle->IsShown());
}

TEST_F(InvoluteDesignerGui, TypedTeethRedrawThePreviewAndCreateWheelAddsThePart)
{
    CProjectBar& bar = frame->m_wndRibbonBar;
    bar.UserSelectCategory(bar.DesignerCategory(1));
    ASSERT_TRUE(WaitFor([] { return g_activeDesigner == 1; }));
    ASSERT_NE(g_pInvoluteDlg, nullptr);
    const wxImage before = Preview();
    const int dark = DarkPixels(before);
    EXPECT_GT(dark, 200) << "both gears drawn";

    bar.GetEdit(1, 32862)->UserSetEditText("60");
    ASSERT_TRUE(WaitFor([] { return g_pInvoluteDlg->gear.m_teeth == 60; }));
    const wxImage after = Preview();
    EXPECT_NE(DarkPixels(after), dark) << "the preview shows the new wheel";

    g_nextPartNumber = 7;
    bool asked = false;
    platform::ScriptModal(122, [&](CDialog& d) {
        asked = true;
        d.UserType(482, "6");
        d.UserType(399, "Big Wheel");
        d.UserClick(IDOK);
    });
    bar.FindByID(32772, FALSE)->UserClick();
    ASSERT_TRUE(WaitFor([] { return g_Mechanism.m_parts.GetSize() == 1; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(g_Mechanism.m_parts[0]->m_name, "Big Wheel");
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    EXPECT_EQ(platform::SettingsStore::Current().GetString("Setup", "LastThick", ""), "6.0000");
}

}  // namespace
