// "Edit" of the project tree: one selected part or a refusal, and the part's
// design values written into the ribbon and handed to fake designers that
// record what they are given.
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/app/tests/ProjectTreeFixture.h"
#include "platform/ui/FrameWnd.h"

namespace {

using Lines = std::vector<std::string>;

// Presses the tree's edit button on a prepared part and checks where its design values go: into
// the ribbon's edits, to a designer, or nowhere. This fake logs each command it receives in order
// and keeps a copy of the last design, so the tests can compare whole call sequences. The fixture
// installs two fakes in the designer table and logs the designer pane's changes beside them. The
// tests then vary the selection, the gear variant and the part's kind, starting each press from
// the project page so that a switch of designer can be seen.
struct FakeDesigner : tessarina::Designer {
    CWnd* Panel() override { return nullptr; }
    void Generate() override { calls.push_back("generate"); }
    void TakeControlValues() override { calls.push_back("values"); }
    void RefreshControls() override { calls.push_back("refresh"); }
    void TakePartDesign(const PartDesign& d) override
    {
        calls.push_back("design");
        design = d;
    }
    bool InternalOption() override { return internalOption; }
    void SetInternalProfiles(bool on) override
    {
        calls.push_back(on ? "internal on" : "internal off");
    }
    std::vector<std::string> calls;
    PartDesign design;
    bool internalOption = true;
};

// Hooks a ribbon, designers and pane callbacks into process-wide places, and prepares one selected
// part with a distinct value in nearly every field, so that a value landing in the wrong edit is
// noticed.
class EditSelectedGear : public treetest::ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        // Only numbers 1 and 3 have a designer; for any other the table answers null. The lambda
        // refers to this fixture, so TearDown must remove it before the fixture goes.
        tessarina::SetDesignerTable([this](int n) -> tessarina::Designer* {
            return n == 1 ? &involute : n == 3 ? &nonCircular : nullptr;
        });
        tessarina::TreeFrame().restoreDesignerPane = [this] { pane.push_back("restore"); };
        tessarina::TreeFrame().shrinkDesignerPane = [this] { pane.push_back("shrink"); };
        // The edit command can change this global, so its value is kept for TearDown to put back.
        internal = g_wheelInternal;
        AddShaft(1);
        part = AddGear("Wheel", 1);
        GearProfileBlock& b = part->m_profile;
        b.m_metric = true;
        b.m_module = 2.5;
        // The same tooth size in inch terms: 25.4 / 2.5 = 10.16. Since the two numbers differ, the
        // text in the edit tells which of them was used.
        b.m_diametralPitch = 10.16;
        b.m_pressureAngle = 20;
        b.m_teethCopy = 40;
        b.m_profileShift = 0.25;
        b.m_depthFactor = 1.1;
        b.m_thicknessFactor = 0.5;
        b.m_conjugateValue384 = 2;
        b.m_eccentricity = 0.3;
        part->m_shaftDiameter = 6.35;
        // 2 marks the part as selected and 0 as not selected. It is set before FillTree so that
        // the tree is built with the selection in place.
        part->m_selectState = 2;
        dlg.FillTree();
        ActivateProject();
    }
    // Takes the hooks out before the base class cleans up; the callbacks, the table and the ribbon
    // pointer all lead to members of this fixture.
    void TearDown() override
    {
        g_wheelInternal = internal;
        tessarina::TreeFrame() = {};
        tessarina::SetDesignerTable(nullptr);
        tessarina::SetRibbon(nullptr);
        ProjectTree::TearDown();
    }
    void ActivateProject() { bar.ActivateDesigner(0); }
    std::string Edit(int category, UINT id)
    {
        return bar.GetEdit(category, id)->GetEditText().GetString();
    }
    // Goes through the button as a user would, whereas the refusal test calls EditSelectedGear
    // directly.
    void Press() { dlg.UserClick(CTreeCtrlDlg::IDC_EDIT_GEAR); }

    CFrameWnd frame;
    CProjectBar bar;
    FakeDesigner involute, nonCircular;
    std::vector<std::string> pane;
    GearSolid* part = nullptr;
    bool internal = false;
};

TEST_F(EditSelectedGear, NeedsExactlyOneSelectedPart)
{
    auto* other = AddGear("Other", 1);
    // Covers both ways of not having a single selection: neither part selected, then both.
    for (int selected : {0, 2}) {
        prompts.Clear();
        part->m_selectState = selected ? 2 : 0;
        other->m_selectState = selected ? 2 : 0;
        // Enabled first, so that finding it disabled afterwards shows the refusal itself turned it
        // off.
        dlg.GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->EnableWindow(TRUE);
        dlg.EditSelectedGear();
        EXPECT_EQ(prompts.LastText(), "Unable to determine single selected gear.") << selected;
        EXPECT_FALSE(dlg.GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->IsWindowEnabled());
    }
    EXPECT_TRUE(involute.calls.empty());
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
}

TEST_F(EditSelectedGear, AnInvoluteGearFillsTheSpurEditsAndItsDesigner)
{
    // The expected calls hold no internal step, so the flag must not carry over from elsewhere.
    g_wheelInternal = false;
    Press();
    EXPECT_TRUE(prompts.Messages().empty());
    // Each edit has its own format: two decimals for module and pressure angle, none for the tooth
    // count and three for the shaft diameter.
    EXPECT_EQ(Edit(1, 32789), "2.50");
    EXPECT_EQ(Edit(1, 32815), "20.00");
    EXPECT_EQ(Edit(1, 32862), "40");
    EXPECT_EQ(Edit(1, 32836), "6.350");
    // The order matters: the design is handed over and the controls refreshed before their values
    // are taken back, and generating comes last, so it works on the new values.
    EXPECT_EQ(involute.calls, (Lines{"design", "refresh", "values", "generate"}));
    // The design uses other names than the profile: the profile shift arrives as wheelShift, the
    // depth factor as stub and the thickness factor as width.
    EXPECT_EQ(involute.design.wheelShift, 0.25);
    EXPECT_EQ(involute.design.stub, 1.1);
    EXPECT_EQ(involute.design.width, 0.5);
    EXPECT_EQ(involute.design.gearType, 0);
    EXPECT_EQ(pane, (Lines{"shrink"}));
    EXPECT_EQ(bar.GetActiveDesigner(), 1);
    EXPECT_TRUE(nonCircular.calls.empty());
}

// Runs one part through four variants. The gear type is 2 for helical, 3 for bevel, 1 for
// cycloidal and 0 for internal. Helical and bevel restore the designer pane, the others shrink it.
// The inch row shows the diametral pitch, 10.16, in the edit that otherwise holds the module. The
// internal row switches the internal profiles on after the first values and then generates, takes
// values and generates again.
TEST_F(EditSelectedGear, HelicalBevelCycloidalInchAndInternalVariants)
{
    struct Case {
        const char* what;
        int gearType;
        const char* module;
        Lines pane;
        Lines calls;
    } cases[] = {
        {"helical", 2, "2.50", {"restore"}, {"design", "refresh", "values", "generate"}},
        {"bevel", 3, "2.50", {"restore"}, {"design", "refresh", "values", "generate"}},
        {"cycloidal inch", 1, "10.16", {"shrink"}, {"design", "refresh", "values", "generate"}},
        {"internal",
         0,
         "2.50",
         {"shrink"},
         {"design", "refresh", "values", "internal on", "generate", "values", "generate"}},
    };
    for (const Case& c : cases) {
        const std::string what = c.what;
        // The variant flags are all worked out anew from the row's name, so nothing stays set from
        // the row before. The angles and hands are the same in every row and only checked where
        // they apply.
        part->m_helical = what == "helical";
        part->m_helixAngle = 15;
        part->m_helixHand = 1;
        part->m_profile.m_bevel = what == "bevel" ? 1 : 0;
        part->m_profile.m_spiral = 1;
        part->m_profile.m_spiralHand = 1;
        part->m_profile.m_shaftAngle = 90;
        part->m_profile.m_cycloidal = what == "cycloidal inch";
        part->m_profile.m_metric = what != "cycloidal inch";
        part->m_profile.m_internal = what == "internal";
        g_wheelInternal = false;
        involute.calls.clear();
        pane.clear();
        // The previous row left designer 1 active; going back to the project makes the check below
        // prove that this press switched it.
        ActivateProject();
        Press();
        EXPECT_EQ(involute.design.gearType, c.gearType) << c.what;
        EXPECT_EQ(involute.design.helical, what == "helical") << c.what;
        EXPECT_EQ(involute.design.bevel, what == "bevel") << c.what;
        EXPECT_EQ(Edit(1, 32789), c.module) << c.what;
        EXPECT_EQ(pane, c.pane) << c.what;
        EXPECT_EQ(involute.calls, c.calls) << c.what;
        EXPECT_EQ(bar.GetActiveDesigner(), 1) << c.what;
        if (what == "helical") {
            EXPECT_EQ(involute.design.helixAngle, 15);
            EXPECT_EQ(involute.design.helixHand, 1);
        }
        if (what == "bevel") {
            EXPECT_EQ(involute.design.shaftAngle, 90);
            EXPECT_EQ(involute.design.spiral, 1);
        }
        if (what == "internal") EXPECT_TRUE(g_wheelInternal);
    }
}

// Only the ribbon page may change for these kinds: 1 and 3 go to designer 1, 5 to 4 and 6 to 5,
// while 4 and 10 stay on the project. No call reaches the involute designer.
TEST_F(EditSelectedGear, OtherKindsSwitchTheRibbonOrDoNothing)
{
    // A marker no part value would produce; if it is still there after the loop, none of these
    // kinds wrote to the module edit.
    bar.GetEdit(1, 32789)->SetEditText("9.99");
    struct Case {
        int kind;
        int designer;
    } cases[] = {{1, 1}, {3, 1}, {5, 4}, {6, 5}, {4, 0}, {10, 0}};
    for (const Case& c : cases) {
        part->m_kind = c.kind;
        ActivateProject();
        Press();
        EXPECT_EQ(bar.GetActiveDesigner(), c.designer) << c.kind;
        EXPECT_TRUE(involute.calls.empty()) << c.kind;
    }
    EXPECT_EQ(Edit(1, 32789), "9.99");

    // A non-circular gear fills the "Elliptical" edits.
    part->m_kind = 2;
    // Kind 2 has its own page, 3, with its own edit ids. It also shows the conjugate value as 2.00
    // and the eccentricity as 0.30.
    ActivateProject();
    Press();
    EXPECT_EQ(Edit(3, 32786), "2.50");
    EXPECT_EQ(Edit(3, 32812), "20.00");
    EXPECT_EQ(Edit(3, 32859), "40");
    EXPECT_EQ(Edit(3, 32792), "2.00");
    EXPECT_EQ(Edit(3, 32791), "0.30");
    EXPECT_EQ(Edit(3, 32836), "6.350");
    // This designer gets no design and no refresh, in contrast to the involute one: it takes its
    // values from the edits just filled and generates.
    EXPECT_EQ(nonCircular.calls, (Lines{"values", "generate"}));
    EXPECT_EQ(bar.GetActiveDesigner(), 3);
}

}  // namespace
