// The gear-cutting module driven by control id, as a user drives it.
#include <gtest/gtest.h>

#include "main/gcodemod/tests/GCodeModuleFixture.h"

namespace {

using gcodetest::GCodeModuleTest;

// Said compares whole lines, so this must match the module's message letter for letter, spelling
// included.
const char* const kModalityChanged =
    "Machining Modality changed, object incompatable with previous selection.";

TEST_F(GCodeModuleTest, EachGearAllowsTheModalitiesThatCanCutIt)
{
    struct Case {
        int typeRadio;
        bool startIn4th;
        int allowed;
        int modality;
        bool message;
    };
    // The mask has one bit per modality, counted from radio 1114. The helical gear's 0b0100 is bit
    // 2, radio 1116, the 4th axis; the spur's 0b0101 adds bit 0, so a start in profiling stands
    // without a message. A herringbone gear allows nothing: the module stays in the modality it
    // was in, but still gives the message.
    const std::vector<Case> cases = {
        {1061, false, 0b0101, CGCodeModule::kProfiling, false},  // spur
        {1067, false, 0b1010, CGCodeModule::kWaterline, true},   // bevel
        {1037, false, 0, CGCodeModule::kProfiling, true},        // herringbone
        {1037, true, 0, CGCodeModule::kFourthAxis, true},
        {1036, false, 0b0100, CGCodeModule::kFourthAxis, true},  // helical
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typeRadio << " 4th " << c.startIn4th);
        gcodetest::Overlay().clear();
        // A new module for each case, so that no modality carries over from the last one. The
        // fixture's Select posts to m and cannot be used with it.
        CGCodeModule mod;
        ASSERT_TRUE(mod.Create("", nullptr, TRUE, tessarin::GCodeModuleTemplate(), WS_CHILD, 1));
        mod.LoadSettings();
        if (c.startIn4th) mod.UserClick(1116);
        C3DObject* gear = DesignedGear(c.typeRadio);
        gear->m_Selected = 1;
        mod.SendMessage(WM_COMMAND, 1026);
        EXPECT_EQ(mod.m_pObject, gear);
        EXPECT_EQ(mod.m_Allowed, c.allowed);
        EXPECT_EQ(mod.m_Modality, c.modality);
        EXPECT_EQ(Said(kModalityChanged), c.message ? 1 : 0);
        EXPECT_EQ(mod.GetCheckedRadioButton(1114, 1117), 1114 + c.modality);
        // Selecting runs "From Object", which generates the paths at once.
        EXPECT_GE(Said("Calculations Complete."), 1);
        if (c.modality == CGCodeModule::kFourthAxis)
            EXPECT_GT(mod.m_ToothGen.m_Path.GetSize(), 0) << "its tooth spaces are generated";
        // The list is emptied before the gear is deleted, so the project never holds a dead
        // pointer and the next gear is alone in it.
        host.db.m_Objects.RemoveAll();
        delete gear;
    }
}

TEST_F(GCodeModuleTest, MaterialComesFromTheObjectAndFollowsTheTool)
{
    // Must be stored before Open, whose LoadSettings takes the tool diameter from it.
    WriteProfileString("Settings", "ToolDiaM", "1.00");
    Open(m);
    C3DObject* plate = Plate(12.95, 12.95, 8.0);
    Select(plate);
    EXPECT_EQ(Said("Final Depth set to object thickness"), 1);
    // Higher than its face width: the depth wants a look.
    EXPECT_EQ(Said("Warning: Check your final depth."), 1);
    // The plate is 2 x 12.95 = 25.9 wide. The tool of 1 brings the material to 26.9 and the tool
    // of 2 below to 29.9, that is 1 and 4 more, so the allowance does not grow in proportion to
    // the diameter.
    EXPECT_DOUBLE_EQ(Value(1089), 26.9);
    EXPECT_DOUBLE_EQ(Value(1090), 26.9);
    // The depth comes from the thickness of 6, not from the box height of 8, which sets the
    // material height in 1091.
    EXPECT_DOUBLE_EQ(Value(1130), 6.0);
    m.UserSetText(1121, "2");
    m.UserClick(1023);
    EXPECT_DOUBLE_EQ(Value(1089), 29.9);
    EXPECT_DOUBLE_EQ(Value(1090), 29.9);
    EXPECT_DOUBLE_EQ(Value(1091), 8.0);
}

TEST_F(GCodeModuleTest, TheOriginPutsTheChosenCornerAtTheWorkZero)
{
    Open(m);
    Select(Plate(10, 5));
    EXPECT_EQ(Said("Warning: Origin Changed."), 0);
    struct Case {
        int radio;
        double x, y;  // the work offset
    };
    // The plate reaches 10 and 5 either side of its centre. With 3038 its upper left corner lies
    // at zero, so the centre is at 10, -5; 1037 puts the centre itself there. The plate's place in
    // the project, 30, 40, plays no part.
    for (const Case& c : {Case{3038, 10, -5}, Case{1040, -10, -5}, Case{1037, 0, 0},
                          Case{1041, 10, 5}, Case{1043, -10, 5}}) {
        SCOPED_TRACE(c.radio);
        m.UserClick(c.radio);
        EXPECT_DOUBLE_EQ(0.5 * (m.m_WorkMin.x + m.m_WorkMax.x), c.x);
        EXPECT_DOUBLE_EQ(0.5 * (m.m_WorkMin.y + m.m_WorkMax.y), c.y);
    }
    EXPECT_EQ(Said("Warning: Origin Changed."), 5);
    m.UserClick(1116);
    // Switching to the 4th axis may already have given this warning, so the click is measured
    // against the count so far.
    const int ignored = Said("Warning: Origin Ignored in 4th axis.");
    m.UserClick(3038);
    EXPECT_EQ(Said("Warning: Origin Ignored in 4th axis."), ignored + 1);
    EXPECT_EQ(Said("Warning: Origin Changed."), 5);
}

TEST_F(GCodeModuleTest, DepthPerPassOfNothingComesBackAsATenth)
{
    Open(m);
    for (const char* typed : {"0", "-2"}) {
        m.UserSetText(1124, typed);
        m.UserClick(1122);
        EXPECT_DOUBLE_EQ(m.m_DepthPerPass, 0.1) << typed;
        EXPECT_DOUBLE_EQ(Value(1124), 0.1) << typed;
    }
    // One message per click: the depth is corrected and written back even though there is no
    // object to cut.
    EXPECT_EQ(Said("No Object currently selected"), 2);
}

TEST_F(GCodeModuleTest, GenPathsKeepsTheChoicesForTheNextOpening)
{
    Open(m);
    EXPECT_EQ(m.Control(1147).sel, 2);
    EXPECT_EQ(m.Control(1144).sel, 1);
    m.UserSelect(1147, 3);
    m.UserSelect(1144, 5);
    m.UserClick(1139);
    m.UserSetText(1126, "750");
    m.UserClick(1122);
    // The fallback of -1 is no valid choice, so a key that was never written cannot pass.
    EXPECT_EQ(GetProfileInt("Settings", "StepOver", -1), 3u);
    EXPECT_EQ(GetProfileString("Settings", "FeedM", ""), CString("750.00"));
    CGCodeModule again;
    Open(again);
    EXPECT_EQ(again.Control(1147).sel, 3);
    EXPECT_EQ(again.Control(1144).sel, 5);
    EXPECT_DOUBLE_EQ(again.m_Feed, 750);
    EXPECT_EQ(again.m_CutType, m.m_CutType);
    // Inch mode keeps its own lengths.
    g_bMetric = 0;
    // The unit is switched before this module opens, because LoadSettings picks the set of lengths
    // by it. The 750 saved above must not show up here; TearDown returns the global to metric.
    CGCodeModule inch;
    Open(inch);
    EXPECT_DOUBLE_EQ(inch.m_Feed, 60);
    EXPECT_DOUBLE_EQ(inch.m_ToolDia, 0.25);
}

TEST_F(GCodeModuleTest, AnotherSelectionAsksAndAVanishedObjectIsDropped)
{
    Open(m);
    C3DObject* first = Plate(10, 5);
    C3DObject* second = Plate(8, 8);
    Select(first);
    EXPECT_EQ(m.m_pObject, first);
    // The answer has to be queued first, because Select runs the pending command, and with it the
    // prompt, before it returns. The first selection replaced nothing and asked nothing.
    prompts.Answer(IDNO);
    Select(second);
    EXPECT_EQ(prompts.LastText(), CString("Change Object for GCode output?"));
    EXPECT_EQ(m.m_pObject, first);
    prompts.Answer(IDYES);
    Select(second);
    EXPECT_EQ(m.m_pObject, second);
    EXPECT_EQ(m.m_ObjectIndex, 1);
    // A shaft is never taken.
    second->m_Selected = 0;
    first->m_Type = 4;
    Select(first);
    EXPECT_EQ(m.m_pObject, second);
    // The database deletes it: the next command drops it before anything else.
    host.db.m_Objects.RemoveAt(1);
    // Until the next command the module may still hold a pointer to this deleted plate, so the
    // loss has to be noticed without reading through it.
    delete second;
    // With nothing selected, the command cannot take the remaining plate in place of the dropped
    // one.
    for (int i = 0; i < host.db.m_Objects.GetSize(); ++i) host.db.m_Objects[i]->m_Selected = 0;
    m.SendMessage(WM_COMMAND, 1026);
    EXPECT_EQ(m.m_pObject, nullptr);
    EXPECT_EQ(Said("Database altered, Job Dropped."), 1);
}

TEST_F(GCodeModuleTest, FocusShowsTheProjectAndChecksTheObject)
{
    Open(m);
    platform::MoveFocus(&m, 1121);
    EXPECT_EQ(Said("Select Item for GCode creation"), 1);
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_TRUE(host.outputShown);
    EXPECT_EQ(host.presets, 1);
    C3DObject* plate = Plate(10, 5);
    Select(plate);
    platform::MoveFocus(nullptr, 0);
    EXPECT_EQ(host.presets, 2);
    // Reordered in the list: no longer where it was taken.
    host.db.m_Objects.InsertAt(0, Plate(1, 1));
    // Plate has already appended the new plate, so after the insert it is listed twice, around the
    // old one. Removing index 2 leaves it once at 0 and moves the module's plate from 0 to 1.
    host.db.m_Objects.RemoveAt(2);
    platform::MoveFocus(&m, 1121);
    EXPECT_EQ(m.m_pObject, nullptr);
    EXPECT_EQ(Said("Database altered, Job Dropped."), 1);
}

TEST_F(GCodeModuleTest, ModalitiesWithoutPathsAndFourthAxisWithoutAPassType)
{
    Open(m);
    Select(DesignedGear(1061));
    for (int id : {1115, 1117}) m.UserClick(id);
    EXPECT_EQ(Said("Not yet implemented, enter tool dia. manually."), 2);
    m.UserClick(1116);
    EXPECT_EQ(m.m_Modality, CGCodeModule::kFourthAxis);
    EXPECT_GT(m.m_ToothGen.m_Path.GetSize(), 0);
    m.UserClick(1138);  // even the shaped cutter needs one of the two
    // Setting the box this way runs no handler; the click on 1143 does, and it then finds no pass
    // type chosen and leaves the path empty.
    m.CheckDlgButton(1083, 0);
    m.UserClick(1143);
    EXPECT_GE(Said(" No 4th axis pathing type selected."), 1);
    EXPECT_EQ(m.m_ToothGen.m_Path.GetSize(), 0);
}

TEST_F(GCodeModuleTest, BedTilesSpreadUnderTheMaterial)
{
    Open(m);
    struct Case {
        double x;
        std::vector<double> tiles;
    };
    // Tiles lie 100 apart and number the width over 100, rounded up: 250 gives three, 40 gives
    // one, 400 gives four. The positions are whole numbers, which doubles hold exactly, so the
    // lists can be compared outright.
    for (const Case& c :
         {Case{250, {-100, 0, 100}}, Case{40, {-50}}, Case{400, {-200, -100, 0, 100}}}) {
        m.m_MaterialX = c.x;
        EXPECT_EQ(m.BedTilePositions(), c.tiles) << c.x;
    }
}

}  // namespace
