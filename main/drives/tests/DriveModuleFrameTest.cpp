// The pulley and sprocket modules opened by the main frame from their rows of
// the module table: the sprocket's reduced bore reaches the ribbon's edit.
#include "main/drives/PulleyDlg.h"
#include "main/drives/SprocketDlg.h"
#include "main/frame/tests/FrameCommandsFixture.h"
#include "platform/core/Numbers.h"

namespace {

using frametest::FrameCommands;

TEST_F(FrameCommands, BothModulesOpenFromTheTableAndTheSprocketBoreReachesTheRibbon)
{
    // Wider than a small sprocket's root in either unit.
    WriteProfileString("Settings", "ShaftDiamMetric", "40");
    WriteProfileString("Settings", "ShaftDiamIN", "40");
    CMainFrame& f = Frame();
    CModulePane& pane = f.m_wndModulePane;

    f.OpenModule(13);
    ASSERT_EQ(pane.OpenModuleType(), 13);
    auto* pulley = dynamic_cast<CPulleyDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(pulley, nullptr);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Pulleys"));
    EXPECT_EQ(pulley->m_pObject->m_Name, CString("Pulley-XL"));

    f.OpenModule(14);
    ASSERT_EQ(pane.OpenModuleType(), 14);
    auto* sprocket = dynamic_cast<CSprocketDlg*>(pane.m_wndTabs.GetTabWnd(2));
    ASSERT_NE(sprocket, nullptr);
    EXPECT_EQ(pane.m_wndTabs.GetTabLabel(2), CString("Sprockets"));
    const double root = sprocket->m_pObject->m_Param1776;
    ASSERT_LT(root, 20.0) << "a ten-tooth #25";
    ASSERT_GT(root, 0.0);
    EXPECT_NEAR(f.m_ShaftDiam, 1.6 * root, 1e-12);
    EXPECT_EQ(f.m_pShaftDia->GetEditText(), platform::FormatFixed(1.6 * root, 4));
    EXPECT_NEAR(sprocket->m_pObject->m_ShaftDiameter, 1.6 * root, 1e-12);
}

}  // namespace
