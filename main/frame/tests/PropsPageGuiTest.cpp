// The properties page on screen: the module pane's first tab shows its
// controls, and what the page writes reaches the widgets.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/textctrl.h>

#include <set>

#include "main/mechanism/3DObject.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

using PropsPageGui = frametest::ShownFrame;

// The distinct colours of a window, read from the X server.
int ScreenColours(wxWindow* w)
{
    const wxImage img = PropsPageGui::Grab(w);
    std::set<unsigned> seen;
    for (int y = 0; y < img.GetHeight(); y += 2)
        for (int x = 0; x < img.GetWidth(); x += 2)
            seen.insert((img.GetRed(x, y) << 16) | (img.GetGreen(x, y) << 8) | img.GetBlue(x, y));
    return static_cast<int>(seen.size());
}

TEST_F(PropsPageGui, ShowsInTheModulePaneAndFollowsTheObject)
{
    C3dPropDlg& page = frame->m_wndModulePane.m_wndProps;
    auto* pageView = dynamic_cast<platform::WxDialogView*>(page.View());
    ASSERT_NE(pageView, nullptr);
    ASSERT_TRUE(pageView->Window()->IsShownOnScreen());
    for (int id : {1098, 1099, 1015, 1113, 1091}) {
        wxWindow* w = pageView->Widget(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(w->IsShownOnScreen()) << id;
    }
    auto* del = dynamic_cast<wxButton*>(pageView->Widget(1098));
    ASSERT_NE(del, nullptr);
    EXPECT_EQ("Delete", del->GetLabel());
    auto* name = dynamic_cast<wxTextCtrl*>(pageView->Widget(1001));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ("No Selection", name->GetValue());
    // Real pixels: buttons, labels and edits, not an empty panel.
    EXPECT_GT(pageView->Window()->GetScreenRect().width, 100);
    EXPECT_GT(ScreenColours(pageView->Window()), 8);

    auto* wheel = new C3DObject;
    wheel->m_Name = "Wheel";
    wheel->m_Type = 0;
    doc->m_Database.m_Objects.Add(wheel);
    page.SetObject(wheel);
    platform::testing::WaitFor([&] { return name->GetValue() == "Wheel"; });
    EXPECT_EQ("Wheel", name->GetValue());
}

}  // namespace
