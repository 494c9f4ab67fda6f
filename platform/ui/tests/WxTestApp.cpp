/*
 * Starts wx by hand inside the gtest run, so tests can use real windows without wx's own main
 * loop. A global environment brings up the app, an active event loop and the layer before the
 * first test; Settle then pumps that loop whenever a test needs pending work done, and GrabScreen
 * reads back what was drawn.
 */
#include "platform/ui/tests/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include "platform/testing/ToolkitWarnings.h"
#include "platform/ui/WxUiLoop.h"

namespace uitest {

namespace {
class TestApp : public wxApp {
public:
    bool OnInit() override
    {
        // A toolkit assertion is a test failure, never a blocking message box.
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE() << "wx assertion " << cond.utf8_str() << " " << msg.utf8_str() << " at "
                          << file.utf8_str() << ":" << line;
        });
        return true;
    }
};

class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "platform_ui_gui_tests";
        static char* argv[] = {name, nullptr};
        platform::testing::FailOnToolkitWarnings();
        // Set before wxEntryStart so that wx starts with this app object.
        wxApp::SetInstance(new TestApp);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        ASSERT_TRUE(wxTheApp->CallOnInit());
        m_loop = new wxGUIEventLoop;
        // The loop is never run; being active is enough for Pending and Dispatch in Settle to
        // reach it.
        wxEventLoopBase::SetActive(m_loop);
        platform::InstallWxLayer();
    }
    void TearDown() override
    {
        // The toolkit is left for the process exit: windows scheduled for
        // destruction still refer to it.
        Settle(50);
        platform::UninstallWxLayer();
    }

private:
    wxGUIEventLoop* m_loop = nullptr;
};

// Registered during static initialisation, before the tests run; gtest owns and deletes the
// environment.
[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);
}  // namespace

// At least one full pass is made, even for 0 ms.
void Settle(int ms)
{
    wxStopWatch sw;
    do {
        while (wxTheApp->Pending()) wxTheApp->Dispatch();
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxMilliSleep(5);
    } while (sw.Time() < ms);
}

wxImage GrabScreen(const wxRect& r)
{
    wxBitmap bmp(r.width, r.height, 24);
    wxMemoryDC mem(bmp);
    wxScreenDC screen;
    mem.Blit(0, 0, r.width, r.height, &screen, r.x, r.y);
    mem.SelectObject(wxNullBitmap);
    return bmp.ConvertToImage();
}

}  // namespace uitest
