// Designed gears into the project: the design block copied, the creation
// step scripted through the services, and what each adder puts into its part.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "older/engine/AddGears.h"
#include "older/engine/GearBuild.h"
#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/tests/RecordingServices.h"
#include "platform/core/Prompt.h"

namespace {

// ToothSystem.cpp uses the same digits. The Graham test compares a stored value with this constant
// exactly, so a fuller pi, which differs in the tenth decimal, would not do here.
constexpr double kPi = 3.1415926538;

// The creation dialog answered by the test, the progress bar and the
// document's shaft setting written down.
struct AdderServices : RecordingServices {
    bool RunCreateDialog(CreateRequest& r) override
    {
        // Recorded before the answer is looked at, so a cancelled dialog leaves its code too, and
        // an empty list proves that no dialog was opened.
        codes.push_back(r.code);
        if (!ok) return false;
        r.name = "Part-001";
        r.faceWidth = faceWidth;
        // Differs from the other answers so that it can be recognised later: the ratchet test
        // finds this 2.5 in m_escapeGeometry[10].
        r.palletThickness = 2.5;
        r.clearance = clearance;
        return true;
    }
    InvoluteChoices GetInvoluteChoices() override { return choices; }
    void ReportProgress(int done, int total) override { progress.emplace_back(done, total); }
    bool GetShaftDiameter(double& d) override
    {
        d = shaft;
        return true;
    }
    // Writing back into the same field lets a test see whether an adder lowered the document's
    // setting and not just the part's own shaft.
    void SetShaftDiameter(double d) override { shaft = d; }

    bool ok = true;
    double faceWidth = 6.0;
    double clearance = 0.0;
    double shaft = 1.0;
    InvoluteChoices choices;
    std::vector<int> codes;
    std::vector<std::pair<int, int>> progress;
};

// Compares whole strings, so an alert must be given with its "alert " prefix and its exact
// punctuation.
bool Has(const std::vector<std::string>& calls, const std::string& text)
{
    for (const auto& c : calls)
        if (c == text) return true;
    return false;
}

// A designer's spur gear with its bore and two windows.
void MakeGear(GearProfile& p, double teeth, double module)
{
    // Set before the build, because the setups multiply the circular pitch by this factor to get
    // the tooth thickness.
    p.m_thicknessFactor = 0.5;
    p.m_metric = true;
    p.m_module = module;
    // A failed ASSERT in a helper leaves the helper alone; the calling test goes on with a profile
    // that has no bore or windows.
    ASSERT_EQ(BuildGearProfile(true, &p, false, module, teeth, 20.0), 0);
    // The bore and windows scale with the gear: a pitch radius of 10 gives a bore of radius 1.5
    // and two windows of radius 1 centred 5 to either side.
    const double r = p.m_pitchDiameter / 2.0;
    p.m_decorate.m_boreOutline = CircleOutline(r * 0.15, 50, true);
    p.m_decorate.m_outlines[0] = CircleOutline(r * 0.1, 40, true, r * 0.5, 0.0);
    p.m_decorate.m_outlines[1] = CircleOutline(r * 0.1, 40, true, -r * 0.5, 0.0);
    // Has to agree with the number of outlines filled above.
    p.m_decorationCount = 2;
}

// g_Mechanism is a global shared by the tests, so it is emptied on both sides of each one: before,
// against leftovers, and after, so that no part outlives the test. The services are a member and
// start from their defaults in each test.
class AddGears : public ::testing::Test {
protected:
    void SetUp() override { g_Mechanism.Clear(); }
    void TearDown() override { g_Mechanism.Clear(); }
    // Null on an empty project, so a test should assert on the part count or the pointer before
    // using the result.
    GearSolid* First() { return g_Mechanism.m_parts.IsEmpty() ? nullptr : g_Mechanism.m_parts[0]; }
    AdderServices services;
};

}  // namespace

TEST(CopyGearProfile, CopiesTheStoredBlockOnly)
{
    // Scalars and reserved values belong to the stored block and must arrive. The outline and the
    // mate pointer lie outside it, so the destination keeps its own empty outline and null mate.
    GearProfile source;
    source.m_thickness = 7.0;
    source.m_teeth = 31.0;
    source.m_reserved1028[11] = 42;
    source.m_subStyle = 3;
    source.m_outline.Add(GLPoint(1, 2, 3));
    GearProfile mate;
    source.m_mate = &mate;
    GearProfile destination;
    GearProfileBlock& result = CopyGearProfile(destination, source);
    // The returned reference is the destination itself, not a temporary copy.
    EXPECT_EQ(&result, &destination);
    EXPECT_EQ(destination.m_thickness, 7.0);
    EXPECT_EQ(destination.m_teeth, 31.0);
    EXPECT_EQ(destination.m_reserved1028[11], 42);
    EXPECT_EQ(destination.m_subStyle, 3);
    EXPECT_EQ(destination.m_mate, nullptr);
    EXPECT_TRUE(destination.m_outline.IsEmpty());
}

// Every adder: its creation code, Cancel leaving the project alone, and OK
// giving a master of its kind with the dialog's name and face width.
TEST_F(AddGears, CodesKindsAndCancel)
{
    GearProfile gear, ratchet, escapement, pinion, varPitch;
    MakeGear(gear, 20, 1.0);
    MakeGear(ratchet, 20, 1.0);
    MakeGear(escapement, 20, 1.0);
    // The ratchet and the grasshopper go through the same adder; the escapement kind alone tells
    // them apart, giving code 9 here and code 6 for the ratchet, which keeps the default.
    escapement.m_escapementKind = 2;
    MakeGear(pinion, 10, 1.0);
    MakeGear(varPitch, 18, 1.0);
    GearProfile wheel;
    MakeGear(wheel, 24, 1.0);
    wheel.m_pinDiameter = 1.0;
    // Holds the wheel by pointer, so the wheel must stay alive as long as the adder may run.
    PinWheelSource pins{&wheel, 0, 20.0};
    NonCircPairRecord nonCirc;
    MakeGear(nonCirc.profile, 20, 1.0);
    nonCirc.profile.m_reserved536[0] = 10.0;
    nonCirc.gears[0].outline.Copy(nonCirc.profile.m_outline);
    // The first point is repeated to close the curve, the form in which non-circular outlines are
    // handed over; the adder drops the repeat again, as NonCircularShaftLimitAndOutline checks.
    nonCirc.gears[0].outline.Add(nonCirc.profile.m_outline[0]);
    EllipticalPairRecord elliptical;
    MakeGear(elliptical.profile, 20, 1.0);
    elliptical.gears[0].outline.Copy(elliptical.profile.m_outline);

    struct Case {
        const char* name;
        int code, kind;
        // The closures capture the profiles by reference, so the cancelled run and the accepted
        // run use the same objects. A cancelled run that spoiled its source could therefore show
        // up in the second half.
        std::function<bool()> add;
    };
    const Case cases[] = {
        {"involute", 0, 0, [&] { return AddInvoluteGearToProject(gear); }},
        {"lantern", 1, 1, [&] { return AddLanternPinionToProject(pinion); }},
        {"non-circular", 2, 2, [&] { return AddNonCircGearToProject(nonCirc, 0); }},
        {"pin wheel", 3, 3, [&] { return AddPinWheelToProject(pins); }},
        {"variable pitch", 5, 5, [&] { return AddVarPitchGearToProject(varPitch); }},
        {"ratchet", 6, 6, [&] { return AddEscapeWheelToProject(ratchet, 2.0); }},
        {"grasshopper", 9, 9, [&] { return AddEscapeWheelToProject(escapement, 2.0); }},
        {"elliptical", 12, 12, [&] { return AddEllipticalGearToProject(elliptical, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cancel is tried first, while the project is still empty, so a part count of 0 shows that
        // nothing was added.
        services.ok = false;
        services.codes.clear();
        services.calls.clear();
        EXPECT_FALSE(c.add());
        // Compares the whole list, so a second dialog would fail the case as well as a wrong code.
        EXPECT_EQ(services.codes, std::vector<int>{c.code});
        EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 0);
        EXPECT_TRUE(Has(services.calls, "alert Operation Canceled."));

        services.ok = true;
        EXPECT_TRUE(c.add());
        ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 1);
        EXPECT_EQ(First()->m_kind, c.kind);
        EXPECT_EQ(First()->m_name, CString("Part-001"));
        EXPECT_TRUE(First()->m_isMaster);
        ASSERT_FALSE(services.progress.empty());
        // The last report is 0 of 1 after a success too; NoBodyMeansNoPart expects the same after
        // a failure.
        EXPECT_EQ(services.progress.back(), std::make_pair(0, 1));
        // The next case expects a count of 0 and then exactly 1, so this part must not remain.
        g_Mechanism.Clear();
    }
}

TEST_F(AddGears, InvoluteShaftFollowsAGearSmallerThanTheSetting)
{
    // At module 0.5, 12 teeth give a pitch diameter of 6 and 40 teeth one of 20, so a shaft of 5
    // is too large for the first gear only.
    struct Case {
        double teeth, shaft, wantShaft;
    };
    // A pitch diameter of 6 lowers a setting of 5 to 3; a larger gear keeps it.
    const Case cases[] = {{12, 5.0, 3.0}, {40, 5.0, 5.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teeth);
        GearProfile gear;
        MakeGear(gear, c.teeth, 0.5);
        services.shaft = c.shaft;
        ASSERT_TRUE(AddInvoluteGearToProject(gear));
        // The lowered value has to reach the document's setting as well as the part, or later
        // gears would start from the old one.
        EXPECT_DOUBLE_EQ(services.shaft, c.wantShaft);
        EXPECT_DOUBLE_EQ(First()->m_shaftDiameter, c.wantShaft);
        EXPECT_DOUBLE_EQ(First()->m_profile.m_thickness, 6.0);
        EXPECT_EQ(First()->m_outline.GetSize(), gear.m_outline.GetSize());
        EXPECT_EQ(First()->m_boreOutline.GetSize(), 50);
        EXPECT_EQ(First()->m_loops[1].GetSize(), 40);
        // The space outline and the stored point count must agree, since the count travels in the
        // profile apart from the points.
        EXPECT_EQ(First()->m_extraOutline.GetSize(), gear.m_spaceOutline.GetSize());
        EXPECT_EQ(First()->m_profile.m_extraPointCount, gear.m_spaceOutline.GetSize());
        EXPECT_FALSE(Has(services.calls, "alert Solid Creation Failed."));
        g_Mechanism.Clear();
    }
}

TEST_F(AddGears, HelicalGearIsRebuiltWithItsHelixUnlessTheProfileIsKept)
{
    // Both settings run on a fresh gear, since the adder may rebuild the designer's own profile.
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        GearProfile gear;
        MakeGear(gear, 20, 1.0);
        const double spurPitch = gear.m_pitchDiameter;
        services.choices.gearType = 2;
        services.choices.helixAngle = 30.0;
        services.choices.keepProfile = keep;
        // Not the default, so finding 0.3 in the part shows that the second copy of the profile
        // did not overwrite the dialog's answer.
        services.clearance = 0.3;
        ASSERT_TRUE(AddInvoluteGearToProject(gear));
        GearSolid* part = First();
        EXPECT_TRUE(part->m_helical);
        EXPECT_DOUBLE_EQ(part->m_helixAngle, 30.0);
        // The designer's preview is a spur gear again; the part took the
        // second copy but kept the dialog's clearance.
        EXPECT_EQ(gear.m_helixAngle, 0.0);
        // The angle lives in the part's m_helixAngle; the profile's own field is back at 0.
        EXPECT_EQ(part->m_profile.m_helixAngle, 0.0);
        EXPECT_DOUBLE_EQ(part->m_profile.m_clearance, 0.3);
        if (keep)
            EXPECT_DOUBLE_EQ(gear.m_pitchDiameter, spurPitch);
        else
            EXPECT_GT(gear.m_pitchDiameter, spurPitch);
        // By the metric setup's formula 20 teeth at 30 degrees come to 20 / cos 30 = 23.09.
        // Whichever size the designer's profile ends with, the part must have the same.
        EXPECT_DOUBLE_EQ(part->m_profile.m_pitchDiameter, gear.m_pitchDiameter);
        g_Mechanism.Clear();
    }
}

TEST_F(AddGears, InternalGearTakesThinnedBoreAndRing)
{
    GearProfile gear;
    MakeGear(gear, 40, 1.0);
    // Set after MakeGear, so the outline itself was built as that of an external gear; the flag
    // then sends it down the internal route.
    gear.m_internal = true;
    gear.m_isPinion = true;
    // This value and the pinion flag above are deliberately non-zero, so the checks at the end
    // prove that the adder clears them in the part.
    gear.m_reserved424[6] = 9.0;
    // The ring's radius is 0.7 of the pitch diameter, 28 for a diameter of 40, well outside the
    // teeth.
    gear.m_decorate.m_outlines[0] = CircleOutline(gear.m_pitchDiameter * 0.7, 120);
    ASSERT_TRUE(AddInvoluteGearToProject(gear));
    GearSolid* part = First();
    // A thousandth of the pitch circumference, 0.1257 for a diameter of 40. Thinning must leave
    // neighbouring points of the bore further apart than this.
    const double s = gear.m_pitchDiameter * kPi / 1000.0;
    ASSERT_GT(part->m_boreOutline.GetSize(), 10);
    EXPECT_LT(part->m_boreOutline.GetSize(), gear.m_outline.GetSize());
    for (int i = 1; i < part->m_boreOutline.GetSize(); ++i)
        EXPECT_GT(part->m_boreOutline[i].Distance(part->m_boreOutline[i - 1]), s);
    // The ring goes over with its full 120 points; the thinning applies to the toothed bore.
    EXPECT_EQ(part->m_altOutline.GetSize(), 120);
    EXPECT_FALSE(part->m_profile.m_isPinion);
    EXPECT_EQ(part->m_profile.m_reserved424[6], 0.0);
}

TEST_F(AddGears, EscapementNeedsAnEmptyProjectButARatchetDoesNot)
{
    GearProfile first, graham, ratchet;
    MakeGear(first, 20, 1.0);
    ASSERT_TRUE(AddInvoluteGearToProject(first));
    MakeGear(graham, 20, 1.0);
    graham.m_escapementKind = 1;
    platform::ScriptedPrompts prompts;
    // The first gear left code 0 behind; without this the later check for an empty list would
    // fail.
    services.codes.clear();
    EXPECT_FALSE(AddEscapeWheelToProject(graham, 2.0));
    ASSERT_EQ(prompts.Messages().size(), 1u);
    EXPECT_EQ(prompts.Messages()[0].text,
              CString(" An Escapement MUST be placed on an empty project screen."));
    // The refusal comes before the creation dialog, so no code is recorded, and the part count
    // stays at 1.
    EXPECT_TRUE(services.codes.empty());
    EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 1);

    MakeGear(ratchet, 20, 1.0);
    ratchet.m_work.Add(GLPoint(1, 1));
    EXPECT_TRUE(AddEscapeWheelToProject(ratchet, 2.0));
    EXPECT_EQ(services.codes, std::vector<int>{6});
    ASSERT_EQ(g_Mechanism.m_parts.GetSize(), 2);
    GearSolid* part = g_Mechanism.m_parts[1];
    EXPECT_EQ(part->m_kind, 6);
    // This is the adder's second argument; the document's shaft setting is still at its default of
    // 1.
    EXPECT_DOUBLE_EQ(part->m_shaftDiameter, 2.0);
    EXPECT_DOUBLE_EQ(part->m_profile.m_escapeGeometry[10], 2.5);
    EXPECT_EQ(part->m_pivots.GetSize(), 1);
    EXPECT_EQ(part->m_pawlOutline.GetSize(), 1);
}

// The Graham wheel starts with a tooth at its pallet: its designer's
// profile is turned before the copy.
TEST_F(AddGears, GrahamWheelStartsAtItsPallet)
{
    GearProfile graham;
    MakeGear(graham, 30, 1.0);
    graham.m_escapementKind = 1;
    // The pawl rotation is two and a half turns, while the expected angle below counts two angular
    // pitches.
    graham.m_pawlRotation = 2.5 * 2 * kPi;
    graham.m_angularPitch = 12.0;
    graham.m_escapeGeometry[1] = 0.1;
    ASSERT_TRUE(AddEscapeWheelToProject(graham, 2.0));
    EXPECT_EQ(services.codes, std::vector<int>{9});
    EXPECT_EQ(graham.m_escapeValues560[1], kPi);
    // Both terms are turned from radians into degrees: 2 * 12 gives 1375.10 and 0.1 gives 5.73,
    // together 1380.83. The same value in the designer's profile and in the part shows that the
    // turn came before the copy.
    const double want = 2 * 12.0 * 180.0 / kPi + 0.1 * 180.0 / kPi;
    EXPECT_DOUBLE_EQ(graham.m_rotation, want);
    ASSERT_NE(First(), nullptr);
    EXPECT_EQ(First()->m_kind, 9);
    EXPECT_DOUBLE_EQ(First()->m_profile.m_rotation, want);
}

// A designer count beyond its windows takes the windows there are.
TEST_F(AddGears, DecorationCountIsCutAtTheDesignersWindows)
{
    GearProfile gear;
    MakeGear(gear, 20, 1.0);
    // The count claims 300 while 200 windows are filled, so trusting it would read past the
    // designer's windows.
    gear.m_decorationCount = 300;
    for (int k = 0; k < 200; ++k) gear.m_decorate.m_outlines[k] = CircleOutline(0.2, 8, true);
    ASSERT_TRUE(AddInvoluteGearToProject(gear));
    // The last window filled arrives at index 199, and the part's next slot stays empty.
    EXPECT_EQ(First()->m_loops[199].GetSize(), 8);
    EXPECT_TRUE(First()->m_loops[200].IsEmpty());
}

TEST_F(AddGears, NonCircularShaftLimitAndOutline)
{
    struct Case {
        double shaft, want;
        bool alert;
    };
    // The smallest pitch radius is 10: 12 is just allowed.
    const Case cases[] = {{12.0, 12.0, false}, {12.5, 12.0, true}, {4.0, 4.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shaft);
        NonCircPairRecord pair;
        MakeGear(pair.profile, 20, 1.0);
        pair.profile.m_reserved536[0] = 10.0;
        // The two gears have different tooth counts and lobe values, 20 and 1 against 30 and 2, so
        // the checks below tell whether the second gear's own values were taken.
        pair.profile.m_teethCopy = 20;
        pair.profile.m_mateTeeth = 30;
        pair.profile.m_conjugateValue384 = 1.0;
        pair.profile.m_reserved392[0] = 2.0;
        // Wrong on purpose: two loops are filled for the second gear, and the adder is expected to
        // write 2 back into the pair's profile.
        pair.profile.m_decorationCount = 99;
        for (int g = 0; g < 2; ++g) {
            pair.gears[g].outline.Copy(pair.profile.m_outline);
            pair.gears[g].outline.Add(pair.profile.m_outline[0]);
            pair.gears[g].bore = CircleOutline(1.0, 30, true);
        }
        pair.gears[1].loops[0] = CircleOutline(0.5, 20, true, 4, 0);
        pair.gears[1].loops[1] = CircleOutline(0.5, 20, true, -4, 0);
        services.shaft = c.shaft;
        services.calls.clear();
        ASSERT_TRUE(AddNonCircGearToProject(pair, 1));
        GearSolid* part = First();
        EXPECT_DOUBLE_EQ(part->m_shaftDiameter, c.want);
        EXPECT_EQ(Has(services.calls, "alert Shaft Diameter too large for Gear.. Shrunk to fit."),
                  c.alert);
        // One point fewer, because the closing repeat of the first point is dropped.
        EXPECT_EQ(part->m_outline.GetSize(), pair.gears[1].outline.GetSize() - 1);
        EXPECT_EQ(part->m_profile.m_teeth, 30.0);
        EXPECT_EQ(part->m_profile.m_conjugateValue384, 2.0);
        // Its own lobes, for a follower placed on it.
        EXPECT_EQ(part->m_lobes, 2.0);
        EXPECT_EQ(pair.profile.m_decorationCount, 2);
        EXPECT_EQ(part->m_loops[1].GetSize(), 20);
        EXPECT_EQ(part->m_boreOutline.GetSize(), 30);
        g_Mechanism.Clear();
    }
}

TEST_F(AddGears, PinWheelEndsWithPinsAndDisc)
{
    GearProfile wheel;
    MakeGear(wheel, 24, 1.0);
    wheel.m_pinDiameter = 2.0;
    // The 24 pins stand on the pitch circle, here of radius 12, and their 12-point outlines are
    // laid end to end in one array of 288 points.
    for (int i = 0; i < 24; ++i) {
        const double a = 2 * kPi * i / 24, r = wheel.m_pitchDiameter / 2;
        CArray<GLPoint> pin = CircleOutline(0.3, 12, true, r * std::cos(a), r * std::sin(a));
        for (int k = 0; k < pin.GetSize(); ++k) wheel.m_palletOutline2.Add(pin[k]);
    }
    services.faceWidth = 6.0;
    ASSERT_TRUE(AddPinWheelToProject({&wheel, 0, 10.0}));
    GearSolid* part = First();
    EXPECT_NE(part->m_solid2, nullptr);
    EXPECT_NE(part->m_solid, nullptr);
    // The pins and the disc are separate bodies, so the two handles must not be the same one.
    EXPECT_NE(part->m_solid, part->m_solid2);
    EXPECT_DOUBLE_EQ(part->m_profile.m_thickness, 2.0);
    EXPECT_DOUBLE_EQ(part->m_pinShaftExtension, 2.0);
    const double r = wheel.m_pitchDiameter / 2;
    // With r = 12 this is 12 + 2 + 1.2 = 15.2, a disc reaching past the pin circle.
    EXPECT_DOUBLE_EQ(part->m_profile.m_baseDiameter, r + 2.0 + r * 0.1);
    EXPECT_DOUBLE_EQ(part->m_profile.m_endAngle, kPi);
    // Half the face width of 6 plus half the disc thickness of 2, so the disc's middle plane lies
    // at -4. The tolerance allows for rounding.
    EXPECT_NEAR(part->m_outline[0].z, -3.0 - 1.0, 1e-12);
}

TEST_F(AddGears, EllipticalModesChooseTheBore)
{
    struct Case {
        int mode, gear;
        bool internal;
        int wantBore;  // -1: thinned from the outline
        bool wantInternal;
    };
    const Case cases[] = {
        {0, 0, true, 0, false},    // mode 0: the standard bore, the flag cleared
        {1, 0, true, -1, true},    // the ring gear
        {1, 1, true, 50, false},   // its mate takes the bore circle
        {3, 0, false, 50, false},  // a rack
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.gear);
        EllipticalPairRecord pair;
        MakeGear(pair.profile, 20, 1.0);
        // The two outside diameters come from different fields, 23 for the first gear and 17 for
        // the second; distinct numbers expose a mix-up.
        pair.profile.m_toothRemoval = 23.0;
        pair.profile.m_reserved424[0] = 17.0;
        pair.mode = c.mode;
        pair.internal = c.internal;
        pair.loopCount = 1;
        pair.toothValue = 10.0;
        pair.option = true;
        pair.linkValue = 4.5;
        pair.values[0] = 0.3;
        for (int g = 0; g < 2; ++g) {
            pair.gears[g].outline.Copy(pair.profile.m_outline);
            pair.gears[g].decorate.m_boreOutline = CircleOutline(1.0, 50, true);
            // Radius 14, which the ring gear case takes as its rim and not as a window: the
            // outline moves to m_altOutline, and the expected outside radius is 1.1 * 14 = 15.4.
            pair.gears[g].decorate.m_outlines[0] = CircleOutline(14.0, 100);
            // Lobes of 2 and 3 and centres of 30 and 31 differ between the gears, so the part's
            // values show which gear they were read from.
            pair.gears[g].lobes = g + 2.0;
            pair.gears[g].centre = 30.0 + g;
        }
        ASSERT_TRUE(AddEllipticalGearToProject(pair, c.gear));
        GearSolid* part = First();
        // The thinned bore's exact size depends on the outline, so it gets a lower bound; the
        // other bores have a known point count.
        if (c.wantBore < 0) {
            EXPECT_GT(part->m_boreOutline.GetSize(), 10);
            EXPECT_EQ(part->m_altOutline.GetSize(), 100);
            EXPECT_NEAR(part->m_profile.m_outsideRadius, 1.1 * 14.0, 1e-9);
            EXPECT_TRUE(part->m_loops[0].IsEmpty());
            EXPECT_EQ(part->m_profile.m_decorationCount, 0);
        } else {
            EXPECT_EQ(part->m_boreOutline.GetSize(), c.wantBore);
        }
        EXPECT_EQ(part->m_profile.m_internal, c.wantInternal);
        // The pair's flag follows the mode and not the chosen gear: for the ring's mate it stays
        // true although the part itself is not internal.
        EXPECT_EQ(pair.internal, c.mode == 1 && c.internal);
        EXPECT_EQ(part->m_profile.m_outsideDiameter, c.gear == 0 ? 23.0 : 17.0);
        EXPECT_EQ(part->m_profile.m_subStyle, c.mode);
        EXPECT_EQ(part->m_profile.m_teeth, c.gear == 0 ? 10.0 : 30.0);
        EXPECT_EQ(part->m_lobes, c.gear + 2.0);
        EXPECT_EQ(part->m_profile.m_escapementCentre, 30.0 + c.gear);
        // This flag marks the second gear of the pair.
        EXPECT_EQ(part->m_profile.m_reserved1026[1], c.gear == 1);
        EXPECT_EQ(part->m_crankDistance, 4.5);
        EXPECT_EQ(part->m_profile.m_eccentricity, 0.3);
        g_Mechanism.Clear();
    }
}

// A body the kernel cannot make, and a designer that made no outline at all
// (which the ring and non-circular routes would once index into).
TEST_F(AddGears, NoBodyMeansNoPart)
{
    GearProfile few, emptyRing;
    MakeGear(few, 20, 1.0);
    // Cut after a successful build, so the diameters are sound and the three-point outline is what
    // stops the body.
    few.m_outline.SetSize(3);
    MakeGear(emptyRing, 20, 1.0);
    emptyRing.m_internal = true;
    // The profile still says internal and has its sizes, but the outline that should become the
    // bore has no points to index.
    emptyRing.m_outline.RemoveAll();
    NonCircPairRecord pair;
    // The pair has a pitch radius for the shaft limit but empty outlines, so the route must cope
    // without a first or last point.
    pair.profile.m_reserved536[0] = 10.0;
    const std::function<bool()> adders[] = {
        [&] { return AddInvoluteGearToProject(few); },
        [&] { return AddInvoluteGearToProject(emptyRing); },
        [&] { return AddNonCircGearToProject(pair, 0); },
        [&] { return AddLanternPinionToProject(emptyRing); },
    };
    for (const auto& add : adders) {
        // Both logs are emptied for each adder, so an alert or a progress report left by the one
        // before cannot satisfy the checks.
        services.calls.clear();
        services.progress.clear();
        EXPECT_FALSE(add());
        EXPECT_TRUE(Has(services.calls, "alert Solid Creation Failed."));
        // The part must be gone again or never listed, since a failed body may not leave an entry
        // in the project.
        EXPECT_EQ(g_Mechanism.m_parts.GetSize(), 0);
        ASSERT_FALSE(services.progress.empty());
        // A failure has to end the progress bar just as a success does.
        EXPECT_EQ(services.progress.back(), std::make_pair(0, 1));
    }
}
