// The add-linkage dialog on screen: with nothing to offer it must close by
// itself instead of waiting for a user who has nothing to choose.
#include <gtest/gtest.h>

#include <chrono>

#include <wx/app.h>
#include <wx/evtloop.h>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/AddLinkDlg.h"
#include "platform/testing/ToolkitWarnings.h"
#include "platform/ui/WxUiLoop.h"

namespace {

bool StartWxOnce()
{
    if (wxTheApp) return true;
    static int argc = 1;
    static char name[] = "main_mechanism_gui_tests";
    static char* argv[] = {name, nullptr};
    platform::testing::FailOnToolkitWarnings();
    wxApp::SetInstance(new wxApp);
    return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
}

TEST(AddLinkDlgOnScreen, ClosesByItselfWithoutCandidates)
{
    ASSERT_TRUE(StartWxOnce());
    platform::InstallWxLayer();
    C3DDatabase db;
    auto* master = new C3DObject;
    master->m_Name = "Master";
    db.AddObject(master);
    CAddLinkDlg dlg;
    dlg.m_pDatabase = &db;
    dlg.m_pMaster = master;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(dlg.m_Result, -1);
    platform::UninstallWxLayer();
}

}  // namespace
