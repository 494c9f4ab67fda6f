// The bearing module driven by control id: the defaults in both units, the
// corrections that each regeneration repeats while the controls keep what was
// typed, ball and roller races with their elements, what regenerates and what
// does not, wire display, "Add to Project", the settings, and elements of size 0
// or too small for their ring.
#include <cmath>
#include <vector>

#include "main/drives/BearingDlg.h"
#include "main/drives/tests/DriveModuleFixture.h"
#include "main/gears/DecorateFields.h"
#include "main/mechanism/3DObject.h"

namespace {

namespace df = tessarin::decofields;

// The tests open the dialog through the fixture, type into controls by number, start a
// regeneration and then read three places: the dialog's corrected values, the contours and meshes
// of m_pObject, and the stored settings. Messages that the dialog shows land in the one list
// behind Overlay(), which SetUp empties and Said() counts. Within a test those counts only grow,
// so later checks compare with an earlier count. ElementVertices() tells how many balls or rollers
// were made by taking the race meshes off the vertex total. Typing alone changes no mesh, so a
// regeneration has to come before the object is read.
std::vector<CString>& Overlay()
{
    // A function-local static outlives the single test, so without the clear in SetUp the lines of
    // one test would be counted in the next.
    static std::vector<CString> lines;
    return lines;
}

class BearingDlgTest : public drivetest::DriveModuleTest<CBearingDlg> {
protected:
    void SetUp() override
    {
        DriveModuleTest::SetUp();
        Overlay().clear();
        // The handler captures nothing and reaches the list through Overlay(), so it does not
        // depend on the fixture object's lifetime.
        GetMechanismServices().ShowMessage = [](const CString& t, COLORREF) {
            Overlay().push_back(t);
        };
    }
    void TearDown() override
    {
        // Unhooked so that later tests in the same program do not write into this list.
        GetMechanismServices().ShowMessage = nullptr;
        DriveModuleTest::TearDown();
    }
    void Open() { DriveModuleTest::Open(tessarin::BearingDlgTemplate()); }
    static int Said(const char* text)
    {
        int n = 0;
        // The comparison yields 0 or 1. The whole text has to match, down to a trailing blank as
        // in "OD fixed to be larger than ID. ".
        for (const CString& l : Overlay()) n += l == text;
        return n;
    }
    // Vertices beyond the two races' lathe meshes of 100 divisions.
    int ElementVertices() { return ElementVertices(dlg); }
    static int ElementVertices(CBearingDlg& d)
    {
        C3DObject& o = *d.m_pObject;
        // Polylines 0 and 1 are the outer and the inner race. Each contour point becomes 100
        // vertices, so two roller races of 8 points take 100 * 16 = 1600, and what is left belongs
        // to the elements.
        const int races =
            o.m_Contours.GetPolyline(0)->GetSize() + o.m_Contours.GetPolyline(1)->GetSize();
        return o.m_Vertices.GetSize() - 100 * races;
    }
    // A ball is a 50 by 50 grid, 2500 vertices. A roller is two rings of 50 and two single points,
    // 102.
    static constexpr int kBall = 50 * 50, kRoller = 1 + 50 + 50 + 1;
};

TEST_F(BearingDlgTest, DefaultsOfBothUnitsMakeABallBearing)
{
    // The radii follow from the texts. For 5 and 25 the ring is (25 - 5) / 2 = 10 high and 0.8 of
    // that is the ball's diameter, so r = 4; the pitch radius is (5 + 25) / 4 = 7.5. Its
    // circumference of 47.1 holds 5 whole balls of diameter 8. In inches 1.57 / 0.2 gives 7.
    const struct {
        BYTE metric;
        const char *id, *od, *t, *c;
        double r, pR;
        int balls;
    } units[] = {{1, "5", "25", "10", "0.1", 4, 7.5, 5},
                 {0, "0.25", "0.75", "0.5", "0.01", 0.1, 0.25, 7}};
    for (const auto& u : units) {
        SCOPED_TRACE(static_cast<int>(u.metric));
        g_bMetric = u.metric;
        // The unit has to be set before the dialog opens, because the default texts depend on it.
        auto dp = OpenAnother(tessarin::BearingDlgTemplate());
        CBearingDlg& d = *dp;
        EXPECT_EQ(d.Title(), CString("Bearings"));
        for (auto [id, text] : {std::pair{1234, u.id},
                                {1231, u.od},
                                {1232, u.t},
                                {1233, u.c},
                                {1175, "0.8"},
                                {1176, "0.8"}})
            EXPECT_EQ(d.Control(id).text, CString(text)) << id;
        EXPECT_EQ(d.Control(1083).check, 0);
        EXPECT_NEAR(d.m_BallRadius, u.r, 1e-12);
        EXPECT_NEAR(d.m_PitchRadius, u.pR, 1e-12);
        EXPECT_EQ(d.m_Roller, 0);
        EXPECT_EQ(ElementVertices(d), u.balls * kBall);
        C3DObject& o = *d.m_pObject;
        EXPECT_EQ(o.m_Name, CString("Bearing"));
        EXPECT_EQ(o.m_Type, 18);
        const double od = platform::ParseDouble(u.od), t = platform::ParseDouble(u.t);
        EXPECT_EQ(o.m_Thickness, t);
        EXPECT_EQ(o.m_TipRadius, od) << "the diameter, as the summary shows it";
        EXPECT_EQ(o.m_PitchRadius, od);
        EXPECT_EQ(o.m_ShaftDiameter, platform::ParseDouble(u.id));
        EXPECT_FALSE(df::SpokeEnable(o));
        // The box is in radii, while m_TipRadius and m_PitchRadius above hold the diameter.
        EXPECT_EQ(host.boxMax.x, od / 2);
        EXPECT_EQ(host.boxMin.z, -od / 2);
        // The outer race: the groove, then its four corners out to the OD.
        const CArray<GLPoint>& outer = *o.m_Contours.GetPolyline(0);
        // h is the groove's radius, ball plus clearance, and a0 the direction (-r / 1.5, r) in
        // which its first point lies from the ball's centre. In millimetres h = 4.1 and a0 is
        // about 123.7 degrees, so that point is near x = -9.77, z = 3.41.
        const double h = u.r + platform::ParseDouble(u.c), a0 = std::atan2(u.r, -u.r / 1.5);
        EXPECT_NEAR(outer[0].x, h * std::cos(a0) - u.pR, 1e-12);
        EXPECT_NEAR(outer[0].z, h * std::sin(a0), 1e-12);
        EXPECT_EQ(outer[0].y, 0.0);
        const int n = outer.GetSize();
        EXPECT_NEAR(outer[n - 1].z, t / 2, 1e-12);
        EXPECT_EQ(outer[n - 2].x, -od / 2);
        EXPECT_EQ(outer[n - 3].x, -od / 2);
        // Counted from the end, n - 4 is the first corner and n - 5 the last groove point. Equal x
        // means that the race's face runs on from the groove parallel to the axis.
        EXPECT_EQ(outer[n - 4].x, outer[n - 5].x);
        const CArray<GLPoint>& inner = *o.m_Contours.GetPolyline(1);
        EXPECT_NEAR(inner[0].z, -h * std::sin(std::atan2(u.r, u.r / 1.5)), 1e-12);
        EXPECT_EQ(inner[inner.GetSize() - 3].x, -platform::ParseDouble(u.id) / 2);
        // The first ball sits on the pitch circle at -x; its grid starts at its south pole.
        const GLPoint& pole = o.m_Vertices[100 * (n + inner.GetSize())];
        EXPECT_NEAR(pole.x, -u.pR, 1e-9);
        EXPECT_NEAR(pole.y, -u.r, 1e-9);
    }
}

TEST_F(BearingDlgTest, CorrectionsRepeatAtEachRegenerationWhileTheControlsKeepTheTypedValues)
{
    Open();
    dlg.UserSetText(1234, "30");
    for (int pass = 1; pass <= 2; ++pass) {
        // The corrected OD is twice the ID, 2 * 30 = 60. It is written neither to the control nor
        // to the setting, so the second pass finds 25 again and repeats both the correction and
        // the message.
        dlg.UserClick(1229);
        EXPECT_EQ(Said("OD fixed to be larger than ID. "), pass);
        EXPECT_EQ(dlg.m_OD, 60.0);
        EXPECT_EQ(dlg.m_pObject->m_TipRadius, 60.0);
        EXPECT_EQ(Text(1231), CString("25"));
        EXPECT_EQ(Stored("LastBearingODM"), CString("25.0000"));
    }
    dlg.UserSetText(1234, "-5");
    dlg.UserSetText(1232, "0");
    dlg.UserClick(1229);
    // A negative ID loses its sign. Since 5 is below the typed OD of 25, no OD correction is due,
    // which is why that count stays at the 2 of the passes above.
    EXPECT_EQ(dlg.m_ID, 5.0);
    EXPECT_EQ(dlg.m_T, 5.0);
    EXPECT_EQ(Said("Thickness  fixed to be larger than 0. "), 1);
    EXPECT_EQ(Said("OD fixed to be larger than ID. "), 2);
    EXPECT_EQ(Text(1234), CString("-5"));

    // Balls of radius 4 do not fit a ring 6 thick (4 >= 0.81 * 3): rollers.
    dlg.UserSetText(1232, "6");
    // The pass with thickness 5 has already forced rollers, a thinner ring leaving even less room,
    // so the count starts from what has been said so far.
    const int rollers = Said("Set To RollerBearing as balls would be too large for width");
    for (int pass = 1; pass <= 2; ++pass) {
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
        EXPECT_EQ(Said("Set To RollerBearing as balls would be too large for width"),
                  rollers + pass);
        EXPECT_EQ(dlg.m_Roller, 1);
        EXPECT_EQ(dlg.Control(1083).check, 0) << "the box stays clear";
        // The forced change reaches m_Roller and the meshes: a roller race has 8 contour points,
        // and 5 rollers take the place of 5 balls.
        EXPECT_EQ(dlg.m_pObject->m_Contours.GetPolyline(0)->GetSize(), 8);
        EXPECT_EQ(ElementVertices(), 5 * kRoller);
    }
    // The setting follows the box and not m_Roller, so a forced choice does not become a saved
    // one.
    EXPECT_EQ(StoredInt("LastBearingRoller"), 0);
}

TEST_F(BearingDlgTest, RollerRacesAndRollers)
{
    Open();
    dlg.UserClick(1083);
    ASSERT_EQ(dlg.m_Roller, 1);
    C3DObject& o = *dlg.m_pObject;
    const double pR = 7.5, r = 4, c = 0.1, zL = 0.8 * 10 / 2 + c;
    // x1 and x3 are the faces of the two races, r / 1.5 either side of the pitch circle. x2 and x4
    // are the tracks, a roller radius plus the clearance away from it.
    const double x1 = -(pR + r / 1.5), x2 = -(pR + r + c), x3 = -(pR - r / 1.5), x4 = -(pR - r - c);
    const double outer[8][2] = {{x1, zL}, {x2, zL},    {x2, -zL},  {x1, -zL},
                                {x1, -5}, {-12.5, -5}, {-12.5, 5}, {x1, 5}};
    // Each inner point is the outer point of the same index turned half round about (-7.5, 0):
    // (-11.6, 4.1) becomes (-3.4, -4.1). Both loops therefore run the same way round.
    const double inner[8][2] = {{x3, -zL}, {x4, -zL}, {x4, zL},   {x3, zL},
                                {x3, 5},   {-2.5, 5}, {-2.5, -5}, {x3, -5}};
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR((*o.m_Contours.GetPolyline(0))[k].x, outer[k][0], 1e-12) << k;
        EXPECT_NEAR((*o.m_Contours.GetPolyline(0))[k].z, outer[k][1], 1e-12) << k;
        EXPECT_NEAR((*o.m_Contours.GetPolyline(1))[k].x, inner[k][0], 1e-12) << k;
        EXPECT_NEAR((*o.m_Contours.GetPolyline(1))[k].z, inner[k][1], 1e-12) << k;
    }
    // Polyline 2 exists but holds no points, so ElementVertices() can leave it out.
    EXPECT_EQ(o.m_Contours.GetPolyline(2)->GetSize(), 0);
    ASSERT_EQ(ElementVertices(), 5 * kRoller);
    // Each roller is 0.8 T - c long about its centre on the pitch circle.
    double zmin = 1e9, zmax = -1e9;
    // 1600 is 100 vertices for each of the 2 * 8 race points, so the loop sees the rollers alone.
    for (int i = 1600; i < o.m_Vertices.GetSize(); ++i) {
        zmin = std::fmin(zmin, o.m_Vertices[i].z);
        zmax = std::fmax(zmax, o.m_Vertices[i].z);
    }
    // (8 - 0.1) / 2 = 3.95, while the track reaches 4.1, which leaves 0.15 free at either end.
    EXPECT_NEAR(zmax, 3.95, 1e-12);
    EXPECT_NEAR(zmin, -3.95, 1e-12);
}

TEST_F(BearingDlgTest, TypingWaitsWhileButtonsSpinsAndCommandRegenerate)
{
    Open();
    dlg.UserSetText(1234, "7");
    EXPECT_EQ(dlg.m_pObject->m_ShaftDiameter, 5.0) << "not before a regeneration";
    // The spin takes 0.1 off the radial share and regenerates, which also picks up the ID typed
    // before it.
    dlg.UserSpin(1235, false);
    EXPECT_EQ(Text(1175), CString("0.7"));
    EXPECT_EQ(dlg.m_pObject->m_ShaftDiameter, 7.0);
    // The ring is now (25 - 7) / 2 = 9 high, so the ball's radius is 3.15.
    EXPECT_NEAR(dlg.m_BallRadius, 0.5 * 9 * 0.7, 1e-12);
    dlg.UserSpin(1236, true);
    EXPECT_EQ(Text(1176), CString("0.9"));
    EXPECT_EQ(Stored("LastBearingLenPer"), CString("0.9000"));
    dlg.UserSetText(1231, "40");
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
    EXPECT_EQ(dlg.m_pObject->m_TipRadius, 40.0);

    // The steps above may have redrawn as well, so only the difference is checked.
    const int redraws = host.redraws;
    dlg.UserClick(1091);
    EXPECT_TRUE(dlg.m_bWire);
    EXPECT_EQ(dlg.m_pObject->m_Rebuild, 1);
    EXPECT_EQ(host.redraws, redraws + 1);
    dlg.UserClick(1091);
    EXPECT_FALSE(dlg.m_bWire);
}

TEST_F(BearingDlgTest, AddToProjectKeepsTheMeshesButReadsSizesAgain)
{
    Open();
    dlg.UserSetText(1234, "30");
    dlg.UserClick(1229);  // OD corrected to 60 for the meshes
    C3DObject* made = dlg.m_pObject;
    // Both values describe the mesh built with ID 30 and OD 60. The sizes typed next must not
    // change it.
    const int vertices = made->m_Vertices.GetSize();
    const double firstX = made->m_Vertices[0].x;
    dlg.UserSetText(1232, "12");
    dlg.UserSetText(1234, "4");
    dlg.UserClick(1230);
    EXPECT_EQ(host.undoSnapshots, 1);
    std::unique_ptr<C3DObject> placed = TakePending();
    // The object handed over is the very one the dialog had built, not a copy, and placed now owns
    // it.
    ASSERT_EQ(placed.get(), made);
    EXPECT_EQ(placed->m_Vertices.GetSize(), vertices);
    EXPECT_EQ(placed->m_Vertices[0].x, firstX);
    EXPECT_EQ(placed->m_Thickness, 12.0);
    // The OD control still holds 25; the 60 was only a correction made during the regeneration.
    EXPECT_EQ(placed->m_TipRadius, 25.0) << "as typed";
    EXPECT_EQ(placed->m_ShaftDiameter, 4.0);
    EXPECT_EQ(placed->m_Type, 18);
    EXPECT_EQ(host.db.m_Objects.GetSize(), 0) << "no other object";
    // The old object has left the dialog, so a new one must be in its place before the lines below
    // read it.
    ASSERT_NE(dlg.m_pObject, made);
    EXPECT_EQ(dlg.m_pObject->m_Name, CString("Bearing"));
    EXPECT_EQ(dlg.m_pObject->m_Thickness, 12.0) << "regenerated";
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});
}

TEST_F(BearingDlgTest, ElementsOfSizeZeroAreNotMadeAndTheRacesStillAre)
{
    Open();
    // Three ways to a size that is not positive: a share of 0, a ring of height 0 because ID and
    // OD are both 0, and a negative share, where 0.5 * 10 * -0.5 gives a radius of -2.5.
    const struct {
        const char *id, *od, *radial;
    } cases[] = {{"5", "25", "0"}, {"0", "0", "0.8"}, {"5", "25", "-0.5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radial);
        const int said = Said(tessarin::kNoRollingElements);
        dlg.UserSetText(1234, c.id);
        dlg.UserSetText(1231, c.od);
        dlg.UserSetText(1175, c.radial);
        dlg.UserClick(1229);
        EXPECT_EQ(Said(tessarin::kNoRollingElements), said + 1);
        EXPECT_EQ(ElementVertices(), 0);
        // A ball race ends in four corners, so 5 points or more mean that part of the track is
        // there too.
        EXPECT_GE(dlg.m_pObject->m_Contours.GetPolyline(1)->GetSize(), 5);
    }
}

TEST_F(BearingDlgTest, ElementsTooSmallForTheirRingAreRefusedAndTheBearingStays)
{
    Open();
    dlg.UserClick(1083);  // rollers: the same count, a lighter mesh
    // The count is the pitch circumference over the element's diameter, rounded down. For 310 and
    // 320 the radius is 0.5 * 5 * 0.2 = 0.5 and the pitch radius 157.5, which gives 989; for 315
    // and 325 the pitch radius is 160, which gives 1005. The limit lies between the two. The first
    // case would need about 47,000 rollers.
    const struct {
        const char *what, *id, *od, *radial;
        int made;  // 0: refused
    } cases[] = {{"a tiny radial share", "5", "25", "0.0001", 0},
                 {"a hair-thin ring", "999.99", "1000", "0.8", 0},
                 {"a thin ring of 989 rollers", "310", "320", "0.2", 989},
                 {"the same ring of 1005", "315", "325", "0.2", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from the default bearing, so what a refusal has to leave behind
        // is known: radius 4, pitch radius 7.5 and five rollers.
        dlg.UserSetText(1234, "5");
        dlg.UserSetText(1231, "25");
        dlg.UserSetText(1175, "0.8");
        dlg.UserClick(1229);
        const int vertices = dlg.m_pObject->m_Vertices.GetSize();
        const int said = Said(tessarin::kTooManyRollingElements);
        dlg.UserSetText(1234, c.id);
        dlg.UserSetText(1231, c.od);
        dlg.UserSetText(1175, c.radial);
        dlg.UserClick(1229);
        EXPECT_EQ(Said(tessarin::kTooManyRollingElements), said + (c.made ? 0 : 1));
        if (c.made) {
            EXPECT_EQ(ElementVertices(), c.made * kRoller);
            continue;
        }
        // A refusal keeps the mesh, the radii and the settings of the last good bearing. A
        // corrected size differs here: its typed value is stored.
        EXPECT_EQ(dlg.m_pObject->m_Vertices.GetSize(), vertices);
        EXPECT_EQ(dlg.m_BallRadius, 4.0);
        EXPECT_EQ(dlg.m_PitchRadius, 7.5);
        EXPECT_EQ(Stored("LastBearingODM"), CString("25.0000"));
        EXPECT_EQ(Stored("LastBearingBallPer"), CString("0.8000"));
    }
}

TEST_F(BearingDlgTest, SettingsKeysOfBothUnits)
{
    const struct {
        BYTE metric;
        const char *id, *od, *t, *c;
    } units[] = {{1, "LastBearingIDM", "LastBearingODM", "LastBearingThickM", "LastBearingClearM"},
                 {0, "LastBearingID", "LastBearingOD", "LastBearingThick", "LastBearingClear"}};
    for (const auto& u : units) {
        SCOPED_TRACE(static_cast<int>(u.metric));
        g_bMetric = u.metric;
        auto d = OpenAnother(tessarin::BearingDlgTemplate());
        d->UserSetText(1234, "1.5");
        d->UserSetText(1231, "9");
        d->UserSetText(1232, "3.25");
        d->UserSetText(1233, "0.02");
        d->UserSetText(1175, "0.3");
        // One key for both units: the second opening finds the box ticked.
        EXPECT_EQ(d->Control(1083).check, u.metric ? 0 : 1);
        // A click toggles the box. In the second round it is ticked already, and another click
        // would clear it.
        if (u.metric) d->UserClick(1083);
        d->UserClick(1229);
        EXPECT_EQ(Stored(u.id), CString("1.5000"));
        EXPECT_EQ(Stored(u.od), CString("9.0000"));
        EXPECT_EQ(Stored(u.t), CString("3.2500"));
        EXPECT_EQ(Stored(u.c), CString("0.0200"));
        EXPECT_EQ(Stored("LastBearingBallPer"), CString("0.3000"));
        EXPECT_EQ(StoredInt("LastBearingRoller"), 1);
        // A fresh dialog reads back what the regeneration saved. The length share was not touched
        // and comes back as 0.8.
        auto again = OpenAnother(tessarin::BearingDlgTemplate());
        EXPECT_EQ(again->m_T, 3.25);
        EXPECT_EQ(again->m_Roller, 1);
        EXPECT_EQ(again->m_RadialSpin.GetPos(), 0.3);
        EXPECT_EQ(again->m_LengthSpin.GetPos(), 0.8);
    }
    g_bMetric = 1;
    EXPECT_EQ(Stored("LastBearingIDM"), CString("1.5000")) << "the inch keys are apart";
}

}  // namespace
