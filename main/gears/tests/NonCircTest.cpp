// The non-circular module driven by control id: its settings, regeneration of
// the four forms, the controls' handlers and the corrections of typed values.
#include <cmath>

#include "main/gears/DecorateFields.h"
#include "main/gears/tests/NonCircFixture.h"

namespace gf = tessarin::gearfields;
namespace nc = tessarin::noncirc;
using noncirctest::Messages;
using noncirctest::NonCircTest;

namespace {

// Said compares whole strings, so the blanks at both ends of these two texts count as part of the
// match.
const char* kWarning1 = " Warning: Pinion Gear Toothing will not Match to Wheel! ";
const char* kWarning2 =
    " Suggest you add or subtract teeth if you wish to use pinion in other places.";

// Distance in the XY plane from the gear's own origin; z is ignored. Outlines are stored about
// that origin, so the pinion's points can be measured without taking off its m_Position.
double Radius(const GLPoint& p)
{
    return std::hypot(p.x, p.y);
}

}  // namespace

// With nothing stored, the defaults are module 3, 20 teeth, both orders 1 and eccentricity 0. The
// ellipses then degenerate to circles of radius about 3 * 20 / 2 = 30, which gives simple figures
// for the outlines, the placement and the box.
TEST_F(NonCircTest, EmptySettingsGiveTwoCirclesAndTheMatchWarning)
{
    Open();
    EXPECT_EQ(dlg.Title(), CString("NonCircular Gears"));
    EXPECT_DOUBLE_EQ(dlg.m_Module, 3);
    // The two pitch edits are reciprocal through the inch: 25.4 / 3 = 8.4667.
    EXPECT_EQ(dlg.Control(1076).text, CString("8.4667"));
    EXPECT_EQ(dlg.Control(1080).text, CString("3.0000"));
    EXPECT_DOUBLE_EQ(dlg.m_Teeth, 20);
    EXPECT_EQ(dlg.m_WheelOrder, 1);
    EXPECT_EQ(dlg.m_PinionOrder, 1);
    EXPECT_DOUBLE_EQ(dlg.m_Eccentricity, 0);
    EXPECT_EQ(dlg.m_Form, 0);
    EXPECT_EQ(dlg.Control(1214).check, 1);
    EXPECT_TRUE(dlg.m_bCurveRefresh);

    C3DObject* wheel = dlg.m_pWheel;
    C3DObject* pinion = dlg.m_pPinion;
    EXPECT_EQ(wheel->m_Type, 12);
    EXPECT_EQ(nc::Kind(wheel), 1);
    EXPECT_EQ(wheel->m_Name, CString("EllipticalW"));
    EXPECT_EQ(pinion->m_Name, CString("EllipticalP"));
    const double c = dlg.m_Engine.m_C;
    EXPECT_NEAR(c, 30, 0.01);
    for (C3DObject* g : {wheel, pinion}) {
        ASSERT_GT(g->m_Outline.GetSize(), 600);
        for (int i = 0; i < g->m_Outline.GetSize(); ++i)
            EXPECT_NEAR(Radius(g->m_Outline[i]), c, 1e-9);
    }
    // Two circles of radius c touch when their centres are 2c apart. The wheel stays at the origin
    // and the pinion is moved through its position, not through its outline points.
    EXPECT_NEAR(pinion->m_Position.x, 2 * c, 1e-9);
    EXPECT_EQ(host.infoPrimary, wheel);
    EXPECT_EQ(host.infoSecondary, pinion);
    // The box covers both gears as placed: from the wheel's left edge at -c to the pinion's right
    // edge at 2c + c, roughly -30 to 90.
    EXPECT_NEAR(host.boxMax.x, 3 * c, 1e-3);
    EXPECT_NEAR(host.boxMin.x, -c, 1e-3);
    EXPECT_EQ(GetProfileString("SettingsUni", "NonC-DP-Mod", ""), CString("3.0000"));
    EXPECT_EQ(GetProfileString("SettingsUni", "NonPress", ""), CString("20.00"));
    EXPECT_EQ(GetProfileString("SettingsM", "NonC-ThickM", ""), CString("10.0000"));
    // Thickness is kept per unit system. The default "none" comes back only if the key is absent,
    // which shows that a metric session leaves the inch value unwritten.
    EXPECT_EQ(GetProfileString("SettingsI", "NonC-ThickI", "none"), CString("none"));
    // 20 x 1 / 1 is even: the pinion's teeth will not match.
    EXPECT_EQ(Said(kWarning1), 1);
    EXPECT_EQ(Said(kWarning2), 1);
    for (const auto& m : Messages()) EXPECT_EQ(m.second, 143u);
}

// The warning depends on teeth x wheel order / pinion order: 21 x 1 and 21 x 3 = 63 are odd and
// pass, while 20 x 2 = 40 and 22 x 1 are even and warn. The planetary box silences the warning for
// the same 20 and 2.
TEST_F(NonCircTest, MatchWarningByTeethOrdersAndPlanetary)
{
    struct Case {
        const char* teeth;
        const char* wheelOrder;
        const char* pinionOrder;
        int planetary;
        bool warned;
    } cases[] = {
        {"21", "1", "1", 0, false}, {"20", "2", "1", 0, true}, {"20", "2", "1", 1, false},
        {"21", "3", "1", 0, false}, {"22", "1", "1", 0, true},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teeth << " " << c.wheelOrder << "/" << c.pinionOrder
                                        << " planetary " << c.planetary);
        dlg.SetDlgItemText(1030, c.teeth);
        dlg.SetDlgItemText(1032, c.wheelOrder);
        dlg.SetDlgItemText(1033, c.pinionOrder);
        dlg.CheckDlgButton(1072, c.planetary);
        // Opening with the default 20 teeth has already left warnings, as has any earlier warned
        // case, so the list is emptied just before the click that is counted.
        Messages().clear();
        dlg.UserClick(1221);
        EXPECT_EQ(Said(kWarning1), c.warned ? 1 : 0);
        EXPECT_EQ(Said(kWarning2), c.warned ? 1 : 0);
    }
}

TEST_F(NonCircTest, PitchEditsSpinsAndReset)
{
    Open();
    // 25.4 / 2 = 12.7. An edit writes its partner with six decimals, whereas loading shows four.
    dlg.UserSetText(1076, "2");
    EXPECT_EQ(dlg.Control(1080).text, CString("12.700000"));
    // Zero must not reach the division as it is; the expected 25400 equals 25.4 / 0.001.
    dlg.UserSetText(1076, "0");
    EXPECT_EQ(dlg.Control(1080).text, CString("25400.000000"));
    dlg.UserSetText(1080, "3");

    // +1 takes one away, never below 4 teeth or 1 lobe; each step regenerates.
    dlg.SetDlgItemText(1030, "5");
    dlg.SetDlgItemText(1032, "2");
    // Taken after opening, so that only the regenerations caused by the spins are counted.
    const int tools = host.toolsTabs;
    // The teeth go 5, 4, 4, 4 and the wheel order 2, 1, 1, 1, while the pinion order starts at its
    // limit and stays at 1.
    for (int i = 0; i < 3; ++i) {
        dlg.UserSpin(1078, false);
        dlg.UserSpin(1026, false);
        dlg.UserSpin(1028, false);
    }
    EXPECT_DOUBLE_EQ(dlg.m_Teeth, 4);
    EXPECT_EQ(dlg.m_WheelOrder, 1);
    EXPECT_EQ(dlg.m_PinionOrder, 1);
    EXPECT_DOUBLE_EQ(gf::Teeth(dlg.m_pWheel), 4);
    // Three rounds of three spins make nine, so a spin stopped by its limit still regenerates.
    EXPECT_EQ(host.toolsTabs, tools + 9);
    dlg.UserSpin(1078, true);
    EXPECT_DOUBLE_EQ(dlg.m_Teeth, 5);

    // The reset's eccentricity is not the stored default.
    dlg.UserClick(1224);
    EXPECT_DOUBLE_EQ(dlg.m_Eccentricity, 0.5);
    EXPECT_DOUBLE_EQ(dlg.m_Teeth, 20);
    // The reset has to reach the generated wheel and the stored settings as well as the dialog's
    // own members.
    EXPECT_DOUBLE_EQ(nc::Eccentricity(dlg.m_pWheel), 0.5);
    EXPECT_EQ(GetProfileString("SettingsUni", "NonEccen", ""), CString("0.5000"));
}

TEST_F(NonCircTest, TypedValuesTheEngineCannotUseAreCorrected)
{
    Open();
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    } cases[] = {
        {1030, "0", "4"},  {1030, "-3", "4"},     {1032, "0", "1"},
        {1033, "-2", "1"}, {1080, "0", "3.0000"}, {1080, "-1", "3.0000"},
    };
    // One dialog serves all the cases, so corrections carry over: after the first two rows the
    // module goes on with 4 teeth.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.typed);
        dlg.SetDlgItemText(c.id, c.typed);
        dlg.UserClick(1221);
        EXPECT_EQ(dlg.Control(c.id).text, CString(c.shown));
        EXPECT_GT(dlg.m_pWheel->m_Outline.GetSize(), 100);
        if (c.id == 1080) EXPECT_EQ(dlg.Control(1076).text, CString("8.4667"));
        // A tooth command works on the corrected values.
        dlg.SetDlgItemText(c.id, c.typed);
        // The bad text was typed again because the first click had already replaced it. This
        // command has to correct it by itself, without a preceding click on 1221.
        dlg.UserClick(1216);
        EXPECT_GT(dlg.m_pWheel->m_Outline.GetSize(), 100);
        EXPECT_EQ(dlg.Control(c.id).text, CString(c.shown));
    }
    // The eccentricity is clamped before the engine reads it.
    for (auto [typed, kept] : {std::pair{"1.5", 0.999}, std::pair{"-0.2", 0.0}}) {
        dlg.SetDlgItemText(1219, typed);
        dlg.UserClick(1221);
        // An ellipse needs an eccentricity below 1, hence the upper limit of 0.999. The dialog's
        // member and the engine's copy must both hold the clamped value.
        EXPECT_DOUBLE_EQ(dlg.m_Eccentricity, kept);
        EXPECT_DOUBLE_EQ(dlg.m_Engine.m_Eccentricity, kept);
    }
}

TEST_F(NonCircTest, FormsWriteTheirKindsRadiiAndDecorations)
{
    tessarin::GetDecorateServices().currentSettings = [] {
        tessarin::DecorationSettings s;
        s.spokeEnable = true;
        s.spokeCount = 5;
        return s;
    };
    // Written before Open, because the stored order is read while the settings load. The ElliptLog
    // form must still give its wheel order 1.
    WriteProfileInt("SettingsUni", "NonWOrder", 2);
    Open();

    Form(1082);
    EXPECT_EQ(nc::Kind(dlg.m_pWheel), 3);
    EXPECT_EQ(dlg.m_pWheel->m_Name, CString("ElliptLogW"));
    EXPECT_EQ(dlg.m_pPinion->m_Name, CString("EllipLogP"));
    EXPECT_DOUBLE_EQ(nc::Order(dlg.m_pPinion), 1.0);
    EXPECT_EQ(nc::WheelOrder(dlg.m_pWheel), 1);
    EXPECT_DOUBLE_EQ(nc::CurveScale(dlg.m_pWheel), 0.1);
    EXPECT_NEAR(dlg.m_pPinion->m_Position.x, nc::CentreDistance(dlg.m_pPinion), 1e-9);

    Form(1081);
    C3DObject* wheel = dlg.m_pWheel;
    EXPECT_EQ(nc::Kind(wheel), 2);
    // 3 * 20 / 2 = 30 for the wheel, and an equal pinion puts the centres 60 apart.
    EXPECT_DOUBLE_EQ(gf::PitchRadius(wheel), 30);
    EXPECT_DOUBLE_EQ(dlg.m_pPinion->m_Position.x, 60);
    // The settings callback asks for five spokes, so a zero here shows that this form drops them
    // instead of never having been offered any.
    EXPECT_EQ(tessarin::decofields::SpokeCount(*wheel), 0);
    EXPECT_EQ(tessarin::decofields::SpokeCount(*dlg.m_pPinion), 0);
    EXPECT_EQ(host.infoSecondary, dlg.m_pPinion);

    Form(1019);
    EXPECT_EQ(wheel->m_Type, 17);
    EXPECT_EQ(nc::Kind(wheel), 4);
    EXPECT_EQ(host.infoSecondary, nullptr);
    // The previous form filled the pinion. This one has no second gear, so the old outline must be
    // emptied and the host's secondary entry cleared.
    EXPECT_EQ(dlg.m_pPinion->m_Outline.GetSize(), 0);
    EXPECT_EQ(tessarin::decofields::SpokeCount(*wheel), 0);
    EXPECT_DOUBLE_EQ(tessarin::decofields::ShaftDiameter(*wheel), 0);
    EXPECT_DOUBLE_EQ(gf::FaceWidth(wheel), 10);
}

TEST_F(NonCircTest, InchModeConvertsAroundTheEngine)
{
    // The fixture's SetUp selects metric, so the switch comes after it and before Open, which
    // loads the settings for the unit in force. TearDown puts metric back.
    g_bMetric = 0;
    Open();
    C3DObject* wheel = dlg.m_pWheel;
    C3DObject* pinion = dlg.m_pPinion;
    const double c = dlg.m_Engine.m_C;  // millimetres
    EXPECT_DOUBLE_EQ(dlg.m_Thickness, 0.4);
    // The engine works in millimetres throughout and only the finished object is in inches: a c of
    // 30 would be stored as 1.1811.
    EXPECT_NEAR(Radius(wheel->m_Outline[0]), c / 25.4, 1e-9);
    EXPECT_NEAR(gf::PitchRadius(wheel), c / 25.4, 1e-9);
    EXPECT_NEAR(nc::CurveScale(wheel), c / 25.4, 1e-9);
    EXPECT_NEAR(nc::MaxPitchRadius(wheel), c / 25.4, 1e-9);
    const double at = pinion->m_Position.x;
    EXPECT_NEAR(at, 2 * c / 25.4, 1e-9);
    // Again and again: nothing drifts.
    dlg.UserClick(1221);
    dlg.UserClick(1221);
    // A length converted twice, or missed on one of the ways, would be off by a factor of 25.4
    // after each regeneration.
    EXPECT_NEAR(pinion->m_Position.x, at, 1e-12);
    EXPECT_NEAR(gf::PitchRadius(wheel), c / 25.4, 1e-9);

    // The conversion there and back leaves every length as it was.
    C3DObject o;
    o.m_Position = GLPoint(1, 2, 3, 0);
    gf::Addendum(&o) = 0.1;
    gf::Dedendum(&o) = 0.125;
    gf::TipRadius(&o) = 2;
    nc::CentreDistance(&o) = 4;
    nc::CurveScale(&o) = 0.5;
    // The second argument tells whether the curve scale is a length. False leaves 0.5 alone; true,
    // further down, makes it 0.5 * 25.4 = 12.7.
    ConvertObjectToMetric(&o, false);
    EXPECT_DOUBLE_EQ(o.m_Position.y, 50.8);
    EXPECT_DOUBLE_EQ(gf::TipRadius(&o), 50.8);
    EXPECT_DOUBLE_EQ(nc::CentreDistance(&o), 101.6);
    EXPECT_DOUBLE_EQ(nc::CurveScale(&o), 0.5);  // a spiral's growth has no unit
    ConvertObjectToInch(&o, false);
    EXPECT_NEAR(gf::Dedendum(&o), 0.125, 1e-15);
    ConvertObjectToMetric(&o, true);
    EXPECT_DOUBLE_EQ(nc::CurveScale(&o), 12.7);

    // An empty outline has the empty box.
    C3DObject empty;
    ComputeOutlineExtents(&empty);
    // Minimum above maximum marks a box that holds nothing.
    EXPECT_EQ(empty.m_BoundsMin.x, 999);
    EXPECT_EQ(empty.m_BoundsMax.z, -999);
}
