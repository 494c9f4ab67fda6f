// The part readout as the view draws it each project frame: which lines show
// in which column for placement, links, the selected part of each kind and
// two parts chosen in the tree, and the time of one turn.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "older/app/TessarinaDoc.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Simplify.h"
#include "older/engine/ToothSystem.h"
#include "older/engine/tests/RecordingServices.h"
#include "older/view/PartReadout.h"

namespace {

// Differs from the exact value in the tenth decimal, which does not show in the four decimals the
// readout prints.
constexpr double kPi = 3.1415926538;

// Catches the overlay text instead of drawing it. The key holds the column before the line, so the
// map runs down the left column and then the right. A second text at the same place replaces the
// first.
struct ReadoutServices : RecordingServices {
    void DrawScreenText(int line, int column, const CString& text) override
    {
        shown[{column, line}] = text.GetString();
    }
    TreeSelection GetTreeSelection() override { return tree; }
    std::map<std::pair<int, int>, std::string> shown;
    TreeSelection tree;
};

// Formats an expected value through CString, so computed expectations are rounded in the same way
// as printed text.
std::string F(const char* format, double value)
{
    CString s;
    s.Format(format, value);
    return s.GetString();
}

// Runs the readout on the global mechanism with recorded text in place of a screen. The unit flag
// is saved and put back, and the other globals touched are reset, because later tests share them.
class PartReadout : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Mechanism.Clear();
        metric = tessarina::g_metric;
        tessarina::g_metric = true;
        g_Mechanism.m_masterRpm = 10;
        tessarina::SetDocumentView(&view);
    }
    void TearDown() override
    {
        // The registered view is a member of this fixture, so the global pointer has to be cleared
        // before the fixture is destroyed.
        tessarina::SetDocumentView(nullptr);
        tessarina::g_metric = metric;
        g_Mechanism.Clear();
        g_Mechanism.m_masterRpm = 0;
        g_Mechanism.m_hasPendulum = false;
    }
    // The part's index is its order of adding, which is what the selection fields refer to. Shaft
    // number 1 links it to the shaft that AddShaft makes.
    GearSolid* Add(const char* name, int kind = 0)
    {
        auto* p = new GearSolid;
        p->m_name = name;
        p->m_kind = kind;
        p->m_profile.m_metric = true;
        p->m_profile.m_shaftNumber = 1;
        g_Mechanism.m_parts.Add(p);
        return p;
    }
    // The name carries the shaft's number: a part with m_shaftNumber 1 gets this shaft's line,
    // while one with 5 gets none.
    void AddShaft(double x, double y, double z)
    {
        auto* s = new GearSolid;
        s->m_kind = 4;
        s->m_name = "Shaft -1";
        s->m_position = GLPoint(x, y, z, 0);
        g_Mechanism.m_shafts.Add(s);
    }
    // One selected part shown by the tree.
    void Draw(int selected = 0, int count = 1)
    {
        // Old lines are removed so that each call is judged alone. The tree's second choice is
        // left as it was; a test of two parts sets it beforehand.
        services.shown.clear();
        g_Mechanism.m_selectedPart = selected;
        services.tree.count = count;
        services.tree.first = selected;
        DrawPartReadout();
    }
    std::string At(int column, int line)
    {
        // A lookup with find adds no entry, so the later checks on the number of shown lines stay
        // exact. A missing line reads as an empty string.
        auto it = services.shown.find({column, line});
        return it == services.shown.end() ? std::string() : it->second;
    }
    // Looks for the whole text at any place, for lines whose position is not under test.
    bool Shows(const std::string& text)
    {
        for (const auto& [at, t] : services.shown)
            if (t == text) return true;
        return false;
    }
    // The right column, top down.
    std::vector<std::string> Right()
    {
        std::vector<std::string> out;
        // The map's order already gives ascending line numbers. Unused lines leave no gap in the
        // result.
        for (const auto& [at, t] : services.shown)
            if (at.first == 1) out.push_back(t);
        return out;
    }

    ReadoutServices services;
    tessarina::DocumentView view;
    bool metric = true;
};

// 3725 seconds are 1 hour, 2 minutes and 5 seconds, and the sign is dropped. 90000 seconds are 25
// hours, of which the full day is taken off. Fractions are cut, so 12.9 shows 12. Infinite,
// undefined and huge times show dashes.
TEST(RotationTime, FormatsHoursWithinTheDayAndRefusesEndlessTurns)
{
    const struct {
        double seconds;
        const char* want;
    } cases[] = {
        {12.9, "Time of Rot: 00,00,12"},     {3725, "Time of Rot: 01,02,05"},
        {90000, "Time of Rot: 01,00,00"},    {-3725, "Time of Rot: 01,02,05"},
        {INFINITY, "Time of Rot: --,--,--"}, {-INFINITY, "Time of Rot: --,--,--"},
        {NAN, "Time of Rot: --,--,--"},      {1e30, "Time of Rot: --,--,--"},
    };
    for (const auto& c : cases) EXPECT_EQ(RotationTimeLine(c.seconds), c.want) << c.seconds;
    EXPECT_EQ(FormatRotationTime(59), "Time of Rot: 00,00,59");
}

TEST_F(PartReadout, GeneralLinesOfAnInvoluteGearInOrder)
{
    GearSolid* p = Add("Wheel");
    GearProfileBlock& b = p->m_profile;
    b.m_module = 2;
    b.m_outsideRadius = 22;
    b.m_thickness = 5;
    b.m_teeth = 20;
    b.m_addendum = 2;
    b.m_dedendum = 2.5;
    p->m_speed = 0.5;
    p->m_angle = -30 * kPi / 180;
    p->m_position = GLPoint(1, 2, 3, 0);
    Draw();
    // The diameter is 2 x 22, and the tooth depth 2 + 2.5. At speed 0.5 the ratio is 1 / 0.5 = 2,
    // the part makes 10 x 0.5 = 5 turns a minute, and one turn takes 60 / 5 = 12 seconds.
    EXPECT_EQ(Right(),
              (std::vector<std::string>{
                  "Gear  Module:: 2.0000", "Gear  Diameter: 44.0000", "Gear  Thickness: 5.0000",
                  "#Teeth:     20.0000", "Cur Angle:   -30.0000", "Location:  X:1.00,Y:2.00,Z:3.00",
                  "Whole Tooth Depth:   4.5000", "MasterRatio: 2.0000 : 1 ", "Master RPM: 10.0000",
                  "This   RPM: 5.0000", "Time of Rot: 00,00,12"}));
    EXPECT_EQ(At(1, 0), "Gear  Module:: 2.0000");
    EXPECT_EQ(g_Mechanism.m_selectedPart, 0);

    // Inch, linked, turned past a whole turn, and standing still.
    b.m_metric = false;
    b.m_diametralPitch = 12;
    p->m_hasLink = true;
    p->m_rangeMin = kPi / 6;
    p->m_rangeMax = kPi / 2;
    // 400 degrees lose one whole turn and show as 40. Speed 0 has no finite turning time, so
    // dashes take its place.
    p->m_angle = 400 * kPi / 180;
    p->m_speed = 0;
    Draw();
    EXPECT_EQ(At(1, 0), "DP:  12.0000");
    EXPECT_TRUE(Shows("Cur Angle:   40.0000"));
    EXPECT_TRUE(Shows("Time of Rot: --,--,--"));
    EXPECT_TRUE(Shows("minA: 30.0000"));
    EXPECT_TRUE(Shows("maxA: 90.0000"));
}

TEST_F(PartReadout, MasterSpeedGrahamWheelAndCentrode)
{
    GearSolid* p = Add("Escape", 9);
    p->m_profile.m_escapementKind = 1;
    p->m_profile.m_family = 3;
    p->m_speed = 1;
    g_Mechanism.m_masterRpm = 0;
    Draw();
    // No pendulum: one turn a minute, kept.
    EXPECT_EQ(g_Mechanism.m_masterRpm, 1.0);
    // For this wheel the two master lines stay out, while the turning time still uses the stored
    // speed: 60 / 1 seconds is one minute.
    EXPECT_FALSE(Shows("Master RPM: 1.0000"));
    EXPECT_FALSE(Shows("MasterRatio: 1.0000 : 1 "));
    EXPECT_TRUE(Shows("Time of Rot: 00,01,00"));

    p->m_profile.m_escapementKind = 0;
    // The speed is set back to 0 because the first Draw stored 1 there. This time the pendulum's
    // rate of 2 fills it.
    g_Mechanism.m_masterRpm = 0;
    g_Mechanism.m_hasPendulum = true;
    g_Mechanism.m_pendulumRate = 2;
    Draw();
    EXPECT_TRUE(Shows("Master RPM: 2.0000"));

    p->m_kind = 12;
    p->m_profile.m_escapementCentre = 33.5;
    Draw();
    EXPECT_EQ(At(1, 0), "Centrode Gear:");
    EXPECT_TRUE(Shows("Centrode Center: 33.50"));
    for (const auto& t : Right()) {
        // rfind with position 0 matches only at the start of the text, so this is a prefix test
        // that works for any printed number.
        EXPECT_EQ(t.rfind("Gear  Diameter", 0), std::string::npos);
        EXPECT_EQ(t.rfind("Whole Tooth Depth", 0), std::string::npos);
    }
}

TEST_F(PartReadout, APendulumShowsItsLengthPeriodAndShaft)
{
    AddShaft(1, 2, 3);
    GearSolid* p = Add("Pendulum", 10);
    // 2 pi sqrt(L / g): 994 mm beats seconds.
    p->m_profile.m_outsideRadius = 994;
    Draw();
    // The left column holds length and period, the right one the shaft. The count of 3 below
    // proves that the general gear lines stay out.
    EXPECT_EQ(At(0, 0), "Pendulum Length:   994.0000");
    EXPECT_EQ(At(0, 1), "Time Period:       2.0000");
    EXPECT_EQ(At(1, 2), "Shaft At: 1.000,2.000,3.000");
    EXPECT_EQ(services.shown.size(), 3u);
    // 2.05394... is cut, not rounded, to three decimals.
    p->m_profile.m_outsideRadius = 1048.3;
    Draw();
    EXPECT_EQ(At(0, 1), "Time Period:       2.0530");
    // In inches the length is turned into millimetres first.
    tessarina::g_metric = false;
    // About 41.27 inches is the same length as 1048.3 mm, so the period must not change.
    p->m_profile.m_outsideRadius = 1048.3 / 25.4;
    Draw();
    EXPECT_EQ(At(0, 1), "Time Period:       2.0530");
    // Without its shaft the shaft line stays out.
    p->m_profile.m_shaftNumber = 5;
    Draw();
    EXPECT_EQ(At(1, 2), "");
}

TEST_F(PartReadout, TwoSelectedPartsShowOnlyTheirRelation)
{
    AddShaft(0, 0, 7);
    GearSolid* a = Add("A");
    GearSolid* b = Add("B");
    a->m_position = GLPoint(3, 4, 0, 0);
    b->m_position = GLPoint(0, 0, 9, 0);
    services.tree.second = 1;
    Draw(0, 2);
    // The distance is taken in the xy plane: offsets 3 and 4 give 5, and the height difference of
    // 9 does not count. The angle is about 53.13 degrees.
    EXPECT_EQ(Right(), (std::vector<std::string>{
                           "Center Dist: 5.0000",
                           F("Angular Relationship: %.4f degrees", std::atan2(4, 3) * 180 / kPi),
                           "Shaft At: 0.000,0.000,7.000"}));
    EXPECT_TRUE(At(0, 0).empty());
    // The readout part is the second one itself: measured from the first.
    services.shown.clear();
    // Only the selected index changes here, since Draw(1, 2) would also make part 1 the tree's
    // first choice. Seen from the other part, both offsets change sign and the angle becomes about
    // -126.87 degrees.
    g_Mechanism.m_selectedPart = 1;
    DrawPartReadout();
    EXPECT_EQ(At(1, 0), "Center Dist: 5.0000");
    EXPECT_EQ(At(1, 1), F("Angular Relationship: %.4f degrees", std::atan2(-4, -3) * 180 / kPi));
}

TEST_F(PartReadout, InvoluteLeftColumnSprocketPulleyAndMillRule)
{
    GearSolid* p = Add("Gear");
    GearProfileBlock& b = p->m_profile;
    b.m_pitchDiameter = 40;
    b.m_addendum = 2;
    b.m_dedendum = 2.5;
    b.m_shaftDiameter = 6;
    b.m_outsideRadius = 22;
    b.m_baseDiameter = 37.5;
    b.m_rootDiameter = 35;
    b.m_thicknessFactor = 0.5;
    b.m_angularPitch = 18;
    b.m_pitchInvolute = 0.01;
    b.m_teeth = 20;
    Draw();
    // The tooth angle at the pitch circle is half of 18 degrees, about 0.1571 radians. The root
    // circle of 35 lies inside the base circle of 37.5, so the width is taken at the base radius.
    // Less twice the pitch involute of 0.01, half the angle is 0.0685, which gives w of about
    // 1.284 and a line of about 2.568.
    const double s = 0.5 * 18 * kPi / 180;
    const double w = 37.5 / 2 * std::sin((s - 0.02) / 2);
    EXPECT_EQ(At(0, 0), "Pitch Diam:   40.0000");
    EXPECT_EQ(At(0, 1), "Addendum  :   2.0000");
    EXPECT_EQ(At(0, 2), "Dedendum  :   2.5000");
    EXPECT_EQ(At(0, 3), F("Max Mill Dia:   %.4f", 2 * w));
    EXPECT_EQ(At(0, 4), "Shaft Diam :   6.0000");
    EXPECT_EQ(At(0, 5), "Min 4th Axis Length:   3.2500");

    // A root above the base circle takes the involute there; helical narrows.
    b.m_rootDiameter = 38;
    p->m_helical = true;
    p->m_helixAngle = 20;
    Draw();
    // The root radius is now 19, outside the base radius of 18.75. The involute there, tan(a) - a,
    // is about 0.0014 and reduces the angle taken off. The cosine of the 20 degree helix then
    // narrows the result to about 2.50.
    const double a = std::acos(37.5 / 38);
    const double w2 =
        19 * std::sin((s - 2 * (0.01 - (std::tan(a) - a))) / 2) * std::cos(20 * kPi / 180);
    EXPECT_EQ(At(0, 3), F("Max Mill Dia:   %.4f", 2 * w2));
    EXPECT_EQ(At(0, 5), "Helix ang: 20.00");
    EXPECT_EQ(At(0, 6), "Min 4th Axis Length:   3.2500");
    p->m_helical = false;

    // Cycloidal: the rule of the root circle, and no 4th-axis line.
    b.m_cycloidal = true;
    Draw();
    // The width comes from the tooth count and root diameter alone: 2 x sin(180 / 20 degrees) x 38
    // x 0.25 is about 2.97.
    EXPECT_EQ(At(0, 3), F("Max Mill Dia:   %.4f", 2 * std::sin(kPi / 20) * 38 * 0.25));
    EXPECT_EQ(At(0, 5), "");
    b.m_cycloidal = false;

    // A sprocket from the chain table, in millimetres.
    b.m_family = 2;
    b.m_tableIndex = 3;
    const tessarina::ChainRow& chain = tessarina::kChainTable[3];
    Draw();
    // The chain table is in inches: metric output multiplies by 25.4, and inch output below shows
    // the entry as it stands.
    EXPECT_EQ(At(0, 3), F("Pitch    :   %.4f", 25.4 * chain.pitch));
    EXPECT_EQ(At(0, 4), F("Roller Dia :   %.4f", 25.4 * chain.rollerDiameter));
    EXPECT_EQ(At(0, 5), F("Roller Width:   %.4f", 25.4 * chain.rollerWidth));
    EXPECT_EQ(At(0, 6), F("Sprocket Thickness:   %.4f", 25.4 * chain.sprocketThickness));
    EXPECT_TRUE(Shows("Teeth on Belt: 0.00"));
    tessarina::g_metric = false;
    Draw();
    EXPECT_EQ(At(0, 3), F("Pitch    :   %.4f", chain.pitch));

    // A pulley's groove bottom from the belt table.
    b.m_family = 1;
    b.m_tableIndex = 2;
    Draw();
    // The belt table is in millimetres, the reverse of the chain table, so here the inch output is
    // the one converted.
    EXPECT_EQ(At(0, 3), F("Max Mill Dia:   %.4f", tessarina::kBeltTable[2].bottomWidth / 25.4));
    tessarina::g_metric = true;
    Draw();
    EXPECT_EQ(At(0, 3), F("Max Mill Dia:   %.4f", tessarina::kBeltTable[2].bottomWidth));
}

TEST_F(PartReadout, BevelLines)
{
    GearSolid* p = Add("Bevel");
    GearProfileBlock& b = p->m_profile;
    b.m_bevel = 1;
    b.m_bevelShaftEnd = 4;
    b.m_bevelShaftStart = -3;
    b.m_shaftAngle = 90;
    b.m_pitchConeAngle = kPi / 4;
    b.m_addendumAngle = kPi / 36;
    b.m_coneDistance = 28.28;
    b.m_faceWidth = 8;
    b.m_rootAngle = kPi / 5;
    b.m_bevelOutsideDiameter = 42.8;
    b.m_cycloidal = true;  // no 4th-axis line before the bevel lines
    b.m_teeth = 20;
    Draw();
    // The thickness is the span between the shaft ends, 4 - (-3) = 7.
    EXPECT_TRUE(Shows("Gear  Thickness: 7.0000"));
    EXPECT_EQ(At(0, 5), "Shaft ang: 90.0000");
    EXPECT_EQ(At(0, 6), "PitchCone Angle: 45.0000");
    // The pitch cone angle of 45 degrees plus the addendum angle of 5. The angles stored in
    // radians are turned into degrees, while the shaft angle is already in degrees.
    EXPECT_EQ(At(0, 7), "Face Angle: 50.0000");
    EXPECT_EQ(At(0, 8), "ConeDist :    28.2800");
    EXPECT_EQ(At(0, 9), "FaceWidth:   8.0000");
    EXPECT_EQ(At(0, 10), "Root Angle: 36.0000");
    EXPECT_EQ(At(0, 11), "Bevel Outside dia: 42.8000");
}

TEST_F(PartReadout, PlacementAndCrankLinkLinesAndTheSelectionPutBack)
{
    Add("Master");
    GearSolid* pulley = Add("Pulley");
    pulley->m_profile.m_family = 1;
    pulley->m_profile.m_teethCopy = 87.5;
    pulley->m_crankDistance = 60;
    g_Mechanism.m_mode = 1;
    g_Mechanism.m_placementAngle = kPi / 6;
    g_Mechanism.m_activePart = 1;
    // Nothing is chosen in the tree, so only the placement's own three lines may appear. They
    // describe the active part 1, not the selected part 0.
    Draw(0, 0);
    EXPECT_EQ(At(1, 0), "Placement Angle: 30.0000");
    EXPECT_EQ(At(0, 1), "Center Dist: 60.0000");
    EXPECT_EQ(At(1, 1), "Teeth on Belt: 87.50");
    EXPECT_EQ(services.shown.size(), 3u);
    // An invalid selection shows the placement lines alone.
    Draw(7, 1);
    EXPECT_EQ(services.shown.size(), 3u);
    // The index 7 names no part, yet it has to be kept as it was after the readout.
    EXPECT_EQ(g_Mechanism.m_selectedPart, 7);
    g_Mechanism.EndPlacement();

    // A pending crank link: its distance, and the link part's lines.
    GearSolid* crank = Add("Crank", 5);
    crank->m_position = GLPoint(6, 8, 0, 0);
    crank->m_profile.m_teeth = 12;
    g_Mechanism.m_linkPending = true;
    g_Mechanism.m_linkPart = 2;
    g_Mechanism.m_linkCrankPart = 0;
    Draw(1, 0);
    // The crank at (6, 8) and part 0 at the origin are 10 apart. The tooth count of 12 shows that
    // the lines describe link part 2, although part 1 is selected.
    EXPECT_EQ(At(0, 1), "Center Dist: 10.0000");
    EXPECT_TRUE(Shows("#Teeth:     12.0000"));
    // Showing the link part must not leave its index behind as the selection.
    EXPECT_EQ(g_Mechanism.m_selectedPart, 1);
}

TEST_F(PartReadout, CapturingShowsOnlyTheProjectCaption)
{
    Add("Wheel");
    // The readout sees this flag through the view registered in SetUp. While it is set, even a
    // selected part adds no line.
    view.m_capturing = true;
    Draw();
    EXPECT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(At(0, 1), "UnTitled");
}

}  // namespace
