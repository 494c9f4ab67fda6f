// The "Spur Gears" designer driven as the ribbon and its page drive it: the
// gear types and their option groups, the preview's extents, the turning of
// the pair, the chain and pulley lists, the pane width and the add and
// calculator commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/InvoluteDlg.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/ControlMessages.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UserInput.h"

namespace {

// Placement's creation dialog, written down and refused.
struct RefusingServices : tessarina::Services {
    // Registers itself as the services the page calls and takes the pointer back on destruction,
    // before the object is gone.
    RefusingServices() { tessarina::SetServices(this); }
    ~RefusingServices() override { tessarina::SetServices(nullptr); }
    bool RunCreateDialog(CreateRequest& r) override
    {
        // A copy is stored, so the tests can read the request after the call has returned.
        // Returning false ends the command without a part.
        requests.push_back(r);
        return false;
    }
    InvoluteChoices GetInvoluteChoices() override
    {
        // Asks the current page, as its choices depend on the selected gear type; with no page,
        // the default choices stand in.
        return g_pInvoluteDlg ? g_pInvoluteDlg->CreationChoices() : InvoluteChoices();
    }
    std::vector<CreateRequest> requests;
};

class InvoluteDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        // The edits are built before the bar is registered and the page created, since the page
        // exchanges its values with them.
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        tessarina::InvoluteFrame() = {};
        // The hooks write down their calls, so the tests can check which pane changes happened and
        // in what order.
        tessarina::InvoluteFrame().shrinkPane = [this] { log.push_back("shrink"); };
        tessarina::InvoluteFrame().restorePane = [this] { log.push_back("restore"); };
        tessarina::InvoluteFrame().showProjectTab = [this] { log.push_back("project tab"); };
        // Both flags are globals that another test may have changed; they are reset here and again
        // in TearDown.
        g_Mechanism.m_reverse = false;
        g_wheelInternal = false;
        ASSERT_TRUE(page.Create(nullptr));
        page.ShowWindow(SW_SHOW);
        page.OnActivateDesigner();
        // Creating and activating the page may already call the hooks; those entries are dropped,
        // so each log starts with the test's own actions.
        log.clear();
    }
    void TearDown() override
    {
        // The hooks point into this fixture and must not outlive it.
        tessarina::InvoluteFrame() = {};
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
        g_Mechanism.m_reverse = false;
        g_wheelInternal = false;
    }
    // Fills the ribbon edit only; the page takes the value over when it next generates or reads
    // its controls.
    void Type(UINT id, const char* text) { bar.GetEdit(1, id)->SetEditText(text); }
    bool Shown(int id) { return page.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    double Number(int id)
    {
        CString text;
        page.GetDlgItemText(id, text);
        // A text that is no number reads as 0.
        return std::strtod(text.GetString(), nullptr);
    }

    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    platform::ScriptedPrompts prompts;
    RefusingServices services;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    // Declared after the services, the bar and the document, and so destroyed before them.
    InvoluteDlg page;
    std::vector<std::string> log;
};

TEST_F(InvoluteDlgTest, EachGearTypeBuildsItsKindAndShowsItsGroup)
{
    struct Case {
        int radio;
        int family, tableIndex, styleOption;
        int groupShown;  // a control of the shown group, 0 none
        bool epicyclic;
        const char* pane;
    };
    // The table index is 15 for the chain, the row its list starts with, and 3 for the other
    // types, the pulley row picked below. The style option is compared for family 2 alone, where
    // "Pointed" gives 1.
    const Case cases[] = {
        {398, 0, 3, 0, 0, false, "shrink"},     {389, 0, 3, 0, 0, true, "shrink"},
        {406, 0, 3, 0, 405, false, "restore"},  {357, 0, 3, 0, 459, false, "restore"},
        {351, 0, 3, 0, 0, false, "shrink"},     {352, 1, 3, 0, 526, false, "restore"},
        {593, 2, 15, 1, 596, false, "restore"},
    };
    Type(32838, "0.30");  // wheel shift, ignored by an epicyclic pair
    // The options of the chain and the pulley are set before the loop, so the cases also show that
    // they survive the changes of gear type.
    page.UserClick(593);
    page.UserClick(367);  // "Pointed"
    page.UserClick(352);
    page.UserSelect(525, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        // Emptied for each case, so the first entry is the pane change of this click.
        log.clear();
        page.UserClick(c.radio);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(), c.pane);
        // Wheel and pinion must be of the same kind, or they could not mesh.
        for (GearProfile* p : {&page.gear, &page.pinion}) {
            EXPECT_EQ(p->m_family, c.family);
            EXPECT_EQ(p->m_tableIndex, c.tableIndex);
            if (c.family == 2) EXPECT_EQ(p->m_styleOption, c.styleOption);
            EXPECT_EQ(p->m_cycloidal, c.epicyclic);
        }
        // One control stands for each option group. A case with 0 matches none of the four, so all
        // of them must be hidden.
        for (int group : {405, 459, 526, 596})
            EXPECT_EQ(Shown(group), group == c.groupShown) << group;
        // The typed shift of 0.30 is dropped and the factors stand at 1 for this kind, while the
        // other types keep the 0.3.
        if (c.epicyclic) {
            EXPECT_EQ(page.gear.m_profileShift, 0.0);
            EXPECT_EQ(page.gear.m_depthFactor, 1.0);
            EXPECT_EQ(page.pinion.m_thicknessFactor, 1.0);
        } else {
            EXPECT_DOUBLE_EQ(page.gear.m_profileShift, 0.3);
        }
        EXPECT_FALSE(page.gear.m_outline.IsEmpty());
    }
}

TEST_F(InvoluteDlgTest, HelixAngleUnlessDoNotResize)
{
    // The helical type starts with 45 degrees on the profile.
    page.UserClick(406);
    EXPECT_EQ(page.gear.m_helixAngle, 45.0);
    // With "Do Not Resize" on, both profiles are built without the helix angle. The gear type
    // stays helical in the choices, and keepProfile tells placement about the option.
    page.UserClick(418);
    EXPECT_EQ(page.gear.m_helixAngle, 0.0);
    EXPECT_EQ(page.pinion.m_helixAngle, 0.0);
    const auto choices = page.CreationChoices();
    EXPECT_EQ(choices.gearType, 2);
    EXPECT_TRUE(choices.keepProfile);
}

TEST_F(InvoluteDlgTest, PreviewExtentsHoldBothGears)
{
    // Module 1 with 40 and 10 teeth: pitch radii of 20 and 5, and tip radii one module larger, 21
    // and 6.
    Type(32789, "1");
    Type(32862, "40");
    Type(32866, "10");
    page.Generate();
    const double r = page.gear.m_outsideRadius, rp = page.pinion.m_outsideRadius;
    ASSERT_NEAR(r, 21.0, 1e-3);
    ASSERT_NEAR(rp, 6.0, 1e-3);
    EXPECT_DOUBLE_EQ(doc.m_minX, -r);
    // The box has room for the whole pinion beside the wheel's tip circle: 21 + 2 * 6 = 33. In
    // height the wheel decides, being the larger of the two.
    EXPECT_DOUBLE_EQ(doc.m_maxX, r + 2 * rp);
    EXPECT_DOUBLE_EQ(doc.m_minY, -r);
    EXPECT_DOUBLE_EQ(doc.m_maxY, r);
    // Written back in the ribbon's own formats.
    page.UpdateData(FALSE);
    EXPECT_EQ(bar.GetEdit(1, 32789)->GetEditText(), "1.0000");
    EXPECT_EQ(bar.GetEdit(1, 32862)->GetEditText(), "40");
    EXPECT_EQ(bar.GetEdit(1, 32856)->GetEditText(), "1.00");
}

TEST_F(InvoluteDlgTest, PitchOfZeroKeepsTheLastGear)
{
    // Noted before the bad entries. The comparison is exact because the gear must be left alone,
    // not rebuilt to nearly the same size.
    const double radius = page.gear.m_outsideRadius;
    const int points = page.gear.m_outline.GetSize();
    // A zero and a text that is no number are both refused as a pitch.
    for (const char* text : {"0", "abc"}) {
        Type(32789, text);
        page.Generate();
        EXPECT_EQ(page.gear.m_outsideRadius, radius) << text;
        EXPECT_EQ(page.gear.m_outline.GetSize(), points) << text;
    }
}

TEST_F(InvoluteDlgTest, NudgeTurnsThePinionByTheToothRatio)
{
    // 40 teeth against 10, so the pinion turns four times as far as the wheel.
    Type(32862, "40");
    Type(32866, "10");
    page.Generate();
    struct Case {
        int direction;
        bool shift, internal;
        double wheel, pinion;
    };
    // A nudge is 0.1 degrees, or 0.5 with Shift, and the pinion gets four times that: 0.5 gives
    // -2.0. The sign is reversed for an external pair and kept for an internal one.
    const Case cases[] = {
        {1, false, false, 0.1, -0.4},
        {0, false, false, -0.1, 0.4},
        {1, true, false, 0.5, -2.0},
        {1, true, true, 0.5, 2.0},
    };
    for (const Case& c : cases) {
        // The pinion's angle is not reset. It still matches in each case because it is worked out
        // from the wheel's angle, not added to its own.
        page.gear.m_rotation = 0;
        page.pinion.m_mateInternal = c.internal;
        // Shift counts as held while this object lives, which is one pass of the loop.
        platform::KeysHeld keys(c.shift ? MK_SHIFT : 0);
        page.NudgeRotation(c.direction);
        EXPECT_NEAR(page.gear.m_rotation, c.wheel, 1e-12);
        EXPECT_NEAR(page.pinion.m_rotation, c.pinion, 1e-12);
    }
}

TEST_F(InvoluteDlgTest, AnimationTurnsOnlyWhileRotating)
{
    // The slider sets the size of a step; at 50 the wheel is expected to move by 5.01.
    bar.m_pSpeedSlider->SetPos(50);
    struct Case {
        bool rotating, reverse;
        double wheel;
    };
    for (const Case& c :
         {Case{false, false, 0.0}, Case{true, false, 5.01}, Case{true, true, -5.01}}) {
        // Starts each case from zero, so the angle afterwards is the single step.
        page.gear.m_rotation = 0;
        doc.m_simulating = c.rotating;
        // The reverse flag changes the sign of the step, not its size.
        g_Mechanism.m_reverse = c.reverse;
        page.AnimateStep();
        EXPECT_NEAR(page.gear.m_rotation, c.wheel, 1e-12);
    }
    // A tab switch stops it.
    page.OnActivateDesigner();
    // The last case left the simulation running, so it is the activation that cleared the flag.
    EXPECT_FALSE(doc.m_simulating);
}

TEST_F(InvoluteDlgTest, ChainAndPulleyLists)
{
    auto* chains = static_cast<CComboBox*>(page.GetDlgItem(595));
    auto* pulleys = static_cast<CComboBox*>(page.GetDlgItem(525));
    ASSERT_EQ(chains->GetCount(), 53);
    ASSERT_EQ(pulleys->GetCount(), 21);
    // Samples the first and last rows and the places where the naming changes; a row lost or added
    // in between would shift at least one of them.
    const std::pair<int, const char*> labels[] = {
        {0, "25"},    {13, "630"},  {14, "Bicy-wth-Derail"}, {16, "B-41"}, {28, "B-481"},
        {29, "B-52"}, {52, "B-483"}};
    for (auto [row, text] : labels) {
        CString s;
        chains->GetLBText(row, s);
        EXPECT_EQ(s, text);
    }
    CString s;
    pulleys->GetLBText(20, s);
    EXPECT_EQ(s, "HTD14m");
    // Row 15 is selected from the start, which is why the chain type begins with table index 15.
    EXPECT_EQ(chains->GetCurSel(), 15);

    page.UserClick(593);
    for (bool metric : {false, true}) {
        page.metric = metric;
        // Choosing the same row again refills the fields, now in the unit just set.
        page.UserSelect(595, 15);
        // The table is in inches, and metric fields show millimetres: a pitch of 0.5 becomes 12.7.
        const double k = metric ? 25.4 : 1.0;
        EXPECT_NEAR(Number(596), 0.5 * k, 1e-9);
        EXPECT_NEAR(Number(565), 0.084 * k, 1e-9);
        EXPECT_NEAR(Number(597), 0.3125 * k, 1e-9);
        EXPECT_NEAR(Number(566), 0.09375 * k, 1e-9);
    }
}

TEST_F(InvoluteDlgTest, AddCommandsHandTheProfileToPlacement)
{
    page.UserClick(357);  // bevel
    // Another designer than 0 is made active first, so the switch made by the add command can be
    // seen.
    bar.ActivateDesigner(1);
    page.AddGearToProject();
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
    ASSERT_EQ(services.requests.size(), 1u);
    // The bevel type chosen above reaches placement as mode 5.
    EXPECT_EQ(services.requests[0].mode, 5);
    page.AddPinionToProject();
    ASSERT_EQ(services.requests.size(), 2u);
    // The first entry comes from the click on the bevel type, the other two from one add command
    // each.
    EXPECT_EQ(log, (std::vector<std::string>{"restore", "project tab", "project tab"}));
}

TEST_F(InvoluteDlgTest, CalculatorsGetTheDesignersValues)
{
    // Shared by both hooks; each call replaces the contents, so it holds the values of the latest
    // calculator opened.
    std::vector<double> got;
    tessarina::InvoluteFrame().gearCalculator = [&](int w, int p, double pitch) {
        got = {double(w), double(p), pitch};
    };
    tessarina::InvoluteFrame().beltCalculator = [&](int w, int p, double pitch) {
        got = {double(w), double(p), pitch};
    };
    page.UserClick(524);
    // The page's starting values: 22 and 15 teeth and a pitch of 5.
    EXPECT_EQ(got, (std::vector<double>{22, 15, 5.0}));
    page.UserClick(352);
    page.UserSelect(525, 14);
    page.UserClick(526);
    // The tooth counts are the same, but the belt calculator gets the pitch of the pulley row
    // selected, 31.75, instead of the gear's 5.
    EXPECT_EQ(got, (std::vector<double>{22, 15, 31.75}));
}

}  // namespace

namespace {

// The document's commands reach the page through its designer.
TEST_F(InvoluteDlgTest, WheelInternalAndToothDefaultsThroughTheDesigner)
{
    // The designer brings its own page beside the fixture's. The global is read afterwards, so
    // that the checks look at the page the designer works with.
    auto designer = tessarina::MakeInvoluteDesigner(nullptr);
    ASSERT_NE(designer->Panel(), nullptr);
    ASSERT_NE(g_pInvoluteDlg, nullptr);
    InvoluteDlg& made = *g_pInvoluteDlg;
    // The option travels through the global: it is set first, the command follows, and the
    // profiles are checked after Generate has built them.
    g_wheelInternal = true;
    designer->RibbonCommand(32853);
    designer->Generate();
    EXPECT_TRUE(made.gear.m_internal);
    EXPECT_TRUE(made.pinion.m_mateInternal);
    designer->NudgeRotation(1);
    EXPECT_GT(made.pinion.m_rotation, 0.0) << "an internal wheel turns its pinion the same way";

    Type(32838, "0.40");
    Type(32885, "0.80");
    // Takes the typed 0.40 and 0.80 into the page, so the command that follows has values to
    // replace.
    designer->TakeControlValues();
    designer->RibbonCommand(32840);
    // The command changes the page's values; this call writes them out, and the edits then show
    // the defaults in place of what was typed.
    designer->RefreshControls();
    EXPECT_EQ(bar.GetEdit(1, 32838)->GetEditText(), "0.00");
    EXPECT_EQ(bar.GetEdit(1, 32885)->GetEditText(), "0.50");
    EXPECT_EQ(bar.GetEdit(1, 32857)->GetEditText(), "1.00");
}

}  // namespace

namespace {

// The project tree's "Edit" hands a part's design back: the values land in
// the page, only the bevel or the helix as flagged, and the internal option
// sets both profiles.
TEST_F(InvoluteDlgTest, PartDesignFromTheProjectTreeReachesThePage)
{
    auto designer = tessarina::MakeInvoluteDesigner(nullptr);
    ASSERT_NE(g_pInvoluteDlg, nullptr);
    InvoluteDlg& made = *g_pInvoluteDlg;
    // Known starting angles, so that a value left alone can be told from one taken over.
    made.helixAngle = 45;
    made.shaftAngle = 90;
    tessarina::Designer::PartDesign d;
    d.wheelShift = 0.2;
    d.stub = 0.9;
    d.width = 0.45;
    d.gearType = 3;
    // The flag decides which group of values is taken: the bevel's form, hand and shaft angle now,
    // the helix in the second round.
    d.bevel = true;
    d.spiral = 1;
    d.spiralHand = 1;
    d.shaftAngle = 60;
    d.helixAngle = 20;  // not flagged: the page keeps its helix
    designer->TakePartDesign(d);
    EXPECT_EQ(made.wheelShift, 0.2);
    EXPECT_EQ(made.wheelStub, 0.9);
    EXPECT_EQ(made.wheelWidth, 0.45);
    EXPECT_EQ(made.gearType, 3);
    EXPECT_EQ(made.bevelForm, 1);
    EXPECT_EQ(made.bevelLeftHanded, 1);
    EXPECT_EQ(made.shaftAngle, 60);
    // Still 45, although the design carried 20.
    EXPECT_EQ(made.helixAngle, 45);

    // The same design with the flags exchanged: now the 20 degrees and the hand of the helix get
    // through.
    d.bevel = false;
    d.helical = true;
    d.helixHand = 1;
    d.gearType = 2;
    designer->TakePartDesign(d);
    EXPECT_EQ(made.helixAngle, 20);
    EXPECT_EQ(made.helixLeftHanded, 1);
    EXPECT_EQ(made.shaftAngle, 60);

    made.wheelInternal = 1;
    // The answer follows the option in the page, which was set directly here without generating.
    EXPECT_TRUE(designer->InternalOption());
    // Sets the wheel and the pinion's mate flag together and at once, with no Generate in between.
    // The pinion needs its flag to turn the same way as an internal wheel.
    designer->SetInternalProfiles(true);
    EXPECT_TRUE(made.gear.m_internal);
    EXPECT_TRUE(made.pinion.m_mateInternal);
    // Switching back must clear both flags, or the pinion would go on turning as if inside a ring.
    designer->SetInternalProfiles(false);
    EXPECT_FALSE(made.gear.m_internal);
    EXPECT_FALSE(made.pinion.m_mateInternal);
}

}  // namespace
