// The "Lantern and Pinion" designer driven through its ribbon edits and page
// controls: the pin diameter limit, the rhythmic set's engagement and driven
// angle, the internal options, the tip limit, the preview box, the tooth
// picks and the add commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/PinSpurdlg.h"
#include "older/engine/Services.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UserInput.h"

namespace {

// Runs a PinSpurdlg page against a real ribbon bar and document, from typed edits and button
// clicks to the computed cage, pinion, preview box and tooth mask. Generate turns the ribbon's
// text into the cage (page.wheel) and the pinion, and the internal options and the rhythmic set
// are laid over that result. Either the cage or the pinion is the driver, and the other's angle
// follows from it. The internal checks are globals shared by all tests, so the fixture clears them
// before and after each one.
constexpr double kPi = 3.1415926538;

// Refuses every creation dialog after noting its code, so the add commands can be followed up to
// the dialog without a part being made. Like the page's other surroundings it is reached through a
// global, which the destructor clears.
struct RecordingServices : tessarina::Services {
    RecordingServices() { tessarina::SetServices(this); }
    ~RecordingServices() override { tessarina::SetServices(nullptr); }
    bool RunCreateDialog(CreateRequest& r) override
    {
        codes.push_back(r.code);
        return false;
    }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.GetString());
    }
    std::vector<int> codes;
    std::vector<std::string> alerts;
};

class PinSpurdlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_internalLantern = g_internalPinion = false;
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        // The edits must exist before Type can reach them, and they are filled before the page is
        // created because creation already builds the set from them.
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        tessarina::PinFrame() = {};
        tessarina::PinFrame().showProjectTab = [this] { log.push_back("project tab"); };
        Type(32787, "5");
        Type(32860, "10");
        Type(32865, "10");
        Type(32808, "5");
        Type(32836, "5");
        ASSERT_TRUE(page.Create(nullptr));
        page.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The page's callback captures the fixture and the two pointers refer to its members, so
        // all are dropped before the members go.
        tessarina::PinFrame() = {};
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
        g_internalLantern = g_internalPinion = false;
    }
    void Type(UINT id, const char* text) { bar.GetEdit(2, id)->SetEditText(text); }
    CString Ribbon(UINT id) { return bar.GetEdit(2, id)->GetEditText(); }
    // Changes both counts before a single Generate, so that no set is built from one new and one
    // old count.
    void Counts(int cage, int pinion)
    {
        Type(32860, std::to_string(cage).c_str());
        Type(32865, std::to_string(pinion).c_str());
        page.Generate();
    }
    // A point on pinion tooth k, as the view hands it over.
    void PickTooth(int k)
    {
        // The pinion's centre lies one pitch radius of each gear from the cage's, which holds for
        // the external set only. Tooth 0 points back at the cage, hence the - kPi; with 10 teeth,
        // tooth 3 lies at 108 - 180 = -72 degrees.
        const double cx = page.pinion.m_pitchDiameter / 2 + page.wheel.pitchDiameter / 2;
        const double a = k * 2 * kPi / page.pinionTeeth - kPi;
        page.ToggleToothAt(cx + 10 * std::cos(a), 10 * std::sin(a));
    }

    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    RecordingServices services;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    PinSpurdlg page;
    std::vector<std::string> log;
};

TEST_F(PinSpurdlgTest, PinsOnThePitchCircleAndTheDiameterCutToTheSpacing)
{
    EXPECT_EQ(g_pPinSpurdlg, &page);
    ASSERT_EQ(page.wheel.pins.GetSize(), 10);
    // Module 5 x 10 pins gives a pitch diameter of 50, so the pins sit at radius 25 with the first
    // on the x axis.
    EXPECT_NEAR(page.wheel.pitchDiameter, 50.0, 1e-12);
    EXPECT_NEAR(page.wheel.pins[0].x, 25.0, 1e-12);
    EXPECT_NEAR(std::hypot(page.wheel.pins[3].x, page.wheel.pins[3].y), 25.0, 1e-9);
    EXPECT_EQ(page.pinion.m_styleOption, 10);
    EXPECT_NEAR(page.pinion.m_mateRadius, 25.0, 1e-12);
    EXPECT_GT(page.pinion.m_outline.GetSize(), 10);

    Type(32808, "20");
    page.Generate();
    // A pin may take up 0.8 of the spacing along the pitch circle: the spacing is kPi x 50 / 10 =
    // 15.708, so a typed 20 is cut to 12.566. The ribbon shows it rounded to 12.57, while page and
    // pinion keep the exact value.
    EXPECT_NEAR(page.pinDiameter, 0.8 * kPi * 50 / 10, 1e-9);
    EXPECT_NEAR(page.pinDiameter, 12.566, 1e-3);
    EXPECT_EQ(Ribbon(32808), "12.57");
    EXPECT_NEAR(page.pinion.m_pinDiameter, page.pinDiameter, 1e-12);

    // Inch mode: 10 pins at diametral pitch 2 make a 5 inch circle.
    page.metric = 0;
    Type(32787, "2");
    Type(32808, "0.25");
    page.Generate();
    EXPECT_NEAR(page.wheel.pitchDiameter, 5.0, 1e-12);
    // The module stays in millimetres in inch mode: 25.4 / 2 = 12.7.
    EXPECT_NEAR(page.wheel.module, 12.7, 1e-12);
    EXPECT_NEAR(page.pinDiameter, 0.25, 1e-12);
}

TEST_F(PinSpurdlgTest, AModuleOfNoSizeKeepsTheLastPins)
{
    // Pin 1 is compared and not pin 0, because it lies off the axis and both of its coordinates
    // would show a change.
    const GLPoint before = page.wheel.pins[1];
    for (const char* text : {"0", "", "-3"}) {
        Type(32787, text);
        page.Generate();
        ASSERT_EQ(page.wheel.pins.GetSize(), 10) << text;
        EXPECT_EQ(page.wheel.pins[1].x, before.x) << text;
        EXPECT_EQ(page.wheel.pins[1].y, before.y) << text;
        EXPECT_NEAR(page.wheel.pitchDiameter, 50.0, 1e-12) << text;
        EXPECT_TRUE(std::isfinite(page.pinDiameter)) << text;
    }
}

TEST_F(PinSpurdlgTest, RhythmicSetWithOneToothEngagesAFifthOfTheTurn)
{
    page.UserClick(444);
    ASSERT_EQ(page.rhythmic, 1);
    EXPECT_EQ(page.driverMode, 1);
    EXPECT_EQ(page.ToothMask(), 1u);
    EXPECT_EQ(page.pinion.m_decorationMode, 1);
    // The engagement is measured on the pinion's turn: one tooth works for a tooth pitch of 36
    // degrees on either side, 72 of 360.
    EXPECT_NEAR(page.wheel.engagementTotal, 72.0, 1e-12);

    // Forward is the negative pinion angle.
    struct Case {
        double pinion, cage;
    };
    // The cage follows for the first 36 degrees, rests at 36 while the pinion turns on to 324,
    // then follows again: at 342 it has gained 18 and stands at 54.
    for (const Case c : {Case{0, 0}, Case{10, 10}, Case{36, 36}, Case{100, 36}, Case{200, 36},
                         Case{324, 36}, Case{342, 54}, Case{359.9999, 72}}) {
        EXPECT_NEAR(page.DrivenAngle(-c.pinion), c.cage, 1e-3) << c.pinion;
    }
    // A whole turn jumps by whole pin pitches only: the same picture as 72.
    const double pitch = 36.0;
    const double full = page.DrivenAngle(-360.0);
    const double turns = (full - 72.0) / pitch;
    EXPECT_NEAR(turns, std::round(turns), 1e-9);

    // Ten set bits give all ten teeth, so the pinion never runs idle and the plain ratio returns.
    // With 20 pins that ratio is a half: 90 degrees of pinion turn the cage by 45.
    page.SetToothMask(0x3FF);
    page.Generate();
    EXPECT_NEAR(page.wheel.engagementTotal, 360.0, 1e-12);
    Counts(20, 10);
    EXPECT_NEAR(page.wheel.engagementTotal, 360.0, 1e-12);
    for (double theta : {0.0, 5.0, 90.0, 181.5, 359.0})
        EXPECT_NEAR(page.DrivenAngle(-theta), theta * 10.0 / 20.0, 1e-9) << theta;
}

TEST_F(PinSpurdlgTest, RhythmicSetLimitsThePinionToTheMask)
{
    Counts(60, 40);
    // The normal set takes 40 teeth. The rhythmic set needs a mask bit for each tooth, so
    // switching to it cuts the count to 32 and writes that back to the ribbon.
    EXPECT_EQ(page.pinionTeeth, 40);
    page.UserClick(444);
    EXPECT_EQ(page.pinionTeeth, 32);
    EXPECT_EQ(Ribbon(32865), "32");
}

TEST_F(PinSpurdlgTest, InternalOptionsFollowTheToothCounts)
{
    struct Case {
        int cage, pinion;
        bool lanternCheck, pinionCheck;
        int lantern, inner;
    };
    // An internal cage needs fewer pinion teeth than pins, and an internal pinion fewer pins than
    // pinion teeth; equal counts allow neither. 20/19 shows that a difference of one is enough.
    const Case cases[] = {
        {10, 10, true, false, 0, 0},  // as many pinion teeth as pins
        {10, 12, true, false, 0, 0}, {20, 8, true, false, 1, 0},
        {8, 20, false, true, 0, 1},  {20, 8, false, true, 0, 0},  // a pinion round a larger cage
        {20, 19, true, false, 1, 0},                              // one tooth short of the cage
    };
    for (const Case& c : cases) {
        // The checks are cleared before the counts change so that no option from the last row
        // takes part in the new set, then set as the user would and applied.
        g_internalLantern = g_internalPinion = false;
        Counts(c.cage, c.pinion);
        g_internalLantern = c.lanternCheck;
        g_internalPinion = c.pinionCheck;
        page.ApplyWheelInternal();
        page.ApplyPinionInternal();
        const std::string at = std::to_string(c.cage) + "/" + std::to_string(c.pinion);
        EXPECT_EQ(page.lanternInternal, c.lantern) << at;
        EXPECT_EQ(page.pinionInternal, c.inner) << at;
        // A refused option also loses its check mark, so the ribbon cannot show a state that the
        // gears do not have.
        EXPECT_EQ(g_internalLantern, c.lantern != 0) << at;
        EXPECT_EQ(page.wheel.internal, c.lantern != 0) << at;
        EXPECT_EQ(page.pinion.m_mateInternal, c.lantern != 0) << at;
        EXPECT_EQ(page.pinion.m_internal, c.inner != 0) << at;
        // Whether an option is offered depends on the counts alone, not on which one is checked.
        EXPECT_EQ(g_internalLanternEnabled, c.pinion < c.cage) << at;
        EXPECT_EQ(g_internalPinionEnabled, c.cage < c.pinion) << at;
    }
    // The rhythmic set has neither.
    g_internalLantern = g_internalPinion = false;
    Counts(20, 8);
    g_internalLantern = true;
    page.ApplyWheelInternal();
    ASSERT_EQ(page.lanternInternal, 1);
    page.UserClick(444);
    EXPECT_EQ(page.lanternInternal, 0);
    EXPECT_FALSE(page.wheel.internal);
    EXPECT_FALSE(g_internalLantern);
}

TEST_F(PinSpurdlgTest, SwappingTheCountsMovesTheOptionToThePinion)
{
    Counts(20, 8);
    g_internalLantern = true;
    page.ApplyWheelInternal();
    ASSERT_EQ(page.lanternInternal, 1);
    // No Generate is called here: applying the pinion option must itself pick up the new counts.
    // The lantern check is still set at that point and has to fall away, since 20 pinion teeth are
    // not fewer than 8 pins.
    Type(32860, "8");
    Type(32865, "20");
    g_internalPinion = true;
    page.ApplyPinionInternal();
    EXPECT_EQ(page.lanternInternal, 0);
    EXPECT_EQ(page.pinionInternal, 1);
    EXPECT_FALSE(page.wheel.internal);
    EXPECT_TRUE(page.wheel.secondInternal);
    EXPECT_TRUE(page.pinion.m_internal);
    EXPECT_FALSE(page.pinion.m_mateInternal);
}

TEST_F(PinSpurdlgTest, TipLimitIsTheGapToTheNextPin)
{
    Counts(20, 8);
    const double r = page.wheel.pitchDiameter / 2;
    const double h = page.wheel.angularPitch / 2;
    const double pinRadius = page.wheel.pinDiameter / 2;
    const double rp = page.pinion.m_pitchDiameter / 2;
    // The pin beside the one in the pinion's root, seen from the pinion's centre.
    EXPECT_NEAR(page.pinion.m_missingToothRadius,
                std::hypot(r * std::cos(h) - (r + rp), r * std::sin(h)) - pinRadius, 1e-9);

    g_internalLantern = true;
    page.ApplyWheelInternal();
    ASSERT_TRUE(page.wheel.internal);
    // Inside the cage the pinion's centre moves to r - rp, and the rest of the calculation stays
    // the same.
    EXPECT_NEAR(page.pinion.m_missingToothRadius,
                std::hypot(r * std::cos(h) - (r - rp), r * std::sin(h)) - pinRadius, 1e-9);
}

TEST_F(PinSpurdlgTest, PreviewBoxInTheThreeCases)
{
    Counts(20, 8);
    const double R = page.wheel.outsideRadius;
    // Not const, because the pinion is rebuilt with other counts below and the radius has to be
    // read again.
    double Rp = page.pinion.m_outsideRadius;
    EXPECT_NEAR(R, 50.0 + 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(doc.m_minX, -R);
    EXPECT_DOUBLE_EQ(doc.m_maxX, R + 2 * Rp);
    EXPECT_DOUBLE_EQ(doc.m_minY, -std::max(R, Rp));
    EXPECT_DOUBLE_EQ(doc.m_maxY, std::max(R, Rp));

    Counts(8, 20);
    g_internalPinion = true;
    page.ApplyPinionInternal();
    ASSERT_EQ(page.pinionInternal, 1);
    Rp = page.pinion.m_outsideRadius;
    // Here the pinion surrounds the cage and is the larger part, so its outside radius sets the
    // height, while the cage's outside radius bounds the right side.
    EXPECT_DOUBLE_EQ(doc.m_minX, -(page.pinion.m_pitchDiameter - page.wheel.outsideRadius));
    EXPECT_DOUBLE_EQ(doc.m_maxX, page.wheel.outsideRadius);
    EXPECT_DOUBLE_EQ(doc.m_minY, -Rp);
    EXPECT_DOUBLE_EQ(doc.m_maxY, Rp);

    // Without the pinion the box shrinks to the cage alone.
    page.showPinion = 0;
    page.Generate();
    EXPECT_DOUBLE_EQ(doc.m_minX, -page.wheel.outsideRadius);
    EXPECT_DOUBLE_EQ(doc.m_maxX, page.wheel.outsideRadius);
    EXPECT_DOUBLE_EQ(doc.m_maxY, page.wheel.outsideRadius);
}

TEST_F(PinSpurdlgTest, AddSubToothTogglesThePickedTooth)
{
    page.UserClick(444);
    // The simulation is switched on first so that the click can be seen to stop it; the driver has
    // to stand still while teeth are picked.
    doc.m_simulating = true;
    page.UserClick(636);
    EXPECT_FALSE(doc.m_simulating);
    ASSERT_EQ(services.alerts.size(), 1u);
    EXPECT_EQ(services.alerts[0], "Click on Driver to add or remove teeth");
    EXPECT_EQ(page.pickMode, 1);

    struct Case {
        int tooth;
        unsigned mask;
    };
    // The mask starts at 0x1 and each pick flips one bit: tooth 3 gives 0x9, tooth 9 gives 0x209,
    // tooth 0 drops out to 0x208, and a second pick of 3 leaves 0x200.
    for (const Case c : {Case{3, 0x9u}, Case{9, 0x209u}, Case{0, 0x208u}, Case{3, 0x200u}}) {
        PickTooth(c.tooth);
        EXPECT_EQ(page.ToothMask(), c.mask) << c.tooth;
    }
    // Just short of a whole turn still belongs to tooth 0.
    const double cx = page.pinion.m_pitchDiameter / 2 + page.wheel.pitchDiameter / 2;
    // The point is 0.05 radian off tooth 0's direction, little against the 0.628 between teeth, so
    // bit 0 is set again and 0x200 becomes 0x201.
    page.ToggleToothAt(cx + 10 * std::cos(kPi - 0.05), -10 * std::sin(0.05));
    EXPECT_EQ(page.ToothMask(), 0x201u);
    EXPECT_NEAR(page.wheel.engagementTotal, page.EngagementTotal(), 1e-12);

    // Losing the focus ends the pick mode, so a later click in the view changes no teeth.
    page.SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(page.pickMode, 0);
}

TEST_F(PinSpurdlgTest, APickBeyondTheMaskChangesNothing)
{
    Counts(80, 40);
    page.UserClick(636);
    ASSERT_EQ(page.pickMode, 1);
    const unsigned before = page.ToothMask();
    // In the normal set the pinion keeps its 40 teeth, but the mask has bits for 0 to 31 only. A
    // shift by 32 or more is undefined in C++, so picks of the higher teeth must be dropped; tooth
    // 31 is the last that counts.
    for (int tooth : {32, 35, 39}) {
        PickTooth(tooth);
        EXPECT_EQ(page.ToothMask(), before) << tooth;
    }
    PickTooth(31);
    EXPECT_EQ(page.ToothMask(), before | 0x80000000u);
}

TEST_F(PinSpurdlgTest, NudgeAndAnimationTurnCageAndPinionTogether)
{
    Counts(20, 10);
    page.NudgeRotation(1);
    // The cage drives here: it turns by 0.1 and the pinion by 0.1 x 20 / 10 = 0.2 the other way.
    EXPECT_NEAR(page.wheel.angle, 0.1, 1e-12);
    EXPECT_NEAR(page.pinion.m_rotation, -0.2, 1e-12);
    page.NudgeRotation(0);
    EXPECT_NEAR(page.wheel.angle, 0.0, 1e-12);

    page.UserClick(444);
    page.SetToothMask(0x3FF);
    page.Generate();
    // In the rhythmic set the step goes to the pinion instead. Its -0.1 is the forward direction,
    // and the cage follows by 0.1 x 10 / 20 = 0.05.
    page.NudgeRotation(0);
    EXPECT_NEAR(page.pinion.m_rotation, -0.1, 1e-12);
    EXPECT_NEAR(page.wheel.angle, 0.05, 1e-9);

    doc.m_simulating = true;
    page.pickMode = 1;
    page.AnimateStep();
    EXPECT_LT(page.pinion.m_rotation, -0.1);
    EXPECT_EQ(page.pickMode, 1);  // the pinion drives: the picks stay

    // The cage drives in the normal set, and its animation ends the picks.
    page.UserClick(638);
    doc.m_simulating = true;
    page.pickMode = 1;
    page.AnimateStep();
    EXPECT_EQ(page.pickMode, 0);
    // The expected angle is a single step counted from zero, so nothing of the earlier turning
    // remains in it. The added 0.01 keeps the step above zero even with the slider at 0; at 50 it
    // would be 15.01.
    EXPECT_NEAR(page.wheel.angle, bar.m_pSpeedSlider->GetPos() / 100.0 * 30 + 0.01, 1e-12);
    EXPECT_NEAR(page.pinion.m_rotation, -2 * page.wheel.angle, 1e-12);
}

TEST_F(PinSpurdlgTest, AddCommandsHandOverCageAndPinion)
{
    page.AddGearToProject();
    ASSERT_EQ(services.codes.size(), 1u);
    EXPECT_EQ(services.codes[0], 3);
    page.AddPinionToProject();
    ASSERT_EQ(services.codes.size(), 2u);
    EXPECT_EQ(services.codes[1], 1);
    // The half turn makes the pinion face the cage, and it is set even though the dialog was
    // refused.
    EXPECT_NEAR(page.pinion.m_startAngle, kPi, 1e-12);
    EXPECT_EQ(log, (std::vector<std::string>{"project tab", "project tab"}));
    // Both commands leave the designer for category 0 and show the project tab, whatever the
    // dialog's answer.
    EXPECT_EQ(bar.GetActiveDesigner(), 0);
}

}  // namespace
