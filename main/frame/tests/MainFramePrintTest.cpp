// The frame's print commands act only on a print preview: print and print
// direct hand the preview its print command, print preview closes it.
#include <gtest/gtest.h>

#include <vector>

#include "main/frame/tests/FrameCommandsFixture.h"
#include "platform/ui/UiLoop.h"

namespace {

// Print commands are sent to a frame that records which preview commands come back to it. A query
// installed in SetUp reads this flag, so a test can claim that a preview is shown without opening
// one. The frame posts its preview commands, so they arrive only when the pending work of the
// manual loop is run. TearDown puts the former query back, because it is shared beyond the
// fixture.
bool g_previewShown = false;

// Records the preview's commands that reach the frame.
class PrintFrame : public CMainFrame {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        // A non-null pHandlerInfo only asks who would handle a command, so those calls are not
        // counted. The lower bound leaves out the 576xx commands the tests send themselves.
        if (nCode == CN_COMMAND && !pHandlerInfo && nID >= 58000) received.push_back(nID);
        return CMainFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    std::vector<UINT> received;
};

class PrintCommands : public frametest::FrameCommands {
protected:
    void SetUp() override
    {
        FrameCommands::SetUp();
        previous = tessarin::SetPrintPreviewQuery([] { return g_previewShown; });
        doc = std::make_unique<CTessarinMentriDoc>();
        auto f = std::make_unique<PrintFrame>();
        // The raw pointer is taken before the move, since ownership passes to the base fixture's
        // frame, which does not show the recorded list.
        printFrame = f.get();
        frame = std::move(f);
        ASSERT_TRUE(frame->LoadFrame(doc.get()));
    }
    void TearDown() override
    {
        tessarin::SetPrintPreviewQuery(previous);
        g_previewShown = false;
        FrameCommands::TearDown();
    }
    tessarin::PrintPreviewQuery previous = nullptr;
    PrintFrame* printFrame = nullptr;
};

TEST_F(PrintCommands, ActOnlyWhileAPreviewIsShown)
{
    struct Case {
        UINT command;
        bool shown;
        std::vector<UINT> posted;
    };
    const Case cases[] = {
        {57607, true, {58116}}, {57608, true, {58116}}, {57609, true, {58112}},
        {57607, false, {}},     {57608, false, {}},     {57609, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << (c.shown ? " shown" : " none"));
        g_previewShown = c.shown;
        // The list is emptied per case, as one frame serves all six.
        printFrame->received.clear();
        printFrame->SendMessage(WM_COMMAND, c.command);
        EXPECT_TRUE(printFrame->received.empty()) << "posted, not sent";
        // Runs the posted command; before this the list must still be empty, which tells posting
        // from sending.
        platform::Manual().RunPending();
        EXPECT_EQ(printFrame->received, c.posted);
    }
}

TEST_F(PrintCommands, PrintPreviewMarkedWhileShown)
{
    for (bool shown : {false, true}) {
        g_previewShown = shown;
        CCmdUI ui;
        ui.m_nID = 57609;
        // Runs the update handler as the ribbon would, so the mark comes from the query and not
        // from an earlier click.
        ui.DoUpdate(printFrame, FALSE);
        EXPECT_EQ(ui.m_checked, shown ? 1 : 0);
    }
    // without a printing module nothing is ever shown
    tessarin::SetPrintPreviewQuery(nullptr);
    EXPECT_FALSE(tessarin::PrintPreviewShown());
}

}  // namespace
