// The project tree by item and menu id: filling from the part lists, the
// close-shaft question, check boxes, hover and click selection, collapsing,
// the context menus and their commands.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/TessarinaDoc.h"
#include "older/app/tests/ProjectTreeFixture.h"
#include "older/engine/TrainEdits.h"
#include "platform/testing/TempDir.h"

namespace {

using treetest::ProjectTree;
using Lines = std::vector<std::string>;
using Ids = std::vector<UINT>;

// Four parts on two shafts, at list indices 0 Wheel, 1 Pinion, 2 Lantern and 3 Ellipse, which the
// tests below write as plain numbers. Wheel is the master, Pinion and Ellipse follow it, and
// Lantern follows Pinion, so a train cut at Pinion takes Lantern along but leaves Ellipse.
class ProjectTreeFilled : public ProjectTree {
protected:
    void SetUp() override
    {
        ProjectTree::SetUp();
        AddShaft(1, 0, 0);
        AddShaft(2, 40, 0);
        wheel = AddGear("Wheel", 1);
        pinion = AddGear("Pinion", 2, "Wheel");
        lantern = AddGear("Lantern", 2, "Pinion", 1);
        ellipse = AddGear("Ellipse", 1, "Wheel", 2);
        ellipse->m_lobes = 2;
        pinion->m_visible = false;
        // Filled last, so the rows pick up the hidden Pinion and the two lobes set just above.
        dlg.FillTree();
    }
    GearSolid *wheel = nullptr, *pinion = nullptr, *lantern = nullptr, *ellipse = nullptr;
};

TEST_F(ProjectTreeFilled, ListsShaftsWithBearingsAndPartsByKindWithoutPlates)
{
    // Under a shaft the rows follow the part list, not the train: Ellipse, index 3, comes straight
    // after Wheel, index 0, because both sit on shaft 1. Image 1 goes with kind 0 and 2 with kind
    // 1, while the two-lobed kind 2 shows 12.
    EXPECT_EQ(Dump(), (Lines{"UnTitled", "  Shaft -1 #4", "    Bearing OD 6.000 #6", "    Wheel #1",
                             "    Ellipse #12", "  Shaft -2 #4", "    Bearing OD 6.000 #6",
                             "    Pinion #1 [ ]", "    Lantern #2"}));
    EXPECT_EQ(dlg.m_shaftRecords.GetSize(), 2);
    EXPECT_EQ(dlg.m_shaftRecords[1].name, "Shaft -2");
    EXPECT_EQ(dlg.m_shaftRecords[1].location.x, 40);
    EXPECT_FALSE(dlg.PlatesItem());
    EXPECT_EQ(dlg.ProjectItem(), Tree().GetRootItem());
    EXPECT_FALSE(dlg.GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->IsWindowEnabled());

    // Plates get their own item with the plate names under it.
    auto* front = new GearSolid;
    front->m_kind = 11;
    front->m_name = "Front";
    g_Mechanism.m_plates.Add(front);
    dlg.FillTree();
    ASSERT_TRUE(dlg.PlatesItem());
    EXPECT_EQ(Tree().GetItemText(Tree().GetChildItem(dlg.PlatesItem())), "Front");
    // No parent means the plates item is a second root beside the project, so Find and Dump reach
    // it by the sibling step from the project row.
    EXPECT_EQ(Tree().GetParentItem(dlg.PlatesItem()), 0);
}

TEST_F(ProjectTreeFilled, ANewGearNearAShaftIsAskedAboutAndAPendulumNever)
{
    // The answer doubles as a marker: IDYES and IDNO are both nonzero, so 0 is free to mean that
    // no question may appear.
    struct Case {
        int kind;
        int answer;  // 0: no question expected
        bool added;
    } cases[] = {{0, IDYES, true}, {0, IDNO, false}, {10, 0, false}};
    for (const Case& c : cases) {
        prompts.Clear();
        GearSolid part;
        part.m_kind = c.kind;
        part.m_name = "New";
        part.m_profile.m_shaftNumber = -1;
        part.m_shaftDiameter = 6;
        // Lies 2.5 from shaft 1, as the root of 1.5² + 2² is 2.5, and nearly 39 from shaft 2, so
        // shaft 1 is the one offered.
        part.m_position = GLPoint(1.5, -2.0, 5, 0);
        if (c.answer) prompts.Answer(c.answer);
        EXPECT_EQ(dlg.AddPart(part), c.added) << c.kind << " " << c.answer;
        if (!c.answer) {
            EXPECT_TRUE(prompts.Messages().empty());
            continue;
        }
        // Must hold before the next lines, which index the first message.
        ASSERT_EQ(prompts.Messages().size(), 1u);
        EXPECT_EQ(prompts.Messages()[0].text, "Close shaft found, Use that shaft?");
        EXPECT_EQ(prompts.Messages()[0].caption, "Very Close");
        if (c.added) {
            EXPECT_EQ(part.m_profile.m_shaftNumber, 1);
            EXPECT_EQ(part.m_position.x, 0);
            EXPECT_EQ(part.m_position.y, 0);
            // Accepting the shaft moves the part in x and y alone; its own depth of 5 stays.
            EXPECT_EQ(part.m_position.z, 5);
            EXPECT_EQ(Tree().GetParentItem(Find("New")), Find("Shaft -1"));
        } else {
            // A refusal leaves the part as it came, with no shaft number and its old position.
            EXPECT_EQ(part.m_profile.m_shaftNumber, -1);
            EXPECT_EQ(part.m_position.x, 1.5);
        }
    }
    // Far from every shaft, or on a shaft the tree does not have: false.
    GearSolid far;
    far.m_profile.m_shaftNumber = -1;
    far.m_shaftDiameter = 6;
    // Midway between the shafts at 0 and 40, so 20 from either: too far for the question, and the
    // part is turned down without one.
    far.m_position = GLPoint(20, 0, 0, 0);
    GearSolid lost;
    // A shaft number that is set but has no row also fails silently.
    lost.m_profile.m_shaftNumber = 7;
    prompts.Clear();
    EXPECT_FALSE(dlg.AddPart(far));
    EXPECT_FALSE(dlg.AddPart(lost));
    EXPECT_TRUE(prompts.Messages().empty());
}

TEST_F(ProjectTreeFilled, CheckBoxesHideAndShowTheItemAndEverythingUnderIt)
{
    // The click goes to the box rather than the label, so it toggles visibility. Shaft 1 passes
    // its state on to Wheel and Ellipse, while shaft 2 keeps its own.
    Click("Shaft -1", TVHT_ONITEMSTATEICON);
    EXPECT_FALSE(Tree().IsChecked(Find("Shaft -1")));
    EXPECT_FALSE(Tree().IsChecked(Find("Wheel")));
    EXPECT_FALSE(wheel->m_visible);
    EXPECT_FALSE(ellipse->m_visible);
    EXPECT_FALSE(FindShaftByNumber(1)->m_visible);
    EXPECT_TRUE(FindShaftByNumber(2)->m_visible);
    // The box click selects nothing.
    EXPECT_EQ(wheel->m_selectState, 0);
    // A second click on the same box brings the shaft and its parts back.
    Click("Shaft -1", TVHT_ONITEMSTATEICON);
    EXPECT_TRUE(wheel->m_visible);
    EXPECT_TRUE(FindShaftByNumber(1)->m_visible);
    // A hidden part's box shows it.
    Click("Pinion", TVHT_ONITEMSTATEICON);
    EXPECT_TRUE(pinion->m_visible);

    // Plates by name, with the plates tab's side box.
    auto* back = new GearSolid;
    back->m_kind = 11;
    back->m_name = "Back";
    g_Mechanism.m_plates.Add(back);
    dlg.FillTree();
    // Drops the calls recorded so far, so the search below can only match what the click on the
    // plates box causes.
    services.calls.clear();
    Click("Plates", TVHT_ONITEMSTATEICON);
    EXPECT_FALSE(back->m_visible);
    // The plate is addressed by its name, so the recorded text carries "Back" and the new state.
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "side Back off"),
              services.calls.end());
}

TEST_F(ProjectTreeFilled, ClicksSelectByTextAndShaftsSelectTheirParts)
{
    // State 2 marks a part picked by its own row. The edit button follows the selection: enabled
    // by this click and disabled again when the second click clears the part.
    Click("Wheel");
    EXPECT_EQ(wheel->m_selectState, 2);
    EXPECT_EQ(g_Mechanism.m_selectedPart, 0);
    EXPECT_FALSE(g_Mechanism.m_shaftHit);
    EXPECT_TRUE(Tree().GetItemState(Find("Wheel"), TVIS_SELECTED));
    EXPECT_TRUE(dlg.GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->IsWindowEnabled());
    Click("Wheel");
    EXPECT_EQ(wheel->m_selectState, 0);
    EXPECT_FALSE(dlg.GetDlgItem(CTreeCtrlDlg::IDC_EDIT_GEAR)->IsWindowEnabled());

    // Parts reached through their shaft get state 1, not 2. m_selectedPart ends at 2, the index of
    // Lantern, the later of the two parts on shaft 2, and m_shaftHit tells this case from a direct
    // pick.
    Click("Shaft -2");
    EXPECT_EQ(pinion->m_selectState, 1);
    EXPECT_EQ(lantern->m_selectState, 1);
    EXPECT_EQ(wheel->m_selectState, 0);
    EXPECT_EQ(g_Mechanism.m_selectedPart, 2);
    EXPECT_TRUE(g_Mechanism.m_shaftHit);
    // A part still being placed is not taken with its shaft.
    g_Mechanism.ClearSelection();
    // Set after the selection is cleared, so the 0 expected for Lantern comes from being skipped
    // and not from a leftover state.
    lantern->m_placing = true;
    SelectByTreeText(g_Mechanism, "Shaft -2", true);
    EXPECT_EQ(pinion->m_selectState, 1);
    EXPECT_EQ(lantern->m_selectState, 0);
    // A text naming nothing changes nothing.
    SelectByTreeText(g_Mechanism, "Gone", false);
    // Pinion still holds the 1 from the call before, which shows that an unknown text does not
    // even clear the selection.
    EXPECT_EQ(pinion->m_selectState, 1);
}

TEST_F(ProjectTreeFilled, WhileAwaitingATargetHoverPicksAndAClickTakesThePick)
{
    // The fixture saves the dialog entries but not these hooks. The lambdas below capture locals
    // by reference, so the old set has to go back before the test returns.
    tessarina::ProtocolHooks hooks = tessarina::Hooks();
    int rules = 0;
    bool awaiting = true;
    tessarina::Hooks().checkMeshRules = [&] {
        ++rules;
        return true;
    };
    tessarina::Hooks().setAwaitingPick = [&](bool on) { awaiting = on; };
    // Without an awaited pick a move does nothing.
    Mouse(WM_MOUSEMOVE, Find("Shaft -2"));
    EXPECT_EQ(pinion->m_selectState, 0);

    services.awaiting = true;
    // Marks a part by hand so that the hover is seen to clear the earlier selection as well as
    // make a new one.
    wheel->m_selectState = 2;
    Mouse(WM_MOUSEMOVE, Find("Shaft -2"));
    EXPECT_EQ(wheel->m_selectState, 0);
    EXPECT_EQ(pinion->m_selectState, 1);
    EXPECT_EQ(lantern->m_selectState, 1);
    EXPECT_EQ(g_Mechanism.m_selectedPart, 2);
    EXPECT_EQ(Tree().GetSelectedItem(), Find("Shaft -2"));
    // The same item again is no new pick.
    pinion->m_selectState = 0;
    // Pinion was cleared by hand just before. Had the move over the same row been handled as a new
    // pick, it would be back at 1.
    Mouse(WM_MOUSEMOVE, Find("Shaft -2"));
    EXPECT_EQ(pinion->m_selectState, 0);
    Mouse(WM_MOUSEMOVE, Find("Wheel"));
    // A part's row gives state 2 where the shaft's row gave 1, as with a click.
    EXPECT_EQ(wheel->m_selectState, 2);
    EXPECT_EQ(g_Mechanism.m_selectedPart, 0);

    // The click goes to the picked-point handler as a pick.
    Click("Wheel");
    // Click sends a press and a release, yet the mesh rules must run once: a single pick per
    // click.
    EXPECT_EQ(rules, 1);
    // Index 0 is Wheel, so the hovered part has become the partner. Awaiting then ends and the
    // highlight goes.
    EXPECT_EQ(g_Mechanism.m_partnerPart, 0);
    EXPECT_FALSE(awaiting);
    EXPECT_EQ(wheel->m_selectState, 0);
    tessarina::Hooks() = hooks;
}

TEST_F(ProjectTreeFilled, CollapsingIsBlockedUnlessExpandingIsAllowed)
{
    const HTREEITEM shaft = Find("Shaft -1");
    // Sends the press alone, since the expand button acts on the press; with expanding not allowed
    // the shaft stays open.
    Mouse(WM_LBUTTONDOWN, shaft, TVHT_ONITEMBUTTON);
    EXPECT_TRUE(Tree().GetItemState(shaft, TVIS_EXPANDED));
    Tree().SetAllowExpand(true);
    // Once allowed, each press toggles: this one closes the shaft and the next opens it.
    Mouse(WM_LBUTTONDOWN, shaft, TVHT_ONITEMBUTTON);
    EXPECT_FALSE(Tree().GetItemState(shaft, TVIS_EXPANDED));
    Mouse(WM_LBUTTONDOWN, shaft, TVHT_ONITEMBUTTON);
    EXPECT_TRUE(Tree().GetItemState(shaft, TVIS_EXPANDED));
}

TEST_F(ProjectTreeFilled, ContextMenusByItemAndCondition)
{
    const Ids project{ID_RENAME_PROJECT, ID_SELECT_ALL, ID_DELETE_ALL};
    const Ids part{ID_RENAME_GEAR, ID_DELETE_TRAIN};
    // Takes the base list by value, so the shared lists stay unchanged from case to case.
    auto with = [](Ids base, std::initializer_list<UINT> more) {
        base.insert(base.end(), more);
        return base;
    };
    auto* indicator = AddGear("Dial", 1, "Wheel", 7);
    auto* handle = AddGear("Crank", 1, "Wheel", 8);
    auto* bevel = AddGear("Bevel", 2, "Pinion");
    bevel->m_profile.m_bevel = 1;
    auto* driving = AddGear("Bevel2", 2, "Pinion");
    driving->m_profile.m_bevel = 1;
    // Makes Bevel2 a driver. Bevel and Bevel2 are otherwise alike, so this follower is what
    // removes the reverse command from Bevel2's menu.
    AddGear("Follower", 2, "Bevel2");
    pinion->m_hasLink = true;
    // One extra outline point is enough for the tool wizard to be offered.
    lantern->m_extraOutline.Add(GLPoint(1, 2, 0, 0));
    // The added parts have no rows until this refill, and Menu needs a row to click.
    dlg.FillTree();
    (void)indicator, (void)handle;
    struct Case {
        const char* item;
        Ids want;
    } cases[] = {
        {"UnTitled", project},
        {"Shaft -1", with(project, {ID_PLATE_BEARING_OD})},
        {"Bearing OD 6.000", project},
        {"Wheel", with(part, {ID_MASTER_ROTATION, ID_SET_GEAR_COLOR})},
        {"Pinion", with(part, {ID_SWAP_LINK_SIDES, ID_SET_GEAR_COLOR})},
        {"Lantern", with(part, {ID_TOOL_WIZARD, ID_SET_GEAR_COLOR})},
        {"Dial", with(part, {ID_SET_GEAR_COLOR, ID_ADJUST_INDICATOR})},
        {"Crank", with(part, {ID_SET_GEAR_COLOR, ID_REVERSE_NORMAL})},
        {"Bevel", with(part, {ID_SET_GEAR_COLOR, ID_REVERSE_NORMAL})},
        {"Bevel2", with(part, {ID_SET_GEAR_COLOR})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Menu(c.item), c.want) << c.item;
        // The right click also moves the tree's selection to the row it hit.
        EXPECT_EQ(Tree().GetSelectedItem(), Find(c.item)) << c.item;
    }
    // The last popup is the one for Bevel2, the final case. The reference is used up before the
    // next Menu call touches the request list.
    const auto& shown = platform::PopupRequests().back();
    const platform::PopupItem* reverse = platform::FindMenuCommand(shown.items, ID_SET_GEAR_COLOR);
    ASSERT_TRUE(reverse);
    EXPECT_EQ(reverse->text, "Set Gear Color");
    Menu("Crank");
    EXPECT_EQ(
        platform::FindMenuCommand(platform::PopupRequests().back().items, ID_REVERSE_NORMAL)->text,
        "Reverse Handle Normal Direction.");
    // Crank and Bevel share one command id, so the wording alone tells the user which direction
    // gets reversed.
    Menu("Bevel");
    EXPECT_EQ(
        platform::FindMenuCommand(platform::PopupRequests().back().items, ID_REVERSE_NORMAL)->text,
        "Reverse Bevel Face Direction.");

    // Two selected parts offer the gear suggestion for their centre distance.
    wheel->m_selectState = 2;
    lantern->m_selectState = 2;
    // The menu is opened on Ellipse, which is neither of the two marked parts: the selection makes
    // the suggestion appear, not the row clicked.
    EXPECT_EQ(Menu("Ellipse"), with(part, {ID_SUGGEST_GEARS, ID_SET_GEAR_COLOR}));
    double distance = 0;
    tessarina::Dialogs().suggestGears = [&](double d) { distance = d; };
    Menu("Ellipse", ID_SUGGEST_GEARS);
    // Wheel stands on shaft 1 at x 0 and Lantern on shaft 2 at x 40, both at y 0, so the distance
    // handed over is 40.
    EXPECT_DOUBLE_EQ(distance, 40.0);
}

TEST_F(ProjectTreeFilled, RenamingAGearRefusesANameInUseAndRenamesTheFollowersMasters)
{
    CString typed;
    // Captures typed by reference, so one hook serves both renames and the text set before each
    // Menu call is what the user enters. It also checks that the dialog opens with the present
    // name.
    tessarina::Dialogs().gearName = [&](CString& name) {
        EXPECT_EQ(name, "Wheel");
        name = typed;
        return IDOK;
    };
    typed = "Pinion";
    Menu("Wheel", ID_RENAME_GEAR);
    EXPECT_EQ(prompts.LastText(), "Sorry, Gear already exists with that name.");
    EXPECT_EQ(wheel->m_name, "Wheel");
    // A refused name must leave the followers alone too. They find their master by name, so
    // changing one side alone would cut the train.
    EXPECT_EQ(pinion->m_masterName, "Wheel");

    typed = "Great Wheel";
    Menu("Wheel", ID_RENAME_GEAR);
    EXPECT_EQ(wheel->m_name, "Great Wheel");
    EXPECT_EQ(pinion->m_masterName, "Great Wheel");
    EXPECT_EQ(ellipse->m_masterName, "Great Wheel");
    // No FillTree is called by the test, so the rename itself has to update the row.
    EXPECT_TRUE(Find("Great Wheel"));
    EXPECT_FALSE(Find("Wheel"));

    // The project's own name.
    tessarina::Dialogs().projectName = [](CString& name) {
        EXPECT_EQ(name, "UnTitled");
        name = "Clock";
        return IDOK;
    };
    Menu("UnTitled", ID_RENAME_PROJECT);
    EXPECT_EQ(dlg.ProjectName(), "Clock");
    EXPECT_EQ(Tree().GetItemText(dlg.ProjectItem()), "Clock");
    // The new name must survive a rebuild of the tree rather than live in the row's text alone.
    dlg.FillTree();
    EXPECT_EQ(Tree().GetItemText(Tree().GetRootItem()), "Clock");
}

TEST_F(ProjectTreeFilled, DeleteAllAsksFirstAndSelectAllSelectsEveryPart)
{
    Menu("UnTitled", ID_SELECT_ALL);
    // Select all gives state 2, the same as a click on each part's own row.
    for (GearSolid* p : g_Mechanism.m_parts) EXPECT_EQ(p->m_selectState, 2);
    EXPECT_TRUE(Tree().GetItemState(Find("Lantern"), TVIS_SELECTED));

    prompts.Answer(IDNO);
    Menu("UnTitled", ID_DELETE_ALL);
    EXPECT_EQ(prompts.LastText(), "Are you sure? This will delete all mechanisms!");
    EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 4);

    // Sets values that a cleared mechanism must not keep, so the -1 and 0 expected below prove a
    // reset and not an untouched default.
    g_Mechanism.m_activePart = 3;
    g_Mechanism.m_mode = 1;
    prompts.Answer(IDYES);
    Menu("UnTitled", ID_DELETE_ALL);
    EXPECT_TRUE(g_Mechanism.m_parts.IsEmpty());
    EXPECT_TRUE(g_Mechanism.m_shafts.IsEmpty());
    // Numbering starts again at 1 because no shaft is left to clash with.
    EXPECT_EQ(g_nextShaftNumber, 1);
    EXPECT_EQ(g_Mechanism.m_mode, 0);
    EXPECT_EQ(g_Mechanism.m_activePart, -1);
    EXPECT_EQ(Dump(), (Lines{"UnTitled"}));
}

TEST_F(ProjectTreeFilled, DeleteTrainOfTheMasterKeepsOnlyPalletArborShafts)
{
    // Marks shaft 2 so that it outlives its parts. Shaft 1 has no such mark and goes with them.
    FindShaftByNumber(2)->m_profile.m_escapementKind = 1;
    prompts.Answer(IDNO);
    Menu("Wheel", ID_DELETE_TRAIN);
    EXPECT_EQ(prompts.LastText(), "Are you sure..Train from this gear onwards will be removed!");
    EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 4);
    prompts.Answer(IDYES);
    Menu("Wheel", ID_DELETE_TRAIN);
    // All four go: Pinion and Ellipse name Wheel as master, and Lantern hangs on through Pinion.
    EXPECT_TRUE(g_Mechanism.m_parts.IsEmpty());
    ASSERT_EQ(g_Mechanism.m_shafts.GetSize(), 1);
    EXPECT_EQ(g_Mechanism.m_shafts[0]->m_name, "Shaft -2");
    EXPECT_GE(services.modified, 1);
    // The kept shaft still shows its bearing row although no part is left on it.
    EXPECT_EQ(Dump(), (Lines{"UnTitled", "  Shaft -2 #4", "    Bearing OD 6.000 #6"}));
}

// Removing parts in the middle of the list keeps every index and link target
// on the part it meant.
TEST_F(ProjectTreeFilled, DeleteTrainOfAMiddleGearKeepsIndicesAndLinkTargetsOnTheirParts)
{
    // Appended as index 4, behind the parts to be removed, so its own index has to move as well as
    // the one it links to.
    auto* crank = AddGear("Crank", 1, "Wheel");
    crank->m_hasLink = true;
    crank->m_linkTarget = 3;  // Ellipse
    g_Mechanism.m_selectedPart = 4;
    g_Mechanism.m_linkPart = 4;
    g_Mechanism.m_linkCrankPart = 3;
    g_Mechanism.m_linkPending = true;
    dlg.FillTree();
    prompts.Answer(IDYES);
    Menu("Pinion", ID_DELETE_TRAIN);
    EXPECT_EQ(Names(), (Lines{"Wheel", "Ellipse", "Crank"}));
    // Pinion and Lantern leave from indices 1 and 2, so what lay behind them drops by two: Ellipse
    // from 3 to 1 and Crank from 4 to 2.
    EXPECT_EQ(crank->m_linkTarget, 1);
    EXPECT_EQ(g_Mechanism.m_selectedPart, 2);
    EXPECT_EQ(g_Mechanism.m_linkPart, 2);
    EXPECT_EQ(g_Mechanism.m_linkCrankPart, 1);
    // Shaft 2 carried only the removed parts.
    ASSERT_EQ(g_Mechanism.m_shafts.GetSize(), 1);
    EXPECT_EQ(g_Mechanism.m_shafts[0]->m_name, "Shaft -1");
    EXPECT_TRUE(wheel->m_isMaster);
    // A crank link whose target went ends its placement and points nowhere.
    prompts.Answer(IDYES);
    // Calls the engine directly, without the menu. Ellipse has no followers, so it goes alone and
    // Crank remains.
    DeleteTrain(g_Mechanism, "Ellipse");
    EXPECT_EQ(Names(), (Lines{"Wheel", "Crank"}));
    EXPECT_EQ(crank->m_linkTarget, -1);
    EXPECT_FALSE(g_Mechanism.m_linkPending);
    // Crank is still in the list, yet the link part is reset, because the placement it belonged to
    // has ended with its target.
    EXPECT_EQ(g_Mechanism.m_linkPart, -1);
    EXPECT_FALSE(DeleteTrain(g_Mechanism, "Gone"));
}

TEST_F(ProjectTreeFilled, PartCommandsChangeTheMenusPart)
{
    // The colour of every selected part.
    wheel->m_selectState = 2;
    lantern->m_selectState = 1;
    // Components are stored as fractions of 255, so 255 gives 1.0 and 51 gives 0.2.
    prompts.ChooseColorValue(RGB(255, 0, 51));
    Menu("Wheel", ID_SET_GEAR_COLOR);
    for (GearSolid* p : {wheel, lantern}) {
        EXPECT_TRUE(p->m_useCustomColour);
        EXPECT_DOUBLE_EQ(p->m_customColour[0], 1.0);
        EXPECT_DOUBLE_EQ(p->m_customColour[2], 0.2);
    }
    // Selection by shaft, state 1, counts as much as state 2; Pinion is at 0 and keeps its colour.
    EXPECT_FALSE(pinion->m_useCustomColour);

    // The link side.
    pinion->m_hasLink = true;
    // The starting side is read rather than assumed, so the check holds for either default.
    const bool front = pinion->m_linkInFront;
    Menu("Pinion", ID_SWAP_LINK_SIDES);
    EXPECT_EQ(pinion->m_linkInFront, !front);

    // The axis reversal.
    lantern->m_kind = 8;
    // The kind is switched between commands without a refill, so each result reflects the part as
    // it is when the command runs. Reversing turns y from 1 to -1, and the indicator step below
    // looks along that same reversed axis.
    lantern->m_axis = GLPoint(0, 1, 0, 0);
    Menu("Lantern", ID_REVERSE_NORMAL);
    EXPECT_EQ(lantern->m_axis.y, -1);

    // The indicator's arm sizing.
    lantern->m_kind = 7;
    Menu("Lantern", ID_ADJUST_INDICATOR);
    EXPECT_TRUE(lantern->m_placing);
    // Adjusting starts a placement: mode 4 with Lantern, index 2, as both the active and the
    // selected part.
    EXPECT_EQ(g_Mechanism.m_mode, 4);
    EXPECT_EQ(g_Mechanism.m_activePart, 2);
    EXPECT_EQ(g_Mechanism.m_selectedPart, 2);
    EXPECT_EQ(services.lookedAlong.y, -1);
    g_Mechanism.EndPlacement();
    // The placing flag belongs to the part, so it is cleared separately from the mechanism's own
    // placement state.
    lantern->m_placing = false;

    // The tool wizard gets the extra outline.
    lantern->m_extraOutline.Add(GLPoint(3, 4, 0, 0));
    std::vector<GLPoint> outline;
    tessarina::Dialogs().toolBit = [&](const std::vector<GLPoint>& o) { outline = o; };
    Menu("Lantern", ID_TOOL_WIZARD);
    ASSERT_EQ(outline.size(), 1u);
    EXPECT_EQ(outline[0].y, 4);

    // Clearing a decoration.
    wheel->m_decorate.m_outlineCount = 2;
    wheel->m_decorate.m_boreOutline.Add(GLPoint(1, 0, 0, 0));
    // Opened and dismissed just to make Wheel the part the next command works on. The command is
    // then sent as a message, without a menu choice.
    Menu("Wheel");
    dlg.m_tree.SendMessage(WM_COMMAND, ID_CLEAR_DECORATION, 0);
    EXPECT_EQ(wheel->m_decorate.m_outlineCount, 0);
    EXPECT_TRUE(wheel->m_decorate.m_boreOutline.IsEmpty());
}

TEST_F(ProjectTreeFilled, MasterAngleOfAGearAndOfAnEscapeWheel)
{
    double shown = 0;
    tessarina::Dialogs().masterRotation = [&](double& angle) {
        shown = angle;
        angle = 90;
    };
    // The engine keeps radians and the dialog degrees: a quarter of the constant shows as 45, and
    // the 90 typed comes back as half of it. The tests use the engine's literal, since
    // EXPECT_DOUBLE_EQ would notice the difference from a more exact pi.
    wheel->m_angle = 3.1415926538 / 4;
    Menu("Wheel", ID_MASTER_ROTATION);
    EXPECT_NEAR(shown, 45.0, 1e-9);
    EXPECT_DOUBLE_EQ(wheel->m_angle, 3.1415926538 / 2);
    // A step of zero moves nothing by itself; it lets the rest of the train settle on the new
    // angle.
    EXPECT_NE(std::find(services.calls.begin(), services.calls.end(), "step 0.000000"),
              services.calls.end());

    wheel->m_kind = 9;
    // With kind 9 and this escapement kind the command works on the pawl rotation instead of
    // m_angle.
    wheel->m_profile.m_escapementKind = 1;
    wheel->m_profile.m_pawlRotation = -3.1415926538 / 180 * 360 * 10;  // 10 degrees
    wheel->m_profile.m_angularPitch = 3.1415926538 / 15;               // 12 degrees
    wheel->m_profile.m_escapeGeometry[1] = 0;
    Menu("Wheel", ID_MASTER_ROTATION);
    // The stored value is the negative angle in radians times 360, so undoing both gives 10 again.
    EXPECT_NEAR(shown, 10.0, 1e-9);
    EXPECT_NEAR(wheel->m_profile.m_pawlRotation, -90 * 3.1415926538 / 180 * 360, 1e-9);
    // 90 turns of the phase, each a tooth.
    EXPECT_NEAR(wheel->m_profile.m_rotation, -90 * 12.0, 1e-6);
}

TEST_F(ProjectTreeFilled, ShaftAndBearingSizes)
{
    tessarina::Dialogs().shaftDiameter = [](double& d) {
        d = 8;
        return IDOK;
    };
    Click("Pinion", TVHT_ONITEMSTATEICON);   // checked again: every part is checked
    Click("Lantern", TVHT_ONITEMSTATEICON);  // now cleared
    // The new diameter reaches parts whose box is checked, which after the two clicks means Wheel
    // and Pinion but not Lantern. The command goes straight to the tree, as it belongs to no row.
    dlg.m_tree.SendMessage(WM_COMMAND, ID_SHAFT_DIAMETER_ALL, 0);
    EXPECT_EQ(wheel->m_shaftDiameter, 8);
    EXPECT_EQ(pinion->m_shaftDiameter, 8);
    EXPECT_EQ(lantern->m_shaftDiameter, 6);
    // A new diameter also rebuilds the bore: 50 points starting on the x axis at the radius, 8 / 2
    // = 4.
    ASSERT_EQ(wheel->m_boreOutline.GetSize(), 50);
    EXPECT_NEAR(wheel->m_boreOutline[0].x, 4, 1e-12);

    double offered = 0;
    tessarina::Dialogs().bearingDiameter = [&](double& d) {
        offered = d;
        d = 12.5;
        return IDOK;
    };
    FindShaftByNumber(2)->m_profile.m_baseDiameter = 5000;  // no size: the shaft's own
    Menu("Shaft -2", ID_PLATE_BEARING_OD);
    // Shaft 2 still has the 6 AddShaft gave it; the 8 set above went to the parts.
    EXPECT_EQ(offered, 6);
    EXPECT_EQ(FindShaftByNumber(2)->m_profile.m_baseDiameter, 12.5);
    Menu("Shaft -2", ID_PLATE_BEARING_OD);
    // Once a size is stored, it is offered in place of the shaft's diameter.
    EXPECT_EQ(offered, 12.5);
}

TEST_F(ProjectTreeFilled, ACommandOnAStaleNameDoesNothing)
{
    int asked = 0;
    // Counts a call and still returns IDOK, so a rename that got this far would go through and be
    // seen.
    tessarina::Dialogs().gearName = [&](CString&) { return ++asked, IDOK; };
    Menu("Lantern");
    // Changes the part behind the tree's back. The menu still remembers "Lantern", and no part
    // answers to that name any more.
    lantern->m_name = "Elsewhere";
    for (UINT id : {ID_RENAME_GEAR, ID_DELETE_TRAIN, ID_SWAP_LINK_SIDES, ID_REVERSE_NORMAL,
                    ID_MASTER_ROTATION, ID_ADJUST_INDICATOR, ID_TOOL_WIZARD, ID_CLEAR_DECORATION,
                    ID_PLATE_BEARING_OD})
        dlg.m_tree.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(asked, 0);
    // Deleting a train would ask first, so an empty message list shows that the lookup ended the
    // command before the question.
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 4);
    EXPECT_EQ(g_Mechanism.m_mode, 0);
}

}  // namespace

namespace {

// The rows as drawn, without a display: the background gradient from white
// to (213, 213, 224), one icon and label per visible row, the selection's
// gradient behind a selected label and a cleared box without its tick.
TEST_F(ProjectTreeFilled, PaintingDrawsTheGradientRowsIconsAndSelection)
{
    wheel->m_selectState = 2;
    // The state was set by hand, so the row's highlight has to be brought in line before painting.
    Tree().RefreshSelection();
    CDC dc;
    const CRect client(0, 0, 200, 300);
    Tree().PaintClient(dc, client);
    ASSERT_FALSE(dc.m_ops.empty());
    const platform::DrawOp& first = dc.m_ops.front();
    EXPECT_EQ(first.kind, platform::DrawOp::FillRect);
    EXPECT_EQ(first.colour, RGB(255, 255, 255));
    // The background is laid down in columns one pixel wide, so a client 200 wide takes operations
    // 0 to 199 and the last of them holds the end colour.
    EXPECT_EQ(first.rect, CRect(0, 0, 1, 300));
    const platform::DrawOp& last = dc.m_ops[199];
    EXPECT_EQ(last.rect, CRect(199, 0, 200, 300));
    EXPECT_NEAR(GetRValue(last.colour), 213, 1);
    EXPECT_NEAR(GetBValue(last.colour), 224, 1);

    std::vector<std::string> texts;
    int icons = 0;
    bool selectionFill = false;
    for (size_t i = 0; i < dc.m_ops.size(); ++i) {
        const platform::DrawOp& op = dc.m_ops[i];
        if (op.kind == platform::DrawOp::Bitmap) {
            ++icons;
            EXPECT_EQ(op.rect.Width(), 16);
        }
        if (op.kind == platform::DrawOp::Text) texts.push_back(op.text.GetString());
        // Skips the 200 background columns, so a match can only come from the fill behind a
        // selected label.
        if (i >= 200 && op.kind == platform::DrawOp::FillRect && op.colour == RGB(128, 160, 255))
            selectionFill = true;
    }
    // Pinion is hidden in the model but its row is still drawn; a cleared box does not remove the
    // label.
    EXPECT_EQ(texts, (Lines{"UnTitled", "Shaft -1", "Bearing OD 6.000", "Wheel", "Ellipse",
                            "Shaft -2", "Bearing OD 6.000", "Pinion", "Lantern"}));
    EXPECT_EQ(icons, 9);
    EXPECT_TRUE(selectionFill) << "the selection gradient starts at (128, 160, 255)";
    // The rows lie where the hit test finds them.
    for (const char* name : {"Wheel", "Lantern"}) {
        UINT zone = 0;
        // Converts a row to a point and back, so painting and clicking must agree on where the
        // icon lies.
        EXPECT_EQ(Tree().HitTest(Tree().ZonePoint(Find(name), TVHT_ONITEMICON), &zone), Find(name));
        EXPECT_EQ(zone, static_cast<UINT>(TVHT_ONITEMICON));
    }
    // Nine rows end at nine row heights, so two pixels further down there is nothing to hit.
    EXPECT_EQ(Tree().HitTest(CPoint(5, 9 * VividTree::kRowHeight + 2)), 0);
}

}  // namespace

namespace {

// The name a project file keeps is the open document's: the tree shows it and
// renaming the project renames the document's too.
TEST_F(ProjectTreeFilled, TheProjectNameIsTheOpenDocumentsName)
{
    platform::testing::TempDir dir;
    // Points the configuration directory at the temporary one while the test runs, so the user's
    // own settings are left out of it.
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    {
        // The inner scope ends the document's life before the last check, which needs the dialog
        // to manage without one.
        CTessarinaDoc doc;
        doc.m_projectName = "Orrery";
        // The name was set directly on the document, so the tree takes it over at the next refill.
        dlg.FillTree();
        EXPECT_EQ(Tree().GetItemText(dlg.ProjectItem()), "Orrery");
        tessarina::Dialogs().projectName = [](CString& name) {
            EXPECT_EQ(name, "Orrery");
            name = "Clockwork";
            return IDOK;
        };
        Menu("Orrery", ID_RENAME_PROJECT);
        EXPECT_EQ(doc.m_projectName, "Clockwork");
        EXPECT_EQ(Tree().GetItemText(dlg.ProjectItem()), "Clockwork");
        // Cancel keeps it.
        tessarina::Dialogs().projectName = [](CString& name) {
            // Changes the text and then cancels, so an edit made before the cancel has to be
            // thrown away.
            name = "Other";
            return IDCANCEL;
        };
        Menu("Clockwork", ID_RENAME_PROJECT);
        EXPECT_EQ(doc.m_projectName, "Clockwork");
    }
    // Without a document the dialog keeps the last name.
    EXPECT_EQ(dlg.ProjectName(), "Clockwork");
}

}  // namespace

namespace {

// What the layout report lists of the pane: each shown row's label where a
// click takes it, in the order the rows lie.
TEST_F(ProjectTreeFilled, ShownItemsAreTheRowsLabelsWhereAClickTakesThem)
{
    Click("Wheel");
    // Collapses by call, not by mouse, and takes the three rows under Shaft -2 out of view,
    // leaving six of nine.
    Tree().Expand(Find("Shaft -2"), TVE_COLLAPSE);
    const std::vector<platform::ShownItem> shown = Tree().ShownItems();
    Lines labels;
    for (const platform::ShownItem& i : shown) {
        labels.push_back(i.label.GetString());
        // The middle of the reported box must hit the label of the same row; a box that covered
        // the check box or icon would give another zone.
        const CPoint centre((i.box.left + i.box.right) / 2, (i.box.top + i.box.bottom) / 2);
        UINT zone = 0;
        EXPECT_EQ(Tree().GetItemText(Tree().HitTest(centre, &zone)), i.label) << i.label;
        EXPECT_EQ(zone, static_cast<UINT>(TVHT_ONITEMLABEL)) << i.label;
        EXPECT_EQ(i.selected, i.label == "Wheel") << i.label;
    }
    EXPECT_EQ(labels,
              (Lines{"UnTitled", "Shaft -1", "Bearing OD 6.000", "Wheel", "Ellipse", "Shaft -2"}));
    // Guards the indices below: 1 is Shaft -1, 2 its bearing and 3 Wheel.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_GT(shown[3].box.left, shown[1].box.left) << "a part indents below its shaft";
    // Rows join without a gap, so each pixel between them belongs to one row or the other.
    EXPECT_EQ(shown[3].box.top, shown[2].box.bottom);
}

}  // namespace
