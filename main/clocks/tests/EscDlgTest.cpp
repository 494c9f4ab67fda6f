// The escapement module driven by control id: loading, the span and back-angle
// rules, teeth and span kept per type, "Reset to Defaults", the spins and
// command 1025, and designs that give no geometry.
#include <cmath>

#include "main/clocks/tests/EscDlgFixture.h"
#include "main/mechanism/Simulation.h"

using escdlgtest::EscDlgTest;
using escdlgtest::Overlay;
namespace ef = tessarin::escfields;

// With an empty settings folder each field falls back to its load default. LoadSettings also
// regenerates once, which is why the keys can be read back without a click.
TEST_F(EscDlgTest, LoadsTheDefaultsWithoutStoredValues)
{
    Open();
    EXPECT_EQ(dlg.Title(), CString("Lever Escapements"));
    EXPECT_EQ(dlg.Control(1171).check, 1);
    EXPECT_EQ(dlg.m_EscType, 0);
    const struct {
        int edit;
        const char* text;
    } shown[] = {{1160, "0.5"}, {1162, "0.5"}, {1159, "0.5"}, {1154, "24"},
                 {1153, "36"},  {1166, "30"},  {1155, "7.5"}, {1173, "50"}};
    for (const auto& s : shown) EXPECT_EQ(dlg.Control(s.edit).text, CString(s.text)) << s.edit;
    EXPECT_DOUBLE_EQ(dlg.m_Diameter, 120);
    EXPECT_DOUBLE_EQ(dlg.m_Thickness, 25);
    EXPECT_DOUBLE_EQ(dlg.m_PalletShaft, 5) << "the ribbon's shaft diameter";
    // The first regeneration built and stored the design.
    EXPECT_EQ(dlg.m_pWheel->m_Name, CString("DeadBeat"));
    EXPECT_GT(dlg.m_pWheel->m_Outline.GetSize(), 1000);
    EXPECT_EQ(dlg.m_pPallet->m_Name, CString("Esc-Pallet"));
    EXPECT_EQ(Setting("WalkerTeeth"), CString("30"));
    EXPECT_EQ(Setting("WalkerSpan"), CString("7.5"));
    EXPECT_EQ(Setting("LastDeadForward"), CString("24.00"));
    EXPECT_EQ(Setting("LastDeadDiamM"), CString("120"));
    EXPECT_EQ(Setting("LastDeadDepthM"), CString("25.00"));
    // The fallback of 9 tells a stored 0 from a key that was not written.
    EXPECT_EQ(GetProfileInt("Settings", "LastEscape", 9), 0u);
    // The preview box reaches up to the pallet's pivot.
    const GLPoint pivot = ef::ConstructionPoints(dlg.m_pWheel)[0];
    // The pivot lies above the wheel, so it sets the top of the box, while the other sides follow
    // the radius of 60. A tooth tip need not lie on the axis: with 30 teeth the nearest is at most
    // 6 degrees off, and 60 * cos(6) is 59.67, within the 0.5 allowed.
    EXPECT_NEAR(host.boxMax.y, pivot.y, 1e-9);
    EXPECT_NEAR(host.boxMax.x, 60, 0.5);
    EXPECT_NEAR(host.boxMin.y, -60, 0.5);
    EXPECT_EQ(host.infoPrimary, dlg.m_pWheel);
}

TEST_F(EscDlgTest, LoadsStoredValuesInBothUnits)
{
    // Type 1 makes the Recoil keys count. The values also pass the regeneration rules unchanged: a
    // back angle of 30 exceeds the default forward 24, and a span of 10.5 is well below half of 40
    // teeth.
    WriteProfileInt("Settings", "LastEscape", 1);
    WriteProfileString("Settings", "LastDrop", "1.25");
    WriteProfileString("Settings", "LastDeadBack", "30.00");
    WriteProfileString("Settings", "RecoilTeeth", "40");
    WriteProfileString("Settings", "RecoilSpan", "10.5");
    WriteProfileString("Settings", "LastDeadDiamM", "100");
    WriteProfileString("Settings", "LastDeadDiamI", "4");
    Open();
    EXPECT_EQ(dlg.Control(1055).check, 1);
    EXPECT_EQ(dlg.m_pWheel->m_Name, CString("Recoil"));
    EXPECT_DOUBLE_EQ(dlg.m_DropSpin.GetPos(), 1.25);
    EXPECT_DOUBLE_EQ(dlg.m_BackSpin.GetPos(), 30);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 40);
    EXPECT_DOUBLE_EQ(dlg.m_SpanSpin.GetPos(), 10.5);
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 40);
    EXPECT_DOUBLE_EQ(dlg.m_Diameter, 100);

    // Units are taken up on loading, so the flag changes first and a second dialog is opened.
    g_bMetric = 0;
    CEscDlg inch;
    ASSERT_TRUE(inch.Create("", nullptr, TRUE, tessarin::EscDlgTemplate(), WS_CHILD, 1));
    inch.LoadSettings();
    // The 4 comes from the inch key, which the metric dialog's own regeneration left alone.
    EXPECT_DOUBLE_EQ(inch.m_Diameter, 4);
    EXPECT_DOUBLE_EQ(inch.m_Thickness, 0.5);
    EXPECT_DOUBLE_EQ(inch.m_PalletShaft, 0.25) << "the ribbon's inch shaft diameter";
}

// The stored 40 and 9.5 are not merely ignored. The fallback shows 30 and 7.5, and the first
// regeneration writes these over them.
TEST_F(EscDlgTest, StoredTypeOutsideTheRadiosFallsBackToGrahamWithDefaults)
{
    WriteProfileInt("Settings", "LastEscape", 7);
    WriteProfileString("Settings", "WalkerTeeth", "40");
    WriteProfileString("Settings", "WalkerSpan", "9.5");
    Open();
    // No radio read: the defaults, stored under the Graham keys at the first regeneration.
    EXPECT_EQ(dlg.m_EscType, 0);
    EXPECT_EQ(dlg.Control(1171).check, 1);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 30);
    EXPECT_DOUBLE_EQ(dlg.m_SpanSpin.GetPos(), 7.5);
    EXPECT_EQ(Setting("WalkerTeeth"), CString("30"));
    EXPECT_EQ(Setting("WalkerSpan"), CString("7.5"));
    EXPECT_EQ(GetProfileInt("Settings", "LastEscape", 9), 0u);
    EXPECT_EQ(dlg.m_pWheel->m_Name, CString("DeadBeat"));
}

// A typed span becomes its whole part plus a half: 4.2 gives 4.5 and 7.9 gives 7.5. The ceiling is
// half the teeth less 1.5, so at 30 teeth even 14.5 comes down to 13.5, as does 100.
TEST_F(EscDlgTest, SpanIsAWholeNumberOfTeethAndAHalfBelowHalfTheWheel)
{
    Open();
    const struct {
        const char* typed;
        double span;
    } cases[] = {{"14.5", 13.5}, {"4.2", 4.5}, {"7.9", 7.5}, {"100", 13.5}};
    for (const auto& c : cases) {
        Type(1155, c.typed);
        EXPECT_DOUBLE_EQ(dlg.m_SpanSpin.GetPos(), c.span) << c.typed;
        // The swing follows from the tooth count alone, so it stays at pi / 30 / 4 for each span.
        EXPECT_DOUBLE_EQ(ef::Swing(dlg.m_pWheel), 3.1415926538 / 30 / 4);
        EXPECT_EQ(Setting("WalkerSpan"), platform::FormatFixed(c.span, 1)) << c.typed;
    }
}

TEST_F(EscDlgTest, BackAngleIsRaisedToTheForwardAngleAndStored)
{
    Open();
    // The forward angle is typed without a regeneration. The one in Type then sees both values at
    // once, raises 10 to 20 and writes the result back to the field and the settings.
    dlg.UserSetText(1154, "20");
    Type(1153, "10");
    EXPECT_DOUBLE_EQ(dlg.m_BackSpin.GetPos(), 20);
    EXPECT_EQ(Setting("LastDeadBack"), CString("20.00"));
    Type(1153, "30");
    EXPECT_DOUBLE_EQ(dlg.m_BackSpin.GetPos(), 30) << "a larger back angle stays";
}

TEST_F(EscDlgTest, TeethAndSpanAreKeptPerTypeWithBothChronometersSharingOnePair)
{
    Open();
    // Teeth go in before the span, and one regeneration takes both. The order matters: a span of
    // 20.5 is fine for 60 teeth, but judged against 30 it would be cut to 13.5.
    auto set = [&](const char* teeth, const char* span) {
        dlg.UserSetText(1166, teeth);
        Type(1155, span);
    };
    set("40", "9.5");
    dlg.UserClick(1055);  // Recoil: never used, its defaults
    EXPECT_EQ(dlg.m_EscType, 1);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 30);
    EXPECT_DOUBLE_EQ(dlg.m_SpanSpin.GetPos(), 7.5);
    EXPECT_EQ(dlg.m_pWheel->m_Name, CString("Recoil"));
    set("50", "12.5");
    // Each regeneration stores the pair under its type's keys, so returning to a radio brings back
    // its own values and not those last on screen.
    dlg.UserClick(1171);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 40);
    EXPECT_DOUBLE_EQ(dlg.m_SpanSpin.GetPos(), 9.5);
    dlg.UserClick(1172);
    set("60", "20.5");
    EXPECT_EQ(dlg.m_pWheel->m_SubType, 5);
    // The other chronometer changes the subtype but finds the 60 and 20.5 entered under the first
    // one.
    dlg.UserClick(1175);
    EXPECT_EQ(dlg.m_pWheel->m_SubType, 6);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 60);
    EXPECT_DOUBLE_EQ(dlg.m_SpanSpin.GetPos(), 20.5);
    dlg.UserClick(1055);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 50);
    EXPECT_EQ(Setting("ChronoDTeeth"), CString("60"));
    EXPECT_EQ(Setting("RecoilSpan"), CString("12.5"));
}

// The reset values are a set of their own, not the load defaults: tip 1.5 against 0.5, forward 2
// against 24, back 15 against 36, percent 70 against 50, metric shaft 10 against 5.
TEST_F(EscDlgTest, ResetToDefaultsInBothUnits)
{
    const struct {
        BYTE metric;
        double diameter, shaft, thickness;
    } cases[] = {{1, 120, 10, 25}, {0, 6, 0.25, 4.0}};
    for (const auto& c : cases) {
        g_bMetric = c.metric;
        CEscDlg d;
        ASSERT_TRUE(d.Create("", nullptr, TRUE, tessarin::EscDlgTemplate(), WS_CHILD, 1));
        d.LoadSettings();
        // These edits are left without a regeneration, so the reset also has to replace text that
        // is still pending.
        d.UserSetText(1166, "45");
        d.UserSetText(1160, "2");
        d.UserClick(1297);
        EXPECT_DOUBLE_EQ(d.m_DropSpin.GetPos(), 0.5);
        EXPECT_DOUBLE_EQ(d.m_LockSpin.GetPos(), 0.5);
        EXPECT_DOUBLE_EQ(d.m_TipSpin.GetPos(), 1.5);
        EXPECT_DOUBLE_EQ(d.m_ForwardSpin.GetPos(), 2);
        EXPECT_DOUBLE_EQ(d.m_BackSpin.GetPos(), 15);
        EXPECT_DOUBLE_EQ(d.m_TeethSpin.GetPos(), 30);
        EXPECT_DOUBLE_EQ(d.m_SpanSpin.GetPos(), 7.5);
        EXPECT_DOUBLE_EQ(d.m_ChronoSpin.GetPos(), 70);
        EXPECT_DOUBLE_EQ(d.m_Diameter, c.diameter);
        EXPECT_DOUBLE_EQ(d.m_PalletShaft, c.shaft);
        EXPECT_DOUBLE_EQ(d.m_Thickness, c.thickness);
        EXPECT_DOUBLE_EQ(d.m_pWheel->m_Teeth, 30) << "regenerated";
        EXPECT_NEAR(ef::OutsideRadius(d.m_pWheel), c.diameter / 2, 1e-9);
    }
}

// One click moves teeth by 1, the drop by 0.25 and the percentage by 10, and each click
// regenerates at once.
TEST_F(EscDlgTest, SpinsAndCommand1025Regenerate)
{
    Open();
    dlg.UserSpin(1169, true);
    EXPECT_DOUBLE_EQ(dlg.m_TeethSpin.GetPos(), 31);
    EXPECT_DOUBLE_EQ(dlg.m_pWheel->m_Teeth, 31);
    dlg.UserSpin(1161, true);
    EXPECT_DOUBLE_EQ(dlg.m_DropSpin.GetPos(), 0.75);
    // The wheel keeps its drop angle in radians and half a degree above the field: 0.75 shown
    // gives 1.25 degrees.
    EXPECT_NEAR(ef::DropAngle(dlg.m_pWheel), 1.25 * 3.1415926538 / 180, 1e-12);
    dlg.UserSpin(1174, false);
    EXPECT_DOUBLE_EQ(dlg.m_ChronoSpin.GetPos(), 40);
    // The ribbon's boss changed: the main frame posts 1025.
    const double hub = ef::RootRadius(dlg.m_pPallet);
    tessarin::DecorationSettings deco;
    deco.bossRatio = 20;
    // The lambda holds its own copy of the settings. TearDown takes it out again, so later tests
    // do not see this boss.
    tessarin::GetDecorateServices().currentSettings = [deco] { return deco; };
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1025, 0), 0);
    // With the shaft value 5 and ratio 20 this is 5 * (1 + 4), so 25.
    EXPECT_DOUBLE_EQ(ef::RootRadius(dlg.m_pPallet), 5 * (1 + 20 / 5.0));
    EXPECT_GT(ef::RootRadius(dlg.m_pPallet), hub);
}

TEST_F(EscDlgTest, ValuesThatGiveNoGeometryLeaveTheObjectsEmptyAndSaySo)
{
    Open();
    const struct {
        int radio, edit;
        const char* text;
    } cases[] = {{1171, 1166, "0"}, {1055, 1170, "500"}, {1172, 1154, "170"}};
    for (const auto& c : cases) {
        // Cleared before the radio click, so the single message expected below also shows that
        // switching type was silent and that one failure is reported once, not once per object.
        Overlay().clear();
        dlg.UserClick(c.radio);
        Type(c.edit, c.text);
        EXPECT_EQ(Said(tessarin::kNoEscapementGeometry), 1) << c.text;
        // All three objects must be emptied, or the preview would go on showing parts of the
        // previous design.
        for (C3DObject* o : {dlg.m_pWheel, dlg.m_pPallet, dlg.m_pThird})
            EXPECT_TRUE(o->m_Outline.IsEmpty()) << c.text;
        // Resetting keeps one case's bad value from reaching the next.
        dlg.UserClick(1297);
        EXPECT_GT(dlg.m_pWheel->m_Outline.GetSize(), 100) << "a good design again";
    }
    // Nothing of the kind reaches the project.
    Type(1166, "0");
    // The regeneration in Type has already reported once; clearing here leaves the add button's
    // own message to be counted.
    Overlay().clear();
    dlg.UserClick(1015);
    EXPECT_EQ(Said(tessarin::kNoEscapementGeometry), 1);
    EXPECT_EQ(host.db.m_Objects.GetSize(), 0);
    EXPECT_EQ(host.db.m_pSelected, nullptr);
}

// Drawing is what advances the animation: each DrawPreview adds g_SimStep to the phase held in the
// wheel, provided the host says the simulation runs.
TEST_F(EscDlgTest, PreviewAnimatesOnlyWhileTheViewSimulates)
{
    Open();
    dlg.DrawPreview();
    EXPECT_DOUBLE_EQ(ef::Phase(dlg.m_pWheel), 0.0);
    host.simulating = true;
    for (int i = 0; i < 10; ++i) dlg.DrawPreview();
    EXPECT_NEAR(ef::Phase(dlg.m_pWheel), 10 * g_SimStep, 1e-12);
    EXPECT_NE(dlg.m_pPallet->m_Angle, 0.0);
    // A regeneration keeps the wheel and its phase.
    dlg.UserClick(1149);
    // A regeneration rebuilds the outline but leaves the phase, so a running preview does not jump
    // back to its start.
    EXPECT_NEAR(ef::Phase(dlg.m_pWheel), 10 * g_SimStep, 1e-12);
}

// Taking the focus blocks rotation and asks for the default view, but leaves a running simulation
// alone. Losing it stops the simulation, allows rotation again and asks for the default view once
// more, hence the count of 2.
TEST_F(EscDlgTest, FocusTakesTheViewAndLeavingItStopsTheSimulation)
{
    Open();
    host.simulating = true;
    dlg.UserFocus(1166);
    EXPECT_EQ(host.toolsTabs, 1);
    EXPECT_FALSE(host.rotation) << "no properties shown";
    EXPECT_EQ(host.defaultViews, 1);
    EXPECT_TRUE(host.simulating);
    // A null target moves the focus out of the dialog altogether, which sets off the leaving half.
    platform::MoveFocus(nullptr, 0);
    EXPECT_FALSE(host.simulating);
    EXPECT_TRUE(host.rotation);
    EXPECT_EQ(host.defaultViews, 2);
}
