// The pulley module by control id: first start, the stored type's fallback,
// the teeth and width rules, the outline it builds, the belt-length calculator
// and the hand-over to the project with and without a belt distance.
#include "main/drives/PulleyDlg.h"

#include "main/drives/BeltLength.h"
#include "main/drives/DriveModule.h"
#include "main/drives/tests/DriveModuleFixture.h"
#include "main/view/ObjectSummary.h"
#include "platform/ui/WinMessages.h"

namespace {

using Fixture = drivetest::DriveModuleTest<CPulleyDlg>;
// Drives the pulley dialog the way a user would, by control id, and checks the object it builds,
// the settings it stores and what it passes to the fixture's host. Settings and host values a test
// needs at opening have to be set before the dialog is opened. Open() hides the fixture's version
// so that the tests can't open the dialog with another template.
class PulleyDlgTest : public Fixture {
protected:
    void Open() { Fixture::Open(tessarin::PulleyDlgTemplate()); }
    // Looks the object up afresh on each call, because "Add To Project" gives the object away and
    // puts a new one in m_pObject. To compare the two, keep a pointer to the old one before the
    // click.
    C3DObject& Obj() { return *dlg.m_pObject; }
};

TEST_F(PulleyDlgTest, FirstStartIsAnXlPulleyInEitherUnit)
{
    struct Case {
        BYTE metric;
        const char* width;
        double thickness;
    };
    for (const Case& c : {Case{1, "5.0", 5.0}, Case{0, ".25", 0.25}}) {
        SCOPED_TRACE(c.width);
        // The unit has to be set before the dialog opens, since the default width and the object's
        // m_Metric are checked straight after opening.
        g_bMetric = c.metric;
        auto dp = OpenAnother(tessarin::PulleyDlgTemplate());
        CPulleyDlg& d = *dp;
        EXPECT_EQ(d.m_TypeList.GetCount(), 23);
        EXPECT_EQ(d.m_TypeList.GetCurSel(), 10);
        EXPECT_EQ(d.Control(1020).text, CString("10"));
        EXPECT_EQ(d.Control(1027).text, CString(c.width));
        C3DObject& o = *d.m_pObject;
        EXPECT_EQ(o.m_Name, CString("Pulley-XL"));
        EXPECT_EQ(o.m_Type, 13);
        EXPECT_EQ(o.m_Material, 18);
        EXPECT_EQ(o.m_Metric, c.metric);
        EXPECT_EQ(o.m_SubType, 10);
        EXPECT_EQ(tessarin::WheelTableIndex(o), 10);
        EXPECT_DOUBLE_EQ(o.m_Teeth, 10);
        EXPECT_DOUBLE_EQ(o.m_Thickness, c.thickness);
        // XL: pitch 5.08 mm, so the pitch diameter is 10 * 5.08 / pi.
        const double unit = c.metric ? 1.0 : 1 / 25.4;
        // This is the radius, half of that diameter: 10 * 5.08 / pi / 2 = 25.4 / pi, about 8.085
        // mm or 0.318 in.
        EXPECT_NEAR(o.m_PitchRadius, 25.4 / 3.1415926538 * unit, 1e-6);
        EXPECT_NEAR(o.m_BeltPitch, 5.08 * unit, 1e-6);
        // More than 20 points for each of the 10 teeth, so a plain circle of a few points would
        // not pass.
        EXPECT_GT(o.m_Outline.GetSize(), 10 * 20);
        EXPECT_GT(o.m_Outline3.GetSize(), 2);
        EXPECT_EQ(host.infoPrimary, &o);
        EXPECT_EQ(host.boxMax.x, d.m_Profile.m_BoxMax.x);
        EXPECT_GT(host.boxMax.x, o.m_Param1776);
        d.DestroyWindow();
    }
    // The object summary names pulleys from the module's table.
    EXPECT_EQ(tessarin::BeltProfileName(10), CString("XL"));
    // Row 22 is the last of the 23 types; 23 is the first index past the table.
    EXPECT_EQ(tessarin::BeltProfileName(22), CString("GT2-3mm"));
    EXPECT_EQ(tessarin::BeltProfileName(23), CString());
}

TEST_F(PulleyDlgTest, AStoredTypeOutsideTheTableFallsBackToXl)
{
    // -1 and 23 lie just outside the valid rows 0 to 22 on either side, and 1000 lies far beyond.
    for (int stored : {-1, 23, 1000}) {
        SCOPED_TRACE(stored);
        WriteProfileInt("Settings", "LastPulley", stored);
        // Written on each pass because opening stores the raised count, so the next pass would
        // otherwise start from 4 instead of 2.
        WriteProfileInt("Settings", "LastPulleyTeeth", 2);
        auto dp = OpenAnother(tessarin::PulleyDlgTemplate());
        CPulleyDlg& d = *dp;
        EXPECT_EQ(d.m_TypeList.GetCurSel(), 10);
        EXPECT_EQ(d.m_pObject->m_Name, CString("Pulley-XL"));
        EXPECT_DOUBLE_EQ(d.m_pObject->m_Teeth, 4) << "a stored count below 4 is raised";
        EXPECT_EQ(StoredInt("LastPulleyTeeth"), 4);
        d.DestroyWindow();
    }
    // A stored type inside the table is taken.
    WriteProfileInt("Settings", "LastPulley", 19);
    Open();
    EXPECT_EQ(Obj().m_Name, CString("Pulley-HTD8mm"));
}

TEST_F(PulleyDlgTest, TeethFollowEveryKeystrokeAndTheSpinNeverBelowFour)
{
    Open();
    // The edit must keep the "3": typing 36 passes through it, and rewriting the text to 4 at that
    // point would turn the next keystroke into 46.
    dlg.UserSetText(1020, "3");
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 4);
    EXPECT_EQ(Text(1020), CString("3")) << "raised on the object, not in the edit";
    dlg.UserSetText(1020, "36");
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 36);
    EXPECT_EQ(StoredInt("LastPulleyTeeth"), 36);
    EXPECT_EQ(Obj().m_Outline3.GetSize() > 0, true);

    // The up-down: delta 1 takes a tooth away, any other adds one.
    dlg.SetDlgItemText(1020, "5");
    NMUPDOWN nm;
    nm.hdr.idFrom = 1024;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = 1;
    // Starting from 5, the first step gives 4 and the other two leave it there. Returning 0 from
    // UDN_DELTAPOS lets the up-down control go on with its own change.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg.NotifyParent(1024, nm.hdr), 0);
    EXPECT_EQ(Text(1020), CString("4"));
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 4);
    nm.iDelta = -1;
    const int tools = host.toolsTabs;
    dlg.NotifyParent(1024, nm.hdr);
    EXPECT_EQ(Text(1020), CString("5"));
    EXPECT_DOUBLE_EQ(Obj().m_Teeth, 5);
    EXPECT_EQ(host.toolsTabs, tools + 1) << "one tools tab, one regeneration";
}

TEST_F(PulleyDlgTest, TypedWidthWaitsForTheNextRegeneration)
{
    Open();
    dlg.UserSetText(1027, "0");
    EXPECT_DOUBLE_EQ(Obj().m_Thickness, 5.0) << "typing a width regenerates nothing";
    EXPECT_EQ(Stored("LastPulleyWidth"), CString("5.0"));
    // A width of 0 is raised to 0.1 on the object, while the setting keeps the text as typed.
    dlg.UserClick(1023);  // ReGen
    EXPECT_DOUBLE_EQ(Obj().m_Thickness, 0.1);
    EXPECT_EQ(Stored("LastPulleyWidth"), CString("0"));

    // "Add To Project" adds what the last regeneration made.
    dlg.UserSetText(1027, "7.5");
    // The pointer is kept to show that the very object designed is handed over, not a copy. It
    // still has thickness 0.1 from the last regeneration, and the 7.5 only reaches its successor.
    C3DObject* designed = &Obj();
    dlg.UserClick(1021);
    std::unique_ptr<C3DObject> added = TakePending();
    ASSERT_EQ(added.get(), designed);
    EXPECT_DOUBLE_EQ(added->m_Thickness, 0.1);
    EXPECT_DOUBLE_EQ(Obj().m_Thickness, 7.5) << "the next pulley takes it";

    // Inch mode keeps its own key.
    g_bMetric = 0;
    dlg.UserSetText(1027, "-2");
    // Command 1025 regenerates with the edit's current text. The -2 is raised to 0.1 on the object
    // and stored as typed under the inch key, leaving the metric key at the 7.5 stored after the
    // hand-over.
    dlg.SendMessage(WM_COMMAND, 1025);
    EXPECT_DOUBLE_EQ(Obj().m_Thickness, 0.1);
    EXPECT_EQ(Stored("LastPulleyWidthI"), CString("-2"));
    EXPECT_EQ(Stored("LastPulleyWidth"), CString("7.5"));
}

TEST_F(PulleyDlgTest, OutlineStaysInsideTheOutsideCircleForEveryType)
{
    Open();
    for (int type = 0; type < 23; ++type) {
        SCOPED_TRACE(type);
        // Selecting a type regenerates the pulley and stores the row at once, without waiting for
        // "Add To Project".
        dlg.UserSelect(1018, type);
        EXPECT_EQ(StoredInt("LastPulley"), type);
        C3DObject& o = Obj();
        EXPECT_EQ(o.m_Name, CString("Pulley-") + tessarin::BeltTypeNames()[type]);
        EXPECT_EQ(o.m_SubType, type);
        EXPECT_LE(drivetest::LargestRadius(o.m_Outline), o.m_TipRadius + 1e-9);
        EXPECT_NEAR(o.m_TipRadius, dlg.m_Profile.m_OutsideDiameter / 2, 1e-12);
        EXPECT_NEAR(o.m_Param1776, dlg.m_Profile.m_RootDiameter / 2, 1e-12);
        // The pulley still has its default 10 teeth, so a tenth of the pitch circumference is the
        // belt pitch; for XL, 2 * pi * 8.085 / 10 = 5.08.
        EXPECT_NEAR(o.m_BeltPitch, o.m_PitchRadius * 2 * 3.1415926538 / 10, 1e-12);
        // The tooth space lies below y = 0, turned a quarter from the groove.
        ASSERT_EQ(o.m_Outline3.GetSize(), dlg.m_Profile.m_Groove.GetSize());
        for (int i = 0; i < o.m_Outline3.GetSize(); ++i) EXPECT_LE(o.m_Outline3[i].y, 1e-9);
    }
}

TEST_F(PulleyDlgTest, DecorationFollowsTheRibbonOnCommand1025)
{
    Open();
    dlg.UserSetText(1020, "60");
    EXPECT_EQ(Obj().m_Param7296, 4);
    EXPECT_GT(Obj().m_Outline2.GetSize(), 0) << "the bore is cut";
    EXPECT_GT(Obj().m_Contours.GetPolyline(0)->GetSize(), 0) << "the spokes are cut";
    // Changing the ribbon values alone does not touch the object; the command below makes the
    // dialog read them again. With no spokes and no shaft diameter, the spoke count and the bore
    // outline must be cleared, not left over from the first build.
    deco.spokeEnable = false;
    deco.shaftDiameter = 0;
    dlg.SendMessage(WM_COMMAND, 1025);
    EXPECT_EQ(Obj().m_Param7296, 0);
    EXPECT_EQ(Obj().m_Outline2.GetSize(), 0);
}

TEST_F(PulleyDlgTest, BeltLengthCalculatorGetsTeethAndPitch)
{
    Open();
    dlg.UserSelect(1018, 15);  // GT2-5
    dlg.UserSetText(1020, "24");
    // Starts at -1 so that the 0 expected below can only come from the calculator dialog.
    int teeth = 0, second = -1;
    double pitch = 0;
    // The script has to be in place before the click, because the modal dialog runs inside
    // UserClick. It writes to the locals by reference, and they are still alive then.
    platform::ScriptModal(354, [&](CDialog& d) {
        auto& calc = static_cast<CBeltLength&>(d);
        teeth = calc.m_Teeth1;
        second = calc.m_Teeth2;
        pitch = calc.m_Pitch;
    });
    dlg.UserClick(1289);
    EXPECT_EQ(teeth, 24);
    EXPECT_EQ(second, 0);
    EXPECT_DOUBLE_EQ(pitch, 5.0);
}

TEST_F(PulleyDlgTest, AddToProjectAsksForTheDistanceOnlyWhenSomethingDrives)
{
    struct Case {
        const char* name;
        bool shaft;
        const char* answer;  // null: Esc
        double distance;
    };
    const Case cases[] = {
        {"empty project", false, "60", 0.0},
        {"distance kept", true, "60", 60.0},
        {"free placement", true, nullptr, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.db.RemoveAllObjects();
        if (c.shaft) ProjectWithAShaft();
        // The empty project never asks for a distance, so its answer stays queued and would be
        // counted in the next case if not cleared.
        platform::ClearModalScripts();
        AnswerDistance(c.answer);
        Open();
        dlg.UserSelect(1018, 3);
        // Selecting the type has already stored 3. Overwriting it with 0 makes the check below
        // prove that "Add To Project" stores the type itself.
        WriteProfileInt("Settings", "LastPulley", 0);
        const int snapshots = host.undoSnapshots;
        C3DObject* designed = &Obj();
        dlg.UserClick(1021);
        // A script left over means the question was not asked; none left means it was asked and
        // answered, by a number or by Esc.
        EXPECT_EQ(platform::PendingModalScripts(), c.shaft ? 0u : 1u);
        std::unique_ptr<C3DObject> added = TakePending();
        ASSERT_EQ(added.get(), designed);
        EXPECT_DOUBLE_EQ(added->m_MotionParams[0], c.distance);
        EXPECT_GT(added->m_Vertices.GetSize(), 0) << "meshed";
        EXPECT_EQ(host.undoSnapshots, snapshots + 1);
        EXPECT_EQ(StoredInt("LastPulley"), 3);
        // The added pulley is still pending, so the list holds at most the shaft that was there
        // before.
        EXPECT_EQ(host.db.m_Objects.GetSize(), c.shaft ? 1 : 0) << "nothing else is made";
        ASSERT_NE(dlg.m_pObject, designed);
        EXPECT_EQ(Obj().m_Name, CString("Pulley-T5N")) << "a fresh pulley, regenerated";
        EXPECT_EQ(host.propertiesTabs.back(), false);
        EXPECT_GT(host.projectTabs, 0);
        // The same dlg is opened again in the next case, so its window has to be gone first.
        dlg.DestroyWindow();
    }
}

TEST_F(PulleyDlgTest, TwoPulleysPlacedWithADistanceKeepIt)
{
    Open();
    dlg.UserClick(1021);  // into the empty project: it drives, at the origin
    host.db.PlacementStep();
    ASSERT_EQ(host.db.m_Objects.GetSize(), 2) << "the pulley and its shaft";
    C3DObject* first = host.db.m_Objects[0];
    EXPECT_EQ(first->m_Type, 13);

    AnswerDistance("60");
    dlg.UserSelect(1018, 10);
    dlg.UserSetText(1020, "20");
    dlg.UserClick(1021);
    C3DObject* second = host.db.m_pPending;
    ASSERT_NE(second, nullptr);
    // The target must be set before the placement step, which takes the first pulley as the one to
    // measure the distance from.
    host.db.m_pPlaceTarget = first;
    host.db.PlacementStep();
    // The mouse anywhere: the distance holds, the direction follows it.
    const GLPoint mouse(100, 30, 0, 0);
    // The ray starts at z = 1000 above the mouse and points straight down, so it meets the plane z
    // = 0 at (100, 30). The mouse is about 104.4 from the first pulley at the origin, and the
    // distance of 60 pulls the second back along that line to about (57.5, 17.2).
    tessarin::View().pickRayFar = GLPoint(mouse.x, mouse.y, 1000, 0);
    tessarin::View().pickRayDir = GLPoint(0, 0, -1, 0);
    tessarin::Tracking().pickPoint = mouse;
    host.db.TrackPlacement(false);
    host.db.PlacePendingObject();
    ASSERT_EQ(host.db.m_pPending, nullptr);
    ASSERT_GE(host.db.FindObjectIndex(second->m_Name), 0);
    GLPoint between = second->m_Position - first->m_Position;
    // Keeps w out of the measured length, which should depend on the positions alone.
    between.w = 0;
    EXPECT_NEAR(between.Length(), 60, 1e-4);
    EXPECT_NEAR(std::atan2(between.y, between.x), std::atan2(30, 100), 1e-6);
    EXPECT_GT(second->m_CurveScale, 0) << "teeth on the belt";
    // m_CurveScale holds the belt's tooth count here, so multiplied by the pitch it must give the
    // belt's length.
    EXPECT_NEAR(second->m_CurveScale * second->m_BeltPitch, second->m_BeltLength, 1e-9);
}

}  // namespace
