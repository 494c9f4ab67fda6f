// The non-circular module's commands: teeth cut into the wheel and the pinion,
// either gear handed to the project, and the straight rack's outline.
#include <algorithm>
#include <cmath>

#include "main/gears/tests/NonCircFixture.h"

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;
using noncirctest::NonCircTest;

namespace {

// This value is about 2e-10 larger than pi, so results that depend on it are compared with
// tolerances far wider than that.
constexpr double kPi = 3.1415926538;

double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

// The radius of the outline point nearest in polar angle to 0.
double RadiusAtZero(const CArray<GLPoint>& out)
{
    // The strict comparison below keeps the first of two equally near points. An empty outline
    // would return 0, so the caller asserts the point count first.
    double best = 1e9, r = 0;
    for (int i = 0; i < out.GetSize(); ++i) {
        const double a = std::fabs(std::atan2(out[i].y, out[i].x));
        if (a < best) {
            best = a;
            r = Radius(out[i]);
        }
    }
    return r;
}

}  // namespace

TEST_F(NonCircTest, ToothCommandsRefuseRootsAndRacks)
{
    Open();
    struct Case {
        int form;
        int command;
        const char* said;
    } cases[] = {
        {1081, 1216, "No toothing on roots blowers"},
        {1081, 1217, "No toothing on roots blowers"},
        {1019, 1216, "No toothing on racks"},
        {1019, 1217, "No toothing on racks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        Form(c.form);
        // Counted after Form, because changing the form can itself rebuild the outline. The count
        // then shows whether the refused command touched it.
        const int points = dlg.m_pWheel->m_Outline.GetSize();
        // Emptied after Form, so the entry read with back() below was added by this click.
        noncirctest::Messages().clear();
        dlg.UserClick(c.command);
        EXPECT_EQ(Said(c.said), 1);
        EXPECT_EQ(dlg.m_pWheel->m_Outline.GetSize(), points);
        EXPECT_EQ(noncirctest::Messages().back().second, 0u);
    }
}

TEST_F(NonCircTest, ToothWheelShowsEachSpaceAndRedecoratesAnInternalWheel)
{
    Open();
    dlg.CheckDlgButton(1072, 1);
    dlg.SetDlgItemText(1032, "2");
    dlg.SetDlgItemText(1071, "0.3");
    dlg.UserClick(1221);
    // Cleared after the 1221 click, so that index 0 below is the first entry written by the tooth
    // command.
    host.progress.clear();
    dlg.UserClick(1216);
    C3DObject* wheel = dlg.m_pWheel;
    // With box 1072 ticked the wheel is internal and the factor is kept as the complement of the
    // field: 1 - 0.3 = 0.7.
    EXPECT_DOUBLE_EQ(gf::ToothWidthFactor(wheel), 0.7);
    // The toothed curve became the ring's hole, the outline its rim.
    EXPECT_GT(wheel->m_Contours.GetPolyline(0)->GetSize(), 200);
    EXPECT_GT(Radius(wheel->m_Outline[0]), gf::TipRadius(wheel));
    // Tooth space i of n on the ribbon, the view repainted after each.
    EXPECT_EQ(host.repaints, 40);
    // The 40 spaces are 20 teeth times wheel order 2. The assertion guards the indexing below, and
    // the closing (0, -1) entry comes on top of the 40.
    ASSERT_GE(host.progress.size(), 40u);
    EXPECT_EQ(host.progress[0], std::make_pair(1, 40));
    EXPECT_EQ(host.progress[39], std::make_pair(40, 40));
    EXPECT_EQ(host.progress.back(), std::make_pair(0, -1));
}

// The wheel has a space at angle 0, and the pinion, centred on the positive x axis, meets it at
// its own angle pi with a tooth. Half a turn is 10 pitches with 20 teeth, so a tooth also stands
// at 0. With 21 teeth it is 10.5 pitches, which puts a space there.
TEST_F(NonCircTest, ToothPinionStartsByTheWheelsCount)
{
    Open();
    struct Case {
        const char* teeth;
        bool toothAtZero;
    } cases[] = {{"20", true}, {"21", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teeth);
        dlg.SetDlgItemText(1030, c.teeth);
        dlg.UserClick(1221);
        dlg.UserClick(1217);
        C3DObject* pinion = dlg.m_pPinion;
        // The scale m_C equals the pitch radius only while the eccentricity is 0. The lobed pair
        // further down needs PitchRadius at the contact angle instead.
        const double r = dlg.m_Engine.m_C;
        ASSERT_GT(pinion->m_Outline.GetSize(), 200);
        if (c.toothAtZero)
            EXPECT_GT(RadiusAtZero(pinion->m_Outline), r + 2.5);
        else
            EXPECT_LT(RadiusAtZero(pinion->m_Outline), r - 2.5);
        // The pinion takes the dialog's shift with the opposite sign.
        EXPECT_DOUBLE_EQ(gf::Shift(pinion), -dlg.m_Shift);
    }

    // Asymmetric lobes: the phase comes from the pair's conjugate angle, and
    // the pinion still gets its teeth.
    dlg.SetDlgItemText(1030, "20");
    dlg.SetDlgItemText(1219, "0.3");
    dlg.SetDlgItemText(1215, "0.5");
    dlg.UserClick(1221);
    // The field holds the excess over a symmetric lobe, so 0.5 is stored as 1 + 0.5 = 1.5, and the
    // pinion carries it too.
    EXPECT_DOUBLE_EQ(nc::LobeAsymmetry(dlg.m_pPinion), 1.5);
    dlg.UserClick(1217);
    EXPECT_GT(dlg.m_pPinion->m_Outline.GetSize(), 200);
    // The wheel's space at angle 0 meets the middle of a pinion tooth.
    C3DObject* pinion = dlg.m_pPinion;
    // The pinion faces the wheel half a turn from its conjugate angle. Adding 3 pi rather than pi
    // keeps the argument of fmod positive for small negative angles, so a conjugate angle of 0
    // gives pi and the result lies in [0, 2 pi).
    const double h =
        std::fmod(host.db.NonCircularConjugateAngle(dlg.m_pWheel, pinion, 0.0) + 3 * kPi, 2 * kPi);
    double nearest = 1e9, atContact = 0;
    for (int i = 0; i < pinion->m_Outline.GetSize(); ++i) {
        const GLPoint& p = pinion->m_Outline[i];
        // The remainder wraps the difference into [-pi, pi]. A point at -3.1 and a contact angle
        // of 3.1 are then about 0.08 apart, not 6.2.
        const double d = std::fabs(std::remainder(std::atan2(p.y, p.x) - h, 2 * kPi));
        if (d < nearest) {
            nearest = d;
            atContact = Radius(p);
        }
    }
    const double pitchR = dlg.m_Engine.PitchRadius(h, nc::Order(pinion), nc::CurveScale(pinion));
    EXPECT_GT(atContact, pitchR + 0.8 * gf::Module(pinion)) << "a tooth tip at " << h;
}

TEST_F(NonCircTest, CreateWheelAndPinionHandOverAndKeepTheTeeth)
{
    Open();
    dlg.SetDlgItemText(1032, "2");
    // A face width of 0 is replaced by 1 on handing over, both in the gear and in the field's
    // text, as checked below.
    dlg.SetDlgItemText(1109, "0");
    dlg.UserClick(1221);
    dlg.UserClick(1216);
    // Kept before the click, because 1222 passes this very object to the project and puts another
    // one in m_pWheel.
    C3DObject* handed = dlg.m_pWheel;
    const int toothed = handed->m_Outline.GetSize();
    dlg.UserClick(1222);
    EXPECT_EQ(host.undoSnapshots, 1);
    ASSERT_EQ(host.db.m_pPending, handed);
    EXPECT_EQ(handed->m_Name, CString("Elliptical"));
    EXPECT_DOUBLE_EQ(handed->m_Position.x, 0.0);
    EXPECT_DOUBLE_EQ(gf::FaceWidth(handed), 1.0);
    EXPECT_EQ(dlg.Control(1109).text, CString("1.0000"));
    // The handed gear counts the teeth of the whole wheel, 20 per order times order 2. The pinion
    // of order 1 therefore stays at 20 further down.
    EXPECT_DOUBLE_EQ(gf::Teeth(handed), 40);
    EXPECT_GT(handed->m_Indices.GetSize(), 0);
    // The fresh wheel goes on with the toothed outline until the next refresh.
    ASSERT_NE(dlg.m_pWheel, handed);
    EXPECT_EQ(dlg.m_pWheel->m_Outline.GetSize(), toothed);
    EXPECT_EQ(nc::WheelOrder(dlg.m_pWheel), 2);
    EXPECT_TRUE(dlg.m_bCurveRefresh);
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});
    // The refresh computes the plain pitch curve again, which has fewer points than the toothed
    // outline.
    dlg.UserClick(1221);
    EXPECT_LT(dlg.m_pWheel->m_Outline.GetSize(), toothed);

    C3DObject* pinion = dlg.m_pPinion;
    // Copied by value, because m_pPinion is another object after 1015 and must stand where the
    // handed one stood.
    const GLPoint at = pinion->m_Position;
    dlg.UserClick(1015);
    EXPECT_EQ(host.db.m_pPending, pinion);
    EXPECT_EQ(pinion->m_Name, CString("Elliptical"));
    EXPECT_DOUBLE_EQ(gf::Teeth(pinion), 20);
    EXPECT_DOUBLE_EQ(dlg.m_pPinion->m_Position.x, at.x);
    EXPECT_EQ(host.undoSnapshots, 2);

    struct Case {
        int form;
        const char* name;
    } names[] = {{1082, "ElliptLog"}, {1081, "Roots"}};
    for (const Case& c : names) {
        Form(c.form);
        // Fetched before the click for the same reason as above: afterwards m_pWheel no longer
        // names the gear that was handed over.
        C3DObject* w = dlg.m_pWheel;
        dlg.UserClick(1222);
        EXPECT_EQ(w->m_Name, CString(c.name));
    }
    Form(1214);
    dlg.CheckDlgButton(1072, 1);
    dlg.UserClick(1221);
    C3DObject* ring = dlg.m_pWheel;
    dlg.UserClick(1222);
    EXPECT_EQ(ring->m_Name, CString("Ellip-Ring"));
}

TEST_F(NonCircTest, RackIsOnlyAWheel)
{
    Open();
    Form(1019);
    // Taken as a baseline after Form, so the check concerns the refused click alone. A refusal
    // must leave the undo count, the pinion object and the pending slot as they were.
    const int snapshots = host.undoSnapshots;
    C3DObject* pinion = dlg.m_pPinion;
    dlg.UserClick(1015);
    EXPECT_EQ(Said("Only Wheel used in Rack mode."), 1);
    EXPECT_EQ(host.undoSnapshots, snapshots);
    EXPECT_EQ(dlg.m_pPinion, pinion);
    EXPECT_EQ(host.db.m_pPending, nullptr);

    C3DObject* rack = dlg.m_pWheel;
    dlg.UserClick(1222);
    EXPECT_EQ(rack->m_Name, CString("Rack"));
    EXPECT_EQ(host.resets, 1);
    EXPECT_DOUBLE_EQ(gf::Teeth(rack), 20);  // a rack's teeth are its teeth
}

TEST_F(NonCircTest, RackOutlineWithAndWithoutTabs)
{
    tessarin::GetDecorateServices().currentSettings = [] { return tessarin::DecorationSettings{}; };
    Open();
    dlg.SetDlgItemText(1030, "10");
    dlg.SetDlgItemText(1080, "2");
    Form(1019);
    const double m = 2;
    const double t = std::tan(20 * kPi / 180);
    // Half the width of a space at its bottom: a quarter pitch less what the 20 degree flanks take
    // over the dedendum. It serves as the radius of the rounded bottom, here about 0.729.
    const double rho = std::fabs(kPi / 4 - 1.157 * t) * m;
    // The depth from the space bottoms to the back edge grows with the tooth count. For 10 teeth
    // it is (2 + 2.314 + 0.729) * 1.2 + 0.729, or about 6.78.
    const double back = (m + 1.157 * m + rho) * (10.0 / 50 + 1) + rho;
    // A reference to the live outline, so the reads after 1083 and 1091 see the tabs. That holds
    // only while m_pWheel stays the same object.
    const CArray<GLPoint>& out = dlg.m_pWheel->m_Outline;
    double x0 = 1e9, x1 = -1e9, y1 = -1e9, spaceBottom = 1e9, lowest = 1e9;
    for (int i = 0; i < out.GetSize(); ++i) {
        x0 = std::min(x0, out[i].x);
        x1 = std::max(x1, out[i].x);
        y1 = std::max(y1, out[i].y);
        lowest = std::min(lowest, out[i].y);
        // The bottoms lie near -3.04 and the back edge near -9.82. The limit of about -3.54
        // separates them, so the minimum here ignores the back.
        if (out[i].y > -1.157 * m - rho - 0.5) spaceBottom = std::min(spaceBottom, out[i].y);
    }
    EXPECT_NEAR(x1 - x0, 10 * 2 * kPi, 0.05);
    EXPECT_NEAR(x0 + x1, 0.0, 0.05);
    EXPECT_NEAR(y1, m, 1e-9);
    EXPECT_NEAR(spaceBottom, -1.157 * m - rho, 1e-4);
    EXPECT_NEAR(lowest, -1.157 * m - rho - back, 1e-4);
    EXPECT_DOUBLE_EQ(gf::Addendum(dlg.m_pWheel), 1);
    EXPECT_DOUBLE_EQ(gf::Dedendum(dlg.m_pWheel), 1.157);

    // Both tabs: a socket into the right end and a knob of the same radius out
    // of the left, each centred half the back depth below the space bottoms.
    dlg.UserClick(1083);
    dlg.UserClick(1091);
    const double q = back / 4;
    const double g = q * std::hypot(0.8, 1.0);
    const double y = -1.157 * m - rho - 2 * q;
    // Both centres are moved left by the same 1.8 q, which leaves them one rack length apart, so
    // the knob of one rack fits the socket of the next. x0 and x1 must come from the plain
    // outline, because the knob moves the leftmost point.
    const double left = x0 - 1.8 * q, right = x1 - 1.8 * q;
    int socket = 0, knob = 0;
    double outmost = 1e9;
    for (int i = 0; i < out.GetSize(); ++i) {
        const GLPoint& p = out[i];
        outmost = std::min(outmost, p.x);
        socket += std::fabs(std::hypot(p.x - right, p.y - y) - g) < 1e-6;
        knob += std::fabs(std::hypot(p.x - left, p.y - y) - g) < 1e-6;
    }
    EXPECT_GT(socket, 400);
    EXPECT_GT(knob, 400);
    // The tolerance is wider than the 1e-6 above because a sampled arc can miss its leftmost point
    // slightly.
    EXPECT_NEAR(outmost, left - g, 1e-3);
}

TEST_F(NonCircTest, InchModeTeethAreCutInMillimetresAndKeptInInches)
{
    // Set before Open, so that the window is already built in inch mode.
    g_bMetric = 0;
    Open();
    const GLPoint at = dlg.m_pPinion->m_Position;
    dlg.UserClick(1216);
    dlg.UserClick(1217);
    // The engine's m_C stays in millimetres while the outline is in inches. A 20-tooth gear of
    // module 3 has m_C near 30, which gives about 1.181.
    const double r = dlg.m_Engine.m_C / 25.4;
    for (C3DObject* g : {dlg.m_pWheel, dlg.m_pPinion}) {
        const CArray<GLPoint>& out = g->m_Outline;
        ASSERT_GT(out.GetSize(), 200);
        double lo = 1e9, hi = 0;
        for (int i = 0; i < out.GetSize(); ++i) {
            lo = std::min(lo, Radius(out[i]));
            hi = std::max(hi, Radius(out[i]));
        }
        // The tip is 0.99 of the addendum 1.05 * 3 = 3.15 above the pitch circle and the root 1.25
        // * 3 = 3.75 below it, both converted to inches. The module itself stays metric.
        EXPECT_NEAR(hi, r + 0.99 * 3.15 / 25.4, 2e-3);
        EXPECT_NEAR(lo, r - 3.75 / 25.4, 1e-2);
        EXPECT_NEAR(gf::Module(g), 3.0, 1e-12);
    }
    // Cutting converts units on the way in and out, and the position must return to its former
    // inch value.
    EXPECT_NEAR(dlg.m_pPinion->m_Position.x, at.x, 1e-12);
    EXPECT_NEAR(gf::PitchRadius(dlg.m_pWheel), r, 1e-9);
}
