/*
 * Pins down the text summary shown for a selected mechanism object, line by line. A test adds
 * objects to the fixture's database, sets fields directly or by record key, and calls Texts, which
 * runs the summary and returns its lines; TextOf and LineOf then look up a line by its prefix,
 * with -1 for a line that is absent. The summary's mode switches, its object pair and the selected
 * master persist between calls within a test, so later blocks build on what earlier ones set. The
 * first tests cover the period formatter and the lookup tables by themselves.
 */
#include <cmath>
#include <limits>

#include "main/view/tests/SummaryTestFixture.h"

namespace f = tessarin::summaryfields;

namespace {

TEST(FormatPeriod, DaysRoundingAndCarry)
{
    // Rounding to four decimals comes before the split into days, hours, minutes and seconds.
    // 90061.25 is 86400 + 3600 + 60 + 1.25; 59.99996 first becomes 60.0000 and so moves into the
    // minutes. The day prefix appears from one full day on.
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {10.0, "00:00:10.0000"},
        {12.05, "00:00:12.0500"},
        {90061.25, "1-Days:01:01:01.2500"},
        {86400.0, "1-Days:00:00:00.0000"},  // one day exactly is a day, not 00:00:00
        {59.99996, "00:01:00.0000"},        // rounds and carries, never "10000"
        {86399.99996, "1-Days:00:00:00.0000"},
        {3 * 86400.0 + 0.00004, "3-Days:00:00:00.0000"},
        {0.0, "00:00:00.0000"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(tessarin::FormatPeriod(c.seconds), c.text) << c.seconds;
}

TEST(FormatPeriod, NoTimeForPeriodsWithoutOne)
{
    // These give an empty string and not a wrong time. In ten-thousandths of a second 1e17 is
    // 1e21, beyond a 64-bit integer (about 9.2e18).
    for (double s : {std::nan(""), std::numeric_limits<double>::infinity(), -5.0, 1e300, 1e17})
        EXPECT_TRUE(tessarin::FormatPeriod(s).IsEmpty()) << s;
}

TEST(SummaryTables, IndicesOutsideTheTablesReadNothing)
{
    EXPECT_STREQ(tessarin::BeltProfileName(0), "T2.5SE");
    EXPECT_TRUE(tessarin::BeltProfileName(30).IsEmpty());
    EXPECT_TRUE(tessarin::BeltProfileName(-1).IsEmpty());
    // value_or(0) turns a missing entry into a plain mismatch. 13 is the last valid index, 14 the
    // first outside.
    EXPECT_EQ(tessarin::ChainNumber(2).value_or(0), 40);
    EXPECT_EQ(tessarin::ChainNumber(13).value_or(0), 630);
    EXPECT_FALSE(tessarin::ChainNumber(14));
    EXPECT_FALSE(tessarin::ChainNumber(-1));
}

using ObjectSummaryTest = SummaryTest;

TEST_F(ObjectSummaryTest, RotationTimeNeedsAMasterAndAPeriodWithATime)
{
    C3DObject* master = Add("M", 4);
    C3DObject* o = Add("S", 16);
    // 2.5 seconds per master rotation times a ratio of 4 gives the 10 seconds expected below.
    Set(master, f::kSecondsPerRotation, 2.5);
    Set(o, f::kRatioToMaster, 4.0);
    Texts(o);
    EXPECT_EQ(LineOf("Time of Rotation"), -1);  // no master yet
    db.m_pSelected = master;
    Texts(o);
    EXPECT_STREQ(TextOf("Time of Rotation"), "Time of Rotation: 00:00:10.0000");
    EXPECT_EQ(LineOf("Time of Rotation"), 8);
    // A ratio of 0 drops the line although FormatPeriod has a text for 0 seconds, so an empty
    // string is not the only reason to leave it out.
    for (double ratio : {0.0, -1.0, std::nan("")}) {
        Set(o, f::kRatioToMaster, ratio);
        Texts(o);
        EXPECT_EQ(LineOf("Time of Rotation"), -1) << ratio;
        EXPECT_TRUE(Numbered());
    }
}

TEST_F(ObjectSummaryTest, ShaftSkipsLinksToMissingObjects)
{
    C3DObject* shaft = Add("Shaft1", 4);
    Add("A", 0);
    Add("B", 0);
    Link(shaft, "A", 1);
    // The dead link sits between two good ones, so a skipped link that still used up a line would
    // show as a gap.
    Link(shaft, "Gone", 1);
    Link(shaft, "B", 1);
    shaft->m_Angle = 1.25;
    const std::vector<CString> t = Texts(shaft);
    // Four fixed lines, two links and the angle; the ASSERT protects the indexing that follows.
    ASSERT_EQ(t.size(), 7u);
    EXPECT_STREQ(t[0], "Name: Shaft1");
    EXPECT_STREQ(t[1], "3d Coordinate: 0.000,0.000,0.000");
    EXPECT_STREQ(t[2], "Normal: 0.000,0.000,-1.000");
    EXPECT_STREQ(t[3], "Rots of Master per 1 rot of this gear: 1.00000000");
    EXPECT_STREQ(t[4], "------------Drives Object named A ");
    EXPECT_STREQ(t[5], "------------Drives Object named B ");
    EXPECT_STREQ(t[6], "Current Angle: 1.250");
    EXPECT_TRUE(Numbered());
}

TEST_F(ObjectSummaryTest, IndicatorShowsItsShaftAndNothingWithoutOne)
{
    C3DObject* indicator = Add("I", 7);
    indicator->m_ShaftId = 3;
    // No shaft exists yet, so there is nothing to show.
    EXPECT_TRUE(Texts(indicator).empty());
    C3DObject* shaft = Add("S", 4);
    shaft->m_ShaftId = 3;
    indicator->m_ShaftId = 1;
    // The two ids match again before the summary is asked for. The name it prints is the shaft's,
    // not the indicator's.
    shaft->m_ShaftId = 1;
    EXPECT_STREQ(Texts(indicator).at(0), "Name: S");
}

TEST_F(ObjectSummaryTest, PairLinesOnlyInThePrimarySummary)
{
    C3DObject* a = Add("A", 4);
    C3DObject* b = Add("B", 4);
    // The distance is three-dimensional here: sqrt(9 + 16 + 144) = 13, measured from the first
    // object at the origin.
    b->m_Position = GLPoint(3.0, 4.0, 12.0, 0.0);
    Set(a, f::kRatioToMaster, 2.0);
    Set(b, f::kRatioToMaster, 1.0);
    summary.m_pInfoObject = a;
    summary.m_pInfoObject2 = b;
    Texts(a);
    EXPECT_STREQ(TextOf("Center Dist"), "Center Dist:13.0000");
    // The second object's ratio over the first's: 1 / 2.
    EXPECT_STREQ(TextOf("Selected Objects"), "Selected Objects Ratio:0.50000000");
    Texts(b);
    // The same pair is still set, but b is its second member, and pair lines belong to the first
    // one's summary.
    EXPECT_EQ(LineOf("Center Dist"), -1);
}

TEST_F(ObjectSummaryTest, GCodeModuleWithFocusHidesEverySummary)
{
    C3DObject* o = Add("A", 4);
    summary.m_OpenModuleType = tessarin::ObjectSummary::kGCodeModule;
    summary.m_bModuleShown = true;
    EXPECT_TRUE(Texts(o).empty());
    // Both conditions are needed to hide summaries: the module type alone, with the module not
    // shown, leaves them visible.
    summary.m_bModuleShown = false;
    EXPECT_FALSE(Texts(o).empty());
    // These types yield no lines even though nothing hides the summary at this point.
    for (int type : {2, 5, 15, 33, -1}) EXPECT_TRUE(Texts(Add("X", type)).empty()) << type;
}

TEST_F(ObjectSummaryTest, SlaveItemAndSliceModel)
{
    C3DObject* slave = Add("Pallet", 16);
    // With no teeth on the driven wheel, 30 / 0 has no ratio, and the line falls back to 1:1.0000.
    Add("Wheel", 0)->m_Teeth = 0.0;
    slave->m_Teeth = 30.0;
    Link(slave, "Wheel");
    std::vector<CString> t = Texts(slave);
    EXPECT_STREQ(t.at(0), "Type: Slave Item.");
    EXPECT_STREQ(t.at(2), "Thickness: 0.0000");
    EXPECT_STREQ(t.back(), "Drives Wheel : ratio 1:1.0000");
    EXPECT_EQ(sink.lines.back().line, 8);

    C3DObject* slices = Add("Slices", 32);
    // For this type m_Thickness is printed as the number of slices: 40, not 40 / 0.5 = 80.
    slices->m_Thickness = 40.0;
    Set(slices, f::kSliceThickness, 0.5);
    // The dimensions are maximum minus minimum, so X is 2 - (-1) = 3.
    slices->m_BoundsMin = GLPoint(-1.0, 0.0, 0.0, 0.0);
    slices->m_BoundsMax = GLPoint(2.0, 5.5, 20.0, 0.0);
    t = Texts(slices);
    const char* expected[] = {"Type: Slice Model",           "Slices: 40",
                              "Slice Thickness: 0.5000",     "Dimensions: X:3.0000",
                              "-                  Y:5.5000", "-                  Z:20.0000"};
    ASSERT_EQ(t.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(t[i], expected[i]);
}

// Fills in a consistent 20-tooth gear and returns it, so the call can wrap Add. The values are
// stored, not derived, and must be changed together: pitch radius 20 = 20 * 2 / 2, tip 22 = 20 +
// 2, root 17.5 = 20 - 2.5, base 18.79 = 20 * cos(20 degrees), diametral pitch 12.7 = 25.4 / 2.
// m_Param1776 is what the summary prints as the root radius.
C3DObject* MakeRoundGear(C3DObject* g)
{
    g->m_Teeth = 20.0;
    g->m_Module = 2.0;
    g->m_PitchRadius = 20.0;
    g->m_TipRadius = 22.0;
    g->m_SpiralBaseRadius = 18.79;
    g->m_Param1776 = 17.5;
    g->m_Addendum = 2.0;
    g->m_Thickness = 5.0;
    g->SetRecordValue<double>(f::kDiametralPitch, 12.7);
    g->SetRecordValue<double>(f::kDedendum, 2.5);
    g->SetRecordValue<double>(f::kNominalPressureAngle, 20.0);
    g->SetRecordValue<double>(f::kReferencePitchRadius, 20.0);
    g->SetRecordValue<double>(f::kStubFactor, 1.0);
    g->SetRecordValue<double>(f::kWidthModification, 0.5);
    g->SetRecordValue<double>(f::kMaxToolDiameter, 2.0);
    return g;
}

TEST_F(ObjectSummaryTest, SpurGearLinesRunWithoutGaps)
{
    C3DObject* g = MakeRoundGear(Add("Spur", 0));
    Add("Shaft", 4);
    Add("Other", 0)->m_Teeth = 40.0;
    // The link to the shaft adds no "Drives" line; the one to the gear does, with the ratio 20 /
    // 40 teeth.
    Link(g, "Shaft", 1);
    Link(g, "Other");
    // The diameters are doubled radii, 2 * 18.79 = 37.58 for the base. A stub factor of 1 adds no
    // stubbing line.
    const char* expected[] = {"Type: Round Gear",
                              "Name: Spur",
                              "SubType: Spur",
                              "DP: 12.70",
                              "Module: 2.00",
                              "Tooth Count: 20",
                              "Press. Ang: 20.0",
                              "Addendum: 2.0000",
                              "Dedendum: 2.5000",
                              "Outside Diam: 44.0000",
                              "Outside Radius: 22.0000",
                              "Pitch Diam: 40.0000",
                              "Base Diam: 37.5800",
                              "Root Radius: 17.5000",
                              "FaceWidth: 5.0000",
                              "3d Coordinate: 0.000,0.000,0.000",
                              "Normal: 0.000,0.000,-1.000",
                              "Rots of Master per 1 rot of this gear: 1.00000000",
                              "Drives Other : ratio 1:0.5000",
                              "Max Tool Diam:2.0000"};
    const std::vector<CString> t = Texts(g);
    ASSERT_EQ(t.size(), std::size(expected));
    for (size_t i = 0; i < t.size(); ++i) EXPECT_STREQ(t[i], expected[i]) << i;
    EXPECT_TRUE(Numbered());

    summary.m_bModuleViewMode = true;
    Texts(g);
    // In the list above five lines separate these two entries, four of them fixed and one from a
    // link; in module view they are neighbours.
    EXPECT_EQ(LineOf("Max Tool Diam"), LineOf("FaceWidth") + 1);
}

TEST_F(ObjectSummaryTest, RoundGearSubTypes)
{
    // One gear is reused for every style, so values set in an earlier block stay in force in the
    // later ones.
    C3DObject* g = MakeRoundGear(Add("G", 0));
    g->m_GearStyle = 1;
    g->m_HelixAngle = 0.5235988;
    Texts(g);
    EXPECT_STREQ(TextOf("Helical Angle"), "Helical Angle: 30.00");
    EXPECT_STREQ(TextOf("Right"), "Right-Handed");
    EXPECT_STREQ(TextOf("Shift"), "Shift Coefficient: 0.0000");  // helical: always
    EXPECT_NE(LineOf("EX-Pitch Diam"), -1);
    // The stored 2.0 is scaled by the cosine of the helix angle: 2 * cos(30 degrees) = 1.7321.
    EXPECT_STREQ(TextOf("Max Tool"), "Max Tool Diam:1.7321");

    g->m_GearStyle = 3;
    Texts(g);
    EXPECT_EQ(LineOf("Right-Handed"), -1);
    EXPECT_EQ(LineOf("EX-"), -1);

    g->m_GearStyle = 0;
    // Tooth type 1 suppresses the EX- and stubbing lines even though a shift and a stub factor are
    // set; going back to type 0 with the same values brings them out.
    g->m_ToothType = 1;
    Set(g, f::kShiftCoefficient, 0.3);
    Set(g, f::kStubFactor, 0.8);
    Texts(g);
    EXPECT_EQ(LineOf("EX-"), -1);
    EXPECT_EQ(LineOf("Tooth Stubbing"), -1);
    g->m_ToothType = 0;
    Texts(g);
    EXPECT_NE(LineOf("EX-"), -1);
    EXPECT_STREQ(TextOf("Tooth Stubbing"), "Tooth Stubbing: 0.8000");

    g->m_GearStyle = 4;
    // Angles are stored in radians and shown in degrees: 0.785398 is 45.00 and 0.83 is 47.56.
    g->m_HelixAngle = 0.785398;
    Set(g, f::kBevelPitchAngle, 0.785398);
    Set(g, f::kTipAngle, 0.83);
    Set(g, f::kFaceType, 2);
    Set<BYTE>(g, f::kGleasonFlag, 1);
    g->m_Hand = 1;
    Texts(g);
    EXPECT_STREQ(TextOf("Cone Angle"), "Cone Angle: 45.00");
    EXPECT_STREQ(TextOf("Tip Angle"), "Tip Angle: 47.56");
    EXPECT_STREQ(TextOf("Center Distance(From outide pitchline)"),
                 "Center Distance(From outide pitchline): 20.0000");
    EXPECT_STREQ(TextOf("Face Type"), "Face Type: Zerol");
    EXPECT_EQ(LineOf("Left-Handed"), 14);
    EXPECT_EQ(LineOf("Using Gleason"), 15);

    // A style without a name leaves the text after "SubType: " empty but keeps the line, so the
    // numbering holds.
    g->m_GearStyle = 7;
    Texts(g);
    EXPECT_STREQ(TextOf("SubType"), "SubType: ");
    EXPECT_TRUE(Numbered());
}

TEST_F(ObjectSummaryTest, RackAndCages)
{
    C3DObject* rack = Add("R", 17);
    rack->m_Module = 2.0;
    rack->m_Teeth = 20.0;
    Texts(rack);
    EXPECT_STREQ(TextOf("Thickness"), "Thickness: 0.0000");
    // Pi * module * teeth = pi * 2 * 20 = 125.6637; in inch mode below it is divided by 25.4,
    // giving 4.9474.
    EXPECT_STREQ(TextOf("Length"), "Length: 125.6637");
    summary.m_bMetric = false;
    Texts(rack);
    EXPECT_STREQ(TextOf("Length"), "Length: 4.9474");

    C3DObject* cage = Add("C", 3);
    cage->m_Teeth = 8.0;
    std::vector<CString> t = Texts(cage);
    // Unlike the rack, which prints a thickness of 0, a cage leaves the line out until the
    // thickness is set, and the count then grows from 6 to 7.
    EXPECT_EQ(t.size(), 6u);
    EXPECT_STREQ(TextOf("Pins"), "Pins: 8");
    cage->m_Thickness = 3.0;
    EXPECT_EQ(Texts(cage).size(), 7u);
    EXPECT_EQ(LineOf("Thickness"), 8);

    C3DObject* spur = Add("CS", 1);
    EXPECT_EQ(Texts(spur).size(), 7u);
    spur->m_Thickness = 3.0;
    Texts(spur);
    EXPECT_EQ(LineOf("Thickness"), 9);
}

TEST_F(ObjectSummaryTest, NonCircularKinds)
{
    C3DObject* g = Add("N", 12);
    g->m_SubType = 1;
    g->m_Eccentricity = 0.5;
    g->m_Internal = 1;
    Set(g, f::kWorkingPressureAngle, 20.0);
    Set(g, f::kModificationValue, 1.25);
    Texts(g);
    // The working angle of 20 degrees plus the 30 degrees whose sine is the eccentricity 0.5. With
    // eccentricity 0 nothing is added and 20 remains.
    EXPECT_STREQ(TextOf("Max Pressure"), "Max Pressure: 50.0000");
    // The stored 1.25 is shown less 1.
    EXPECT_STREQ(TextOf("Modification"), "Modification Coeff: 0.2500");
    EXPECT_EQ(LineOf("Teeth"), 11);
    g->m_Eccentricity = 0.0;  // a circle: the arc tangent of infinity
    Texts(g);
    EXPECT_STREQ(TextOf("Max Pressure"), "Max Pressure: 20.0000");

    g->m_SubType = 2;
    g->m_PitchRadius = 12.3456;
    Texts(g);
    EXPECT_STREQ(TextOf("Type"), "Type: Roots Blower - Pitch: 12.346");
    g->m_SubType = 0;
    Texts(g);
    EXPECT_EQ(LineOf("Teeth"), 2);

    C3DObject* h = Add("H", 12);
    // The height of 50 does not count for this type: the distance is taken in the xy plane, sqrt(9
    // + 16) = 5. Both members of the pair show it, unlike the shafts in
    // PairLinesOnlyInThePrimarySummary.
    h->m_Position = GLPoint(3.0, 4.0, 50.0, 0.0);
    summary.m_pInfoObject = g;
    summary.m_pInfoObject2 = h;
    for (C3DObject* o : {g, h}) {
        Texts(o);
        EXPECT_STREQ(TextOf("CenterDistance"), "CenterDistance: 5.0000");
    }
    EXPECT_TRUE(Numbered());
}

TEST_F(ObjectSummaryTest, FunctionalGearWithAndWithoutItsDesigner)
{
    C3DObject* wheel = Add("W", 31);
    C3DObject* pinion = Add("P", 31);
    Set<BYTE>(pinion, f::kPartFlag, 1);
    pinion->m_Position = GLPoint(30.0, 40.0, 0.0, 0.0);
    Texts(wheel);
    EXPECT_EQ(LineOf("Mod: "), 2);

    tessarin::FunctionalLiveValues live;
    live.m_pPinion = pinion;
    live.m_MaxLeftPressure = 55.0 * 3.1415926538 / 180.0;
    live.m_MaxRightPressure = 85.0 * 3.1415926538 / 180.0;
    live.m_LeftPressure = 40.0 * 3.1415926538 / 180.0;
    // The summary is given the address of a local, so live has to exist for as long as Texts is
    // called with it.
    summary.m_pFunctionalLive = &live;
    summary.m_OpenModuleType = tessarin::ObjectSummary::kFunctionalModule;
    wheel->m_Angle = -0.5;
    Texts(wheel);
    // A negative angle is brought into a full turn: -0.5 rad is -28.65 degrees, plus 360 gives
    // 331.35.
    EXPECT_STREQ(TextOf("Current Rotation"), "Current Rotation: 331.35");
    EXPECT_EQ(LineOf("Max Left"), 5);
    EXPECT_EQ(LineOf("Center Distance"), 8);
    EXPECT_EQ(LineOf("Mod: "), 9);
    struct {
        const char* prefix;
        int colour;
    } colours[] = {{"Max Left", 0x80}, {"Max Right", 0xFF}};
    for (const auto& c : colours)
        for (const SummaryLine& l : sink.lines)
            if (l.text.Find(c.prefix) == 0) EXPECT_EQ(l.colour, c.colour) << c.prefix;
    EXPECT_STREQ(TextOf("Center Distance"), "Center Distance: 50.0000");

    pinion->m_MotionParams[0] = 3.1415926538;  // the partial turn the module stores
    Texts(pinion);
    // Pi radians appear as 180.00 degrees, and the extra line takes number 8, with the right
    // pressure angle following at 9.
    EXPECT_STREQ(TextOf("Limited"), "Limited Rotation  0 - 180.00 Degree rotation");
    EXPECT_EQ(LineOf("Limited"), 8);
    EXPECT_EQ(LineOf("Pressure Angle Right"), 9);
    for (const SummaryLine& l : sink.lines)
        if (l.text.Find("Pressure Angle Left") == 0) EXPECT_EQ(l.colour, 0x8000);
}

TEST_F(ObjectSummaryTest, EscapementGenevaAndRatchet)
{
    C3DObject* master = Add("M", 4);
    db.m_pSelected = master;
    Set(master, f::kSecondsPerRotation, 60.0);
    C3DObject* esc = Add("E", 9);
    C3DObject* other = Add("O", 9);
    esc->m_SubType = 3;
    // 0.0523599 rad is 3.00 degrees, the swing to either side.
    Set(esc, f::kPendulumSwing, 0.0523599);
    Texts(esc);
    EXPECT_STREQ(TextOf("Pendulum"), "Pendulum Swing: +/- 3.00 degrees");
    EXPECT_EQ(LineOf("Pendulum"), 6);
    esc->m_SubType = 5;
    Texts(esc);
    EXPECT_EQ(LineOf("Ratchet/Impulse"), 6);
    EXPECT_EQ(LineOf("Ratchet/Release"), 7);
    esc->m_SubType = 9;
    // The pair adds the centre distance for esc and remains set for the objects summarised after
    // it.
    summary.m_pInfoObject = esc;
    summary.m_pInfoObject2 = other;
    Texts(esc);
    EXPECT_EQ(LineOf("Center Dist"), 6);
    EXPECT_EQ(LineOf("Time of Rotation"), 8);

    C3DObject* cross = Add("X", 23);
    Set<BYTE>(cross, f::kPartFlag, 1);
    Texts(cross);
    EXPECT_STREQ(TextOf("Type"), "Type: Geneva Mech: Cross");
    // Find returns the position of the match, so 0 means that the last line starts with this text.
    EXPECT_EQ(sink.lines.back().text.Find("Time of Rotation"), 0);

    C3DObject* pawl = Add("P", 24);
    Set<BYTE>(pawl, f::kPartFlag, 1);
    // A link to a missing object is passed over here too, leaving the one to E as the last line.
    Link(pawl, "Gone");
    Link(pawl, "E");
    Texts(pawl);
    EXPECT_STREQ(TextOf("Type"), "Type: Gravity Rathet: Pawl");
    EXPECT_EQ(LineOf("Distance to Pawl"), 7);
    EXPECT_STREQ(sink.lines.back().text, "Drives E : ratio 1:1");
    EXPECT_TRUE(Numbered());
}

TEST_F(ObjectSummaryTest, PulleyDriveLinesFollowNamesNotStoredIndices)
{
    C3DObject* first = Add("First", 13);  // index 0, which a stored index never reached
    first->m_Teeth = 40.0;
    C3DObject* pulley = Add("Pulley", 13);
    pulley->m_Teeth = 20.0;
    Add("Doomed", 0);
    C3DObject* last = Add("Last", 13);
    last->m_Teeth = 10.0;
    Link(pulley, "First", 0, 0);
    Link(pulley, "Last", 0, 3);
    // "Doomed" is deleted: "Last" moves to index 2, its stored index 3 is stale.
    delete db.m_Objects[2];
    db.m_Objects.RemoveAt(2);
    Texts(pulley);
    EXPECT_STREQ(TextOf("SubType"), "SubType: T2.5SE");
    EXPECT_EQ(LineOf("3d Coordinate"), 11);
    std::vector<CString> drives;
    for (const SummaryLine& l : sink.lines)
        if (l.text.Find("Drives") == 0) drives.push_back(l.text);
    ASSERT_EQ(drives.size(), 2u);
    // Own teeth over the driven pulley's: 20 / 40 here and 20 / 10 for the next one.
    EXPECT_STREQ(drives[0], "Drives First : ratio 1:0.5000");
    EXPECT_STREQ(drives[1], "Drives Last : ratio 1:2.0000");

    // 30 is the first index past the belt profile table, so the name stays empty while its line
    // remains.
    pulley->m_SubType = 30;
    Set(pulley, f::kTeethOnBelt, 120.0);
    Texts(pulley);
    EXPECT_STREQ(TextOf("SubType"), "SubType: ");
    EXPECT_EQ(LineOf("Teeth On Belt"), 11);
    Set(pulley, f::kTeethOnBelt, 1000.0);
    summary.m_bModuleViewMode = true;
    Texts(pulley);
    EXPECT_EQ(sink.lines.back().text.Find("FaceWidth"), 0);
}

TEST_F(ObjectSummaryTest, SprocketAndBearing)
{
    C3DObject* s = Add("S", 14);
    Add("Shaft", 4);
    Add("S2", 14);
    Link(s, "Shaft", 1);
    Link(s, "S2");
    // Index 2 of the chain table, which ChainNumber gives as 40.
    Set(s, f::kChainType, 2);
    Set(s, f::kTeethOnBelt, 96.0);
    Set(s, f::kRatioToMaster, 0.5);
    Texts(s);
    EXPECT_STREQ(TextOf("SubType"), "SubType: 40");
    EXPECT_STREQ(TextOf("Chain Links"), "Chain Links: 96.0000");
    EXPECT_EQ(LineOf("Chain Links"), 11);
    EXPECT_EQ(LineOf("Chain Length"), 12);
    EXPECT_EQ(LineOf("3d Coordinate"), 13);
    // The reciprocal of the stored ratio, 1 / 0.5.
    EXPECT_STREQ(TextOf("Master"), "Master  Ratio 1: 2.00000000");
    EXPECT_STREQ(sink.lines.back().text, "Drives S2 : ratio 1:1.0000");
    Set(s, f::kRatioToMaster, 0.0);
    Set(s, f::kChainType, 14);
    Texts(s);
    // A ratio of 0 has no reciprocal; 10000 is printed in its place. Chain type 14 lies past the
    // table and leaves the subtype empty.
    EXPECT_STREQ(TextOf("Master"), "Master  Ratio 1: 10000.00000000");
    EXPECT_STREQ(TextOf("SubType"), "SubType: ");

    C3DObject* b = Add("B", 18);
    b->m_ShaftDiameter = 25.0;
    // For a bearing m_TipRadius is printed as it stands, 52, whereas a round gear's is doubled for
    // its outside diameter.
    b->m_TipRadius = 52.0;
    const std::vector<CString> t = Texts(b);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_STREQ(t[1], "Inside Diam: 25.0000");
    EXPECT_STREQ(t[2], "Ouside Diam: 52.0000");
}

}  // namespace
