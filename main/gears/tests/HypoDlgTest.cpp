// The hypocycloid module driven by control id as the module pane creates it:
// its settings, the corrections of typed values, the planetary, rhythmic and
// backlash controls, taking teeth off by clicking, the calculator and the
// hand-over of cage and spur to the project.
#include <algorithm>
#include <cmath>
#include <vector>

#include "main/gears/DecorateFields.h"
#include "main/gears/tests/HypoFixture.h"
#include "platform/core/ProfileSettings.h"

namespace gf = tessarin::gearfields;
namespace df = tessarin::decofields;
using hypotest::HypoTest;
using hypotest::kTwoPi;
using hypotest::Radius;

namespace {

// The spur's outline is centred on the origin, with its place beside the cage kept in m_Position,
// so the radius can be taken directly. An empty outline returns 1e300, which fails a nearness
// check.
double LowestPoint(const CArray<GLPoint>& out)
{
    double r = 1e300;
    for (int i = 0; i < out.GetSize(); ++i) r = std::min(r, Radius(out[i]));
    return r;
}

}  // namespace

TEST_F(HypoTest, EmptySettingsOpenInEitherUnit)
{
    // The expected texts of the edits on opening, by unit. The pitch and the module are the same
    // in both, since 25.4 / 5 = 5.08; only pins and thickness change with the unit.
    struct Case {
        BYTE metric;
        const char *dp, *module, *pin, *thickness;
        const char* pitchKey;  // stored on close, in the unit's own key
        const char* pinKey;
    } cases[] = {
        {0, "5.08", "5", "0.25", "0.25", "HypoDP", "HypoPin"},
        {1, "5.08", "5", "5", "5", "HypoMOD", "HypoPinM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "metric " << int(c.metric));
        // Closing the dialog writes settings, so the store is emptied for each unit; otherwise the
        // second round would open with values from the first.
        platform::SettingsStore::Current().DeleteKey();
        g_bMetric = c.metric;
        {
            // The dialog lives in its own block because the settings checked below are written
            // when it closes.
            CHypoDlg dlg;
            Open(dlg);
            EXPECT_EQ(dlg.Title(), CString("Hypocycloids"));
            EXPECT_EQ(dlg.Control(1030).text, CString("12"));
            EXPECT_EQ(dlg.Control(1031).text, CString("16"));
            EXPECT_EQ(dlg.Control(1076).text, CString(c.dp));
            EXPECT_EQ(dlg.Control(1080).text, CString(c.module));
            EXPECT_EQ(dlg.Control(1264).text, CString(c.pin));
            EXPECT_EQ(dlg.Control(1109).text, CString(c.thickness));
            EXPECT_EQ(dlg.Control(1324).check, 1) << "no backlash";
            EXPECT_EQ(dlg.Control(1366).check, 0) << "no rhythmic";
            EXPECT_EQ(dlg.m_pSpur->m_Type, 1);
            EXPECT_EQ(dlg.m_pCage->m_Type, 3);
            // Lengths are held in the program's unit. Module 5 gives radii of 5 * 12 / 2 = 30 and
            // 5 * 16 / 2 = 40 mm, and a centre distance of 70; in inches each is divided by 25.4.
            const double u = c.metric ? 1.0 : 25.4;
            EXPECT_NEAR(gf::PitchRadius(dlg.m_pCage), 30 / u, 1e-12);
            EXPECT_NEAR(gf::PitchRadius(dlg.m_pSpur), 40 / u, 1e-12);
            EXPECT_NEAR(dlg.m_pSpur->m_Position.x, 70 / u, 1e-12);
            // At least 800 points: 50 even steps for each of the 16 teeth.
            EXPECT_GT(dlg.m_pSpur->m_Outline.GetSize(), 50 * 16 - 1);
            EXPECT_EQ(host.boxMax.x, dlg.m_BoxMax.x);
        }
        CProfileSettings& s = g_ProfileSettings;
        EXPECT_EQ(s.GetString("HypoWTeeth", ""), CString("12.0000"));
        EXPECT_EQ(s.GetString("HypoPTeeth", ""), CString("16.0000"));
        EXPECT_EQ(s.GetString(c.pitchKey, ""), CString(c.metric ? "5.0000" : "5.0800"));
        EXPECT_EQ(s.GetString(c.pinKey, ""), CString(c.metric ? "5.0000" : "0.2500"));
        // The other unit's pitch key must stay unwritten, and the thickness is not stored at all.
        EXPECT_EQ(s.GetString(c.metric ? "HypoDP" : "HypoMOD", "none"), CString("none"));
        EXPECT_EQ(s.GetString("HypoThickM", "none"), CString("none"));
    }
}

TEST_F(HypoTest, TypedValuesAreCorrectedAtRegeneration)
{
    {
        CHypoDlg dlg;
        Open(dlg);
        // Typed values, then what the edits show after regeneration. One dialog serves all the
        // rows, so their order matters: the row with pin 4 has to come before those with 0 and -1,
        // which fall back to it.
        struct Case {
            const char *cage, *spur, *thickness, *pin;
            const char *cageShown, *spurShown, *thicknessShown, *pinShown;
        } cases[] = {
            {"12", "16", "0", "5", "12", "16", "0.01", "5"},
            {"12", "16", "-3", "5", "12", "16", "0.01", "5"},
            // Fewer than three teeth would never end a flank.
            {"2", "1", "4", "5", "3", "3", "4", "5"},
            {"-5", "0", "4", "5", "3", "3", "4", "5"},
            // Pins of no size keep the last pin, not the default one.
            {"12", "16", "4", "4", "12", "16", "4", "4"},
            {"12", "16", "4", "0", "12", "16", "4", "4"},
            {"12", "16", "4", "-1", "12", "16", "4", "4"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.cage << "/" << c.spur << "/" << c.thickness << "/" << c.pin);
            dlg.SetDlgItemText(1030, c.cage);
            dlg.SetDlgItemText(1031, c.spur);
            dlg.SetDlgItemText(1109, c.thickness);
            dlg.SetDlgItemText(1264, c.pin);
            // Setting the texts changes nothing in the gears; this click reads the edits, corrects
            // them and rebuilds both gears.
            dlg.UserClick(1023);
            EXPECT_EQ(dlg.Control(1030).text, CString(c.cageShown));
            EXPECT_EQ(dlg.Control(1031).text, CString(c.spurShown));
            EXPECT_EQ(dlg.Control(1109).text, CString(c.thicknessShown));
            EXPECT_EQ(dlg.Control(1264).text, CString(c.pinShown));
            EXPECT_DOUBLE_EQ(gf::Teeth(dlg.m_pSpur), std::atof(c.spurShown));
            EXPECT_EQ(dlg.m_pCage->m_ExtraPoints.GetSize(), std::atoi(c.cageShown));
            EXPECT_DOUBLE_EQ(dlg.m_pCage->m_PinDiameter, std::atof(c.pinShown));
            const CArray<GLPoint>& out = dlg.m_pSpur->m_Outline;
            EXPECT_GT(out.GetSize(), 0);
            // Bad points are counted and reported once, not with one failure for each point.
            int bad = 0;
            for (int i = 0; i < out.GetSize(); ++i)
                bad += !std::isfinite(out[i].x) || !std::isfinite(out[i].y);
            EXPECT_EQ(bad, 0) << "NaN points in the spur outline";
        }
        // The last rows left the pins at 4; the module checks below expect 5.
        dlg.SetDlgItemText(1264, "5");
        // A module of 0 or less (the pitch edit's 0 is read as 0.001 only
        // there) keeps the last module instead of never ending a flank.
        dlg.SetDlgItemText(1030, "12");
        dlg.SetDlgItemText(1031, "16");
        dlg.SetDlgItemText(1080, "4");
        // Makes 4 the last valid module. The two refused entries must both return to it: a pitch
        // of 25.4 / 4 = 6.35 and a spur radius of 4 * 16 / 2 = 32.
        dlg.UserClick(1023);
        for (const char* typed : {"0", "-2"}) {
            SCOPED_TRACE(typed);
            dlg.SetDlgItemText(1080, typed);
            dlg.UserClick(1023);
            EXPECT_EQ(dlg.Control(1080).text, CString("4"));
            EXPECT_EQ(dlg.Control(1076).text, CString("6.35"));
            EXPECT_DOUBLE_EQ(gf::PitchRadius(dlg.m_pSpur), 32);
            EXPECT_DOUBLE_EQ(dlg.m_pCage->m_PinDiameter, 5) << "the pins keep their size";
        }
        // The corrected thickness has to reach the object handed to the project, not just the
        // edit.
        dlg.SetDlgItemText(1109, "0");
        dlg.UserClick(1023);
        dlg.UserClick(1063);
        ASSERT_NE(host.db.m_pPending, nullptr);
        EXPECT_DOUBLE_EQ(host.db.m_pPending->m_Thickness, 0.01);
    }
    EXPECT_EQ(g_ProfileSettings.GetString("HypoThickM", "none"), CString("none"));
}

TEST_F(HypoTest, OnlyTheGearWithMoreTeethStaysARing)
{
    // A ring needs strictly more teeth than its partner, so 16 against 16 is refused too. A null
    // message means only that no refusal text is looked for.
    struct Case {
        const char *cage, *spur;
        int otherBox;  // the box not clicked, checked or not
        int clicked;   // checks its box
        int cageAfter, spurAfter;
        const char* said;
    } cases[] = {
        // A larger spur already a ring: checking the cage leaves only the spur.
        {"12", "16", 1, 1072, 0, 1, nullptr},
        {"12", "16", 0, 1072, 0, 0, "Cage too small to be Ring Gear "},
        {"20", "16", 0, 1072, 1, 0, nullptr},
        // A larger cage a ring: checking the spur clears both.
        {"20", "16", 1, 1073, 0, 0, "Spu too small to be Ring Gear "},
        {"12", "16", 1, 1073, 0, 1, nullptr},
        {"16", "16", 0, 1073, 0, 0, "Spu too small to be Ring Gear "},
    };
    CHypoDlg dlg;
    Open(dlg);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cage << "/" << c.spur << " clicking " << c.clicked);
        dlg.CheckDlgButton(1072, 0);
        dlg.CheckDlgButton(1073, 0);
        dlg.SetDlgItemText(1030, c.cage);
        dlg.SetDlgItemText(1031, c.spur);
        // With both boxes clear this regeneration takes the ring state of the previous row off
        // both gears.
        dlg.UserClick(1023);
        // Sets the other box before the click, so the click's handler is the one that has to
        // settle the two.
        dlg.CheckDlgButton(c.clicked == 1072 ? 1073 : 1072, c.otherBox);
        // Said counts the messages since the last clear, so the counts below belong to this one
        // click.
        roundtest::Overlay().clear();
        dlg.UserClick(c.clicked);
        EXPECT_EQ(dlg.Control(1072).check, c.cageAfter);
        EXPECT_EQ(dlg.Control(1073).check, c.spurAfter);
        EXPECT_EQ(gf::Planetary(dlg.m_pCage), c.cageAfter);
        EXPECT_EQ(gf::Planetary(dlg.m_pSpur), c.spurAfter);
        if (c.said) EXPECT_EQ(Said(c.said), 1);
        // The note about rhythmics appears once if either gear is still a ring after the click,
        // and not if both were refused.
        EXPECT_EQ(Said("No Rhythmics in Planetaries"), c.cageAfter || c.spurAfter ? 1 : 0);
    }
}

TEST_F(HypoTest, RingsClearRhythmicAndItsToothMask)
{
    CHypoDlg dlg;
    Open(dlg);
    dlg.UserClick(1366);
    ASSERT_EQ(dlg.m_Rhythmic, 1);
    EXPECT_EQ(dlg.m_pSpur->m_SubType, 1);
    EXPECT_DOUBLE_EQ(dlg.m_pCage->m_Phase, 3.1415926538);
    // The spur's centre is at x = 70 and its pitch radius is 40. The y of 1 puts the click about
    // 0.025 rad into the first tooth, clear of the boundary at angle 0.
    dlg.OnViewLButtonDown(GLPoint(70 + 40, 1, 0, 0));
    ASSERT_NE(dlg.m_pSpur->m_ToothMask, 0u);

    // A ring spur with the mask left over would be cut back to the external
    // spur's clearance: the mask goes with rhythmic.
    roundtest::Overlay().clear();
    dlg.UserClick(1073);
    EXPECT_EQ(Said("No Rhythmics in Planetaries"), 1);
    EXPECT_EQ(dlg.Control(1366).check, 0);
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, 0u);
    EXPECT_DOUBLE_EQ(dlg.m_pCage->m_Phase, 0);
    // A ring spur keeps its teeth in the first contour; m_Outline is the ring's outer edge.
    const CArray<GLPoint>& teeth = *dlg.m_pSpur->m_Contours.GetPolyline(0);
    double hi = 0;
    for (int i = 0; i < teeth.GetSize(); ++i) hi = std::max(hi, Radius(teeth[i]));
    // The gaps reach out by the pin radius: 40 + 2.5. Teeth cut back by a leftover mask would end
    // elsewhere.
    EXPECT_NEAR(hi, 42.5, 0.05) << "every gap of the ring cut";
    // While a ring is set, every regeneration says so.
    dlg.UserClick(1023);
    // The messages were not cleared since the click on the ring box, so this is that one and the
    // new one.
    EXPECT_EQ(Said("No Rhythmics in Planetaries"), 2);
}

TEST_F(HypoTest, PitchEditsSpinsAndBacklash)
{
    CHypoDlg dlg;
    Open(dlg);
    // UserSetText acts as typing and runs the edit's handler, which writes the other pitch edit at
    // once: 25.4 / 10 = 2.54. A module of 0 is taken as 0.001, which gives 25400.
    dlg.UserSetText(1076, "10");
    EXPECT_EQ(dlg.Control(1080).text, CString("2.540000"));
    dlg.UserSetText(1080, "0");
    EXPECT_EQ(dlg.Control(1076).text, CString("25400.000000"));
    dlg.UserSetText(1080, "2");
    EXPECT_EQ(dlg.Control(1076).text, CString("12.700000"));
    dlg.SetDlgItemText(1264, "2");
    EXPECT_DOUBLE_EQ(gf::Module(dlg.m_pSpur), 5) << "nothing regenerates until asked";
    dlg.UserClick(1023);
    // Module 2 with 16 teeth: 2 * 16 / 2.
    EXPECT_DOUBLE_EQ(gf::PitchRadius(dlg.m_pSpur), 16);

    // +1 takes a tooth away, never below 4; each step regenerates from the members.
    const int tools = host.toolsTabs;
    dlg.SetDlgItemText(1030, "5");
    dlg.UserClick(1023);
    // The first step goes from 5 to 4 and the other two stop at the lower limit.
    for (int i = 0; i < 3; ++i) dlg.UserSpin(1078, false);
    EXPECT_EQ(dlg.Control(1030).text, CString("4"));
    EXPECT_EQ(dlg.m_pCage->m_ExtraPoints.GetSize(), 4);
    dlg.UserSpin(1078, true);
    EXPECT_EQ(dlg.Control(1030).text, CString("5"));
    dlg.SetDlgItemText(1031, "30");  // typed, not regenerated: the spin puts 16 back first
    dlg.UserSpin(1025, true);
    EXPECT_EQ(dlg.Control(1031).text, CString("17"));
    EXPECT_DOUBLE_EQ(gf::Teeth(dlg.m_pSpur), 17);
    // One for each of the five spins since the count was taken, including the two that could not
    // go lower.
    EXPECT_EQ(host.toolsTabs, tools + 5);
    // The command 1025 regenerates, as the view and the frame post it.
    dlg.SetDlgItemText(1031, "20");
    dlg.SendMessage(WM_COMMAND, 1025);
    EXPECT_DOUBLE_EQ(gf::Teeth(dlg.m_pSpur), 20);

    // Backlash widens the spur's gaps only.
    struct Case {
        int radio;
        double factor;
    } cases[] = {{1055, 1.01}, {1056, 1.02}, {1036, 1.05}, {1081, 1.1}, {1324, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        dlg.UserClick(c.radio);
        EXPECT_DOUBLE_EQ(dlg.m_Backlash, c.factor);
        // The spur now has 20 teeth of module 2, a pitch radius of 20, and pins of radius 1. The
        // gap floor lies at 20 minus the widened pin radius, so a factor of 1.1 gives 18.9.
        EXPECT_NEAR(LowestPoint(dlg.m_pSpur->m_Outline), 20 - 1.0 * c.factor, 0.02);
        // The factor must not leak into the pin itself, or each further choice would build on the
        // one before.
        EXPECT_DOUBLE_EQ(dlg.m_pCage->m_PinDiameter, 2);
        EXPECT_DOUBLE_EQ(dlg.m_PinRadius, 1);
    }
}

TEST_F(HypoTest, ClickingTeethInRhythmicMode)
{
    CHypoDlg dlg;
    Open(dlg);
    const double theta = kTwoPi / 16;
    // Tooth i covers the angles from i to i + 1 tooth steps, with the gaps at the whole steps. The
    // half puts the click in the tooth's middle, on the pitch circle round the spur's centre.
    auto toothAt = [&](int i) {
        const double a = (i + 0.5) * theta;
        return GLPoint(70 + 40 * std::cos(a), 40 * std::sin(a), 0, 0);
    };
    dlg.OnViewLButtonDown(toothAt(5));
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, 0u) << "not without rhythmic";

    dlg.UserClick(1297);
    EXPECT_EQ(Said("Click on teeth toi create or remove them."), 1);
    dlg.UserClick(1366);
    dlg.OnViewLButtonDown(toothAt(5));
    // A mask of 0 stands for the whole gear, so the first click keeps the clicked tooth and drops
    // the other fifteen.
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, 1u << 5);
    // One tip left, the one clicked.
    std::vector<int> tips;
    const double tip = gf::TipRadius(dlg.m_pSpur);
    for (int i = 0; i < dlg.m_pSpur->m_Outline.GetSize(); ++i) {
        const GLPoint& p = dlg.m_pSpur->m_Outline[i];
        const int sector = static_cast<int>(hypotest::Angle(p) / theta);
        // Missing teeth end well below the tip circle, so points within 0.5 of it belong to teeth
        // that remain. Each sector is listed once however many of its points qualify.
        if (Radius(p) > tip - 0.5 && std::count(tips.begin(), tips.end(), sector) == 0)
            tips.push_back(sector);
    }
    EXPECT_EQ(tips, std::vector<int>{5});
    dlg.OnViewLButtonDown(toothAt(9));
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, (1u << 5) | (1u << 9));
    // Clicking a present tooth takes it off. Taking off the last one brings the mask back to 0,
    // which means a full gear and not an empty one.
    dlg.OnViewLButtonDown(toothAt(9));
    dlg.OnViewLButtonDown(toothAt(5));
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, 0u) << "all 16 teeth again";

    // The spur turned by one tooth: the same place is the tooth before.
    dlg.m_pSpur->m_Angle = theta;
    // The click is at 5.5 tooth steps in the scene; less the spur's own turn of one step it is at
    // 4.5, inside tooth 4.
    dlg.OnViewLButtonDown(toothAt(5));
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, 1u << 4);

    // Rhythmic off by its box gives the whole spur back.
    dlg.UserClick(1366);
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, 0u);
    EXPECT_EQ(dlg.m_pSpur->m_SubType, 0);
}

TEST_F(HypoTest, AddingHandsOverCageAndSpur)
{
    CHypoDlg dlg;
    Open(dlg);
    dlg.SetDlgItemText(1109, "7");
    dlg.UserClick(1366);
    dlg.OnViewLButtonDown(GLPoint(70 + 40, 1, 0, 0));
    const DWORD mask = dlg.m_pSpur->m_ToothMask;
    ASSERT_EQ(mask, 1u);

    // Kept because the dialog puts a new spur in m_pSpur once this one is handed over.
    C3DObject* spur = dlg.m_pSpur;
    const int undo = host.undoSnapshots;
    dlg.UserClick(1063);
    ASSERT_EQ(host.db.m_pPending, spur);
    EXPECT_EQ(spur->m_Name, CString("CageSpur"));
    EXPECT_EQ(spur->m_SubType, 1);
    EXPECT_DOUBLE_EQ(spur->m_Thickness, 7);
    EXPECT_GT(spur->m_Vertices.GetSize(), 0);
    EXPECT_EQ(host.undoSnapshots, undo) << "no undo snapshot";
    EXPECT_EQ(host.projectTabs, 1);
    ASSERT_EQ(host.propertiesTabs.size(), 1u);
    EXPECT_FALSE(host.propertiesTabs[0]);
    // The next spur is the same partial gear, regenerated.
    ASSERT_NE(dlg.m_pSpur, spur);
    EXPECT_EQ(dlg.m_pSpur->m_Type, 1);
    EXPECT_EQ(dlg.m_pSpur->m_ToothMask, mask);
    EXPECT_EQ(dlg.m_pSpur->m_SubType, 1);
    EXPECT_DOUBLE_EQ(dlg.m_pSpur->m_Position.x, 70);
    // The replacement is already generated with the same mask, so it has as many points as the
    // spur given away.
    EXPECT_EQ(dlg.m_pSpur->m_Outline.GetSize(), spur->m_Outline.GetSize());

    C3DObject* cage = dlg.m_pCage;
    dlg.UserClick(1064);
    ASSERT_EQ(host.db.m_pPending, cage);
    EXPECT_EQ(cage->m_Name, CString("Cage"));
    EXPECT_DOUBLE_EQ(cage->m_Position.x, 0);
    // The thickness typed before the spur was added still applies to the cage added after it.
    EXPECT_DOUBLE_EQ(cage->m_Thickness, 7);
    EXPECT_GT(cage->m_Vertices.GetSize(), 0);
    ASSERT_NE(dlg.m_pCage, cage);
    EXPECT_EQ(dlg.m_pCage->m_Type, 3);
    EXPECT_EQ(dlg.m_pCage->m_ExtraPoints.GetSize(), 12);
    EXPECT_EQ(host.projectTabs, 2);
}

TEST_F(HypoTest, PinHolesFollowTheDecorationWindows)
{
    struct Case {
        bool spokes;
        int spokeCount;
        const char* pins;
    } cases[] = {{false, 4, "12"}, {true, 4, "12"}, {true, 6, "30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "spokes " << c.spokes << " x" << c.spokeCount << ", " << c.pins << " pins");
        // The decoration is set before the dialog opens, since the cage is first built on opening.
        deco.spokeEnable = c.spokes;
        deco.spokeCount = c.spokeCount;
        CHypoDlg dlg;
        Open(dlg);
        dlg.SetDlgItemText(1030, c.pins);
        dlg.SetDlgItemText(1264, "2");
        dlg.UserClick(1023);
        C3DObject* cage = dlg.m_pCage;
        const int pins = std::atoi(c.pins);
        int windows = 0;
        // A pin hole has 629 points, which is how the contours are told apart here: the count
        // stops at the first hole, or at the end of the list if there is none.
        while (windows < cage->m_Contours.GetSize() &&
               cage->m_Contours.GetPolyline(windows)->GetSize() != 629)
            ++windows;
        EXPECT_EQ(windows > 0, c.spokes) << "the decoration's windows come first";
        EXPECT_EQ(df::SpokeCount(*cage), windows + pins);
        // Holds with spokes switched off as well: the pin holes share the spoke contours, and the
        // count above includes them.
        EXPECT_TRUE(df::SpokeEnable(*cage));
        for (int i = 0; i < pins; ++i) {
            const CArray<GLPoint>& hole = *cage->m_Contours.GetPolyline(windows + i);
            ASSERT_EQ(hole.GetSize(), 629);
            const GLPoint& centre = cage->m_ExtraPoints[i];
            EXPECT_NEAR(std::hypot(hole[0].x - centre.x, hole[0].y - centre.y), 1, 1e-9);
        }
        // The extrusion cuts them all as holes.
        dlg.UserClick(1064);
        ASSERT_EQ(host.db.m_pPending, cage);
        // More than two vertices for each point of each hole: over 15096 for twelve pins.
        EXPECT_GT(cage->m_Vertices.GetSize(), 2 * 629 * pins);
    }
}

TEST_F(HypoTest, CalculatorAndResetCommand)
{
    CHypoDlg dlg;
    Open(dlg);
    // Centre distance 30 + 40 = 70; 140 wanted gives module 10.
    platform::ScriptModal(340, [](CDialog& d) {
        platform::ScriptModal(341, [](CDialog& n) {
            n.UserSetText(1089, "140");
            n.UserClick(IDOK);
        });
        d.UserClick(IDOK);
    });
    prompts.Answer(IDYES);
    dlg.UserClick(1175);
    // No script is left over, so both dialogs did open.
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    // The module scales with the centre distance: 5 * 140 / 70 = 10, and the pitch edit follows
    // with 25.4 / 10 = 2.54.
    EXPECT_DOUBLE_EQ(dlg.m_Module, 10);
    EXPECT_EQ(dlg.Control(1080).text, CString("10"));
    EXPECT_EQ(dlg.Control(1076).text, CString("2.54"));
    EXPECT_DOUBLE_EQ(dlg.m_pSpur->m_Position.x, 140);

    // The simulation's reset: both angles back and the spur driven once.
    dlg.m_pCage->m_Angle = 1.0;
    // A marker value, so that an untouched spur angle can be told from a driven one.
    dlg.m_pSpur->m_Angle = 123.0;
    dlg.SendMessage(WM_COMMAND, 1028);
    EXPECT_DOUBLE_EQ(dlg.m_pCage->m_Angle, 0);
    const double driven = dlg.m_pSpur->m_Angle;
    EXPECT_NE(driven, 123.0);
    // Repeats the reset by hand: from both angles at 0, driving the spur once must give the same
    // angle.
    dlg.m_pSpur->m_Angle = 0;
    host.db.DriveSlave(dlg.m_pCage, dlg.m_pSpur);
    EXPECT_DOUBLE_EQ(dlg.m_pSpur->m_Angle, driven);
}

TEST_F(HypoTest, FocusShowsThePairAndLeavingStopsTheSimulation)
{
    CHypoDlg dlg;
    Open(dlg);
    // Any other window taking the focus.
    static const platform::DialogTemplate page{9999, "", {{1, platform::Ctl::Button, "OK", ""}}};
    CWnd other;
    ASSERT_TRUE(other.CreateFromTemplate(page, nullptr, 2));
    const int tools = host.toolsTabs;
    platform::MoveFocus(&dlg, 1030);
    EXPECT_EQ(host.toolsTabs, tools + 1);
    EXPECT_EQ(host.infoPrimary, dlg.m_pCage);
    EXPECT_EQ(host.infoSecondary, dlg.m_pSpur);
    EXPECT_TRUE(host.rotationAllowed);
    // Both flags are set opposite to what leaving should produce, so the checks below cannot pass
    // on their old values.
    host.simulation = true;
    host.rotationAllowed = false;
    const int views = host.defaultViews;
    platform::MoveFocus(&other, 1);
    EXPECT_FALSE(host.simulation);
    EXPECT_TRUE(host.rotationAllowed);
    EXPECT_EQ(host.defaultViews, views + 1);
}

TEST_F(HypoTest, PinHolesAfterManyWindows)
{
    // 260 windows: the holes of a few pins end at contour 249, those of more
    // than 249 pins start after the windows.
    deco.spokeCount = 260;
    deco.legRatio = 0.2;
    // Twenty pins take contours 229 to 248, over the last windows; 300 pins take 260 to 559, after
    // all of them.
    struct Case {
        const char* pins;
        int start;
    } cases[] = {{"20", 229}, {"300", 260}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pins);
        CHypoDlg dlg;
        Open(dlg);
        dlg.SetDlgItemText(1030, c.pins);
        dlg.SetDlgItemText(1031, "10");
        // The large module leaves room for 300 pins: they sit on a radius of 6000, about 126
        // apart, so the pins of 2 are not reduced.
        dlg.SetDlgItemText(1080, "40");
        dlg.SetDlgItemText(1264, "2");
        dlg.UserClick(1023);
        C3DObject* cage = dlg.m_pCage;
        const int pins = std::atoi(c.pins);
        EXPECT_EQ(df::SpokeCount(*cage), c.start + pins);
        // The holes are consecutive, so the first and the last show that the whole run starts and
        // ends where it should.
        for (int i : {0, pins - 1}) {
            const CArray<GLPoint>& hole = *cage->m_Contours.GetPolyline(c.start + i);
            ASSERT_EQ(hole.GetSize(), 629);
            const GLPoint& centre = cage->m_ExtraPoints[i];
            EXPECT_NEAR(std::hypot(hole[0].x - centre.x, hole[0].y - centre.y), 1, 1e-9);
        }
        // The contour just before the first hole must still be a window, so the holes start no
        // earlier than expected.
        EXPECT_NE(cage->m_Contours.GetPolyline(c.start - 1)->GetSize(), 629) << "a window";
    }
}
