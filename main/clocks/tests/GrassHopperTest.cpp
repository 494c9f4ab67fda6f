// The grasshopper module driven by control id: what is stored and what starts
// over, "Reset to Defaults", the regeneration triggers and the preview box,
// the preview's steps and ticks, "Add to Project" and designs that give no
// geometry.
#include <cmath>

#include "main/clocks/EscapementFields.h"
#include "main/clocks/GrassHopper.h"
#include "main/clocks/tests/ClockModuleFixture.h"
#include "main/mechanism/MotionRules.h"
#include "platform/core/SoundSink.h"

namespace {

using clockmodtest::Overlay;
namespace ef = tessarin::escfields;

// Drives the grasshopper dialog as a user would, by control id, and reads the outcome from three
// places: the dialog's own members, the stored settings, and the host that stands in for the main
// window with its project, tabs and messages. Typed text has no effect until a regeneration takes
// it in, so most tests set a value, regenerate and then look at the wheel and the geometry.
// Opening the module again shows which values were stored. Adding to the project hands the current
// wheel over, and the dialog goes on with another one.
class GrassHopperTest
    : public clockmodtest::ClockModuleTest<CGrassHopper, tessarin::GrassHopperTemplate> {
protected:
    void SetUp() override
    {
        ClockModuleTest::SetUp();
        tessarin::ResetEscapementState();
    }
    // Sets the text and then presses 1149, which regenerates. That button takes in the other edits
    // too, so several can be set with UserSetText and committed by one Type.
    void Type(int id, const char* text)
    {
        dlg->UserSetText(id, text);
        dlg->UserClick(1149);
    }
    // The objects of the project that are not shafts, by name.
    std::vector<CString> Parts() const
    {
        std::vector<CString> names;
        for (C3DObject* o : host.db.m_Objects)
            if (o->m_Type != 4) names.push_back(o->m_Name);
        return names;
    }
};

TEST_F(GrassHopperTest, LoadsStoredValuesButTeethAndSpanStartOver)
{
    const struct {
        BYTE metric;
        double diameter, shaft, depth;
    } defaults[] = {{1, 100, 5, 5}, {0, 4, 0.25, 0.25}};
    for (const auto& c : defaults) {
        SCOPED_TRACE(static_cast<int>(c.metric));
        // Metric and inch designs keep separate lengths, 100 against 4 for the diameter, while the
        // shown texts checked below are the same in both.
        g_bMetric = c.metric;
        CGrassHopper& d = Open();
        EXPECT_EQ(d.Title(), CString("GrassHopper"));
        EXPECT_DOUBLE_EQ(d.m_Diameter, c.diameter);
        EXPECT_DOUBLE_EQ(d.m_PalletShaft, c.shaft);
        EXPECT_DOUBLE_EQ(d.m_Depth, c.depth);
        EXPECT_DOUBLE_EQ(d.m_ArmScaling, 0.65);
        EXPECT_DOUBLE_EQ(d.m_PendulumArc, 12);
        const struct {
            int edit;
            const char* text;
        } shown[] = {{1159, "0.5"}, {1155, "8.5"}, {1154, "5"}, {1153, "3"}, {1166, "30"}};
        for (const auto& s : shown) EXPECT_EQ(d.Control(s.edit).text, CString(s.text)) << s.edit;
        EXPECT_DOUBLE_EQ(d.m_pWheel->m_Teeth, 30);
    }
    g_bMetric = 1;
    // Nothing was typed so far, so these are the defaults, written by opening the module, with
    // four decimals and a separate name for the inch value.
    EXPECT_EQ(Setting("GrassDiam"), CString("100.0000"));
    EXPECT_EQ(Setting("GrassDiamI"), CString("4.0000"));
    EXPECT_EQ(Setting("GrassScale"), CString("0.6500"));

    CGrassHopper& d = Open();
    // These two edits wait for the regeneration in the next Type. The check for 40 teeth shows
    // that they were taken in, so the 30 after reopening comes from starting over and not from a
    // lost edit.
    dlg->UserSetText(1166, "40");
    dlg->UserSetText(1155, "10.5");
    Type(1278, "0.7");
    Type(1159, "1.25");
    EXPECT_DOUBLE_EQ(d.m_pWheel->m_Teeth, 40);
    CGrassHopper& again = Open();
    EXPECT_DOUBLE_EQ(again.m_TeethSpin.GetPos(), 30);
    EXPECT_DOUBLE_EQ(again.m_SpanSpin.GetPos(), 8.5);
    EXPECT_DOUBLE_EQ(again.m_ArmScaling, 0.7);
    EXPECT_DOUBLE_EQ(again.m_TipSpin.GetPos(), 1.25);
}

TEST_F(GrassHopperTest, ResetBringsBackTheStoredLengthsAndTheFixedDefaults)
{
    CGrassHopper& d = Open();
    Type(1165, "120");
    // One step of this spin takes the teeth from 30 to 31. The reset below must leave that alone.
    d.UserSpin(1169, true);
    d.UserSetText(1278, "0.8");
    d.UserSetText(1279, "20");
    d.UserSetText(1154, "2");
    d.UserSetText(1165, "90");  // typed, never regenerated: not stored
    // The reset reads the diameter back from the settings, so it returns 120, the last regenerated
    // value, and not the 90 still standing in the edit.
    d.UserClick(1297);
    EXPECT_DOUBLE_EQ(d.m_Diameter, 120);
    EXPECT_DOUBLE_EQ(d.m_ArmScaling, 0.5) << "not the 0.65 read with nothing stored";
    EXPECT_DOUBLE_EQ(d.m_PendulumArc, 12);
    EXPECT_DOUBLE_EQ(d.m_TipSpin.GetPos(), 0.5);
    EXPECT_DOUBLE_EQ(d.m_ForwardSpin.GetPos(), 5);
    EXPECT_DOUBLE_EQ(d.m_BackSpin.GetPos(), 3);
    EXPECT_DOUBLE_EQ(d.m_TeethSpin.GetPos(), 31) << "teeth keep their value";
    EXPECT_DOUBLE_EQ(Value(1279), 12);
    EXPECT_DOUBLE_EQ(d.m_pWheel->m_Teeth, 31);
    // Half of the 120 diameter; only a rebuild with the restored value gives it.
    EXPECT_NEAR(ef::OutsideRadius(d.m_pWheel), 60, 1e-9) << "regenerated";
}

TEST_F(GrassHopperTest, SpinsAndCommand1025RegenerateAndTheBoxHoldsThePallets)
{
    CGrassHopper& d = Open();
    d.UserSpin(1169, true);
    EXPECT_DOUBLE_EQ(d.m_pWheel->m_Teeth, 31);
    d.UserSpin(1168, true);
    // One step of this spin is 0.5, from the default 3, and the new value is stored without a
    // press of 1149.
    EXPECT_EQ(Setting("GrassBack"), CString("3.5000"));
    // The frame hangs above the wheel: the box reaches past its pivot.
    const GLPoint pf = d.m_Geometry.m_PivotF;
    EXPECT_GT(host.boxMax.y, pf.y);
    EXPECT_NEAR(host.boxMin.y, -ef::OutsideRadius(d.m_pWheel), 0.5);
    // Frame points are kept relative to the frame's pivot, so the pivot is added before comparing
    // them with the box.
    for (const GLPoint& p : d.m_Geometry.m_Frame) {
        EXPECT_LE(p.x + pf.x, host.boxMax.x);
        EXPECT_GE(p.x + pf.x, host.boxMin.x);
    }
    // The ribbon's boss changed: the main frame posts 1025.
    tessarin::DecorationSettings deco;
    deco.bossRatio = 200;
    // The settings are captured by value, so the service does not depend on the local variable.
    tessarin::GetDecorateServices().currentSettings = [deco] { return deco; };
    // SendMessage returns only after the command has been handled, so the new boss can be read at
    // once. A ratio of 200 comes out as a factor of 3.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
    EXPECT_DOUBLE_EQ(d.m_BossFactor, 3);
    // The frame starts on the boss about the right arm's pivot: 5 * (3 + 1) / 2.
    const GLPoint boss = d.m_Geometry.m_Frame[0] + pf - d.m_Geometry.m_PivotR;
    EXPECT_NEAR(std::hypot(boss.x, boss.y), 10, 1e-9);
}

TEST_F(GrassHopperTest, PreviewStepsOneToothPerSwingWithATickAndATockEach)
{
    platform::CountingSoundSink sounds;
    const bool soundWas = g_SoundOn;
    g_SoundOn = true;
    CGrassHopper& d = Open();
    C3DObject* w = d.m_pWheel;
    const double pitch = 2 * 3.1415926538 / 30;
    const double arc = 12 * 3.1415926538 / 180;
    // Ten pendulum periods: the phase falls by 0.05 a step.
    const int steps = static_cast<int>(10 * 6.2831853076 / 0.05);
    const double period = 6.2831853076 / 0.05;
    // The highest value starts below the range, so the check for 0 passes only if the frame really
    // comes back there.
    double lowest = 0, highest = -1, second = 0;
    for (int i = 0; i < steps; ++i) {
        d.PreviewStep(0.01);
        lowest = std::fmin(lowest, w->m_MotionParams[14]);
        highest = std::fmax(highest, w->m_MotionParams[14]);
        ASSERT_TRUE(std::isfinite(w->m_Angle)) << i;
        // Two periods are left for the motion to settle. Steps 251 and 1005 are 754 apart, or 37.7
        // of phase, which is six periods and so six teeth backwards.
        if (i == static_cast<int>(2 * period)) second = w->m_Angle;
        if (i == static_cast<int>(8 * period))
            EXPECT_NEAR(w->m_Angle - second, -6 * pitch, pitch / 4) << "six periods";
    }
    g_SoundOn = soundWas;
    EXPECT_NEAR(lowest, -arc, 1e-4) << "the frame swings between -arc and 0";
    EXPECT_NEAR(highest, 0, 1e-4);
    EXPECT_EQ(w->m_Angle, w->m_OutputAngle);
    EXPECT_NE(w->m_MotionParams[1], 0.0) << "the reference contacts were found";
    // One tick as the frame sets off toward -arc, one tock as it comes back.
    const std::vector<CString> played = sounds.Played();
    // Ten periods with two sounds each make 20; one more or less depends on where the run begins
    // and ends.
    ASSERT_GE(played.size(), 19u);
    EXPECT_LE(played.size(), 21u);
    for (size_t i = 1; i < played.size(); ++i) EXPECT_NE(played[i], played[i - 1]) << i;
    // A regeneration starts the preview over.
    d.UserClick(1149);
    // Slot 0 is the phase and slot 1 is set once the reference contacts are found, so both must be
    // cleared for the next step to start afresh.
    EXPECT_EQ(w->m_MotionParams[0], 0.0);
    EXPECT_EQ(w->m_MotionParams[1], 0.0);
}

TEST_F(GrassHopperTest, AddToProjectPutsTheWheelAndItsPalletsOverThePlates)
{
    // A plate may already be in the project; a gear, as in the refusal test below, may not.
    auto* plate = new C3DObject;
    plate->m_Type = 11;
    plate->m_Name = "Plate";
    host.db.AddObject(plate);
    CGrassHopper& d = Open();
    Type(1089, "6");
    C3DObject* wheel = d.m_pWheel;
    const tessarin::GrasshopperGeometry& g = d.m_Geometry;
    // The pivots are copied before the click, because adding makes the dialog start a new wheel
    // and its geometry need not stay as it was.
    const GLPoint pl = g.m_PivotL, pf = g.m_PivotF, pr = g.m_PivotR;
    d.UserClick(1015);

    C3DDatabase& db = host.db;
    EXPECT_EQ(Parts(), (std::vector<CString>{"Plate", "Ratchet", "MainPallet", "RightPallet",
                                             "LeftPallet"}));
    int shafts = 0;
    for (C3DObject* o : db.m_Objects) shafts += o->m_Type == 4;
    EXPECT_EQ(shafts, 2) << "the wheel's and the main pallet's";
    EXPECT_EQ(db.m_pSelected, wheel);
    EXPECT_EQ(db.m_SelectedIndex, db.FindObjectIndex("Ratchet"));
    EXPECT_EQ(wheel->m_Type, 9);
    EXPECT_DOUBLE_EQ(wheel->m_Thickness, 6);
    std::vector<CString> slaves;
    // The wheel may carry links of other kinds; kind 3 is the one that names its pallets.
    for (const CSlaveLink& l : wheel->m_Slaves)
        if (l.m_Kind == 3) slaves.push_back(l.m_Name);
    EXPECT_EQ(slaves, (std::vector<CString>{"MainPallet", "RightPallet", "LeftPallet"}));

    const struct {
        const char* name;
        int part;
        GLPoint at;
        // The heights lie 2 apart, which is also the thickness of each pallet, so the left arm,
        // the frame and the right arm are stacked without overlapping.
        double z;
    } pallets[] = {{"MainPallet", 1, pf, 0}, {"RightPallet", 3, pr, 2}, {"LeftPallet", 2, pl, -2}};
    for (const auto& p : pallets) {
        SCOPED_TRACE(p.name);
        C3DObject* o = db.FindObject(p.name);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->m_Type, 16);
        EXPECT_EQ(o->m_SubType, p.part);
        EXPECT_DOUBLE_EQ(o->m_Thickness, 2);
        EXPECT_DOUBLE_EQ(o->m_Position.x, p.at.x);
        EXPECT_DOUBLE_EQ(o->m_Position.y, p.at.y);
        EXPECT_DOUBLE_EQ(o->m_Position.z, p.z);
        EXPECT_FALSE(o->m_Outline.IsEmpty());
    }
    // The frame's two pivot holes, each centred on an arm's pivot.
    C3DObject* main = db.FindObject("MainPallet");
    EXPECT_EQ(main->m_ForceShaft, 1);
    // Contours are relative to their object's position, here the frame's pivot, so the arm pivots
    // are shifted by it.
    const GLPoint centres[] = {pl - pf, pr - pf};
    for (int k = 0; k < 2; ++k) {
        const CArray<GLPoint>& hole = *main->m_Contours.GetPolyline(k);
        ASSERT_FALSE(hole.IsEmpty()) << k;
        GLPoint sum;
        // The mean of the points is the centre as long as they are spread evenly round the circle,
        // without a repeated closing point.
        for (const GLPoint& p : hole) sum = sum + p;
        EXPECT_NEAR(sum.x / hole.GetSize(), centres[k].x, 1e-6) << k;
        EXPECT_NEAR(sum.y / hole.GetSize(), centres[k].y, 1e-6) << k;
    }

    EXPECT_EQ(host.undoSnapshots, 1);
    // The first wheel now belongs to the project, so the dialog must not go on editing it.
    EXPECT_NE(d.m_pWheel, wheel);
    EXPECT_FALSE(d.m_pWheel->m_Outline.IsEmpty()) << "a fresh wheel at once";
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});
}

TEST_F(GrassHopperTest, AddToProjectIsRefusedBesideOtherParts)
{
    AddGear();
    CGrassHopper& d = Open();
    C3DObject* wheel = d.m_pWheel;
    d.UserClick(1015);
    EXPECT_EQ(Said("Project must be empty to place an escapement!"), 1);
    EXPECT_EQ(host.db.m_Objects.GetSize(), 1);
    // After a refusal the dialog keeps the same wheel, since nothing was handed over.
    EXPECT_EQ(d.m_pWheel, wheel);
    EXPECT_EQ(host.undoSnapshots, 1) << "taken before the check";
}

TEST_F(GrassHopperTest, ValuesThatGiveNoGeometryLeaveTheWheelEmptyAndAreNotAdded)
{
    const struct {
        int id;
        const char* text;
    } cases[] = {{1279, "120"}, {1278, "6"}, {1166, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CGrassHopper& d = Open();
        // Messages of the previous case are dropped, so the counts of 1 and then 2 belong to this
        // case alone.
        Overlay().clear();
        Type(c.id, c.text);
        EXPECT_EQ(Said(tessarin::kNoGrasshopperGeometry), 1);
        EXPECT_TRUE(d.m_pWheel->m_Outline.IsEmpty());
        EXPECT_TRUE(d.m_Geometry.m_Frame.IsEmpty());
        // There is no outline to step here; the call only has to return without harm.
        d.PreviewStep(0.01);
        // Adding repeats the same message instead of placing an empty wheel.
        d.UserClick(1015);
        EXPECT_EQ(Said(tessarin::kNoGrasshopperGeometry), 2);
        EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
    }
}

}  // namespace

namespace {

TEST_F(GrassHopperTest, FocusShowsTheWheelAndLeavingItStopsTheSimulation)
{
    CGrassHopper& d = Open();
    // Both flags start as true, so that the changes made by taking and leaving the focus can be
    // seen.
    host.simulating = true;
    host.rotationAllowed = true;
    d.UserFocus(1166);
    EXPECT_EQ(host.toolsTabs, 1);
    EXPECT_FALSE(host.rotationAllowed) << "no properties shown";
    EXPECT_EQ(host.infoPrimary, d.m_pWheel);
    EXPECT_EQ(host.defaultViews, 1);
    // Moves the focus to no window at all, which counts as leaving the module.
    platform::MoveFocus(nullptr, 0);
    EXPECT_FALSE(host.simulating);
    EXPECT_TRUE(host.rotationAllowed);
    EXPECT_EQ(host.infoPrimary, nullptr) << "the info display cleared";
    EXPECT_EQ(host.defaultViews, 2);
}

}  // namespace
