// The Output Manager on the screen with two parts listed: inside the screen,
// its list showing both names, and a screenshot beside the test programs.
#include <gtest/gtest.h>

#include <wx/display.h>
#include <wx/listbox.h>
#include <wx/toplevel.h>

#include "older/dialogs/output/OutputMan.h"
#include "older/engine/MechanismEngine.h"
#include "platform/core/Paths.h"
#include "platform/testing/ServerPixels.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/WxGuiTest.h"
#include "platform/testing/WxWait.h"
#include "platform/ui/WxDialogView.h"

namespace {

// Opens the real Output Manager window over two metric parts held in the engine's global list and
// checks what the display shows. The parts go in as Wheel, Arbor and must be listed as Arbor,
// Wheel, so the order comes from the names. Each assertion guards the steps after it: the display
// connection, the created dialog, the painted window, then the list. The window is destroyed
// before the engine's list is emptied.
TEST(OutputManGui, TwoPartsListedOnTheScreen)
{
    ASSERT_TRUE(platform::testing::StartWxOnce());
    platform::testing::SandboxHome home;
    g_Mechanism.Clear();
    for (const char* name : {"Wheel", "Arbor"}) {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_selectState = 1;
        p->m_profile.m_metric = true;
        g_Mechanism.m_parts.Add(p);
    }
    COutputMan dlg;
    ASSERT_TRUE(dlg.Create(COutputMan::Template()));
    dlg.ShowWindow(SW_SHOW);
    auto* dv = dynamic_cast<platform::WxDialogView*>(dlg.View());
    ASSERT_NE(dv, nullptr);
    wxWindow* top = wxGetTopLevelParent(dv->Window());
    // Screen positions and the screenshot mean something only once the window is shown, so the
    // test waits here first.
    ASSERT_TRUE(platform::testing::WaitForShown(top)) << "the dialog shown and painted";

    auto* list = dynamic_cast<wxListBox*>(dv->Widget(COutputMan::IDC_LIST));
    ASSERT_NE(list, nullptr);
    // The count is asserted because the next two lines read rows 0 and 1.
    ASSERT_EQ(list->GetCount(), 2u);
    EXPECT_EQ(list->GetString(0), "Arbor");
    EXPECT_EQ(list->GetString(1), "Wheel");
    const wxRect screen = wxDisplay(0u).GetGeometry();
    EXPECT_TRUE(screen.Contains(top->GetScreenRect()))
        << top->GetScreenRect().GetWidth() << "x" << top->GetScreenRect().GetHeight();
    for (int id : {int(COutputMan::IDC_CREATE), int(IDCANCEL), int(COutputMan::IDC_COPY_ALL),
                   int(COutputMan::IDC_VIEW)}) {
        wxWindow* w = dv->Widget(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_TRUE(w->IsShownOnScreen()) << id;
        EXPECT_TRUE(screen.Contains(w->GetScreenRect())) << id;
    }

    const CString bin = platform::ExecutableFolder();
    // The picture is taken while the dialog is still open, from its rectangle on the screen.
    platform::testing::ServerPixels(top->GetScreenRect())
        .SaveFile(wxString::FromUTF8(
                      platform::JoinPath(bin, "../tessarina-output-manager.png").GetString()),
                  wxBITMAP_TYPE_PNG);
    dlg.DestroyWindow();
    platform::testing::Settle();
    g_Mechanism.Clear();
}

}  // namespace
