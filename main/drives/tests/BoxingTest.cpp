// The box module driven by control id: plates made and deleted by their
// check boxes, "From Project", shaft holes in front, rear and side plates,
// "NoTabs", the tab spin and edit and the edit's upper limit, the thickness
// edit, dragging the box, the settings, a saved project that reopens with its
// box, and plates that went out of the project while the module stayed open.
#include <cmath>

#include "main/app/AppGlobals.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/drives/tests/BoxingFixture.h"
#include "main/gears/DecorateFields.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Paths.h"

namespace {

using boxtest::BoxingTest;
namespace df = tessarin::decofields;

// The mean of the points is a circle's centre only when they are spread evenly: on a hole of
// radius 2, one of 50 points counted twice would shift it by 2 / 50 = 0.04. The list must not be
// empty because its size is the divisor, so the caller asserts the size first.
GLPoint Centre(const CArray<GLPoint>& pts)
{
    GLPoint c(0, 0, 0, 0);
    for (const GLPoint& p : pts) c = c + p;
    return c / pts.GetSize();
}

TEST_F(BoxingTest, ChecksAddAndDeleteTheirPlatesInTheProject)
{
    CBoxing& d = Open();
    EXPECT_EQ(d.Title(), CString("Boxing"));
    EXPECT_EQ(host.db.m_Objects.GetSize(), 0) << "nothing without a plate in the project";
    for (int id : {1083, 1267, 1268, 1269, 1270, 1271}) EXPECT_EQ(d.Control(id).check, 0);
    EXPECT_EQ(d.Control(1092).text, CString("4"));

    d.UserClick(1083);
    ASSERT_EQ(host.db.m_Objects.GetSize(), 1);
    // Kept to show later that regenerating reuses this object instead of replacing it.
    C3DObject* front = host.db.m_Objects[0];
    EXPECT_EQ(front->m_Name, CString("Plate-Front"));
    EXPECT_EQ(front->m_Type, 11);
    EXPECT_EQ(front->m_SubType, 0);
    EXPECT_EQ(front->m_Thickness, 4.0);
    // Half the depth plus half the thickness, (50 + 4) / 2 = 27: the front plate sits outside the
    // box's depth.
    EXPECT_EQ(front->m_Position.z, 27.0);
    EXPECT_EQ(front->m_PitchRadius, 25.0);
    EXPECT_EQ(front->m_TipRadius, 25.0);
    EXPECT_GT(front->m_Vertices.GetSize(), 0) << "extruded";
    EXPECT_EQ(front->m_Outline.GetSize(), 5) << "plain: no neighbour yet";
    // The plate carries the box with it: point 0 is the box centre and point 1 its three sizes.
    // The module reads them back when it binds to plates it did not make itself.
    ASSERT_EQ(front->m_PitchPoints.GetSize(), 2);
    EXPECT_EQ(front->m_PitchPoints[1].x, 100.0);
    EXPECT_EQ(front->m_PitchPoints[1].z, 50.0);

    TickAll();
    EXPECT_EQ(PlateCount(), 6);
    EXPECT_EQ(Plate(0), front) << "rebuilt in place";
    // A plain closed rectangle has 5 points and each notch adds 4, so four joined edges give 5 + 4
    // * 4 = 21. With the top plate gone it is 5 + 3 * 4 = 17.
    EXPECT_EQ(front->m_Outline.GetSize(), 21) << "one notch on each joined edge";
    const char* names[] = {"Plate-Front", "Plate-Rear", "Plate-Left",
                           "Plate-Right", "Plate-Top",  "Plate-Bottom"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Plate(i)->m_Name, CString(names[i]));

    d.UserClick(1270);  // Top off
    EXPECT_EQ(PlateCount(), 5);
    EXPECT_EQ(Plate(4), nullptr);
    // The module's slot has to be cleared together with the project's object, or it would point at
    // a plate that is gone.
    EXPECT_EQ(d.m_pPlates[4], nullptr);
    EXPECT_EQ(front->m_Outline.GetSize(), 17) << "its top edge plain again";
    // 1270 is left out because it is already off, and another click would bring the top plate
    // back.
    for (int id : {1083, 1267, 1268, 1269, 1271}) d.UserClick(id);
    EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
}

TEST_F(BoxingTest, FromProjectBoxesEverythingButThePlatesTwiceAlike)
{
    CBoxing& d = Open();
    d.UserClick(1266);
    // Said counts over the whole test, so the second refusal below expects 2.
    EXPECT_EQ(Said(tessarin::kNoObjectsToBox), 1) << "an empty project";
    TickAll();
    d.UserClick(1266);
    EXPECT_EQ(Said(tessarin::kNoObjectsToBox), 2) << "nothing but plates";
    EXPECT_EQ(d.m_X, 100.0);

    auto* gear = new C3DObject;
    gear->m_Type = 0;
    gear->m_Name = "Gear";
    host.db.AddObject(gear);
    gear->m_BoundsMin = GLPoint(-10, -5, 0, 0);
    gear->m_BoundsMax = GLPoint(30, 15, 8, 0);
    // The second pass runs with the plates already fitted around the gear. If they counted as
    // contents, the 48 wide box would itself be enlarged and the sizes would grow with every
    // click.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        d.UserClick(1266);
        // The gear spans 40 x 20 x 8 and each size gets a fifth more: 48, 24 and 9.6. The centre
        // is the middle of its bounds, (10, 5, 4).
        EXPECT_DOUBLE_EQ(d.m_X, 48.0);
        EXPECT_DOUBLE_EQ(d.m_Y, 24.0);
        EXPECT_DOUBLE_EQ(d.m_Z, 9.6);
        EXPECT_EQ(d.Control(1095).text, CString("4"));
        const CArray<GLPoint>& cp = Plate(3)->m_PitchPoints;
        EXPECT_EQ(cp[0].x, 10.0);
        EXPECT_EQ(cp[0].y, 5.0);
        EXPECT_EQ(cp[0].z, 4.0);
        EXPECT_DOUBLE_EQ(cp[1].z, 9.6);
        EXPECT_NEAR(Plate(0)->m_Position.z, 4 + (9.6 + 4) / 2, 1e-12);
    }
    EXPECT_EQ(PlateCount(), 6);
}

TEST_F(BoxingTest, ShaftsGetHolesWhereTheyPassWhollyInsideTheBorderStrip)
{
    CBoxing& d = Open();
    TickAll();
    // Taken before there are shafts, to tell later whether the holes reach the solid and not just
    // the contour list.
    const int plain = Plate(0)->m_Vertices.GetSize();
    const GLPoint alongZ(0, 0, -1, 0), alongX(1, 0, 0, 0);
    AddShaft(GLPoint(10, 20, 0, 0), alongZ, 6);
    // The inner limit is 50 - 4 = 46 and this shaft reaches 44 + 3 = 47. The one at y = -40
    // reaches 40 + 4 = 44 and passes.
    AddShaft(GLPoint(44, 0, 0, 0), alongZ, 6);              // reaches into the 4 mm strip
    AddShaft(GLPoint(0, 0, 0, 0), GLPoint(0, 0, 1, 0), 6);  // not along -z
    AddShaft(GLPoint(-30, -40, 5, 0), alongZ, 8);
    AddShaft(GLPoint(0, 10, 12, 0), alongX, 4);
    // Across the depth the limit is 25 - 4 = 21: this shaft reaches 24 + 2 = 26, while the one at
    // z = 12 reaches 14.
    AddShaft(GLPoint(0, 10, 24, 0), GLPoint(-1, 0, 0, 0), 4);  // the sides' strip
    // The shafts went straight into the database, so the holes appear only once the plates are
    // regenerated.
    d.UserClick(1023);

    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        C3DObject* p = Plate(i);
        EXPECT_EQ(df::SpokeCount(*p), 2);
        EXPECT_TRUE(df::SpokeEnable(*p));
        ASSERT_EQ(p->m_Contours.GetPolyline(0)->GetSize(), 50);
        // Accepted shafts fill the contours without gaps: the fourth shaft added lands in polyline
        // 1 because the two before it were passed over.
        ASSERT_EQ(p->m_Contours.GetPolyline(1)->GetSize(), 50);
        EXPECT_EQ(p->m_Contours.GetPolyline(2)->GetSize(), 0);
        const GLPoint a = (*p->m_Contours.GetPolyline(0))[0];
        // A hole's outline starts at its largest x, one radius from the shaft: 10 + 3 = 13, and
        // -30 + 4 = -26 for the second hole.
        EXPECT_NEAR(a.x, 13, 1e-12);
        EXPECT_NEAR(a.y, 20, 1e-12);
        EXPECT_EQ(a.z, 0.0);
        EXPECT_NEAR((*p->m_Contours.GetPolyline(1))[0].x, -26, 1e-12);
    }
    EXPECT_GT(Plate(0)->m_Vertices.GetSize(), plain) << "the holes are cut";
    // Each side plate's hole lies on the shaft's line in space.
    for (int i : {2, 3}) {
        SCOPED_TRACE(i);
        C3DObject* p = Plate(i);
        EXPECT_EQ(df::SpokeCount(*p), 1);
        ASSERT_EQ(p->m_Contours.GetPolyline(0)->GetSize(), 50);
        EXPECT_EQ(p->m_Contours.GetPolyline(1)->GetSize(), 0);
        // Contours are in the plate's own coordinates and the side plates are turned, so the
        // centre is taken into space first. Its x is not compared because the shaft runs along x.
        const GLPoint w = host.db.ObjectToWorld(p, Centre(*p->m_Contours.GetPolyline(0)));
        EXPECT_NEAR(w.y, 10, 1e-4);
        EXPECT_NEAR(w.z, 12, 1e-4);
    }

    // Without the rear plate the front keeps the holes it had.
    d.UserClick(1267);
    EXPECT_EQ(Plate(0)->m_Contours.GetPolyline(0)->GetSize(), 50);
    // Ticks the rear plate again, so that the next step starts from a full box.
    d.UserClick(1267);
    // Unticking a plate takes its holes out of the project with it.
    d.UserClick(1268);
    EXPECT_EQ(Plate(2), nullptr);
    EXPECT_EQ(Plate(3)->m_Contours.GetPolyline(0)->GetSize(), 50);
}

TEST_F(BoxingTest, NoTabsTabSpinAndTypedTabs)
{
    CBoxing& d = Open();
    TickAll();
    d.UserClick(1275);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Plate(i)->m_Outline.GetSize(), 5) << i;
    // Turning tabs off leaves the chosen count alone, in the module and in the settings, so the
    // second click brings the same notches back.
    EXPECT_EQ(d.m_Tabs, 4);
    EXPECT_EQ(g_ProfileSettings.GetInt("BoxTabsM", -1), 4);
    EXPECT_EQ(g_ProfileSettings.GetInt("BoxBool", -1), 1);
    d.UserClick(1275);
    EXPECT_EQ(Plate(0)->m_Outline.GetSize(), 21);

    // One step a click, never below 3.
    const struct {
        bool up;
        int tabs;
    } steps[] = {{false, 3}, {false, 3}, {true, 4}, {true, 5}};
    // The steps build on each other from 4 tabs. The second step down stays at 3, and the pitch
    // follows as 100 / (tabs - 1): 50, 50, 33.3 and 25.
    for (const auto& s : steps) {
        d.UserSpin(1272, s.up);
        EXPECT_EQ(d.m_Tabs, s.tabs);
        EXPECT_EQ(d.Control(1175).text, CString(std::to_string(s.tabs).c_str()));
        EXPECT_NEAR(d.m_Generator.m_Pitch, 100.0 / (s.tabs - 1), 1e-12);
    }
    // A typed 2 is taken: the pitch is the largest size and no edge holds a feature.
    d.UserSetText(1175, "2");
    d.UserClick(1023);
    // The lower limit of 3 belongs to the spin; the edit accepts less.
    EXPECT_EQ(d.m_Tabs, 2);
    EXPECT_EQ(d.m_Generator.m_Pitch, 100.0);
    EXPECT_EQ(g_ProfileSettings.GetInt("BoxTabsM", -1), 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Plate(i)->m_Outline.GetSize(), 5) << i;
}

// Each feature adds four outline points, so the tab count directly sets how much a plate costs to
// build. The cases sit on both sides of the limit, and 1000 itself is still accepted.
TEST_F(BoxingTest, TypedTabCountsAboveAThousandAreRefusedAndThePlatesStay)
{
    CBoxing& d = Open();
    TickAll();
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"1000000000", true}, {"1001", true}, {"1000", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Every case starts again from a valid 4 tabs, so the point count and the stored value are
        // known before the typed one is tried.
        d.UserSetText(1175, "4");
        d.UserClick(1023);
        const int points = Plate(0)->m_Outline.GetSize();
        const int said = Said(tessarin::kTooManyBoxTabs);
        d.UserSetText(1175, c.typed);
        d.UserClick(1023);
        EXPECT_EQ(Said(tessarin::kTooManyBoxTabs), said + (c.refused ? 1 : 0));
        // One comparison covers both outcomes: the outline must be unchanged after a refusal and
        // must differ after an accepted count.
        EXPECT_EQ(Plate(0)->m_Outline.GetSize() == points, c.refused);
        EXPECT_EQ(g_ProfileSettings.GetInt("BoxTabsM", -1), c.refused ? 4 : 1000);
    }
}

TEST_F(BoxingTest, ThicknessRegeneratesAsTypedAboveZeroOnly)
{
    CBoxing& d = Open();
    d.UserClick(1083);
    C3DObject* front = Plate(0);
    // The order matters: entries that give no thickness above zero expect the last valid one, so
    // those after "6" stay at 6. "2." already counts as 2.
    const struct {
        const char* text;
        double thickness;
    } typed[] = {{"6", 6},  {"0", 6},     {"-2", 6}, {"", 6},     {"abc", 6},
                 {"0.", 6}, {"0.5", 0.5}, {"2.", 2}, {"2.5", 2.5}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.text);
        // No click on 1023 follows, because the edit regenerates by itself on each change.
        d.UserSetText(1092, t.text);
        EXPECT_EQ(front->m_Thickness, t.thickness);
        // Rewriting the field would break typing: "0.5" passes through "0" and "0.", neither of
        // which is a usable thickness yet.
        EXPECT_EQ(d.Control(1092).text, CString(t.text)) << "the typed text stays";
    }
    // The plate moves with its thickness to stay against the box: (50 + 2.5) / 2 = 26.25.
    EXPECT_NEAR(front->m_Position.z, (50 + 2.5) / 2, 1e-12);
}

TEST_F(BoxingTest, DragMovesEveryPlateAndTheCentreAndCutsHolesAtTheRelease)
{
    CBoxing& d = Open();
    TickAll();
    // Reaches 45 + 3 = 48, past the limit of 46. Once the box has moved by 10, the shaft is 35
    // from its centre and reaches 38, which fits.
    AddShaft(GLPoint(45, 0, 0, 0), GLPoint(0, 0, -1, 0), 6);
    d.UserClick(1023);
    EXPECT_EQ(Plate(0)->m_Contours.GetPolyline(0)->GetSize(), 0) << "in the border strip";
    GLPoint before[6];
    for (int i = 0; i < 6; ++i) before[i] = Plate(i)->m_Position;

    d.OnViewLButtonDown(GLPoint(1, 1, 1, 0));
    EXPECT_EQ(Said("Drag to new location and drop."), 1);
    host.dragging = true;
    host.start = GLPoint(1, 1, 1, 0);
    // The drag is applied by DrawPreview, here in two frames. Both offsets are measured from the
    // start point, so the plates must end at 10 and not at 5 + 10 = 15.
    for (double f : {0.5, 1.0}) {
        host.current = host.start + GLPoint(10 * f, -3 * f, 2 * f, 0);
        d.DrawPreview();
    }
    for (int i = 0; i < 6; ++i) {
        const GLPoint m = Plate(i)->m_Position - before[i];
        EXPECT_NEAR(m.x, 10, 1e-12) << i;
        EXPECT_NEAR(m.y, -3, 1e-12) << i;
        EXPECT_NEAR(m.z, 2, 1e-12) << i;
    }
    EXPECT_EQ(d.m_BaryX, 10.0);
    // The release comes while the host still reports the drag; it updates the centre fields and
    // cuts the holes anew.
    d.OnViewLButtonUp(host.current);
    host.dragging = false;
    EXPECT_EQ(d.Control(1093).text, CString("10"));
    EXPECT_EQ(d.Control(1094).text, CString("-3"));
    EXPECT_EQ(Plate(0)->m_Contours.GetPolyline(0)->GetSize(), 50) << "now well inside";
    EXPECT_EQ(Plate(0)->m_PitchPoints[0].x, 0.0) << "until the next regeneration";
    d.UserClick(1023);
    EXPECT_EQ(Plate(0)->m_PitchPoints[0].x, 10.0);
    // The regeneration places the plates from the moved centre, so they stay at 10 and the drag is
    // not added a second time.
    EXPECT_NEAR(Plate(0)->m_Position.x, 10, 1e-12);
}

TEST_F(BoxingTest, SettingsKeysOfBothUnits)
{
    const struct {
        BYTE metric;
        const char *x, *y, *z;
        double dx, dz;
    } units[] = {{1, "BoxXM", "BoxYM", "BoxZM", 100, 50}, {0, "BoxX", "BoxY", "BoxZ", 4, 2}};
    for (const auto& u : units) {
        SCOPED_TRACE(static_cast<int>(u.metric));
        // Must be set before Open, which loads the sizes under the keys of the current unit.
        g_bMetric = u.metric;
        CBoxing& d = Open();
        EXPECT_EQ(d.m_X, u.dx);
        EXPECT_EQ(d.m_Z, u.dz);
        EXPECT_EQ(d.m_Thickness, 4.0) << "not stored";
        d.UserSetText(1090, "33.5");
        d.UserSetText(1175, "6");
        d.UserClick(1023);
        EXPECT_EQ(GetProfileString("Settings", u.y, ""), CString("33.5000"));
        // The metric pass ran first in the same settings, so 4.0000 here shows that its 100 did
        // not carry over.
        EXPECT_EQ(GetProfileString("Settings", u.x, ""), CString(u.metric ? "100.0000" : "4.0000"));
        // Open replaces the module, so d refers to a destroyed object from here on.
        CBoxing& again = Open();
        EXPECT_EQ(again.m_Y, 33.5);
        EXPECT_EQ(again.m_Tabs, 6);
        EXPECT_EQ(again.m_ArcTop, 0);
    }
}

TEST_F(BoxingTest, SavedProjectReopensWithItsBox)
{
    // Keeps the saved project inside the test's own folder; the global is emptied again at the
    // end.
    g_DataFolder = home.File("TessarinData");
    CTessarinMentriDoc doc;
    doc.OnNewDocument();
    // The module now works on the document's database, which must outlive it.
    host.database = &doc.m_Database;
    CBoxing& d = Open();
    TickAll();
    d.UserSetText(1089, "120");
    d.UserSetText(1094, "7.5");
    d.UserClick(1023);
    const CString path = platform::JoinPath(g_DataFolder, "Box/Box.tth");
    platform::CreateFolders(platform::FolderOf(path));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    dlg.reset();
    // Another session: the stored sizes say otherwise, the plates tell the box.
    g_ProfileSettings.SetDouble("BoxXM", 60);
    CTessarinMentriDoc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    host.database = &reopened.m_Database;
    CBoxing& r = Open();
    // The plates win over the settings, which would have given 60.
    EXPECT_EQ(r.m_X, 120.0);
    EXPECT_EQ(r.m_Z, 50.0);
    EXPECT_EQ(r.m_BaryY, 7.5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(r.m_pPlates[i], Plate(i)) << i;
    EXPECT_EQ(PlateCount(), 6) << "bound, not added again";
    // The top plate lies inside the height, unlike the front plate and the depth: 7.5 + 50 - 2 =
    // 55.5.
    EXPECT_NEAR(Plate(4)->m_Position.y, 7.5 + 50 - 2, 1e-12);
    // Both documents are locals and go before TearDown runs, so the module is destroyed and the
    // host given back its own database while they still exist.
    dlg.reset();
    host.database = &host.db;
    g_DataFolder.Empty();
}

TEST_F(BoxingTest, FocusBindsThePlatesOfTheProjectAsItIsNow)
{
    CBoxing& d = Open();
    TickAll();
    // Open has already put the focus in the page. It is taken away so that the next UserFocus
    // enters the page anew and runs the handler, which is why the hint is counted twice below.
    platform::MoveFocus(nullptr, 0);
    host.db.RemoveAllObjects();  // another project, with one plate of its own box
    auto* rear = new C3DObject;
    rear->m_Type = 11;
    rear->m_SubType = 1;
    rear->m_Position = GLPoint(1, 2, -20, 0);
    // Centre and sizes of a box unlike the module's current one, so the values shown below can
    // only come from this plate.
    rear->m_PitchPoints.Add(GLPoint(1, 2, 3, 0));
    rear->m_PitchPoints.Add(GLPoint(70, 60, 40, 0));
    host.db.AddObject(rear);
    const int tools = host.toolsTabs;
    d.UserFocus(1089);
    EXPECT_EQ(Said("Use perspective views and mouse to move and center plates."), 2);
    EXPECT_EQ(host.toolsTabs, tools + 1);
    EXPECT_FALSE(host.simulating);
    EXPECT_EQ(d.m_pPlates[1], rear);
    // The ticks follow the project too: five plates the module had are gone, and it must not make
    // them again on its own.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(d.m_Enables[i], i == 1) << i;
    EXPECT_EQ(d.Control(1089).text, CString("70"));
    EXPECT_EQ(d.Control(1095).text, CString("3"));
    EXPECT_EQ(rear->m_WorkPoint.z, -20.0);
    d.UserClick(1083);
    EXPECT_EQ(PlateCount(), 2);
    // The new front is built around the box just taken over: 3 + (40 + 4) / 2 = 25.
    EXPECT_NEAR(Plate(0)->m_Position.z, 3 + (40 + 4) / 2.0, 1e-12);
}

TEST_F(BoxingTest, PlatesGoneFromTheProjectAreForgottenAndSizesAtZeroChangeNothing)
{
    CBoxing& d = Open();
    TickAll();
    // Deleted in the tree while the module stays open, then R, a drag, a release.
    host.db.DeleteObject(Plate(0));
    d.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
    // Deleting the plate elsewhere does not untick its box, so the next regeneration fills the
    // slot again.
    EXPECT_EQ(PlateCount(), 6) << "the ticked front is made again";
    host.db.RemoveAllObjects();  // another project
    host.dragging = true;
    host.current = GLPoint(5, 0, 0, 0);
    // The slots still hold the old plates when the drag begins. They have to be checked against
    // the project before use, or the drag would work on objects that are gone.
    d.OnViewLButtonDown(GLPoint());
    d.DrawPreview();
    d.OnViewLButtonUp(GLPoint());
    host.dragging = false;
    for (C3DObject* p : d.m_pPlates) EXPECT_EQ(p, nullptr);
    d.UserClick(1023);
    EXPECT_EQ(PlateCount(), 6);

    // A plate of a file with a sub-type of no slot is left alone.
    auto* odd = new C3DObject;
    odd->m_Type = 11;
    odd->m_SubType = 9;
    host.db.AddObject(odd);
    // The sub-type is the index into the six slots, so 9 must be turned away before it is used as
    // one.
    d.SyncPlatesFromProject();
    // PlateCount goes by type alone, so the odd plate counts beside the six.
    EXPECT_EQ(PlateCount(), 7);

    for (const char* size : {"0", "-5"}) {
        SCOPED_TRACE(size);
        const int said = Said(tessarin::kBoxSizeNotAboveZero);
        const int points = Plate(0)->m_Outline.GetSize();
        d.UserSetText(1091, size);
        d.UserClick(1023);
        // A refused size must leave everything as it was: the outlines, the box kept in the plates
        // and the stored setting, which all still say 50.
        EXPECT_EQ(Said(tessarin::kBoxSizeNotAboveZero), said + 1);
        EXPECT_EQ(Plate(0)->m_Outline.GetSize(), points);
        EXPECT_EQ(Plate(0)->m_PitchPoints[1].z, 50.0);
        EXPECT_EQ(g_ProfileSettings.GetDouble("BoxZM", -1), 50.0);
    }
}

}  // namespace
