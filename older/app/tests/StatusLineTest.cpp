/*
 * Checks the status text, the progress bar with its Escape question, and the ribbon's categories.
 * The fixture hands the status functions a settable clock, two target controls and scripted keys;
 * the tests then call those functions and read the controls back. An alert's hold on the line, the
 * asked question and the cancel flag outlast a single call, so the order of calls within a test
 * matters and the fixture resets the state around each one. The ribbon test stands apart and
 * builds its own bar.
 */
#include <gtest/gtest.h>

#include "older/app/ProjectBar.h"
#include "older/app/StatusLine.h"
#include "platform/core/Prompt.h"
#include "platform/ui/CaptionBar.h"
#include "platform/ui/ScreenInput.h"

namespace {

class StatusLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tessarina::ResetStatusLine();
        // The clock reads the member each time it is called, so a test moves time on by adding
        // seconds to now.
        tessarina::SetStatusClock([this] { return now; });
        m_caption.Create(32882, "Message Log");
        m_progress.SetRange(0, 750);
        tessarina::SetStatusTargets(&m_caption, &m_progress);
        platform::SetScreenInput(&m_input);
    }
    void TearDown() override
    {
        // The keys, the controls and the clock all point into this fixture, so they are withdrawn
        // before its members are destroyed.
        platform::SetScreenInput(nullptr);
        tessarina::SetStatusTargets(nullptr, nullptr);
        tessarina::SetStatusClock(nullptr);
        tessarina::ResetStatusLine();
    }
    std::int64_t now = 1000;
    CMFCCaptionBar m_caption;
    CMFCRibbonProgressBar m_progress{ID_PROGRESS_BAR, 500, 10};
    platform::ScriptedScreenInput m_input;
    platform::ScriptedPrompts m_prompts;
};

TEST_F(StatusLineTest, AlertsProtectTheLineForFiveSeconds)
{
    SetStatusText("first", false);
    EXPECT_EQ(m_caption.GetText(), "first");
    SetStatusText("bad mesh", true);
    EXPECT_EQ(m_caption.GetText(), "bad mesh");
    EXPECT_EQ(m_caption.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(m_caption.GetAlignment(), CMFCCaptionBar::ALIGN_CENTER);
    now += 2;
    SetStatusText("plain", false);
    EXPECT_EQ(m_caption.GetText(), "bad mesh");
    // At 1002 a second alert replaces the first and starts a new five seconds. Plain text is
    // therefore refused at 1006 and accepted at 1007, when exactly five have passed.
    SetStatusText("second alert", true);
    EXPECT_EQ(m_caption.GetText(), "second alert");
    now += 4;
    SetStatusText("still early", false);
    EXPECT_EQ(m_caption.GetText(), "second alert");
    now += 1;
    SetStatusText("later", false);
    EXPECT_EQ(m_caption.GetText(), "later");
    EXPECT_EQ(m_caption.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(m_caption.GetAlignment(), CMFCCaptionBar::ALIGN_LEFT);
}

TEST_F(StatusLineTest, ProgressPositionsOnTheBar)
{
    // Counts are scaled to 500: 1 of 2 gives 250.
    ReportProgress(1, 2);
    EXPECT_EQ(m_progress.GetPos(), 250);
    // A finished count returns the bar to 0 instead of leaving it at 500.
    ReportProgress(3, 3);
    EXPECT_EQ(m_progress.GetPos(), 0);
    // A total of 0 must not be divided by.
    ReportProgress(2, 0);
    EXPECT_EQ(m_progress.GetPos(), 0);
    // Fractions are scaled to 1000, not 500, so 3.0 would give 3000.
    ReportProgressFraction(0.5);
    EXPECT_EQ(m_progress.GetPos(), 500);
    ReportProgressFraction(3.0);
    EXPECT_EQ(m_progress.GetPos(), 750);  // the bar's own range holds it
    ReportProgressFraction(0);
    EXPECT_EQ(m_progress.GetPos(), 0);
    EXPECT_TRUE(m_prompts.Messages().empty());
}

TEST_F(StatusLineTest, EscapeHeldAsksOncePerOperation)
{
    // The key stays down for the whole test.
    m_input.keys.insert(VK_ESCAPE);
    m_prompts.Answer(IDNO);
    ReportProgress(0, 10);
    // One No covers the rest of the operation, and progress goes on: 9 of 10 gives 450.
    for (int i = 1; i < 10; ++i) ReportProgress(i, 10);
    ASSERT_EQ(m_prompts.Messages().size(), 1u);
    EXPECT_EQ(m_prompts.Messages()[0].text, "Quit Operation?");
    EXPECT_EQ(m_prompts.Messages()[0].caption, "Escape detected!");
    EXPECT_FALSE(g_cancelRequested);
    EXPECT_EQ(m_progress.GetPos(), 450);

    m_prompts.Answer(IDYES);
    // A report at 0 starts a new operation, so the question comes again; the next one at 0 clears
    // the cancel.
    ReportProgress(0, 10);
    ReportProgressFraction(0.2);
    EXPECT_EQ(m_prompts.Messages().size(), 2u);
    EXPECT_TRUE(g_cancelRequested);
    ReportProgress(0, 10);
    EXPECT_FALSE(g_cancelRequested);
}

TEST(ProjectBarTest, NineCategoriesAndTheDesignerNumbers)
{
    CProjectBar bar;
    bar.BuildAll();
    ASSERT_EQ(bar.GetCategoryCount(), 9);
    const char* order[] = {"Project Ctrl", "Spur Gears", "Lantern",
                           "Elliptical",   "Imaginary",  "Ratchets/Gadgets",
                           "GTA",          "Plateing",   "Spoke Panel / Diags"};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bar.GetCategory(i)->GetName(), order[i]) << i;
    for (int n = 0; n < 8; ++n) {
        bar.ActivateDesigner(n);
        EXPECT_EQ(bar.GetActiveDesigner(), n);
        EXPECT_EQ(bar.GetActiveCategory()->GetName(), CProjectBar::CategoryName(n));
    }
    for (int n : {0, 8, -1}) {
        // Starts from 3 so that an ignored call would show; 8 and -1 fall back to 0.
        bar.ActivateDesigner(3);
        bar.ActivateDesigner(n);
        EXPECT_EQ(bar.GetActiveDesigner(), 0) << n;
    }
    // The ninth category belongs to no designer.
    bar.SetActiveCategory(bar.GetCategory(8));
    EXPECT_EQ(bar.GetActiveDesigner(), -1);

    ASSERT_NE(bar.m_pProgress, nullptr);
    EXPECT_EQ(bar.m_pProgress->GetRangeMax(), 750);
    EXPECT_EQ(bar.m_pProgress->Width(), 500);
    EXPECT_EQ(bar.m_pMasterRpm->GetEditText(), "1");
    EXPECT_EQ(bar.m_pSpeedSlider->GetPos(), 1);
    EXPECT_NE(bar.FindByID(ID_PROGRAM_SETTINGS), nullptr);
    EXPECT_NE(bar.FindByID(57664), nullptr);
}

}  // namespace
