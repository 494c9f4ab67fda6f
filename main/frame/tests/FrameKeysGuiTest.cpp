// The main window's keys on screen, as its key hook sees them whichever
// control has the focus: the accelerator table reaches the frame's and the
// application's commands, Escape stops a recording although the view does not
// have the focus and the view then says where the movie went; with nothing
// recorded Escape goes on to the focused control. Idle, the view's timer
// stops and nothing is drawn.
#include <wx/button.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "main/frame/FrameKeys.h"
#include "platform/core/File.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

// The application's commands as they arrive.
class RecordingApp : public CCmdTarget {
public:
    BOOL OnCmdMsg(UINT id, int code, void*, void* handlerQuery) override
    {
        if (code != CN_COMMAND) return FALSE;
        if (handlerQuery) return TRUE;  // the ribbon asks whether a handler exists
        commands.push_back(id);
        return TRUE;
    }
    std::vector<UINT> commands;
};

int g_previewQueries = 0;

wxWindow* FirstButton(wxWindow* w)
{
    for (wxWindow* c : w->GetChildren()) {
        if (dynamic_cast<wxButton*>(c) && c->IsShownOnScreen()) return c;
        if (wxWindow* b = FirstButton(c)) return b;
    }
    return nullptr;
}

class FrameKeysGui : public frametest::ShownFrame {
protected:
    void SetUp() override
    {
        ShownFrame::SetUp();
        if (HasFatalFailure()) return;
        tessarin::BindFrameKeys(*wx->Frame(), *frame, alive);
        previousApp = platform::AppCommandTarget();
        platform::SetAppCommandTarget(&app);
        g_previewQueries = 0;
        previousQuery = tessarin::SetPrintPreviewQuery([] {
            ++g_previewQueries;
            return false;
        });
        ribbonButton = FirstButton(wx->Frame());
        ASSERT_NE(ribbonButton, nullptr);
    }
    void TearDown() override
    {
        platform::SetAppCommandTarget(previousApp);
        tessarin::SetPrintPreviewQuery(previousQuery);
        alive.reset();
        ShownFrame::TearDown();
    }
    // A key pressed while the ribbon's button has the focus; true when the
    // frame took it, false when it goes on to that control.
    bool Press(int key, bool ctrl = false)
    {
        wxKeyEvent e(wxEVT_CHAR_HOOK);
        e.m_keyCode = key;
        e.SetControlDown(ctrl);
        e.SetEventObject(ribbonButton);
        wx->Frame()->GetEventHandler()->ProcessEvent(e);
        return !e.GetSkipped();
    }
    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (int i = 0; i < view->m_InfoDisplay.m_Messages.GetSize(); ++i)
            texts.push_back(view->m_InfoDisplay.m_Messages[i].m_Text);
        return texts;
    }

    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    RecordingApp app;
    CCmdTarget* previousApp = nullptr;
    tessarin::PrintPreviewQuery previousQuery = nullptr;
    wxWindow* ribbonButton = nullptr;
};

TEST_F(FrameKeysGui, AcceleratorsRunTheirCommandsFromTheRibbon)
{
    const struct {
        int key;
        bool ctrl;
        bool taken;
        std::vector<UINT> appCommands;
        int previewQueries;
    } cases[] = {
        {'N', true, true, {kCmdFileNew}, 0},
        {'O', true, true, {kCmdFileOpen}, 0},
        {'P', true, true, {}, 1},  // print asks whether a preview is shown
        {'N', false, false, {}, 0},
        {'Q', true, false, {}, 0},
    };
    for (const auto& c : cases) {
        app.commands.clear();
        g_previewQueries = 0;
        EXPECT_EQ(Press(c.key, c.ctrl), c.taken) << static_cast<char>(c.key) << c.ctrl;
        platform::testing::Settle();  // a command posted runs now
        EXPECT_EQ(app.commands, c.appCommands) << static_cast<char>(c.key) << c.ctrl;
        EXPECT_EQ(g_previewQueries, c.previewQueries) << static_cast<char>(c.key) << c.ctrl;
    }
}

TEST_F(FrameKeysGui, EscapeStopsARecordingWhereverTheFocusIsAndSaysWhereTheMovieWent)
{
    EXPECT_FALSE(Press(WXK_ESCAPE)) << "nothing recorded: the key is the control's";
    const CString movie = home.File("Movie1.avi");
    ASSERT_TRUE(view->StartVideoRecording(movie));
    frametest::Frames(view, 3);
    ASSERT_TRUE(view->IsRecording());
    view->m_InfoDisplay.m_Messages.RemoveAll();
    EXPECT_TRUE(Press(WXK_ESCAPE));
    EXPECT_FALSE(view->IsRecording());
    const CString saved = "Video saved as " + movie + ".";
    platform::testing::WaitFor([&] {
        const std::vector<CString> now = Messages();
        return std::find(now.begin(), now.end(), saved) != now.end();
    });
    const std::vector<CString> said = Messages();
    const auto canceled = std::find(said.begin(), said.end(), CString("Video Canceled."));
    ASSERT_NE(canceled, said.end());
    EXPECT_NE(std::find(canceled, said.end(), saved), said.end())
        << "where the movie went, after why it ended";
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(movie, bytes));
    EXPECT_GT(bytes.size(), 1000u);
}

TEST_F(FrameKeysGui, IdleTheViewWaitsForEventsAndDrawsNothing)
{
    // The start-up lines fade first: the timer runs while they do.
    platform::testing::WaitFor([&] { return !view->Ticking(); }, std::chrono::seconds(30));
    ASSERT_FALSE(view->Ticking()) << "the timer stops once nothing needs it";
    const int before = view->FrameCount();
    platform::testing::WatchFor(std::chrono::seconds(2));
    EXPECT_EQ(view->FrameCount(), before) << "no redraw in two idle seconds";
    EXPECT_FALSE(view->Ticking());

    // A simulation switched on gets its ticks and frames again, and stops them.
    view->ToggleSimulation(false);
    const int simulated = view->FrameCount();
    platform::testing::WaitFor(
        [&] { return view->Ticking() && view->FrameCount() > simulated; });
    EXPECT_TRUE(view->Ticking());
    EXPECT_GT(view->FrameCount(), simulated);
    view->ToggleSimulation(true);
    view->m_InfoDisplay.m_Messages.RemoveAll();
    platform::testing::WaitFor([&] { return !view->Ticking(); });
    EXPECT_FALSE(view->Ticking());
}

}  // namespace
