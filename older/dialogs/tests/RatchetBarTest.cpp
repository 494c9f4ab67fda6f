// The "Ratchets" designer driven through its ribbon edits, flags and page
// controls: the Graham and grasshopper span corrections, the defaults
// button, the pallet-type radios, the pane layout, the plain ratchet's
// preview swing and the adder's refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RatchetBar.h"
#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UserInput.h"

namespace {

// Makes itself the program's services on construction and clears that pointer on destruction, so
// one instance at a time can listen, and only while it lives.
struct RecordingServices : tessarina::Services {
    RecordingServices() { tessarina::SetServices(this); }
    ~RecordingServices() override { tessarina::SetServices(nullptr); }
    // Answers false without opening anything. The kept codes let a test tell a request that was
    // made from one refused earlier.
    bool RunCreateDialog(CreateRequest& r) override
    {
        codes.push_back(r.code);
        return false;
    }
    std::vector<int> codes;
};

class RatchetBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These flags are globals shared by all tests in the process, so each test starts from a
        // known plain ratchet.
        g_recoil = g_escapeCcw = g_escapement = false;
        g_ratchetBounce = true;
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        // The ribbon's edits must be there before Type fills them, as Type uses the pointer from
        // GetEdit without a check.
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        tessarina::RatchetFrame() = {};
        // The hooks capture this fixture, so TearDown must empty the frame before the fixture is
        // destroyed.
        tessarina::RatchetFrame().shrinkPane = [this] { log.push_back("shrink"); };
        tessarina::RatchetFrame().restorePane = [this] { log.push_back("restore"); };
        tessarina::RatchetFrame().showProjectTab = [this] { log.push_back("project tab"); };
        ASSERT_TRUE(page.Create(nullptr));
        page.ShowWindow(SW_SHOW);
        // Edit 32861 holds the tooth count. The 30 teeth typed here give the numbers the tests
        // rely on: half the wheel is 15 teeth and one pitch is 12 degrees.
        for (auto [id, text] : {std::pair<UINT, const char*>{32788, "2"},
                                {32861, "30"},
                                {32836, "5"},
                                {32886, "0.1"},
                                {32870, "0.1"},
                                {32822, "1.5"},
                                {32780, "1"}})
            Type(id, text);
        page.Generate();
    }
    void TearDown() override
    {
        g_Mechanism.Clear();
        tessarina::RatchetFrame() = {};
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
        g_recoil = g_escapeCcw = g_escapement = false;
    }
    void Type(UINT id, const char* text) { bar.GetEdit(5, id)->SetEditText(text); }
    // Text that is not a number reads as 0.
    double Number(int id)
    {
        CString t;
        page.GetDlgItemText(id, t);
        return std::strtod(t.GetString(), nullptr);
    }
    // Sets the global and the page's own copy of the flag before clicking the pallet radio, 576
    // for type 0 and 443 for the other. The click alone has to rebuild the wheel, since some tests
    // read the result without calling Generate.
    void Escapement(int type)
    {
        g_escapement = true;
        page.escapement = 1;
        page.UserClick(type == 0 ? 576 : 443);
    }
    bool Enabled(int id) { return page.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // The order of these members matters: the folder and the environment variable naming it come
    // before the windows and the page, and are destroyed after them.
    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    platform::ScriptedPrompts prompts;
    RecordingServices services;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    CRatchetBar page;
    std::vector<std::string> log;
};

TEST_F(RatchetBarTest, GrahamSpansEndInAHalfTooth)
{
    Escapement(0);
    struct Case {
        const char* typed;
        double span;
    };
    // With 30 teeth the span must stay below 15 and end in a half: 7.5 is kept, 8 drops to 7.5,
    // and both 15 and 20 are cut to 14.5.
    for (const Case c : {Case{"7.5", 7.5}, Case{"15", 14.5}, Case{"8", 7.5}, Case{"20", 14.5}}) {
        page.UserSetText(558, c.typed);
        page.Generate();
        EXPECT_EQ(page.grahamSpan, c.span) << c.typed;
        EXPECT_EQ(page.wheel.m_escapementKind, 1);
        EXPECT_NEAR(page.wheel.m_escapementCentre, page.graham.pivotDistance, 1e-12);
        EXPECT_EQ(page.wheel.m_escapeGeometry[tessarina::kSpanUsedSlot], c.span) << c.typed;
    }
    EXPECT_NEAR(Number(558), 14.5, 1e-12);  // the span cut to the wheel shown
    // A text that reads as 0 leaves the span as it was.
    page.UserSetText(558, "0");
    page.Generate();
    EXPECT_EQ(page.grahamSpan, 14.5);
    EXPECT_FALSE(page.wheel.m_work.IsEmpty());
}

TEST_F(RatchetBarTest, DefaultsForTheCurrentGear)
{
    Escapement(0);
    // The expected spans fit a quarter of the teeth brought down to a half tooth: 30 / 4 is 7.5
    // already, 32 / 4 = 8 gives 7.5 and 40 / 4 = 10 gives 9.5.
    for (auto [teeth, span] : {std::pair{"30", 7.5}, {"32", 7.5}, {"40", 9.5}}) {
        Type(32861, teeth);
        page.Generate();
        page.UserClick(561);
        EXPECT_EQ(page.grahamSpan, span) << teeth;
        EXPECT_NEAR(Number(558), span, 1e-12) << teeth;
        EXPECT_EQ(page.grahamShaft, 5.0);
    }
}

TEST_F(RatchetBarTest, GrasshopperSpanKeepsBelowHalfTheWheelAndDropsTheRecoil)
{
    g_recoil = true;
    Escapement(1);
    page.UserSetText(562, "15");
    page.Generate();
    // Half of 30 teeth is 15, and the grasshopper span goes down to the next whole tooth, where
    // the Graham span would stop at 14.5.
    EXPECT_EQ(page.grasshopperSpan, 14.0);
    EXPECT_NEAR(Number(562), 14.0, 1e-12);
    EXPECT_FALSE(page.wheel.m_ratchetOptionA);
    EXPECT_EQ(page.wheel.m_escapementKind, 2);
    EXPECT_EQ(page.wheel.m_work.GetSize(), 5);
    EXPECT_EQ(page.wheel.m_grasshopperSizes[4], page.grasshopperShaft);
    EXPECT_NEAR(page.palletRadius,
                1.05 * std::max(page.grasshopper.travel1, page.grasshopper.travel2), 1e-12);

    page.UserSetText(562, "8");
    page.Generate();
    EXPECT_EQ(page.grasshopperSpan, 8.0);
    // g_recoil was set only once, at the start, so its return here shows that the correction drops
    // the recoil for the one wheel and not for good.
    EXPECT_TRUE(page.wheel.m_ratchetOptionA);
}

TEST_F(RatchetBarTest, PalletRadiosEnableTheirOwnEdits)
{
    // No radio has been clicked yet, so this pins the Graham type as the page's initial choice.
    EXPECT_TRUE(Enabled(558));
    EXPECT_FALSE(Enabled(562));
    page.UserClick(443);
    EXPECT_EQ(page.palletType, 1);
    for (int id : {558, 559, 560, 563}) EXPECT_FALSE(Enabled(id)) << id;
    for (int id : {562, 564, 565, 566, 567}) EXPECT_TRUE(Enabled(id)) << id;
    page.UserClick(576);
    EXPECT_EQ(page.palletType, 0);
    for (int id : {558, 559, 560, 563}) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {562, 564, 565, 566, 567}) EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(RatchetBarTest, EscapementCheckRestoresOrShrinksThePane)
{
    g_escapement = true;
    page.escapement = 1;
    page.ApplySettings();
    g_escapement = false;
    page.escapement = 0;
    page.ApplySettings();
    page.OnActivateDesigner();
    // The log is never cleared, so the exact match also proves that creating the page and
    // generating in SetUp left the pane alone.
    EXPECT_EQ(log, (std::vector<std::string>{"restore", "shrink", "shrink"}));
}

TEST_F(RatchetBarTest, PlainRatchetPreviewSwingsOverTwoPitches)
{
    ASSERT_EQ(page.wheel.m_escapementKind, 0);
    doc.m_simulating = true;
    double highest = 0.0, lowest = 0.0;
    int reversals = 0;
    double last = page.wheel.m_rotation;
    int direction = 0;
    // The counter hides the fixture's frame window inside this loop.
    for (int frame = 0; frame < 2000; ++frame) {
        page.AnimateStep();
        const double now = page.wheel.m_rotation;
        const int d = now > last ? 1 : -1;
        // The first step has no earlier direction to compare with, so it never counts as a
        // reversal.
        if (direction != 0 && d != direction) ++reversals;
        direction = d;
        highest = std::max(highest, now);
        lowest = std::min(lowest, now);
        last = now;
    }
    // Two pitches of a 30-tooth wheel are 2 * 360 / 30 = 24 degrees. The swing may pass either end
    // by up to one step, which a slider at 50 would make 5.01.
    const double step = bar.m_pSpeedSlider->GetPos() / 100.0 * 10 + 0.01;
    EXPECT_NEAR(highest, 24.0, step + 1e-9);
    EXPECT_GT(highest, 24.0 - step);
    EXPECT_GE(lowest, -step - 1e-9);
    EXPECT_GE(reversals, 3);
}

TEST_F(RatchetBarTest, PreviewBoxHoldsWheelAndPallet)
{
    const double h = page.wheel.m_outsideRadius;
    EXPECT_DOUBLE_EQ(doc.m_minX, -1.2 * h);
    EXPECT_DOUBLE_EQ(doc.m_maxX, 1.2 * h);
    Escapement(0);
    // Shows that the pallet reaches beyond the wheel, so the next check really takes the pallet's
    // side of the maximum.
    EXPECT_GT(doc.m_maxX, 1.2 * h);
    EXPECT_NEAR(doc.m_maxX, 1.2 * std::max(h, page.graham.xMax), 1e-9);
}

TEST_F(RatchetBarTest, AnEscapementWantsAnEmptyProject)
{
    Escapement(0);
    // A single part is enough to make the adder refuse, before any request reaches the services.
    g_Mechanism.m_parts.Add(new GearSolid);
    page.AddGearToProject();
    EXPECT_EQ(prompts.LastText(), " An Escapement MUST be placed on an empty project screen.");
    EXPECT_TRUE(services.codes.empty());
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    g_Mechanism.Clear();
    page.AddGearToProject();
    ASSERT_EQ(services.codes.size(), 1u);
    EXPECT_EQ(services.codes[0], 9);
}

}  // namespace
