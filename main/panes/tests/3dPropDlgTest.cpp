// The properties page driven by control id: start-up, what it shows, the
// commands' refusals, and the edits that write into the current object.
#include <cmath>

#include "platform/core/ProfileSettings.h"
#include "main/mechanism/Simulation.h"
#include "main/panes/tests/PropsFixture.h"
#include "main/view/MeshObjectFields.h"

namespace {

using tessarin::meshfields::CollarRadiusPct;
using tessarin::meshfields::CollarWidthPct;

// Init reads the stored settings each time it runs, so the loop can store new values and call it
// again on the same page.
TEST_F(PropsFixture, InitFillsMaterialsAndTakesStoredSettings)
{
    const auto& materials = page.Control(1002);
    ASSERT_EQ(25u, materials.items.size());
    EXPECT_EQ("Emerald", materials.items.front());
    EXPECT_EQ("Obsidean", materials.items[2]);
    EXPECT_EQ("Grey", materials.items.back());
    EXPECT_EQ(0, materials.sel);
    EXPECT_EQ("No Selection", Text(1001));
    // Nothing stored: loop at the end of travel, the grid on.
    EXPECT_EQ(0, g_nStopCondition);
    EXPECT_EQ(1, page.Control(1236).check);
    EXPECT_TRUE(grid);
    EXPECT_EQ(1, page.Control(1091).check);

    // Stop values 0, 1 and 2 belong to radios 1236, 1055 and 1056. For the grid a stored 1 means
    // on; the 2 in the last row counts as off.
    struct Case {
        int stop, grid;
        int radio;
        bool flag;
    } cases[] = {{1, 0, 1055, false}, {2, 1, 1056, true}, {0, 2, 1236, false}};
    for (const Case& c : cases) {
        g_ProfileSettings.SetInt("StopCond", c.stop);
        g_ProfileSettings.SetInt("3dGrid", c.grid);
        page.Init();
        EXPECT_EQ(c.stop, g_nStopCondition);
        EXPECT_EQ(1, page.Control(c.radio).check) << c.stop;
        EXPECT_EQ(c.flag, grid) << c.grid;
    }
    // The stop condition is a global, so it is left at 0 for the tests that follow.
    g_nStopCondition = 0;
}

TEST_F(PropsFixture, ShowObjectWithAndWithoutLinks)
{
    // Without an object the link list still holds one selected row, the word None.
    page.SetObject(nullptr);
    EXPECT_EQ("None Selected", Text(1001));
    EXPECT_EQ(std::vector<CString>{"None"}, page.Control(1104).items);
    EXPECT_EQ(0, page.Control(1104).sel);

    C3DObject* wheel = Add("Wheel", 0);
    wheel->m_Material = 7;
    CollarRadiusPct(wheel) = 40.0;
    wheel->m_Angle = 1.0;  // 57.2957795... degrees, cut to three places
    page.SetObject(wheel);
    EXPECT_EQ("Wheel", Text(1001));
    EXPECT_EQ(7, page.Control(1002).sel);
    // The angle is cut, not rounded: 57.29577 shows as 57.295, where rounding would give 57.296.
    EXPECT_DOUBLE_EQ(57.295, page.m_RotAngle);
    EXPECT_DOUBLE_EQ(40.0, page.m_CollarRadius);
    // The test never sets the width, so 25.0 is what a new object carries.
    EXPECT_DOUBLE_EQ(25.0, page.m_CollarWidth);
    EXPECT_EQ(std::vector<CString>{"None"}, page.Control(1104).items);

    wheel->m_Slaves.Add("Pinion", 0, 1);
    wheel->m_Slaves.Add("Shaft", 1, 2);
    wheel->m_Angle = -1.0;
    // The object is the same as before, so the page is told to show it again to pick up the new
    // links and angle.
    page.ShowObject();
    EXPECT_EQ((std::vector<CString>{"Pinion", "Shaft"}), page.Control(1104).items);
    EXPECT_EQ(0, page.Control(1104).sel);
    // Negative angles are cut towards zero as well. Rounding down would give -57.296 here.
    EXPECT_DOUBLE_EQ(-57.295, page.m_RotAngle);

    // Dropping the object also sets the page's numbers back to zero, so no values of the last one
    // stay on show.
    page.SetObject(nullptr);
    EXPECT_EQ(0.0, page.m_RotAngle);
    EXPECT_EQ(0.0, page.m_CollarWidth);
}

// Each command on a page without, or with the wrong kind of, current object.
TEST_F(PropsFixture, CommandsRefuseWithTheirMessages)
{
    // Each row is one click that must be turned down. The same command appears with several types,
    // because the message depends on what is selected: 1011 gives one text for no object and
    // another for a shaft.
    struct Case {
        int type;  // -1: no current object
        int command;
        const char* message;  // "" = silent
    } cases[] = {
        {-1, 1098, "No Object selected for deletion"},
        {-1, 1099, "No Object selected."},
        {-1, 1100, "No Object selected for deletion"},
        {-1, 1011, "No Object Selected."},
        {-1, 1009, "No Object selected."},
        {-1, 1010, "No Object selected."},
        {-1, 1012, " No Object Selected. Select 1 object for plane motion. "},
        {-1, 1212, "No Shaft selected. Option ignored."},
        {-1, 1324, " No Object Selected. Select 1 object for 4th. "},
        {-1, 1297, ""},
        {-1, 1298, ""},
        {-1, 1323, ""},
        {-1, 1008, ""},
        {-1, 1185, ""},
        {0, 1100, "No Links to remove"},
        {4, 1011, "Cannot Add a shaft to a shaft."},
        {0, 1009, "Object Not linked to a shaft."},
        {16, 1010, "Salve Object...Select driver of slave."},
        {0, 1010, "No Applicable Driver Gear Found."},
        {11, 1012, "Only Ngrave objects can be moved."},
        {0, 1212, "No Shaft selected. Option ignored."},
        {11, 1324, " No 4th axis capable object selected. "},
        {0, 1297, ""},
    };
    for (const Case& c : cases) {
        // Objects added by earlier rows stay in the database, so the order of the rows decides
        // what else a command can find there.
        page.SetObject(c.type < 0 ? nullptr : Add("Obj", c.type));
        messages.clear();
        calls.clear();
        page.UserClick(c.command);
        // An empty text marks a row that must stay silent, so its first character picks the check.
        if (*c.message)
            EXPECT_EQ(std::vector<CString>{c.message}, messages) << c.command << " " << c.type;
        else
            EXPECT_TRUE(messages.empty()) << c.command << " " << c.type;
        // A refused command must leave the undo history alone: a snapshot here would give the user
        // an undo step that changes nothing.
        EXPECT_FALSE(Called("snapshot")) << c.command << " " << c.type;
        EXPECT_TRUE(prompts.Messages().empty()) << c.command;
    }
    // A gear that is on a shaft already gets no second one.
    C3DObject* gear = ShaftDrivenGear();
    page.SetObject(gear);
    messages.clear();
    page.UserClick(1011);
    EXPECT_EQ(std::vector<CString>{"Object already has a shaft."}, messages);
}

TEST_F(PropsFixture, DeleteAsksFirstAndNoKeepsTheObject)
{
    C3DObject* wheel = Add("Wheel", 0);
    Add("Pinion", 0);
    page.SetObject(wheel);
    // The answer has to be set before the click, because the question is asked and answered while
    // the click is being handled.
    prompts.Answer(IDNO);
    page.UserClick(1098);
    ASSERT_EQ(1u, prompts.Messages().size());
    EXPECT_EQ("Delete Object Wheel Are you sure?", prompts.LastText());
    EXPECT_EQ(MB_YESNO, prompts.Messages().back().type);
    EXPECT_EQ(2, db.m_Objects.GetSize());
    EXPECT_EQ(wheel, page.m_pObject);
    EXPECT_FALSE(Called("snapshot"));

    prompts.Answer(IDYES);
    // The second attempt calls the handler directly instead of going through button 1098.
    page.OnDeleteObject();
    ASSERT_EQ(1, db.m_Objects.GetSize());
    EXPECT_EQ("Pinion", db.m_Objects[0]->m_Name);
    // The page must let go of the deleted object, so its current object is null afterwards.
    EXPECT_EQ(nullptr, page.m_pObject);
    EXPECT_TRUE(Called("snapshot"));
    EXPECT_EQ("Object Deleted.", messages.back());
}

TEST_F(PropsFixture, PlusWrapsCorrectionAfterFullTurn)
{
    C3DObject* gear = ShaftDrivenGear();
    page.SetObject(gear);
    // Each click adds 0.01, so 628 clicks reach 6.28, still just under a full turn of 6.2831853.
    // The tolerance below covers the rounding of so many additions.
    for (int i = 0; i < 628; ++i) page.UserClick(1298);
    EXPECT_NEAR(6.28, gear->m_ShaftCorrection, 1e-9);
    page.UserClick(1298);  // 6.29 passes 6.2831853076
    // Passing a full turn sets the correction to exactly 0; the excess of about 0.0068 is not
    // carried over.
    EXPECT_EQ(0.0, gear->m_ShaftCorrection);
    page.UserClick(1323);
    // There is no matching wrap at zero: one step down from 0 is stored as -0.01.
    EXPECT_NEAR(-0.01, gear->m_ShaftCorrection, 1e-12);
    EXPECT_TRUE(messages.empty());

    // A gear driven by a gear is not realigned.
    C3DObject* driver = Add("Driver", 0);
    C3DObject* driven = Add("Driven", 0);
    // Being listed among another gear's slaves is what makes this one gear driven, and so not open
    // to realignment.
    driver->m_Slaves.Add("Driven", 0, 3);
    page.SetObject(driven);
    page.UserClick(1298);
    EXPECT_EQ(0.0, driven->m_ShaftCorrection);
    EXPECT_EQ(std::vector<CString>{"Only shaft driven gears may be realigned."}, messages);
}

TEST_F(PropsFixture, CorrectionAngleDialogOkSetsAndCancelKeeps)
{
    C3DObject* gear = ShaftDrivenGear();
    gear->m_ShaftCorrection = 0.5;
    page.SetObject(gear);
    platform::ScriptModal(341, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    page.UserClick(1297);
    EXPECT_EQ(0.5, gear->m_ShaftCorrection);

    platform::ScriptModal(341, [](CDialog& d) {
        d.UserSetText(d.Template()->controls[1].id, "90");
        d.UserClick(IDOK);
    });
    page.UserClick(1297);
    // The dialog takes degrees and the object stores radians: 90 becomes a quarter turn, about
    // 1.5708. It replaces the earlier 0.5 and is not added to it.
    EXPECT_NEAR(6.2831853076 / 4, gear->m_ShaftCorrection, 1e-12);
}

// Edit 1276 is the collar radius and 1175 its width, both in percent. A negative radius becomes 0,
// and a width of 0 or less becomes 1. Types 4 and 11 keep their stored values whatever is typed.
TEST_F(PropsFixture, CollarEditsCorrectAndStoreOnlyForGearTypes)
{
    struct Case {
        int type;
        int edit;
        const char* typed;
        double radius, width;  // stored afterwards
    } cases[] = {
        {0, 1276, "-5", 0.0, 25.0}, {0, 1276, "12.5", 12.5, 25.0}, {0, 1175, "0", 0.0, 1.0},
        {13, 1175, "-3", 0.0, 1.0}, {0, 1175, "40", 0.0, 40.0},    {4, 1276, "30", 0.0, 25.0},
        {4, 1175, "0", 0.0, 25.0},  {11, 1276, "30", 0.0, 25.0},
    };
    for (const Case& c : cases) {
        C3DObject* obj = Add("Obj", c.type);
        page.SetObject(obj);
        page.UserFocus(c.edit);
        EXPECT_TRUE(g_bPropsEditHasFocus);
        page.UserSetText(c.edit, c.typed);
        // Moving the focus away is what makes the page correct and store the typed text, so the
        // checks come after it.
        page.UserFocus(1002);
        EXPECT_FALSE(g_bPropsEditHasFocus);
        EXPECT_EQ(c.radius, CollarRadiusPct(obj)) << c.type << " " << c.typed;
        EXPECT_EQ(c.width, CollarWidthPct(obj)) << c.type << " " << c.typed;
    }
    // The name edit raises the flag too; without an object the collar still clears it.
    page.SetObject(nullptr);
    page.UserFocus(1001);
    EXPECT_TRUE(g_bPropsEditHasFocus);
    page.UserFocus(1175);
    page.UserFocus(1002);
    EXPECT_FALSE(g_bPropsEditHasFocus);
}

// The angle can change while the user is typing in a collar field. The refresh therefore writes
// the angle alone and leaves the unfinished text in place.
TEST_F(PropsFixture, AngleRefreshLeavesTypedCollarText)
{
    C3DObject* wheel = Add("Wheel", 0);
    page.SetObject(wheel);
    page.UserFocus(1276);
    page.UserSetText(1276, "33");
    wheel->m_Angle = 0.5;
    page.RefreshAngle();
    EXPECT_EQ("33", Text(1276));
    // Half a radian is 28.64789 degrees, cut to 28.647.
    EXPECT_DOUBLE_EQ(28.647, page.m_RotAngle);
    EXPECT_EQ("28.647", Text(1089));
}

TEST_F(PropsFixture, AddLinkageFromShaftPutsGearOnItsShaft)
{
    C3DObject* shaft = Add("Shaft", 4);
    shaft->m_ShaftId = 3;
    C3DObject* gear = Add("Wheel", 0);
    // This old link runs the opposite way to the new one. It must be gone afterwards, or gear and
    // shaft would each drive the other.
    gear->m_Slaves.Add("Shaft", 0, 0);  // the gear drove the shaft before
    page.SetObject(shaft);
    // The script is queued before the click, because the dialog opens and closes within it.
    platform::ScriptModal(333, [](CDialog& d) { d.UserClick(IDOK); });
    page.UserClick(1099);
    ASSERT_EQ(1, shaft->m_Slaves.GetSize());
    EXPECT_EQ("Wheel", shaft->m_Slaves[0].m_Name);
    EXPECT_EQ(1, shaft->m_Slaves[0].m_Kind);
    // The link records the gear's place in the database, 1, since the shaft was added first. The
    // gear in turn takes over the shaft's id, 3.
    EXPECT_EQ(1, shaft->m_Slaves[0].m_Index);
    EXPECT_EQ(3, gear->m_ShaftId);
    EXPECT_EQ(0, gear->m_Slaves.GetSize());
    EXPECT_EQ("New Linkage: Shaft Drives Wheel", messages.back());
    EXPECT_TRUE(Called("snapshot"));
    EXPECT_TRUE(Called("fill"));
    EXPECT_EQ(std::vector<CString>{"Wheel"}, page.Control(1104).items);

    // Cancelled: nothing changes.
    calls.clear();
    C3DObject* other = Add("Other", 0);
    page.SetObject(other);
    platform::ScriptModal(333, [](CDialog& d) { d.UserClick(IDCANCEL); });
    page.UserClick(1099);
    EXPECT_EQ("Operation Canceled.", messages.back());
    EXPECT_EQ(0, other->m_Slaves.GetSize());
    EXPECT_FALSE(Called("snapshot"));
}

TEST_F(PropsFixture, RemoveLinkAsksAndRemovesTheSelectedOne)
{
    C3DObject* wheel = Add("Wheel", 0);
    wheel->m_Slaves.Add("Pinion", 0, 1);
    wheel->m_Slaves.Add("Idler", 0, 2);
    page.SetObject(wheel);
    // Row 1 is the second link, Idler; the question must name it, and the later Yes must remove it
    // and keep Pinion.
    page.UserSelect(1104, 1);
    prompts.Answer(IDNO);
    page.UserClick(1100);
    EXPECT_EQ("Remove Wheel's linkage to Idler? ", prompts.LastText());
    EXPECT_EQ("Link removal canceled.", messages.back());
    EXPECT_EQ(2, wheel->m_Slaves.GetSize());
    prompts.Answer(IDYES);
    page.UserClick(1100);
    ASSERT_EQ(1, wheel->m_Slaves.GetSize());
    EXPECT_EQ("Pinion", wheel->m_Slaves[0].m_Name);
    EXPECT_EQ(std::vector<CString>{"Pinion"}, page.Control(1104).items);
    // No row selected: nothing to ask about, nothing removed.
    page.Control(1104).sel = -1;
    // The two earlier questions are cleared first, so an empty list proves that this click asked
    // nothing.
    prompts.Clear();
    page.UserClick(1100);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_EQ(1, wheel->m_Slaves.GetSize());
}

TEST_F(PropsFixture, GridNeedsShaders)
{
    ASSERT_EQ(1, page.Control(1091).check);
    // Turning the grid off works without shaders. The fallback of -1 in the check below tells a
    // stored 0 from a setting that was never written.
    page.UserClick(1091);  // off
    EXPECT_FALSE(grid);
    EXPECT_EQ(0, g_ProfileSettings.GetInt("3dGrid", -1));
    page.UserClick(1091);  // on, but no shaders
    EXPECT_EQ("Video Card not capable or option turned off", prompts.LastText());
    // The click had already ticked the box, so the refusal must untick it, and the stored setting
    // stays at 0.
    EXPECT_EQ(0, page.Control(1091).check);
    EXPECT_FALSE(grid);
    EXPECT_EQ(0, g_ProfileSettings.GetInt("3dGrid", -1));
    shaders = true;
    page.UserClick(1091);
    EXPECT_TRUE(grid);
    EXPECT_EQ(1, page.Control(1091).check);
    EXPECT_EQ(1, g_ProfileSettings.GetInt("3dGrid", -1));
}

TEST_F(PropsFixture, StopConditionRadiosStoreAndReset)
{
    // The order 2, 1, 0 makes each click a real change and ends on 0, the value other tests expect
    // to find.
    for (auto [id, value] : {std::pair{1056, 2}, {1055, 1}, {1236, 0}}) {
        calls.clear();
        page.UserClick(id);
        EXPECT_EQ(value, g_nStopCondition);
        // Two globals hold the stop condition, and a click must keep them and the stored setting
        // in step.
        EXPECT_EQ(value, g_StopCond);
        EXPECT_EQ(value, g_ProfileSettings.GetInt("StopCond", -1));
        EXPECT_TRUE(Called("reset"));
    }
}

TEST_F(PropsFixture, UndoRedoButtonsFollowTheDocument)
{
    page.EnableUndoRedo(true, false);
    EXPECT_TRUE(page.Control(1187).enabled);
    EXPECT_FALSE(page.Control(1188).enabled);
    // TRUE asks for controls without a handler to be disabled, as in MFC. The undo and redo
    // buttons must be left out of that, or each idle pass would undo what the document set.
    page.OnUpdateCmdUI(&frame, TRUE);  // the idle pass keeps what the document said
    EXPECT_TRUE(page.Control(1187).enabled);
    EXPECT_FALSE(page.Control(1188).enabled);
    EXPECT_TRUE(page.Control(1098).enabled);
    // Swapping both values shows that each button follows its own argument.
    page.EnableUndoRedo(false, true);
    EXPECT_FALSE(page.Control(1187).enabled);
    EXPECT_TRUE(page.Control(1188).enabled);
}

}  // namespace
