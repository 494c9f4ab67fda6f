// The properties page inside the frame: the module pane's first tab, the
// Delete key, the two ribbon commands it serves and the document's undo state.
#include <gtest/gtest.h>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/frame/MainFrame.h"
#include "main/mechanism/3DObject.h"
#include "main/panes/PropsServices.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/UiLoop.h"

namespace {

// Drives the properties page through a frame that is loaded but not shown on a screen: keys go
// straight into PreTranslateMessage, and prompts are answered from a script. The document is
// declared before the frame and so outlives it. TearDown destroys the frame first and then runs
// the work still queued, and it resets the global flags so that a test which stops halfway does
// not affect the next.
class PropsPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SettingsStore::SetCurrentKey("Tessarin-Mentri");
        g_bClosing = false;
        doc.OnNewDocument();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->LoadFrame(&doc));
    }
    void TearDown() override
    {
        g_bPropsEditHasFocus = false;
        frame.reset();
        platform::Manual().RunPending();
        g_DataFolder.Empty();
        g_bClosing = false;
    }
    void Key(UINT vk)
    {
        MSG msg{nullptr, WM_KEYDOWN, vk, 0};
        frame->PreTranslateMessage(&msg);
    }
    C3DObject* AddWheel()
    {
        auto* o = new C3DObject;
        o->m_Name = "Wheel";
        o->m_Type = 0;
        doc.m_Database.m_Objects.Add(o);
        return o;
    }
    C3dPropDlg& Page() { return frame->m_wndModulePane.m_wndProps; }

    platform::testing::SandboxHome home;
    platform::ScriptedPrompts prompts;
    CTessarinMentriDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

TEST_F(PropsPageTest, IsTheFirstTabOfTheModulePane)
{
    CMFCTabCtrl& tabs = frame->m_wndModulePane.m_wndTabs;
    ASSERT_GE(tabs.GetTabsNum(), 2);
    EXPECT_EQ(CString("Selected Props"), tabs.GetTabLabel(0));
    // The tab must hold the very page object that Page() returns, since the other tests act on the
    // page through it.
    EXPECT_EQ(&Page(), tabs.GetTabWnd(0));
    EXPECT_TRUE(Page().IsWindow());
    EXPECT_EQ(25u, Page().Control(1002).items.size());
}

TEST_F(PropsPageTest, DeleteKeyDeletesThePagesObjectUnlessAnEditHasTheFocus)
{
    C3DObject* wheel = AddWheel();
    Page().SetObject(wheel);
    EXPECT_EQ(wheel, frame->m_wndModulePane.m_pPropObject);

    // The key is 46, VK_DELETE. No answer is scripted yet, and the empty message list shows that
    // the key was turned away before any question was asked.
    g_bPropsEditHasFocus = true;
    Key(46);
    EXPECT_TRUE(prompts.Messages().empty());
    g_bPropsEditHasFocus = false;

    frame->m_b3AxisMode = 1;
    Key(46);
    EXPECT_TRUE(prompts.Messages().empty());
    frame->m_b3AxisMode = 0;

    // The answer is queued first because the question is asked and answered inside the Key call.
    prompts.Answer(IDYES);
    Key(46);
    ASSERT_EQ(1u, prompts.Messages().size());
    EXPECT_EQ(CString("Delete Object Wheel Are you sure?"), prompts.LastText());
    EXPECT_EQ(0, doc.m_Database.m_Objects.GetSize());
    // The pane must drop its pointer together with the object, or it would go on naming one that
    // has left the database.
    EXPECT_EQ(nullptr, frame->m_wndModulePane.m_pPropObject);
    // The snapshot before the deletion enables the page's Undo.
    EXPECT_TRUE(Page().Control(1187).enabled);
    EXPECT_FALSE(Page().Control(1188).enabled);
}

TEST_F(PropsPageTest, RibbonScreenShotAndRecordScreenRunThePagesCommands)
{
    std::vector<CString> shots, movies;
    auto& s = tessarin::GetPropsServices();
    s.requestSnapshot = [&](const CString& p) { shots.push_back(p); };
    s.startVideoRecording = [&](const CString& p, bool) {
        movies.push_back(p);
        // True reports to the page that the recording has started.
        return true;
    };
    // Both ids go through the frame's command routing, as a ribbon click would, and have to reach
    // the page from there.
    EXPECT_TRUE(frame->OnCmdMsg(1113, CN_COMMAND, nullptr, nullptr));
    EXPECT_TRUE(frame->OnCmdMsg(1015, CN_COMMAND, nullptr, nullptr));
    ASSERT_EQ(1u, shots.size());
    ASSERT_EQ(1u, movies.size());
    // Only the folder is compared; the file names are left open.
    EXPECT_EQ(tessarin::DataFolder(), platform::FolderOf(shots[0]));
    EXPECT_EQ(tessarin::DataFolder(), platform::FolderOf(movies[0]));
}

}  // namespace
