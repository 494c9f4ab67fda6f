// What leaves the circular gear module: single gears for placing, kept pairs,
// the gear-train calculator's train and the round gear calculator's module.
#include "main/gears/CaclDlg.h"
#include "main/gears/tests/RoundDlgFixture.h"
#include "main/traincalc/TrainCalc.h"

using namespace tessarin::gearfields;
using roundtest::RoundDlgTest;

TEST_F(RoundDlgTest, AddWheelHandsItOverAndStartsAFreshWheel)
{
    Open();
    dlg.SetDlgItemText(1030, "40");
    dlg.SetDlgItemText(1031, "12");
    dlg.CheckDlgButton(1072, 1);
    C3DObject* handed = dlg.m_pWheel;
    C3DObject* pinion = dlg.m_pPinion;
    dlg.UserClick(1064);
    EXPECT_EQ(host.undoSnapshots, 1);
    ASSERT_EQ(host.db.m_pPending, handed);
    EXPECT_EQ(handed->m_Name, CString("Planetary"));
    EXPECT_EQ(handed->m_Internal, 1);
    EXPECT_GT(handed->m_Indices.GetSize(), 0);  // extruded
    EXPECT_DOUBLE_EQ(handed->m_Position.x, 0.0);
    // A new working wheel regenerated from the unchanged controls; the pinion stays.
    ASSERT_NE(dlg.m_pWheel, handed);
    EXPECT_EQ(dlg.m_pPinion, pinion);
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 40);
    EXPECT_GT(dlg.m_pWheel->m_Outline.GetSize(), 0);
    EXPECT_EQ(host.projectTabs, 1);
    EXPECT_EQ(host.propertiesTabs, std::vector<bool>{false});
    EXPECT_EQ(host.infoPrimary, dlg.m_pWheel);

    // A bevel pinion gets its name and the bevel mesh.
    dlg.CheckDlgButton(1072, 0);
    SelectType(1067);
    dlg.UserClick(1063);
    C3DObject* bevel = host.db.m_pPending;
    ASSERT_EQ(bevel, pinion);
    EXPECT_EQ(bevel->m_Name, CString("Bevel"));
    EXPECT_GT(bevel->m_Indices.GetSize(), 0);
    EXPECT_NE(dlg.m_pPinion, pinion);
    EXPECT_EQ(host.undoSnapshots, 2);
}

TEST_F(RoundDlgTest, KeptPairsStartFreshRecordsAndDoNotLeak)
{
    Open();
    C3DObject* wheel = dlg.m_pWheel;
    C3DObject* pinion = dlg.m_pPinion;
    dlg.KeepGearPair();
    ASSERT_EQ(dlg.m_KeptPairs.GetSize(), 2);
    EXPECT_EQ(dlg.m_KeptPairs[0], wheel);
    EXPECT_EQ(dlg.m_KeptPairs[1], pinion);
    EXPECT_NE(dlg.m_pWheel, wheel);
    EXPECT_NE(dlg.m_pPinion, pinion);
    EXPECT_GT(dlg.m_pPinion->m_Outline.GetSize(), 0);
    // The dialog goes with records kept: the leak checker sees them freed.
}

// The train calculator's "Add to Project", as the user reaches it through
// "AutoTrain": every pair is generated and the train goes to the project.
TEST_F(RoundDlgTest, AutoTrainPutsTheChosenTwoPairTrainIntoTheProject)
{
    Open();
    // The designer's own state, which the train must not keep.
    dlg.SetDlgItemText(1030, "33");
    dlg.SetDlgItemText(1031, "17");
    SelectType(1067);
    dlg.CheckDlgButton(1072, 1);
    dlg.SetDlgItemText(1034, "4");
    dlg.UserClick(1032);

    tessarin::GearTrainResult chosen;
    platform::ScriptModal(344, [&chosen](CDialog& d) {
        d.UserSetText(1197, "0.3");
        d.UserClick(1055);  // two pairs
        d.UserClick(1198);
        auto& calc = static_cast<CTrainCalc&>(d);
        ASSERT_GT(calc.m_Results.size(), 1u);
        d.UserSelect(1194, 1);
        chosen = calc.m_Results[1];
        d.UserClick(1015);
    });
    dlg.UserClick(1201);
    ASSERT_EQ(platform::PendingModalScripts(), 0u);
    ASSERT_GT(chosen.A[0], 0);

    C3DDatabase& db = host.db;
    ASSERT_NE(db.m_pPending, nullptr);
    ASSERT_EQ(db.m_Group.GetSize(), 3);
    EXPECT_EQ(db.m_Flag, 1);
    C3DObject* gears[4] = {db.m_pPending, db.m_Group[0], db.m_Group[1], db.m_Group[2]};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        C3DObject* g = gears[i];
        const int pair = i / 2;
        EXPECT_DOUBLE_EQ(g->m_Teeth, i % 2 == 0 ? chosen.A[pair] : chosen.B[pair]);
        EXPECT_EQ(g->m_Name, CString("Spur"));  // the bevel type became spur
        EXPECT_EQ(GearKind(g), 0);
        EXPECT_EQ(g->m_Internal, 0);
        EXPECT_GT(g->m_Indices.GetSize(), 0);
        EXPECT_DOUBLE_EQ(FaceWidth(g), 4.0);
        EXPECT_DOUBLE_EQ(g->m_Position.z, 1.5 * 4.0 * pair);
    }
    // Each pinion at the sum of the pitch radii from its wheel; the second wheel
    // on the first pinion's x and y.
    for (int pair = 0; pair < 2; ++pair) {
        C3DObject* w = gears[2 * pair];
        C3DObject* p = gears[2 * pair + 1];
        EXPECT_DOUBLE_EQ(p->m_Position.x - w->m_Position.x, PitchRadius(w) + PitchRadius(p));
        EXPECT_DOUBLE_EQ(p->m_Position.y, w->m_Position.y);
    }
    EXPECT_DOUBLE_EQ(gears[2]->m_Position.x, gears[1]->m_Position.x);
    EXPECT_TRUE(dlg.m_KeptPairs.IsEmpty());
    EXPECT_EQ(host.projectTabs, 1);
    ASSERT_FALSE(host.progress.empty());
    EXPECT_EQ(host.progress.front(), std::make_pair(0, 4));

    // The designer keeps its own counts, also in the settings.
    EXPECT_DOUBLE_EQ(dlg.m_WheelTeeth, 33);
    EXPECT_DOUBLE_EQ(dlg.m_PinionTeeth, 17);
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 33);
    EXPECT_EQ(GetProfileInt("SettingsUni", "WheelTeeth", 0), 33u);

    // Placing the first wheel as the project's master brings the whole train in.
    db.PlacementStep();
    EXPECT_EQ(db.m_pPending, nullptr);
    int placedGears = 0;
    for (C3DObject* o : db.m_Objects)
        if (o->m_Type == 0) ++placedGears;
    EXPECT_EQ(placedGears, 4);
}

TEST_F(RoundDlgTest, TrainCalculatorWithoutDesignerCannotAdd)
{
    tessarin::InstallTrainHandOff();
    std::vector<CString> before = roundtest::Overlay();
    platform::ScriptModal(344, [](CDialog& d) {
        d.UserSetText(1197, "0.5");
        d.UserClick(1204);
        d.UserClick(1198);
        d.UserSelect(1194, 0);
        d.UserClick(1015);
    });
    CTrainCalc calc;
    EXPECT_NE(calc.DoModal(), IDOK);  // the dialog stays open: no designer window
    EXPECT_FALSE(calc.m_bAdded);
    EXPECT_TRUE(Said("System Error, cannot locate Tools"));
    EXPECT_EQ(host.db.m_pPending, nullptr);
}

TEST_F(RoundDlgTest, CalculatorModuleIsAppliedOnlyWhenItChanges)
{
    Open();
    dlg.SetDlgItemText(1080, "2");
    dlg.SetDlgItemText(1030, "20");
    dlg.SetDlgItemText(1031, "40");
    dlg.UserClick(1032);  // centre distance 20 + 40 = 60
    ASSERT_DOUBLE_EQ(dlg.m_pPinion->m_Position.x, 60.0);

    // Same module back (Cancel): nothing regenerates.
    platform::ScriptModal(340, [](CDialog& d) { d.UserClick(IDCANCEL); });
    C3DObject* wheel = dlg.m_pWheel;
    const double angleBefore = dlg.m_pPinion->m_Angle;
    dlg.m_pPinion->m_Angle = 123.0;  // a regeneration would reset it
    dlg.UserClick(1175);
    EXPECT_DOUBLE_EQ(dlg.m_pPinion->m_Angle, 123.0);
    dlg.m_pPinion->m_Angle = angleBefore;

    // Wanted distance 90: module 3 after Yes, the pair regenerated to 90.
    platform::ScriptModal(340, [](CDialog& d) {
        platform::ScriptModal(341, [](CDialog& n) {
            n.UserSetText(1089, "90");
            n.UserClick(IDOK);
        });
        d.UserClick(IDOK);
    });
    prompts.Answer(IDYES);
    dlg.UserClick(1175);
    EXPECT_EQ(prompts.LastText(), CString("This will require changing MOD to 3.0000, is this OK?"));
    EXPECT_DOUBLE_EQ(dlg.m_Module, 3.0);
    EXPECT_EQ(dlg.m_pWheel, wheel);
    EXPECT_DOUBLE_EQ(dlg.m_pPinion->m_Position.x, 90.0);
}

// "Library" saves the module's values as a set and loads them back into it.
TEST_F(RoundDlgTest, LibraryRoundTripRestoresAndRegenerates)
{
    Open();
    dlg.SetDlgItemText(1030, "30");
    dlg.SetDlgItemText(1031, "12");
    dlg.SetDlgItemText(1080, "1.5");
    dlg.CheckDlgButton(1084, 1);
    SelectType(1081);  // knuckle
    dlg.UserClick(1032);
    platform::ScriptModal(347, [](CDialog& d) {
        d.UserSetText(1001, "Knuckle set");
        d.UserClick(1142);
    });
    dlg.UserClick(1202);

    dlg.SetDlgItemText(1030, "50");
    dlg.SetDlgItemText(1080, "3");
    dlg.CheckDlgButton(1084, 0);
    SelectType(1061);
    dlg.UserClick(1032);
    ASSERT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 50);

    platform::ScriptModal(347, [](CDialog& d) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(1224));
        const int at = list->FindStringExact(-1, "Knuckle set");
        ASSERT_GE(at, 0);
        d.UserSelect(1224, at);
        d.UserClick(1222);
    });
    dlg.UserClick(1202);
    EXPECT_EQ(platform::PendingModalScripts(), 0u);
    EXPECT_DOUBLE_EQ(dlg.m_WheelTeeth, 30);
    EXPECT_DOUBLE_EQ(dlg.m_Module, 1.5);
    EXPECT_EQ(dlg.m_GearType, 2);
    EXPECT_EQ(dlg.Control(1084).check, 1);
    // Regenerated from the loaded set.
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 30);
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Module, 1.5);
    EXPECT_EQ(GearKind(dlg.m_pPinion), 2);
}
