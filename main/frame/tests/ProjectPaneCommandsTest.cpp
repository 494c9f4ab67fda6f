// The project tree's context menu and the object commands it and the toolbar
// run, with scripted dialogs and answers.
#include <cmath>

#include "main/app/GetNumberDlg.h"
#include "main/app/RenameDlg.h"
#include "main/frame/BenchCommands.h"
#include "main/frame/ModuleTable.h"
#include "main/frame/tests/ProjectTreeFixture.h"
#include "main/gears/GearPairFields.h"
#include "main/gears/RoundDlg.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"

namespace {

using treetest::ProjectTree;
using Lines = std::vector<std::string>;

class TreeCommands : public ProjectTree {
protected:
    void SetUp() override
    {
        // The base class sets up the tree first; after that, scripts and prompts are cleared so
        // that a test begins with none pending.
        ProjectTree::SetUp();
        platform::ClearModalScripts();
        platform::ClearPopupScripts();
        prompts.Clear();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        platform::ClearPopupScripts();
        ProjectTree::TearDown();
    }
    // A right click on the item, then the menu's choice (0 dismisses it).
    void RightClick(HTREEITEM item, UINT choose = 0, UINT zone = TVHT_ONITEMLABEL)
    {
        // The button press comes first because the pane notes there which item was hit, and the
        // menu then works on that item. The choice is scripted before the menu opens, since the
        // menu takes it at once.
        platform::UserTreeMouse(Pane(), kProjectTreeId, WM_RBUTTONDOWN, item, zone);
        platform::ScriptPopupMenu(IDR_PROJECT_POPUP, choose);
        Pane().UserContextMenu(kProjectTreeId, CPoint(20, 20));
    }
    // Looks at the last menu requested. An empty result means that no menu was opened, provided
    // the requests were cleared beforehand.
    std::vector<UINT> ShownIds()
    {
        std::vector<UINT> ids;
        if (!platform::PopupRequests().empty())
            for (const auto& i : platform::PopupRequests().back().items) ids.push_back(i.id);
        return ids;
    }
    // Sends the command straight to the pane, with no menu in between, as a toolbar button would.
    void Command(UINT id) { Pane().SendMessage(WM_COMMAND, id); }
};

TEST_F(TreeCommands, ContextMenuShowsItsItemsByTypeAndOnlyOnAnObject)
{
    C3DObject* gear = Add("Gear", 0);
    gear->m_ShaftShape = 1;
    Db().m_pSelected = gear;
    Add("Shaft", 4, 2);
    C3DObject* blower = Add("Rotor", 12);
    blower->m_SubType = 2;
    Add("Picture", 28);
    Pane().FillTree(146);
    // All four rows share 32774, 32784, 368, 370 and 372. The rest depends on the object: 375
    // appears only for the rotor and 437 only for the picture, while the shaft has neither 408 nor
    // 444.
    const struct {
        const char* item;
        std::vector<UINT> ids;
    } rows[] = {
        {"Gear", {32774, 32784, 368, 367, 369, 371, 370, 372, 446, 408, 444}},
        {"Shaft", {32774, 32784, 368, 370, 372}},
        {"Rotor", {32774, 32784, 368, 370, 372, 375, 408, 444}},
        {"Picture", {32774, 32784, 368, 370, 372, 408, 444, 437}},
    };
    for (const auto& r : rows) {
        // Clearing in each round keeps the previous item's menu from being taken for this one's if
        // none opens.
        platform::ClearPopupScripts();
        RightClick(Find(r.item));
        EXPECT_EQ(ShownIds(), r.ids) << r.item;
        EXPECT_EQ(Pane().m_hContextItem, Find(r.item)) << r.item;
        EXPECT_EQ(Tree().GetSelectedItem(), Find(r.item)) << r.item;
    }
    // Empty space, an item without object and the menu key open nothing.
    platform::ClearPopupScripts();
    RightClick(0, 0, TVHT_NOWHERE);
    RightClick(Find("Vertices: 3"));
    // The gear is hit first on purpose. Windows reports the menu key with position (-1, -1), and
    // the pane must then open nothing and forget the remembered item.
    platform::UserTreeMouse(Pane(), kProjectTreeId, WM_RBUTTONDOWN, Find("Gear"), TVHT_ONITEMLABEL);
    Pane().UserContextMenu(kProjectTreeId, CPoint(-1, -1));
    EXPECT_TRUE(platform::PopupRequests().empty());
    EXPECT_EQ(Pane().m_hContextItem, 0);
}

TEST_F(TreeCommands, RenameAsksWithTheNameAndOnlyOkRenames)
{
    Add("Wheel", 0);
    Pane().FillTree(146);
    // Nothing is selected or right-clicked yet, so the command has no object and must say so
    // without opening the dialog.
    Command(368);
    EXPECT_EQ(prompts.LastText(), "No Object found selected.");
    CString prompt, start;
    // The new name is typed before cancelling, which shows that the typed text is dropped and not
    // merely left unchanged.
    platform::ScriptModal(CRenameDlg::IDD, [&](CDialog& d) {
        prompt = d.Control(1179).text;
        start = d.Control(1001).text;
        d.UserSetText(1001, "Crown");
        d.UserClick(IDCANCEL);
    });
    RightClick(Find("Wheel"), 368);
    EXPECT_EQ(prompt, "Rename Object from Wheel to ?");
    EXPECT_EQ(start, "Wheel");
    EXPECT_TRUE(Find("Wheel"));
    platform::ScriptModal(CRenameDlg::IDD, [](CDialog& d) {
        d.UserSetText(1001, "Crown");
        d.UserClick(IDOK);
    });
    RightClick(Find("Wheel"), 368);
    EXPECT_EQ(Db().m_Objects[0]->m_Name, "Crown");
    EXPECT_TRUE(Find("Crown"));  // the database refilled the tree
}

TEST_F(TreeCommands, StripTeethPutsTheOutlineOnThePitchCircleAndAlwaysTakesASnapshot)
{
    C3DObject* gear = Add("Gear", 0);
    gear->m_TipRadius = 11;
    tessarin::gearfields::ReferencePitchRadius(gear) = 10.0;
    gear->m_Outline.SetSize(7);
    C3DObject* flat = Add("Flat", 0);
    // Flat has 5 outline points against the gear's 7, and no radii are set on it. The command must
    // leave its outline alone.
    flat->m_Outline.SetSize(5);
    Pane().FillTree(146);
    const int undo = doc->m_UndoIndex;
    RightClick(Find("Gear"), 367);
    ASSERT_EQ(gear->m_Outline.GetSize(), 2000);
    EXPECT_NEAR(gear->m_Outline[0].x, 10.0, 1e-12);
    // The 2000 points are spaced by a full turn divided by 2001, so the last one, at index 1999,
    // stops two steps short of closing the circle, at about 6.2769 radians.
    const double last = 1999 * 6.2831853076 / 2001;
    EXPECT_NEAR(gear->m_Outline[1999].x, 10.0 * std::cos(last), 1e-9);
    EXPECT_NEAR(gear->m_Outline[1999].y, 10.0 * std::sin(last), 1e-9);
    EXPECT_EQ(gear->m_Rebuild, 1);
    RightClick(Find("Flat"), 367);
    EXPECT_EQ(flat->m_Outline.GetSize(), 5);
    // Two commands, two snapshots: the one that left Flat unchanged took one as well.
    EXPECT_EQ(doc->m_UndoIndex, undo + 2);
}

TEST_F(TreeCommands, SetAsDriverAsksForDriverTypesAndRefusesTheOthers)
{
    C3DObject* a = Add("A", 0);
    C3DObject* b = Add("B", 1);
    C3DObject* plate = Add("Plate", 11);
    Pane().FillTree(146);
    // No to the first selected object goes on with the next one.
    Click(Find("A"));
    Click(Find("B"), MK_CONTROL);
    // One answer for each selected object: No for A, then Yes for B, which becomes the driver.
    prompts.Answer(IDNO);
    prompts.Answer(IDYES);
    Command(370);
    EXPECT_EQ(prompts.Messages().size(), 2u);
    EXPECT_EQ(prompts.LastText(),
              "Are you sure, you will have to repair any linkages which break?");
    EXPECT_EQ(Db().m_pSelected, b);
    EXPECT_EQ(Db().m_SelectedIndex, 1);
    EXPECT_EQ(Get("SortType"), "146");
    // Types that cannot drive are refused; a clock's escapement keeps its place.
    Click(Find("Plate"));
    // The plate's type is refused on the message line before any question is asked.
    Command(370);
    EXPECT_EQ(messages, (Lines{"Selected Object cannot be a driver. "}));
    // B is the driver by now. Giving it type 9 makes the present driver a clock escapement, and
    // that blocks A although A itself could drive.
    b->m_Type = 9;
    Click(Find("A"));
    Command(370);
    EXPECT_EQ(messages.back(), "Sorry, Clock movements cannot change masters.");
    EXPECT_EQ(Db().m_pSelected, b);
    (void)a;
    (void)plate;
}

TEST_F(TreeCommands, CancelledNumberDialogsChangeNothing)
{
    C3DObject* driver = Add("Driver", 0);
    driver->m_Param6472 = 7;
    driver->m_ShaftShape = 2;
    driver->m_HoleAngle = 3.1415926538 / 4;
    driver->m_ShaftDiameter = 6;
    Db().m_pSelected = driver;
    Pane().FillTree(146);
    Click(Find("Driver"));
    const int undo = doc->m_UndoIndex;
    CString shown;
    // Both scripts wait under the same dialog id and are used in the order they were added: the
    // first for command 371, the second for 446.
    platform::ScriptModal(CGetNumberDlg::IDD, [](CDialog& d) { d.UserClick(IDCANCEL); });
    platform::ScriptModal(CGetNumberDlg::IDD, [&](CDialog& d) {
        shown = d.Control(1089).text;
        d.UserSetText(1089, "30");
        d.UserClick(IDCANCEL);
    });
    Command(371);
    Command(446);
    EXPECT_EQ(driver->m_Param6472, 7);
    // The angle is kept in radians but shown in degrees: a quarter of pi appears as 45.
    EXPECT_EQ(shown, "45");
    EXPECT_DOUBLE_EQ(driver->m_HoleAngle, 3.1415926538 / 4);
    EXPECT_EQ(driver->m_ShaftShape, 2);
    EXPECT_EQ(driver->m_ShaftDiameter, 6);
    // Cancelling must not take an undo snapshot either, as there is nothing to go back to.
    EXPECT_EQ(doc->m_UndoIndex, undo);
    // OK takes the numbers; the angle goes back to radians and the page
    // rebuilds the object with the ribbon's decoration.
    platform::ScriptModal(CGetNumberDlg::IDD, [](CDialog& d) {
        d.UserSetText(1089, "12");
        d.UserClick(IDOK);
    });
    platform::ScriptModal(CGetNumberDlg::IDD, [](CDialog& d) {
        d.UserSetText(1089, "30");
        d.UserClick(IDOK);
    });
    Command(371);
    Command(446);
    EXPECT_EQ(driver->m_Param6472, 12);
    // 30 degrees become about 0.5236 radians. The comparison allows almost no rounding, so the
    // conversion has to use this same shortened value of pi.
    EXPECT_DOUBLE_EQ(driver->m_HoleAngle, 30 * 3.1415926538 / 180);
    EXPECT_EQ(frame->m_wndModulePane.m_pPropObject, driver);
    EXPECT_EQ(driver->m_ShaftShape, frame->m_HoleType);
    EXPECT_GT(doc->m_UndoIndex, undo);
}

TEST_F(TreeCommands, ReverseBlowerCasingAndNormalWorkOnTheirObject)
{
    C3DObject* rotor = Add("Rotor", 12);
    rotor->m_SubType = 2;
    C3DObject* mate = Add("Mate", 12);
    C3DObject* lone = Add("Lone", 12);
    lone->m_SubType = 2;
    C3DObject* gear = Add("Gear", 0);
    C3DObject* picture = Add("Picture", 28);
    // This entry is what links the two rotors: Rotor is found among Mate's slaves, while Lone is
    // in nobody's list and gets "No Mate Found."
    mate->m_Slaves.Add("Rotor", 0, 0);
    Pane().FillTree(146);
    RightClick(Find("Gear"), 372);
    EXPECT_EQ(gear->m_Axis.z, 1.0);
    platform::ScriptModal(341, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    for (const char* name : {"Rotor", "Lone"}) RightClick(Find(name), 375);
    // The menu offers 375 on the rotor but not on a gear, so the context item is set by hand to
    // reach the command's own refusal.
    Pane().m_hContextItem = Find("Gear");
    Command(375);
    EXPECT_EQ(messages, (Lines{"Using object Mate as mate", "No Mate Found.",
                               "Selected Object is not a roots Blower. "}));
    Click(Find("Picture"));
    // The three numbers 1, 0, 0 typed here become the picture's axis.
    platform::ScriptModal(385, [](CDialog& d) {
        d.UserSetText(1349, "1");
        d.UserSetText(1350, "0");
        d.UserSetText(1175, "0");
        d.UserClick(IDOK);
    });
    Command(437);
    EXPECT_EQ(picture->m_Axis.x, 1.0);
    EXPECT_EQ(picture->m_Axis.z, 0.0);
}

// Stands in for the workbench and keeps the names in the order received, so that a test can
// compare contents and order together.
struct RecordingBench : tessarin::WorkbenchCommands {
    std::vector<std::string> sent;
    void SendToBench(const std::vector<C3DObject*>& objects) override
    {
        for (C3DObject* o : objects) sent.push_back(o->m_Name.GetString());
    }
};

TEST_F(TreeCommands, SendToWorkbenchSendsTheSelectionInTreeOrderAndEntersTheBench)
{
    RecordingBench bench;
    // The previous receiver is kept and put back at the end, because bench is a local that the
    // global pointer must not outlive.
    tessarin::WorkbenchCommands* old = tessarin::SetWorkbenchCommands(&bench);
    Add("Shaft", 4, 1);
    Add("Wheel", 0, 1);
    Add("Loose", 0);
    Pane().FillTree(145);
    Command(408);
    EXPECT_EQ(messages, (Lines{"No objects sent."}));
    // The bench is entered even when nothing was sent, so the frame has to return to design before
    // the second attempt can show the same.
    EXPECT_TRUE(frame->m_b3AxisMode);
    frame->ReturnToDesign();
    Click(Find("Loose"));
    Click(Find("Wheel"), MK_CONTROL);
    // The properties page's "Send to 3-axis" is the same command.
    frame->m_wndModulePane.m_wndProps.SendMessage(WM_COMMAND, 1322);
    // Loose was clicked first, yet Wheel comes first here: the order follows the tree, not the
    // clicks.
    EXPECT_EQ(bench.sent, (Lines{"Wheel", "Loose"}));
    EXPECT_TRUE(frame->m_b3AxisMode);
    tessarin::SetWorkbenchCommands(old);
}

TEST_F(TreeCommands, SendToSlicingHandsTheFirstSelectedObjectToTheFocusedSlicingModule)
{
    static const platform::DialogTemplate slicing{387, "STL Slicing", {}};
    platform::RegisterTemplate(slicing);
    std::vector<C3DObject*> taken;
    tessarin::ModuleFactory old;
    // Replaces the factory for module type 32 by one whose module only notes the object it is
    // handed. The old factory is saved so that it can be put back.
    tessarin::InstallModuleFactory(
        32,
        [&taken] {
            tessarin::ModuleInstance m;
            m.dialog = std::make_unique<CPaneDialog>();
            m.calls.takeObject = [&taken](C3DObject* o) { taken.push_back(o); };
            return m;
        },
        &old);
    Add("Shaft", 4, 1);
    C3DObject* wheel = Add("Wheel", 0, 1);
    Add("Loose", 0);
    Pane().FillTree(145);
    CModulePane& modules = frame->m_wndModulePane;
    // With no selection the command must not even open the module.
    Command(444);
    EXPECT_EQ(modules.OpenModuleType(), -1) << "nothing selected";
    // The first selected object in tree order, not in the order of the clicks.
    Click(Find("Loose"));
    Click(Find("Wheel"), MK_CONTROL);
    Command(444);
    ASSERT_EQ(modules.OpenModuleType(), 32);
    // One object only, although two are selected: Wheel stands above Loose in the tree.
    EXPECT_EQ(taken, std::vector<C3DObject*>{wheel});
    EXPECT_EQ(modules.m_pPropObject, wheel);
    EXPECT_EQ(platform::FocusWindow(), modules.OpenModuleRecord()->m_pDialog);
    // The module is closed before the factory is restored and before taken goes out of scope,
    // because its callback holds a reference to that vector.
    modules.OpenModule(-1);
    tessarin::InstallModuleFactory(32, std::move(old));
}

TEST_F(TreeCommands, DeleteSelectedAsksOncePerObjectAcrossTheRebuilds)
{
    Add("A", 0);
    Add("B", 0);
    Add("C", 0);
    Pane().FillTree(146);
    Click(Find("A"));
    Click(Find("C"), MK_CONTROL);
    // One answer for each object to be deleted. The tree is rebuilt after A is gone, so C must
    // still be known as selected without its old tree item.
    prompts.Answer(IDYES);
    prompts.Answer(IDYES);
    Command(32784);
    ASSERT_EQ(Db().m_Objects.GetSize(), 1);
    EXPECT_EQ(Db().m_Objects[0]->m_Name, "B");
    EXPECT_EQ(prompts.Texts(), (std::vector<CString>{"Delete Object A Are you sure?",
                                                     "Delete Object C Are you sure?"}));
}

TEST_F(TreeCommands, WireToggleFlipsEverySelectedObject)
{
    C3DObject* a = Add("A", 0);
    C3DObject* b = Add("B", 0);
    Pane().FillTree(146);
    Click(Find("A"));
    Click(Find("B"), MK_CONTROL);
    Command(32774);
    // With both flags at 1 the sum is 2; flipping only the first selected object would give 1.
    EXPECT_EQ(a->m_Wireframe + b->m_Wireframe, 2);
    EXPECT_EQ(a->m_Rebuild, 1);
}

TEST_F(TreeCommands, SendToDesignFillsTheWheelAndTheRibbonsDecoration)
{
    C3DObject* gear = Add("Gear", 0);
    namespace gf = tessarin::gearfields;
    gear->m_Teeth = 33;
    gear->m_Module = 2;
    gf::DiametralPitch(gear) = 12.7;
    gf::Shift(gear) = 0.25;
    gf::ReferencePressureAngle(gear) = 14.5;
    gf::GearKind(gear) = 0;  // a spur: the designer keeps a planetary only for spurs
    // Stored in radians, this is a sixth of pi, and the designer must show it as 30 degrees.
    gf::HelixAngle(gear) = 3.1415926538 / 6;
    gf::FaceWidth(gear) = 7;
    gear->m_Hand = 1;
    gear->m_Internal = 1;
    gear->m_ShaftDiameter = 3.5;
    gear->SetRecordValue<int>(7296, 0);
    Pane().FillTree(146);
    // The gear designer has to be open first, since g_pRoundDlg is used right after this to read
    // the pinion's tooth count before the command.
    frame->m_wndModulePane.OpenModule(0);
    ASSERT_TRUE(g_pRoundDlg);
    const double pinionTeeth = g_pRoundDlg->m_PinionTeeth;
    Click(Find("Gear"));
    Command(369);
    ASSERT_EQ(frame->m_wndModulePane.OpenModuleType(), 0);
    // The pointer is read again after the command, so the checks look at the designer that is open
    // now.
    CRoundDlg& d = *g_pRoundDlg;
    EXPECT_EQ(d.m_WheelTeeth, 33);
    EXPECT_EQ(d.m_PinionTeeth, pinionTeeth);  // the pinion keeps its own
    EXPECT_EQ(d.m_Module, 2);
    EXPECT_EQ(d.m_DP, 12.7);
    EXPECT_EQ(d.m_WheelShift, 0.25);
    EXPECT_EQ(d.m_PressureAngle, 14.5);
    EXPECT_EQ(d.m_GearType, 0);
    EXPECT_NEAR(d.m_WheelAngle, 30, 1e-9);
    EXPECT_EQ(d.m_FaceWidth, 7);
    // The two buttons are set differently: a hand of 1 leaves the wheel's hand button unticked,
    // while an internal gear ticks the planetary one.
    EXPECT_EQ(d.m_WheelHand.GetCheck(), 0);
    EXPECT_EQ(d.m_Planetary.GetCheck(), 1);
    EXPECT_EQ(frame->m_ShaftDiam, 3.5);
    // The ribbon has to follow in both its value and its edit field, which shows four decimals:
    // 3.5 becomes "3.5000".
    EXPECT_EQ(frame->m_pShaftDia->GetEditText(), "3.5000");
    EXPECT_EQ(frame->m_wndModulePane.m_pPropObject, gear);
}

}  // namespace
