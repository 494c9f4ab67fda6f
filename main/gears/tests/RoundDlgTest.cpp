// The circular gear module driven by control id: settings, the rules that bring
// the controls into line, regeneration of the pair and the controls' handlers.
#include <cmath>

#include "main/gears/tests/RoundDlgFixture.h"
#include "platform/core/Numbers.h"
#include "platform/core/SoundSink.h"

using namespace tessarin::gearfields;
using roundtest::Overlay;
using roundtest::RoundDlgTest;

namespace {

double Angle(const GLPoint& a, const GLPoint& b)
{
    return std::acos((a.x * b.x + a.y * b.y + a.z * b.z) / (a.Length() * b.Length())) * 180.0 /
           3.141592653589793;
}

}  // namespace

TEST_F(RoundDlgTest, EmptySettingsGiveTheDefaultSpurPair)
{
    Open();
    EXPECT_EQ(dlg.Title(), CString("Circular Gear Module"));
    EXPECT_EQ(g_pRoundDlg, &dlg);
    EXPECT_DOUBLE_EQ(dlg.m_WheelTeeth, 20);
    EXPECT_DOUBLE_EQ(dlg.m_PinionTeeth, 21);
    EXPECT_DOUBLE_EQ(dlg.m_Module, 5);
    EXPECT_DOUBLE_EQ(dlg.m_DP, 25.4 / 5);
    EXPECT_DOUBLE_EQ(dlg.m_PressureAngle, 20);
    EXPECT_EQ(dlg.m_GearType, 0);
    EXPECT_EQ(dlg.m_ToothForm, 0);
    EXPECT_EQ(dlg.m_WheelAngleEdit.m_nDecimalLimit, 2);
    EXPECT_FALSE(dlg.m_PinionAngleEdit.m_bNegativeAllowed);

    // Two generated gears, the pinion beside the wheel at the sum of the pitch radii.
    C3DObject* wheel = dlg.m_pWheel;
    C3DObject* pinion = dlg.m_pPinion;
    ASSERT_NE(wheel, nullptr);
    ASSERT_NE(pinion, nullptr);
    EXPECT_GT(wheel->m_Outline.GetSize(), 20 * 10);
    EXPECT_GT(pinion->m_Outline.GetSize(), 21 * 10);
    EXPECT_DOUBLE_EQ(PitchRadius(wheel), 50.0);
    EXPECT_DOUBLE_EQ(PitchRadius(pinion), 52.5);
    EXPECT_DOUBLE_EQ(pinion->m_Position.x, 102.5);
    EXPECT_EQ(wheel->m_Type, 0);
    EXPECT_EQ(wheel->m_Material, 18);
    EXPECT_EQ(host.infoPrimary, wheel);
    EXPECT_EQ(host.infoSecondary, pinion);
    // The preview box covers both gears and reaches the module record.
    EXPECT_GE(host.boxMax.x, 102.5 + 52.5);
    EXPECT_LE(host.boxMin.x, -50.0);
    EXPECT_TRUE(Overlay().empty());
}

TEST_F(RoundDlgTest, SettingsUseTheMetricOrTheInchPair)
{
    struct Case {
        BYTE metric;
        const char* thickKey;
        const char* pitchKey;
        const char* pitchText;  // stored module (metric) or DP (inch)
        double module;
        const char* otherThick;  // the pair of the other unit stays untouched
    } cases[] = {
        {1, "Round-Thick", "Round-DP-Mod", "2.5", 2.5, "Round-ThickI"},
        {0, "Round-ThickI", "Round-DP-ModI", "10.16", 2.5, "Round-Thick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thickKey);
        platform::SettingsStore::Current().DeleteKey();
        const char* section = c.metric ? "SettingsMetric" : "SettingsInch";
        const char* other = c.metric ? "SettingsInch" : "SettingsMetric";
        WriteProfileString(section, c.thickKey, "3.5");
        WriteProfileString(section, c.pitchKey, c.pitchText);
        WriteProfileInt("SettingsUni", "GearType", 1);
        WriteProfileString("SettingsUni", "Helang1", "30");
        WriteProfileString("SettingsUni", "Helang2", "30");
        g_bMetric = c.metric;
        CRoundDlg d;
        ASSERT_TRUE(d.Create("", nullptr, TRUE, tessarin::RoundDlgTemplate(), WS_CHILD, 1));
        d.LoadSettings();
        EXPECT_DOUBLE_EQ(d.m_FaceWidth, 3.5);
        EXPECT_NEAR(d.m_Module, c.module, 1e-12);
        EXPECT_EQ(d.m_GearType, 1);
        EXPECT_DOUBLE_EQ(d.m_ShaftAngle, 60);
        // Regeneration writes the unit's pair back and leaves the other alone.
        EXPECT_EQ(GetProfileString(section, c.thickKey, ""), CString("3.5000"));
        EXPECT_EQ(GetProfileString(section, c.pitchKey, ""),
                  platform::FormatFixed(Number(c.pitchText), 4));
        EXPECT_EQ(GetProfileString(other, c.otherThick, "none"), CString("none"));
        EXPECT_EQ(GetProfileString("SettingsUni", "Shaftang", ""), CString("60.0000"));
        EXPECT_EQ(GetProfileInt("SettingsUni", "WheelTeeth", 0), 20u);
        // Inch records hold inches: the wheel's pitch radius is m z / 2 / 25.4.
        const double r = c.metric ? 1.0 : 25.4;
        EXPECT_NEAR(PitchRadius(d.m_pWheel) * r, 2.5 * 20 / std::cos(30 * 3.1415926538 / 180) / 2,
                    1e-6);
    }
}

TEST_F(RoundDlgTest, OutOfRangeStoredValuesAreCorrected)
{
    WriteProfileString("SettingsMetric", "Round-Thick", "0");
    WriteProfileString("SettingsMetric", "Round-DP-Mod", "-2");
    WriteProfileString("SettingsUni", "RoundPress", "abc");
    WriteProfileInt("SettingsUni", "WheelTeeth", 0);
    WriteProfileInt("SettingsUni", "PinTeeth", -3);  // reads unsigned: a huge count
    WriteProfileInt("SettingsUni", "GearType", 9);   // no such radio
    Open();
    EXPECT_DOUBLE_EQ(dlg.m_FaceWidth, 1);
    EXPECT_DOUBLE_EQ(dlg.m_Module, 1);
    EXPECT_DOUBLE_EQ(dlg.m_PressureAngle, 1);
    EXPECT_DOUBLE_EQ(dlg.m_WheelTeeth, 4);
    EXPECT_DOUBLE_EQ(dlg.m_PinionTeeth, 4);
    EXPECT_EQ(dlg.m_GearType, 0);
    EXPECT_EQ(dlg.Control(1061).check, 1);

    // An inch DP of 0 would make the module infinite.
    platform::SettingsStore::Current().DeleteKey();
    WriteProfileString("SettingsInch", "Round-DP-ModI", "0");
    g_bMetric = 0;
    CRoundDlg inch;
    ASSERT_TRUE(inch.Create("", nullptr, TRUE, tessarin::RoundDlgTemplate(), WS_CHILD, 1));
    inch.LoadSettings();
    EXPECT_DOUBLE_EQ(inch.m_DP, 25.4);
    EXPECT_DOUBLE_EQ(inch.m_Module, 1);
    EXPECT_TRUE(std::isfinite(PitchRadius(inch.m_pWheel)));
}

TEST_F(RoundDlgTest, SyncAndValidationCorrectTheAngles)
{
    Open();
    struct Case {
        const char* name;
        int typeRadio;
        bool wheelRight, pinionRight;
        const char *wheelAngle, *pinionAngle, *shaft;
        double wantWheel, wantPinion, wantShaft;
    } cases[] = {
        {"helical, equal hands add up", 1036, false, false, "-30", "20", "10", 30, 20, 50},
        {"helical, opposite hands follow the wheel", 1036, true, false, "25", "40", "10", 25, 25,
         0},
        {"spur keeps the shaft angle, at most 90", 1061, false, false, "12", "7", "-120", 12, 7,
         90},
        {"bevel, equal teeth, 90 degrees", 1067, false, false, "1", "2", "90", 45, 45, 90},
        {"bevel at 0 degrees becomes 90 and 45/45", 1067, false, false, "1", "2", "0", 45, 45, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectType(c.typeRadio);
        dlg.CheckDlgButton(1083, c.wheelRight);
        dlg.CheckDlgButton(1084, c.pinionRight);
        dlg.SetDlgItemText(1030, "20");
        dlg.SetDlgItemText(1031, "20");
        dlg.SetDlgItemText(1066, c.wheelAngle);
        dlg.SetDlgItemText(1068, c.pinionAngle);
        dlg.SetDlgItemText(1075, c.shaft);
        dlg.UserClick(1032);
        EXPECT_DOUBLE_EQ(dlg.m_WheelAngle, c.wantWheel);
        EXPECT_DOUBLE_EQ(dlg.m_PinionAngle, c.wantPinion);
        EXPECT_DOUBLE_EQ(dlg.m_ShaftAngle, c.wantShaft);
        EXPECT_DOUBLE_EQ(EditValue(1075), c.wantShaft);
    }
}

// The two angle edits take plain angles: no sign, at most two decimals.
TEST_F(RoundDlgTest, AngleEditsRefuseASignAndAThirdDecimal)
{
    Open();
    platform::CountingSoundSink sounds;
    for (int id : {1066, 1068}) {
        SCOPED_TRACE(id);
        auto& edit = id == 1066 ? dlg.m_WheelAngleEdit : dlg.m_PinionAngleEdit;
        EXPECT_FALSE(edit.m_bNegativeAllowed);
        EXPECT_EQ(edit.m_nDecimalLimit, 2);
        dlg.UserType(id, "45.678");
        EXPECT_EQ(dlg.Control(id).text, CString("45.67"));
        dlg.SetDlgItemText(id, "");
        dlg.UserKey(id, VK_SUBTRACT);
        EXPECT_EQ(dlg.Control(id).text, CString(""));
    }
    EXPECT_EQ(sounds.Count("SystemExclamation"), 4);
}

TEST_F(RoundDlgTest, BevelPinionLargerThanWheelIsCutBack)
{
    Open();
    SelectType(1067);
    dlg.SetDlgItemText(1030, "20");
    dlg.SetDlgItemText(1031, "30");
    dlg.SetDlgItemText(1075, "90");
    dlg.UserClick(1032);
    EXPECT_DOUBLE_EQ(dlg.m_PinionTeeth, 20);
    EXPECT_DOUBLE_EQ(EditValue(1031), 20);
    ASSERT_GE(Overlay().size(), 2u);
    EXPECT_EQ(Overlay()[0], CString("Warning: Bevel Pinion must have fewer teeth than Wheel. "));
    EXPECT_EQ(Overlay()[1], CString("Pinion tooth count changed."));

    // Unequal teeth: the pinion's cone from the ratio, cut to two decimals.
    Overlay().clear();
    dlg.SetDlgItemText(1031, "10");
    dlg.UserClick(1032);
    EXPECT_DOUBLE_EQ(dlg.m_PinionAngle, 26.56);  // atan(1 / 2)
    EXPECT_DOUBLE_EQ(dlg.m_WheelAngle, 63.43);
    EXPECT_TRUE(Overlay().empty());
    // The bevel pair meets at the cone apex: the pinion's axis is no longer the wheel's.
    EXPECT_GT(Angle(dlg.m_pWheel->m_Axis, dlg.m_pPinion->m_Axis), 80.0);
    EXPECT_GT(dlg.m_PinionBevel.m_Outline.GetSize(), 0);
}

TEST_F(RoundDlgTest, HelicalAxesTiltAboutTheLineOfCentres)
{
    Open();
    SelectType(1036);
    dlg.SetDlgItemText(1066, "30");
    dlg.SetDlgItemText(1068, "30");
    dlg.UserClick(1032);
    EXPECT_DOUBLE_EQ(dlg.m_ShaftAngle, 60);
    const GLPoint down(0, 0, -1, 0);
    EXPECT_NEAR(Angle(dlg.m_pWheel->m_Axis, down), 30.0, 1e-3);
    EXPECT_NEAR(Angle(dlg.m_pPinion->m_Axis, down), 30.0, 1e-3);
    EXPECT_NEAR(Angle(dlg.m_pWheel->m_Axis, dlg.m_pPinion->m_Axis), 60.0, 1e-3);
    // Turned about the x line: no x component.
    EXPECT_NEAR(dlg.m_pPinion->m_Axis.x, 0.0, 1e-6);

    // Opposite hands without No Resize: shaft angle 0, no tilt.
    dlg.CheckDlgButton(1083, 1);
    dlg.UserClick(1032);
    EXPECT_DOUBLE_EQ(dlg.m_ShaftAngle, 0);
    EXPECT_NEAR(Angle(dlg.m_pPinion->m_Axis, down), 0.0, 1e-3);
}

TEST_F(RoundDlgTest, PlanetaryPairRunsInsideItsRing)
{
    Open();
    dlg.SetDlgItemText(1030, "30");
    dlg.SetDlgItemText(1031, "30");
    dlg.UserClick(1072);  // "Planetary" regenerates
    EXPECT_DOUBLE_EQ(dlg.m_PinionTeeth, 29);
    EXPECT_TRUE(Said("Pinion tooth count reduced."));
    C3DObject* ring = dlg.m_pWheel;
    C3DObject* planet = dlg.m_pPinion;
    EXPECT_EQ(ring->m_Internal, 1);
    EXPECT_EQ(planet->m_Internal, 0);
    EXPECT_DOUBLE_EQ(planet->m_Position.x, PitchRadius(ring) - PitchRadius(planet));
    EXPECT_LE(host.boxMin.x, -TipRadius(ring));
    EXPECT_GE(host.boxMax.y, TipRadius(ring));

    // Cycloidal teeth leave no planetary pair.
    Overlay().clear();
    dlg.UserClick(1029);
    EXPECT_EQ(dlg.Control(1072).check, 0);
    EXPECT_TRUE(Said("Planet disabled for Epi gears."));
    EXPECT_EQ(dlg.m_pWheel->m_Internal, 0);
}

TEST_F(RoundDlgTest, LargeShaftDiameterIsReducedToTheRootCircle)
{
    WriteProfileString("Settings", "ShaftDiamMetric", "500.0");
    tessarin::GetDecorateServices().currentSettings = [] {
        tessarin::DecorationSettings s;
        s.shaftDiameter = 500.0;
        return s;
    };
    Open();
    tessarin::GetDecorateServices().currentSettings = nullptr;
    ASSERT_FALSE(host.frameShaftDiameters.empty());
    const double want = 2 * 0.98 * RootRadius(dlg.m_pWheel);
    EXPECT_NEAR(host.frameShaftDiameters.back(), want, 1e-9);
    EXPECT_NEAR(tessarin::ObjectDecoration(*dlg.m_pWheel).shaftDiameter, want, 1e-9);
}

TEST_F(RoundDlgTest, HandlersOfPitchTeethAndAngles)
{
    Open();
    // The DP and module edits follow each other; 0 is taken as 0.001.
    dlg.UserSetText(1076, "0");
    EXPECT_EQ(dlg.Control(1080).text, CString("25400.000000"));
    dlg.UserSetText(1080, "2");
    EXPECT_EQ(dlg.Control(1076).text, CString("12.700000"));

    // Spins: +1 takes a tooth away, the other way adds one, never below 4.
    dlg.SetDlgItemText(1030, "5");
    NMUPDOWN nm;
    nm.hdr.idFrom = 1078;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = 1;
    for (int i = 0; i < 3; ++i) dlg.NotifyParent(1078, nm.hdr);
    EXPECT_DOUBLE_EQ(dlg.m_WheelTeeth, 4);
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 4);
    const int tools = host.toolsTabs;
    dlg.UserSpin(1025, true);
    EXPECT_DOUBLE_EQ(dlg.m_PinionTeeth, 22);
    EXPECT_EQ(host.toolsTabs, tools + 1);

    // A helix angle typed with No Resize on is copied into the other edit.
    SelectType(1036);
    dlg.CheckDlgButton(1086, 1);
    dlg.UserSetText(1066, "");
    dlg.UserType(1066, "17");
    EXPECT_EQ(dlg.Control(1068).text, CString("17.00"));
    EXPECT_EQ(dlg.Control(1075).text, CString("34.00"));
    // Not focused: a program's write changes nothing else.
    dlg.UserFocus(1032);
    dlg.UserSetText(1068, "5");
    EXPECT_EQ(dlg.Control(1066).text, CString("17"));

    // The shaft angle edit keeps to 90 and gives a bevel its cone angles.
    SelectType(1067);
    dlg.SetDlgItemText(1030, "20");
    dlg.SetDlgItemText(1031, "20");
    dlg.UserSetText(1075, "");
    dlg.UserType(1075, "120");
    EXPECT_EQ(dlg.Control(1075).text, CString("90"));
    EXPECT_EQ(dlg.Control(1066).text, CString("45.00"));
    EXPECT_EQ(dlg.Control(1068).text, CString("45.00"));
}

TEST_F(RoundDlgTest, ARefusedNumberChangesNothingAnywhere)
{
    Open();
    const double module = dlg.m_Module, dp = dlg.m_DP;
    const CString dpText = dlg.Control(1076).text;
    const double pitch = PitchRadius(dlg.m_pWheel);
    const GLPoint box = host.boxMax;
    // Typed as a user types it: "2" is a number and mirrored, "2," and "2,5" are not.
    dlg.UserSetText(1080, "2");
    EXPECT_EQ(dlg.Control(1076).text, CString("12.700000"));
    dlg.UserSetText(1080, "2,5");
    dlg.UserClick(1032);
    EXPECT_EQ(prompts.LastText(), CString("Module: enter a number."));
    // Neither the values, nor the DP beside it, nor the pair and its preview box took part of it.
    EXPECT_DOUBLE_EQ(dlg.m_Module, module);
    EXPECT_DOUBLE_EQ(dlg.m_DP, dp);
    EXPECT_DOUBLE_EQ(EditValue(1076), Number(dpText));
    EXPECT_DOUBLE_EQ(PitchRadius(dlg.m_pWheel), pitch);
    EXPECT_DOUBLE_EQ(host.boxMax.x, box.x);
    EXPECT_EQ(dlg.Control(1080).text, CString("2,5"));  // the typed text stays to be mended
    // A tooth spin reads nothing either while a field is refused.
    dlg.UserSetText(1034, "x");
    const double teeth = dlg.m_WheelTeeth;
    dlg.UserSpin(1078, false);
    EXPECT_DOUBLE_EQ(dlg.m_WheelTeeth, teeth);
}

TEST_F(RoundDlgTest, ZeroTeethOrModuleAreCorrectedAndSaidSo)
{
    struct Case {
        bool metric;
        int id;
        const char* text;
        const char* said;
    } cases[] = {
        {true, 1030, "0", "Fewer than 4 teeth cannot be cut: Teeth set to 4."},
        {true, 1080, "0", "A Module of 0 or less cannot be cut: Module set to 1."},
        {false, 1080, "0", "A DP or Module of 0 or less cannot be cut: DP set to 25.4."},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        g_bMetric = c.metric ? 1 : 0;
        Overlay().clear();
        dlg.UserSetText(c.id, c.text);
        dlg.UserClick(1032);
        EXPECT_TRUE(Said(c.said));
        EXPECT_GT(dlg.m_Module, 0.5);  // never 0.001
        EXPECT_GE(dlg.m_WheelTeeth, 4);
        dlg.SetDlgItemText(1030, "24");
        dlg.SetDlgItemText(1080, "2");
        dlg.SetDlgItemText(1076, "12.7");
    }
}

TEST_F(RoundDlgTest, ZeroModuleTypedIsCorrectedNotStuck)
{
    Open();
    dlg.SetDlgItemText(1080, "0");
    dlg.UserClick(1032);
    EXPECT_DOUBLE_EQ(dlg.m_Module, 1);
    EXPECT_DOUBLE_EQ(EditValue(1076), 25.4);
    // The next regeneration reads every edit without complaint.
    dlg.UserClick(1032);
    EXPECT_TRUE(prompts.Messages().empty());
    EXPECT_DOUBLE_EQ(PitchRadius(dlg.m_pWheel), 10.0);
}

// Commands other windows post share ids with controls: 1025 with the pinion's
// spin, 1028 with the "Involute" radio, 1027 with the pinion's tooth width.
TEST_F(RoundDlgTest, PostedCommandsReachTheirHandlers)
{
    Open();
    SelectType(1036);
    dlg.SetDlgItemText(1066, "30");
    dlg.SetDlgItemText(1068, "20");
    dlg.m_pPinion->m_Angle = 123.0;
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1027, 0), 0);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1026, 0), 0);
    EXPECT_DOUBLE_EQ(dlg.m_pPinion->m_Angle, 123.0);  // ignored
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
    EXPECT_NE(dlg.m_pPinion->m_Angle, 123.0);  // regenerated
    EXPECT_EQ(dlg.m_GearType, 1);
    EXPECT_DOUBLE_EQ(dlg.m_PinionAngle, 20);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1028, 0), 0);  // the simulation's reset
    EXPECT_DOUBLE_EQ(dlg.m_PinionAngle, 30);
    EXPECT_DOUBLE_EQ(dlg.m_ShaftAngle, 60);
}
