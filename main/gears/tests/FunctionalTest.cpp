// The functional module through its dialog, as the user drives it: settings,
// the regeneration and its change test, the corrections of typed values, the
// tooth buttons, the hand-over and the posted commands.
#include <cmath>

#include "main/gears/tests/FunctionalFixture.h"

namespace {

using namespace functest;
namespace gf = tessarin::gearfields;
namespace fn = tessarin::functional;

constexpr double kTwoPi = 6.2831853076;

// The outline is a polyline through the curve: its chords sit a little inside.
double MaxRadiusError(C3DObject* g, double r)
{
    // Starts at zero, so an outline without points also reports no error; the callers that need
    // points check the count separately.
    double e = 0.0;
    for (int i = 0; i < g->m_Outline.GetSize(); ++i)
        e = std::fmax(e, std::fabs(std::hypot(g->m_Outline[i].x, g->m_Outline[i].y) - r));
    return e;
}

double MaxCurveError(C3DObject* g, double r)
{
    double e = 0.0;
    // Steps of 0.1 rad from 0 to 6.2 cover one turn, ending just short of 6.283, so a bump
    // anywhere wider than a step shows up.
    for (int i = 0; i < 63; ++i)
        e = std::fmax(e, std::fabs(g->m_PitchCurve.RadiusAt(0.1 * i, true) - r));
    return e;
}

// With formula t the ratio is constantly 1, so both pitch curves must come out as equal circles.
// That gives exact numbers to hold the whole chain against, from the settings through the knots
// and the solver to the outlines.
TEST_F(FunctionalTest, EmptySettingsGiveTheDefaultsAndFormulaTGivesCircles)
{
    Open();
    EXPECT_EQ(dlg.m_Module, 3.0);
    EXPECT_EQ(dlg.m_Teeth, 18.0);
    EXPECT_EQ(dlg.m_PressureAngle, 20.0);
    EXPECT_EQ(dlg.m_Width, 0.52);
    EXPECT_EQ(dlg.m_Thickness, 5.0);
    EXPECT_EQ(dlg.Control(1367).text, CString("t"));
    ASSERT_EQ(dlg.Control(1370).items.size(), 5u);
    EXPECT_EQ(dlg.Control(1370).sel, 0);
    EXPECT_EQ(dlg.Control(1370).items[0], CString("4"));
    EXPECT_EQ(dlg.Control(1080).text, CString("3.0000"));
    // The diametral pitch shown beside the module is 25.4 / 3 = 8.4667.
    EXPECT_EQ(dlg.Control(1076).text, CString("8.4667"));
    ASSERT_EQ(dlg.m_Knots.GetSize(), 4);
    ASSERT_EQ(dlg.Control(1371).items.size(), 4u);
    EXPECT_EQ(dlg.Control(1371).items[1], CString("90,1.0000"));
    // Pitch radius is module times teeth over two, 3 x 18 / 2 = 27. Two such circles touch at a
    // centre distance of 54.
    const double R = 27.0;
    EXPECT_NEAR(dlg.m_C, 2.0 * R, 1e-9);
    EXPECT_EQ(Said("Warning, ratios not as demanded."), 0);
    EXPECT_LT(MaxCurveError(Wheel(), R), 1e-9);
    EXPECT_LT(MaxCurveError(Pinion(), R), 1e-3);
    EXPECT_LT(MaxRadiusError(Wheel(), R), 5e-3);
    // The untoothed outline has about 50 points per tooth, 900 for 18 teeth, with a few points of
    // play where it closes.
    EXPECT_NEAR(Wheel()->m_Outline.GetSize(), 18 * 50, 3);
    EXPECT_LT(MaxRadiusError(Pinion(), R), 5e-3);
    EXPECT_EQ(Pinion()->m_Position.x, dlg.m_C);
    EXPECT_EQ(Wheel()->m_Name, CString("FuncWheel"));
    EXPECT_EQ(Pinion()->m_Name, CString("FucnPin"));
    EXPECT_EQ(fn::PinionFlag(Pinion()), 1);
    EXPECT_EQ(fn::PinionFlag(Wheel()), 0);
}

TEST_F(FunctionalTest, HigherPinionOrderGivesAPinionOfOrderTimesR)
{
    Open();
    // Typing alone changes nothing in the gears; the click on 1221 makes the dialog read the field
    // and regenerate.
    Type(1033, "2");
    dlg.UserClick(1221);
    const double R = 27.0;
    // A pinion of order 2 has twice the wheel's circumference: 36 teeth and a radius of 54. The
    // centre distance is then 27 + 54 = 81, three times R.
    EXPECT_NEAR(dlg.m_C, 3.0 * R, 1e-9);
    EXPECT_EQ(gf::Teeth(Pinion()), 36.0);
    EXPECT_LT(MaxCurveError(Wheel(), R), 1e-9);
    EXPECT_LT(MaxCurveError(Pinion(), 2.0 * R), 2e-3);
    EXPECT_LT(MaxRadiusError(Pinion(), 2.0 * R), 1e-2);
    EXPECT_EQ(Said("Warning, ratios not as demanded."), 0);
}

// The button 1221 regenerates without asking whether something changed, while a direct call of
// Regenerate compares first. The counter m_Regenerations tells the two apart.
TEST_F(FunctionalTest, RegenerationRunsOnChangeOrWhenForced)
{
    Open();
    const int before = dlg.m_Regenerations;
    dlg.UserClick(1221);
    dlg.UserClick(1221);
    EXPECT_EQ(dlg.m_Regenerations, before + 2);
    // A pressure angle alone passes the change test unseen...
    Type(1077, "25");
    dlg.Regenerate();
    EXPECT_EQ(dlg.m_Regenerations, before + 2);
    // The gear still carries the old angle although the field already shows 25, which proves that
    // the call returned before touching the gears.
    EXPECT_NEAR(gf::PressureAngle(Wheel()), 20.0, 1e-9);
    // ... until Regen.
    dlg.UserClick(1221);
    EXPECT_NEAR(gf::PressureAngle(Wheel()), 25.0, 1e-9);
    // The module does pass it.
    Type(1080, "2.5");
    dlg.Regenerate();
    // Four in all: two plain clicks, the click after the new angle, and the call that noticed the
    // module. The radius follows as 2.5 x 18 / 2 = 22.5.
    EXPECT_EQ(dlg.m_Regenerations, before + 4);
    EXPECT_NEAR(gf::PitchRadius(Wheel()), 22.5, 1e-9);
}

TEST_F(FunctionalTest, TypedValuesOutOfRangeAreCorrectedAndShown)
{
    Open();
    struct Case {
        int id;
        const char* text;
        double shown;
    };
    // Too few teeth go up to 4, an order below 1 becomes 1, and a module of zero or less goes back
    // to 3. The corrected number must also appear in the edit field, otherwise the dialog would
    // show something other than what it cut.
    for (const Case& c : {Case{1030, "0", 4.0}, Case{1030, "2", 4.0}, Case{1033, "0", 1.0},
                          Case{1033, "-3", 1.0}, Case{1080, "0", 3.0}, Case{1080, "-1", 3.0}}) {
        SCOPED_TRACE(c.text);
        Overlay().clear();
        Type(c.id, c.text);
        dlg.UserClick(1221);
        EXPECT_EQ(EditValue(c.id), c.shown);
        EXPECT_GT(dlg.m_C, 0.0);
        // A zero order or module let through would reach the divisions behind the curve, so the
        // pinion is probed for a finite radius as well as for points.
        EXPECT_TRUE(std::isfinite(Pinion()->m_PitchCurve.RadiusAt(1.0, true)));
        EXPECT_GT(Pinion()->m_Outline.GetSize(), 0);
        dlg.UserClick(1224);  // back to the defaults
    }
    // Min above max: the maximum becomes twice the minimum.
    Type(1379, "2");
    Type(1090, "1");
    dlg.UserClick(1221);
    // The minimum of 2 is kept and the maximum typed as 1 is replaced by 2 x 2 = 4.
    EXPECT_EQ(dlg.m_RatioMax, 4.0);
    EXPECT_EQ(EditValue(1090), 4.0);
}

TEST_F(FunctionalTest, SpinsStopAtTheirLimitsAndRollOverOffKeepsOrderOne)
{
    Open();
    Type(1030, "5");
    // The spin starts from the typed 5, not from the 18 in force before. The first step reaches 4
    // and the other two are held there.
    for (int i = 0; i < 3; ++i) dlg.UserSpin(1078, false);
    EXPECT_EQ(dlg.m_Teeth, 4.0);
    EXPECT_EQ(gf::Teeth(Wheel()), 4.0);
    dlg.UserSpin(1078, true);
    EXPECT_EQ(dlg.m_Teeth, 5.0);
    Type(1033, "2");
    // The same at the lower end of the order: 2 goes to 1 and stays.
    for (int i = 0; i < 3; ++i) dlg.UserSpin(1028, false);
    EXPECT_EQ(dlg.m_PinionOrder, 1);
    dlg.UserSpin(1028, true);
    EXPECT_EQ(dlg.m_PinionOrder, 2);

    // An order above 1 has to be in force before roll over goes off, because the reset and its
    // second message are checked as well.
    Type(1033, "3");
    dlg.UserClick(1221);
    Overlay().clear();
    dlg.UserClick(1380);  // roll over off
    EXPECT_EQ(dlg.m_RollOver, 0);
    EXPECT_EQ(Said("No higher order in partial turn gears"), 1);
    EXPECT_EQ(Said("Pinion order reset to 1"), 1);
    EXPECT_EQ(dlg.m_PinionOrder, 1);
    EXPECT_EQ(EditValue(1033), 1.0);
    Overlay().clear();
    // With roll over off both directions are refused, each with its own message, hence the count
    // of 2 for two spins.
    dlg.UserSpin(1028, true);
    dlg.UserSpin(1028, false);
    EXPECT_EQ(dlg.m_PinionOrder, 1);
    EXPECT_EQ(Said("No higher order in partial turn gears"), 2);
}

TEST_F(FunctionalTest, ToothButtonsCutWithTheModificationsJustTyped)
{
    Open();
    // The shift is typed without a regeneration in between, so the tooth button has to read the
    // field itself before it cuts both gears.
    Type(1069, "0.3");
    dlg.UserClick(1216);
    EXPECT_EQ(gf::Shift(Wheel()), 0.3);
    EXPECT_EQ(gf::Shift(Pinion()), 0.3);
    EXPECT_EQ(gf::ToothWidthFactor(Wheel()), 0.52);
    EXPECT_TRUE(Overlay().empty() || Said("Toothing Failure.") == 0);
    // Teeth reach beyond the pitch circle and spaces inside it.
    double lo = 1e9, hi = 0;
    for (int i = 0; i < Wheel()->m_Outline.GetSize(); ++i) {
        const double r = std::hypot(Wheel()->m_Outline[i].x, Wheel()->m_Outline[i].y);
        lo = std::fmin(lo, r);
        hi = std::fmax(hi, r);
    }
    // With module 3 the tooth heights are around 3, so a margin of 2 on either side of the pitch
    // radius 27 tells a toothed outline from the plain circle.
    EXPECT_LT(lo, 27.0 - 2.0);
    EXPECT_GT(hi, 27.0 + 2.0);
    EXPECT_GT(host.repaints, 0);
}

TEST_F(FunctionalTest, CreateWheelAndPinionHandOverWithTheirPitchCurves)
{
    Open();
    // A face width of 0 is corrected to 1 during the hand-over, in the gear and in the field.
    Type(1109, "0");
    const double C = dlg.m_C;
    // The pointer is kept because the hand-over gives this very object away and puts a new one in
    // its place; afterwards Wheel() returns the replacement.
    C3DObject* wheel = Wheel();
    const int samples = wheel->m_PitchCurve.m_Samples.GetSize();
    dlg.UserClick(1222);
    ASSERT_EQ(host.db.m_pPending, wheel);
    EXPECT_EQ(wheel->m_Name, CString("FunctionW"));
    EXPECT_EQ(wheel->m_PitchPoints.GetSize(), samples);
    EXPECT_EQ(gf::FaceWidth(wheel), 1.0);
    EXPECT_EQ(EditValue(1109), 1.0);
    // The wheel handed over carries half the centre distance as its pitch radius, 27 for the
    // default pair.
    EXPECT_EQ(gf::PitchRadius(wheel), C / 2.0);
    EXPECT_GT(wheel->m_Vertices.GetSize(), 0);
    EXPECT_NE(Wheel(), wheel);
    // The replacement must be usable at once: same curve samples, at the origin, type 31.
    EXPECT_EQ(Wheel()->m_PitchCurve.m_Samples.GetSize(), samples);
    EXPECT_EQ(Wheel()->m_Position.x, 0.0);
    EXPECT_EQ(Wheel()->m_Type, 31);

    C3DObject* pinion = Pinion();
    const int pinionSamples = pinion->m_PitchCurve.m_Samples.GetSize();
    dlg.UserClick(1015);
    ASSERT_EQ(host.db.m_pPending, pinion);
    EXPECT_EQ(pinion->m_Name, CString("FunctionP"));
    // The pinion stands at the centre distance while in the dialog and is moved to the origin when
    // handed over. Its replacement takes the place at C again.
    EXPECT_EQ(pinion->m_Position.x, 0.0);
    EXPECT_EQ(pinion->m_PitchPoints.GetSize(), pinionSamples);
    EXPECT_EQ(fn::PinionFlag(pinion), 1);
    EXPECT_EQ(Pinion()->m_Position.x, C);
    EXPECT_EQ(Pinion()->m_PitchCurve.m_Samples.GetSize(), pinionSamples);
}

TEST_F(FunctionalTest, PostedCommandsDecorateAndResetTheSimulation)
{
    Open();
    // A turned wheel makes the reset by command 1028 visible.
    Wheel()->m_Angle = 1.0;
    dlg.SendMessage(WM_COMMAND, 1028);
    EXPECT_EQ(Wheel()->m_Angle, 0.0);
    Wheel()->m_Rebuild = 0;
    dlg.SendMessage(WM_COMMAND, 1025);
    EXPECT_EQ(Wheel()->m_Rebuild, 1);
    EXPECT_EQ(Pinion()->m_Rebuild, 1);
}

TEST_F(FunctionalTest, FocusTakesTheViewAndClearsTheFramesSpokes)
{
    Open();
    // The flags and the hint are set to the opposite of what focus must leave, so that each check
    // sees a real change.
    host.rotationAllowed = true;
    host.simulating = true;
    host.hint = "left over";
    dlg.SendMessage(WM_SETFOCUS);
    EXPECT_FALSE(host.rotationAllowed);
    EXPECT_FALSE(host.simulating);
    EXPECT_FALSE(host.frameSpokes);
    EXPECT_TRUE(host.hint.IsEmpty());
    EXPECT_EQ(host.infoPrimary, Wheel());
    EXPECT_EQ(host.infoSecondary, Pinion());
    EXPECT_EQ(host.defaultViews, 1);
    dlg.SendMessage(WM_KILLFOCUS);
    EXPECT_TRUE(host.rotationAllowed);
    EXPECT_EQ(host.infoPrimary, nullptr);
    // Taking and losing the focus each ask for the default view once.
    EXPECT_EQ(host.defaultViews, 2);
}

TEST_F(FunctionalTest, SettingsAreKeptPerUnitSystem)
{
    Open();
    Type(1030, "24");
    Type(1069, "0.25");
    dlg.UserClick(1221);
    // Metric values go under keys ending in M; the keys without it must still be absent, which the
    // fallback text "none" shows.
    EXPECT_EQ(GetProfileString("Settings", "Fun-WTeethM", ""), CString("24"));
    EXPECT_EQ(GetProfileString("Settings", "Fun-ShiftM", ""), CString("0.2500"));
    EXPECT_EQ(GetProfileString("Settings", "Fun-DP-ModM", ""), CString("3.0000"));
    EXPECT_EQ(GetProfileString("Settings", "Fun-WTeeth", "none"), CString("none"));
    EXPECT_EQ(GetProfileString("Settings", "Fun-MThick", "none"), CString("none"));

    // A second dialog has no state in common with the first except the stored settings, so 24 and
    // 0.25 can only have come from there.
    CFunctional other;
    ASSERT_TRUE(other.Create("", nullptr, TRUE, tessarin::FunctionalTemplate(), WS_CHILD, 1));
    other.LoadSettings();
    EXPECT_EQ(other.m_Teeth, 24.0);
    EXPECT_EQ(other.m_Shift, 0.25);

    g_bMetric = 0;
    WriteProfileString("Settings", "Fun-IThick", "0.5");
    CFunctional inch;
    ASSERT_TRUE(inch.Create("", nullptr, TRUE, tessarin::FunctionalTemplate(), WS_CHILD, 1));
    inch.LoadSettings();
    // The metric 24 must not leak into the inch settings: the tooth count falls back to 18, while
    // the thickness is read from its own inch key.
    EXPECT_EQ(inch.m_Teeth, 18.0);
    EXPECT_EQ(inch.m_Thickness, 0.5);
    // This key was absent a moment ago, so loading also writes the default back.
    EXPECT_EQ(GetProfileString("Settings", "Fun-WTeeth", ""), CString("18"));
    // The inch defaults describe the same pair, 54 mm expressed as about 2.126 in.
    EXPECT_NEAR(inch.m_C, 54.0 / 25.4, 1e-9);
}

}  // namespace

namespace {

using namespace functest;

// The solver's answers the regeneration must not take as a centre distance.
TEST_F(FunctionalTest, SolverReportsWhenNoDistanceCloses)
{
    Open();
    // A reference to the wheel's live curve, so the samples changed below are the ones the solver
    // reads.
    CPitchCurve& c = Wheel()->m_PitchCurve;
    EXPECT_NEAR(dlg.SolveCentreDistance(1), dlg.m_C, 1e-12);
    // A wheel far larger than any distance tried: the interval closes short.
    for (int i = 0; i < c.m_Samples.GetSize(); ++i) c.m_Samples[i].value = 1e4;
    // Samples written directly take effect in the curve only after a rebuild.
    c.Rebuild();
    const double none = dlg.SolveCentreDistance(1);
    // Written as "not greater than zero" so that NaN counts as a failure report too, just as zero
    // or a negative value does.
    EXPECT_FALSE(none > 0.0);
}

}  // namespace
