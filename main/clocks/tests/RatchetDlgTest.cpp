// The ratchet module driven by control id: its defaults and keys, the teeth
// rules, the regeneration triggers, the three hand-overs with their undo
// snapshot and refusals, and the preview driving the pinion.
#include <cmath>

#include "main/clocks/RatchetDlg.h"
#include "main/clocks/tests/ClockModuleFixture.h"
#include "main/mechanism/Simulation.h"

namespace {

using clockmodtest::Overlay;
using RatchetDlgTest = clockmodtest::ClockModuleTest<CRatchetDlg, tessarin::RatchetDlgTemplate>;

// Measures from the outline's own origin, without the object's position, so it gives a part's size
// wherever the part stands. An empty outline gives 0.
double FarthestRadius(const CArray<GLPoint>& pts)
{
    double r = 0.0;
    for (const GLPoint& p : pts) r = std::fmax(r, std::hypot(p.x, p.y));
    return r;
}

TEST_F(RatchetDlgTest, LoadsTheDefaultsInBothUnits)
{
    const struct {
        BYTE metric;
        double diameter, actuator, clearance, thickness;
        const char* diamKey;
    } cases[] = {{1, 75, 5, 5, 5, "LastRatDiamM"},
                 // The spin shows one decimal of the stored ".25".
                 {0, 3, 0.25, 0.2, 0.5, "LastRatDiamI"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.metric));
        // The unit has to be chosen before Open, since each unit has its own defaults and its own
        // setting keys, ending in M or I.
        g_bMetric = c.metric;
        CRatchetDlg& d = Open();
        EXPECT_EQ(d.Title(), CString("Ratchets"));
        EXPECT_EQ(d.m_Kind, 0);
        EXPECT_EQ(d.Control(1181).check, 1);
        EXPECT_EQ(d.Control(1166).text, CString("4"));
        EXPECT_DOUBLE_EQ(d.m_ClearanceSpin.GetPos(), c.clearance);
        EXPECT_DOUBLE_EQ(d.m_RatchetDiameter, c.diameter);
        EXPECT_DOUBLE_EQ(d.m_ActuatorDiameter, c.actuator);
        EXPECT_DOUBLE_EQ(d.m_Thickness, c.thickness);
        EXPECT_DOUBLE_EQ(d.m_ToothDepth, 20);
        EXPECT_DOUBLE_EQ(d.m_ActuatorLength, 15);
        // The first regeneration built a four-slot Geneva drive and stored it.
        EXPECT_EQ(d.m_pWheel->m_Type, 23);
        EXPECT_DOUBLE_EQ(d.m_pPinion->m_Teeth, 4);
        EXPECT_FALSE(d.m_pPinion->m_Outline.IsEmpty());
        EXPECT_EQ(Setting(c.diamKey), platform::FormatFixed(c.diameter, 2));
        EXPECT_EQ(Setting("LastRatDepth"), CString("20.00"));
        EXPECT_EQ(GetProfileInt("Settings", "LastRatTeeth", 0), 4u);
        EXPECT_EQ(host.infoPrimary, d.m_pWheel);
        EXPECT_EQ(host.infoSecondary, d.m_pPinion);
        // The box holds both outlines, the cross at its place beside the driver.
        double right = -1e9;
        // Outlines are kept relative to their object, so the cross's position is added to each
        // point before comparing with the box. The wheel's points below need no such shift.
        for (const GLPoint& p : d.m_pPinion->m_Outline)
            right = std::fmax(right, p.x + d.m_pPinion->m_Position.x);
        EXPECT_DOUBLE_EQ(host.boxMax.x, right);
        EXPECT_GT(d.m_pPinion->m_Position.x, 0.0);
        for (const GLPoint& p : d.m_pWheel->m_Outline) EXPECT_GE(p.x, host.boxMin.x);
    }
}

TEST_F(RatchetDlgTest, StoredValuesComeBackAtTheNextOpening)
{
    // The spins' first positions must not store over the values still to be read.
    WriteProfileString("Settings", "LastRatClearM", "7.50");
    WriteProfileString("Settings", "LastRatThickM", "8.00");
    WriteProfileInt("Settings", "LastRatTeeth", 6);
    WriteProfileInt("Settings", "LastRat", 1);
    CRatchetDlg& d = Open();
    EXPECT_DOUBLE_EQ(d.m_ClearanceSpin.GetPos(), 7.5);
    EXPECT_EQ(Setting("LastRatClearM"), CString("7.50"));
    EXPECT_DOUBLE_EQ(d.m_Thickness, 8);
    EXPECT_EQ(d.Control(1184).check, 1);
    EXPECT_EQ(d.m_pWheel->m_Type, 24);
    EXPECT_DOUBLE_EQ(d.m_pWheel->m_Teeth, 6);
}

TEST_F(RatchetDlgTest, TeethAreStoredWholeAndBelowThreeNothingIsRebuilt)
{
    CRatchetDlg& d = Open();
    // The setting drops the fraction while the record keeps it: 7.9 is stored as 7, yet the pinion
    // is built with 7.9.
    d.UserSetText(1166, "7.9");
    EXPECT_EQ(GetProfileInt("Settings", "LastRatTeeth", 0), 7u);
    EXPECT_DOUBLE_EQ(d.m_pPinion->m_Teeth, 7.9) << "the typed value sizes the slots";
    // Taken after the rebuild for 7.9, so that the entry of 2 can be shown to change neither the
    // outline nor the number of redraws, although the setting still follows it.
    const int points = d.m_pPinion->m_Outline.GetSize();
    const int redraws = host.redraws;
    d.UserSetText(1166, "2");
    EXPECT_EQ(GetProfileInt("Settings", "LastRatTeeth", 0), 2u);
    EXPECT_DOUBLE_EQ(d.m_pPinion->m_Teeth, 7.9) << "the previous pair stays";
    EXPECT_EQ(d.m_pPinion->m_Outline.GetSize(), points);
    EXPECT_EQ(host.redraws, redraws);
}

TEST_F(RatchetDlgTest, RecordsWithoutAnOutlineAreNotHandedOver)
{
    // With 2 stored teeth the first regeneration at opening is refused too. There is no previous
    // pair to fall back on, so both outlines start empty.
    WriteProfileInt("Settings", "LastRatTeeth", 2);
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        WriteProfileInt("Settings", "LastRat", kind);
        CRatchetDlg& d = Open();
        ASSERT_TRUE(d.m_pWheel->m_Outline.IsEmpty());
        // Drops the messages from opening, so the count of 2 below comes from the two clicks
        // alone: 1180 for the wheel and 1063 for the pinion.
        Overlay().clear();
        d.UserClick(1180);
        d.UserClick(1063);
        EXPECT_EQ(Said(tessarin::kNoRatchetGeometry), 2);
        EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
        EXPECT_EQ(host.db.m_pPending, nullptr);
        EXPECT_EQ(host.undoSnapshots, 0);
    }
    // A gear in the project rules out the refusal for an empty project, which leaves the missing
    // outline as the reason. The settings still hold 2 teeth and kind 1 from the loop.
    AddGear();
    CRatchetDlg& d = Open();
    d.UserClick(1063);
    EXPECT_EQ(host.db.m_pPending, nullptr) << "not even onto a wheel";
}

TEST_F(RatchetDlgTest, GenevaDriverGoesIntoAnEmptyProjectAsTheDrivingObject)
{
    CRatchetDlg& d = Open();
    // A thickness other than the default 5, so that the stack checked below cannot pass on default
    // values.
    d.UserSetText(1109, "8");
    d.UserClick(1023);
    C3DObject* driver = d.m_pWheel;
    // Both values are read before the hand-over, because 1180 moves the pin circle out of the
    // driver's first contour and leaves that polyline empty.
    const double crank = driver->m_MotionParams[3];
    const int pinPoints = driver->m_Contours.GetPolyline(0)->GetSize();
    ASSERT_GT(pinPoints, 0);
    d.UserClick(1180);

    C3DDatabase& db = host.db;
    // The two parts go in ahead of the driver and the shaft comes last, which is why the selected
    // driver has index 2.
    ASSERT_EQ(db.m_Objects.GetSize(), 4);
    EXPECT_EQ(NameAt(0), CString("DriverDisk"));
    EXPECT_EQ(NameAt(1), CString("DriverPin"));
    EXPECT_EQ(NameAt(2), CString("GenevaDriver"));
    EXPECT_EQ(db.m_Objects[3]->m_Type, 4) << "the driver's shaft";
    EXPECT_EQ(db.m_pSelected, driver);
    EXPECT_EQ(db.m_SelectedIndex, 2);
    C3DObject* disc = db.m_Objects[0];
    C3DObject* pin = db.m_Objects[1];
    // Disc and driver share one shaft and so turn together; the pin has none of its own and is
    // tied to the driver through the slave list.
    EXPECT_NE(driver->m_ShaftId, -1);
    EXPECT_EQ(disc->m_ShaftId, driver->m_ShaftId);
    EXPECT_EQ(pin->m_ShaftId, -1);
    EXPECT_EQ(db.m_Group.GetSize(), 0);
    EXPECT_EQ(host.undoSnapshots, 1);

    // For a thickness of 8 this gives the disc z -6 and thickness 4, the pin z -2 and thickness
    // 12. Taken as centres, the driver fills -4 to 4, the disc -8 to -4 and the pin -8 to 4, so
    // the pin passes through both without a gap.
    const struct {
        C3DObject* part;
        double z, thickness;
    } stack[] = {{driver, 0, 8}, {disc, -0.75 * 8, 0.5 * 8}, {pin, -0.25 * 8, 1.5 * 8}};
    for (const auto& s : stack) {
        EXPECT_DOUBLE_EQ(s.part->m_Position.z, s.z) << s.part->m_Name.GetString();
        EXPECT_DOUBLE_EQ(s.part->m_Thickness, s.thickness) << s.part->m_Name.GetString();
    }
    EXPECT_EQ(disc->m_Type, 16);
    EXPECT_EQ(disc->m_SubType, 1);
    // The default pin circle of 75 puts the pin's centre at 37.5, and two pin diameters of 5 are
    // added: 47.5. The pin itself reaches only to 40, so it lies well within the disc.
    EXPECT_NEAR(FarthestRadius(disc->m_Outline), 2 * 5 + crank, 1e-9);
    EXPECT_EQ(pin->m_Outline.GetSize(), pinPoints) << "the pin circle";
    EXPECT_TRUE(driver->m_Contours.GetPolyline(0)->IsEmpty());
    for (int k = 0; k < 4; ++k) EXPECT_EQ(disc->m_MotionParams[k], driver->m_MotionParams[k]);
    ASSERT_GE(driver->m_Slaves.GetSize(), 2) << "then the shaft";
    EXPECT_EQ(driver->m_Slaves[0].m_Name, CString("DriverDisk"));
    EXPECT_EQ(driver->m_Slaves[1].m_Name, CString("DriverPin"));
    EXPECT_EQ(driver->m_Slaves[0].m_Kind, 3);

    // A fresh pair at once, and the project's tabs.
    EXPECT_NE(d.m_pWheel, driver);
    EXPECT_FALSE(d.m_pWheel->m_Contours.GetPolyline(0)->IsEmpty());
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});
}

TEST_F(RatchetDlgTest, GenevaDriverIsPlacedInADrivenProjectAndCancellingDropsItsParts)
{
    AddGear();
    CRatchetDlg& d = Open();
    C3DObject* driver = d.m_pWheel;
    d.UserClick(1180);
    C3DDatabase& db = host.db;
    // In a project that already has an object the driver waits to be placed and is not yet in
    // m_Objects. Its disc and pin are already there, and m_Group lists them so that they can be
    // taken out again.
    EXPECT_EQ(db.m_pPending, driver);
    ASSERT_EQ(db.m_Group.GetSize(), 2);
    EXPECT_EQ(db.m_Group[0]->m_Name, CString("DriverDisk"));
    EXPECT_EQ(db.m_Objects.GetSize(), 3) << "the gear, the disc and the pin";
    EXPECT_EQ(host.undoSnapshots, 1);
    // Going idle gives up the placement: the pending driver is forgotten and the group's parts
    // leave the database, so only the gear remains.
    db.SetIdle();
    EXPECT_EQ(db.m_Objects.GetSize(), 1);
    EXPECT_EQ(db.m_pPending, nullptr);
}

TEST_F(RatchetDlgTest, PinionsAreRefusedInAnEmptyProject)
{
    const struct {
        int kind;
        const char* message;
    } cases[] = {{0, "Project must contain a Wheel for this Pinion!"},
                 {1, "Pawls cannot be used as masters."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        WriteProfileInt("Settings", "LastRat", c.kind);
        CRatchetDlg& d = Open();
        // Remembered to show that a refusal leaves the dialog with the very same pair, whereas a
        // hand-over replaces it.
        C3DObject* wheel = d.m_pWheel;
        C3DObject* pinion = d.m_pPinion;
        Overlay().clear();
        d.UserClick(1063);
        EXPECT_EQ(Said(c.message), 1);
        EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
        EXPECT_EQ(host.db.m_pPending, nullptr);
        EXPECT_EQ(host.undoSnapshots, 0);
        EXPECT_EQ(d.m_pWheel, wheel);
        EXPECT_EQ(d.m_pPinion, pinion);
        EXPECT_EQ(wheel->m_PlaceFlag, 0) << "the wheel button must not place a pawl";
    }
}

TEST_F(RatchetDlgTest, GenevaCrossIsPlacedWithTheDriversMotion)
{
    AddGear();
    CRatchetDlg& d = Open();
    C3DObject* cross = d.m_pPinion;
    d.UserClick(1063);
    ASSERT_EQ(host.db.m_pPending, cross);
    EXPECT_EQ(cross->m_Name, CString("GenevaCross"));
    // In the preview the cross stands beside the driver, at 37.5 / sin(45 degrees) = 53.03 for
    // four slots. That offset must be gone before the cross is placed on a wheel.
    EXPECT_DOUBLE_EQ(cross->m_Position.x, 0);
    EXPECT_DOUBLE_EQ(cross->m_Thickness, 5);
    // Starts at 1, so the first motion value is not compared. The message prints k + 1, counting
    // the values from one.
    for (int k = 1; k < 4; ++k)
        EXPECT_EQ(cross->m_MotionParams[k], d.m_pWheel->m_MotionParams[k]) << k + 1;
    EXPECT_NE(d.m_pPinion, cross);
    EXPECT_FALSE(d.m_pPinion->m_Outline.IsEmpty());
    EXPECT_EQ(host.undoSnapshots, 1);
}

TEST_F(RatchetDlgTest, GravityRatchetGoesInWithItsPawl)
{
    WriteProfileInt("Settings", "LastRat", 1);
    CRatchetDlg& d = Open();
    C3DObject* wheel = d.m_pWheel;
    d.UserClick(1180);
    C3DDatabase& db = host.db;
    // The same order as for the Geneva driver: the part first, then the wheel, then the shaft, so
    // the selected wheel has index 1.
    ASSERT_EQ(db.m_Objects.GetSize(), 3);
    EXPECT_EQ(NameAt(0), CString("GravPawl"));
    EXPECT_EQ(NameAt(1), CString("GravRatchet"));
    EXPECT_EQ(db.m_Objects[2]->m_Type, 4);
    EXPECT_EQ(db.m_pSelected, wheel);
    EXPECT_EQ(db.m_SelectedIndex, 1);
    // At least one, not exactly one, as further entries may follow the pawl; only the first is
    // checked.
    ASSERT_GE(wheel->m_Slaves.GetSize(), 1);
    EXPECT_EQ(wheel->m_Slaves[0].m_Name, CString("GravPawl"));
    EXPECT_EQ(wheel->m_Slaves[0].m_Kind, 0);
    EXPECT_EQ(db.m_Group.GetSize(), 0);
    EXPECT_EQ(host.undoSnapshots, 1);
    EXPECT_EQ(d.m_pWheel->m_Type, 24) << "a fresh pair";
}

TEST_F(RatchetDlgTest, PawlButtonPlacesThePairAsPawlOnly)
{
    WriteProfileInt("Settings", "LastRat", 1);
    AddGear();
    CRatchetDlg& d = Open();
    C3DObject* wheel = d.m_pWheel;
    C3DObject* pawl = d.m_pPinion;
    // An entry planted to prove that the hand-over empties the wheel's slave list instead of
    // adding to it.
    wheel->m_Slaves.Add("Stale", 0, -1);
    d.UserClick(1063);
    C3DDatabase& db = host.db;
    // Although 1063 is the pinion's button, the pending object here is the wheel, with the pawl as
    // its group. The place flag of 1 on both records marks the pair as a pawl-only placement.
    ASSERT_EQ(db.m_pPending, wheel);
    EXPECT_EQ(wheel->m_PlaceFlag, 1);
    EXPECT_EQ(pawl->m_PlaceFlag, 1);
    EXPECT_EQ(wheel->m_Slaves.GetSize(), 0);
    EXPECT_EQ(pawl->m_Slaves.GetSize(), 0);
    ASSERT_EQ(db.m_Group.GetSize(), 1);
    EXPECT_EQ(db.m_Group[0], pawl);
    EXPECT_EQ(db.FindObject("GravPawl"), pawl);
    EXPECT_EQ(host.undoSnapshots, 1);
    // The fresh pair must start with the flag at 0, or the next click on the wheel button would
    // place a pawl only.
    EXPECT_EQ(d.m_pWheel->m_PlaceFlag, 0);
}

TEST_F(RatchetDlgTest, ControlsThatRegenerate)
{
    CRatchetDlg& d = Open();
    d.UserSpin(1169, true);
    EXPECT_DOUBLE_EQ(d.m_pPinion->m_Teeth, 5);
    // One step of this spin is 0.1, from 5.0 to 5.1, and the new value is stored at once with two
    // decimals.
    d.UserSpin(1183, true);
    EXPECT_DOUBLE_EQ(d.m_ClearanceSpin.GetPos(), 5.1);
    EXPECT_EQ(Setting("LastRatClearM"), CString("5.10"));
    d.UserClick(1184);
    EXPECT_EQ(d.m_Kind, 1);
    EXPECT_EQ(d.m_pWheel->m_Type, 24);
    // The fallback of 9 is no valid kind, so a missing setting cannot pass for a stored 1.
    EXPECT_EQ(GetProfileInt("Settings", "LastRat", 9), 1u);
    // Changing hands mirrors the pawl's pivot across the wheel's vertical axis: with the default
    // diameter of 75 it goes from 43.125 to -43.125.
    const double pivotX = d.m_pPinion->m_Position.x;
    d.UserClick(1186);
    EXPECT_EQ(d.m_pWheel->m_Hand, 1);
    EXPECT_DOUBLE_EQ(d.m_pPinion->m_Position.x, -pivotX) << "the other hand";
    // A typed diameter waits for a regeneration; 1025 is one.
    d.UserSetText(1167, "100");
    EXPECT_NEAR(FarthestRadius(d.m_pWheel->m_Outline), 37.5, 0.5);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
    EXPECT_NEAR(FarthestRadius(d.m_pWheel->m_Outline), 50, 0.5);
    d.UserClick(1181);
    EXPECT_EQ(d.m_pWheel->m_Type, 23);
}

TEST_F(RatchetDlgTest, PreviewDrivesThePinionAndCommand1028ZeroesBoth)
{
    CRatchetDlg& d = Open();
    const double start = d.m_pPinion->m_Angle;
    host.simulating = true;
    // The step is global, so it is saved here and put back at the end for the tests that follow.
    const double step = g_SimStep;
    g_SimStep = 0.05;
    // 130 steps of 0.05 make 6.5 radians, just over a full turn of 6.283, so the pin has passed
    // through a slot once whatever angle it started from.
    for (int i = 0; i < 130; ++i) d.DrawPreview();
    EXPECT_NEAR(d.m_pWheel->m_Angle, 130 * 0.05, 1e-9);
    EXPECT_NE(d.m_pPinion->m_Angle, start) << "a full driver turn indexes the cross";
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1028, 0), 0);
    EXPECT_EQ(d.m_pWheel->m_Angle, 0.0);
    EXPECT_EQ(d.m_pPinion->m_Angle, 0.0);
    g_SimStep = step;
}

}  // namespace

namespace {

TEST_F(RatchetDlgTest, FocusShowsBothRecordsAndLeavingItStopsTheSimulation)
{
    CRatchetDlg& d = Open();
    // Opening has already shown both records, so they are cleared first; finding them again below
    // proves that the focus set them.
    host.SetInfoObjects(nullptr, nullptr);
    host.simulating = true;
    d.UserFocus(1166);
    EXPECT_EQ(host.toolsTabs, 1);
    EXPECT_TRUE(host.rotationAllowed) << "properties shown";
    EXPECT_EQ(host.infoPrimary, d.m_pWheel);
    EXPECT_EQ(host.infoSecondary, d.m_pPinion);
    EXPECT_EQ(host.defaultViews, 1);
    EXPECT_TRUE(host.simulating);
    // Moves the focus to no window at all, which counts as leaving the module: the simulation
    // stops and the default view is set a second time.
    platform::MoveFocus(nullptr, 0);
    EXPECT_FALSE(host.simulating);
    EXPECT_TRUE(host.rotationAllowed);
    EXPECT_EQ(host.defaultViews, 2);
}

}  // namespace

namespace {

TEST_F(RatchetDlgTest, DesignsWithoutAShapeSaySoAndAreNotHandedOver)
{
    // A Geneva pin circle or pin of 0.
    const struct {
        // 1167 is the pin circle's diameter and 1170 the pin's. Either at 0 leaves nothing to
        // build.
        int kind, id;
        const char* text;
    } cases[] = {{0, 1167, "0"}, {0, 1170, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        WriteProfileInt("Settings", "LastRat", c.kind);
        CRatchetDlg& d = Open();
        Overlay().clear();
        d.UserSetText(c.id, c.text);
        // A typed size waits for a regeneration, so this click builds with the 0 and gives the
        // first message; the refused hand-over by 1180 gives the second.
        d.UserClick(1023);
        EXPECT_EQ(Said(tessarin::kNoRatchetGeometry), 1);
        // Unlike too few teeth, which keep the previous pair, a size of 0 empties both outlines.
        EXPECT_TRUE(d.m_pWheel->m_Outline.IsEmpty() && d.m_pPinion->m_Outline.IsEmpty());
        d.UserClick(1180);
        EXPECT_EQ(Said(tessarin::kNoRatchetGeometry), 2);
        EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
        EXPECT_EQ(host.undoSnapshots, 0);
        // Leaves stored values a later opening can build from.
        d.UserSetText(c.id, c.id == 1167 ? "75" : "5");
    }
}

}  // namespace
