// The "NonCircular Gears" designer driven through its ribbon category: the
// tooth-count, eccentricity, order and pitch corrections, the activation, the
// nudges and the animation, "Max Pressure", the preview's extents and both
// add commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/NonCirc.h"
#include "older/engine/GearSolid.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/Services.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/UserInput.h"

namespace {

// Drives a live CNonCirc page as a user would: the fixture builds a frame, a ribbon bar, a
// document and the page, then the tests type into ribbon edits, call the page and compare its gear
// pair, the ribbon and the document. Typed text takes effect when Generate reads it, and corrected
// values are written back to the same edits. The ribbon, document view, services and mechanism are
// reached through globals, so the fixture registers them before the page is created and unhooks
// them afterwards. The add commands end in a scripted creation dialog that records what it was
// asked.
constexpr double kPi = 3.1415926538;

// The creation dialog answered as told, with the ribbon's category at that
// moment written down.
struct CreationServices : tessarina::Services {
    // The object is the process-wide service provider for as long as it lives; the destructor
    // clears the global so that no later test calls into a dead object.
    CreationServices() { tessarina::SetServices(this); }
    ~CreationServices() override { tessarina::SetServices(nullptr); }
    bool RunCreateDialog(CreateRequest& r) override
    {
        // Code and category are recorded before the accept check, so a cancelled dialog leaves its
        // trace too. Returning false stands for Cancel, and the request then stays as it came.
        codes.push_back(r.code);
        categories.push_back(tessarina::RibbonDesigner());
        if (!accept) return false;
        r.name = "Lobed";
        r.faceWidth = 4.0;
        return true;
    }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.GetString());
    }
    bool accept = false;
    std::vector<int> codes, categories;
    std::vector<std::string> alerts;
};

class NonCircTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mechanism and the spokes flag outlive a test, so both are put back to a known state
        // before the page exists.
        g_Mechanism.Clear();
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        tessarina::NonCircFrame() = {};
        tessarina::NonCircFrame().showProjectTab = [this] { log.push_back("project tab"); };
        g_spokesOn = false;
        ASSERT_TRUE(page.Create(nullptr));
        // Category 3 is this designer's ribbon page. It is activated before the page is told,
        // because the activation fills the edits that the tests read through GetEdit(3, id).
        bar.ActivateDesigner(3);
        page.OnActivateDesigner();
    }
    void TearDown() override
    {
        // The globals are cleared while the members they point at still exist; the members are
        // destroyed only after TearDown has returned.
        g_Mechanism.Clear();
        tessarina::NonCircFrame() = {};
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
    }
    void Type(UINT id, const char* text) { bar.GetEdit(3, id)->SetEditText(text); }
    std::string Ribbon(UINT id) { return bar.GetEdit(3, id)->GetEditText().GetString(); }

    // Members are built in this order and destroyed in reverse. The temporary directory and the
    // environment variable come first, so any settings used by the frame, bar or page fall inside
    // that directory.
    platform::testing::TempDir dir;
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    platform::ScriptedPrompts prompts;
    CreationServices services;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    CNonCirc page;
    std::vector<std::string> log;
};

TEST_F(NonCircTest, FirstActivationBuildsTheDefaultPair)
{
    EXPECT_EQ(g_NonCirc, &page);
    EXPECT_EQ(Ribbon(32786), "5.0000");
    EXPECT_EQ(Ribbon(32859), "21");
    EXPECT_EQ(Ribbon(32792), "1");
    EXPECT_EQ(Ribbon(32793), "2");
    EXPECT_EQ(Ribbon(32791), "0.60");
    EXPECT_EQ(page.pair.pitchCurve1.GetSize(), 629);
    // Teeth are counted per lobe: 21 x order 1 gives 21 on the wheel, 21 x order 2 gives 42 on the
    // pinion.
    EXPECT_EQ(page.pair.teethBuilt[0], 21);
    EXPECT_EQ(page.pair.teethBuilt[1], 42);
    // The preview's box: the wheel's size either side, the pinion beside it.
    const double a = 5.0 * 21 / 2, c = page.pair.centreDistance;
    // With pitch 5 and 21 teeth, a is 52.5, so the box runs from -52.5 to the centre distance plus
    // 52.5.
    EXPECT_DOUBLE_EQ(doc.m_minX, -a);
    EXPECT_DOUBLE_EQ(doc.m_maxX, c + a);
    EXPECT_DOUBLE_EQ(doc.m_minY, -c);
    EXPECT_DOUBLE_EQ(doc.m_maxY, c);
    EXPECT_NEAR(page.pair.drivenAngle, page.pair.DrivenAngle(0.0), 1e-12);

    // A second activation publishes but does not rebuild.
    page.pair.toothedOutline1.RemoveAll();
    doc.m_simulating = true;
    page.OnActivateDesigner();
    EXPECT_TRUE(page.pair.toothedOutline1.IsEmpty());
    EXPECT_FALSE(doc.m_simulating);
}

TEST_F(NonCircTest, RibbonEditsCorrectedInPlace)
{
    struct Case {
        const char* teeth;
        const char* eccentricity;
        const char* pitch;
        int wantTeeth;
        double wantEccentricity;
        const char* wantPitch;
    };
    // The rows depend on their order, since each starts from what the one before left. An even
    // count moves on in the direction of the change: 21 to 22 becomes 23, then 23 to 20 becomes
    // 19. Likewise a rejected pitch falls back to the last good one, 5 here.
    const Case cases[] = {
        {"22", "0.6", "5", 23, 0.6, "5.0000"},       // raised to an even count: up
        {"20", "0.6", "5", 19, 0.6, "5.0000"},       // lowered from 23 to 20: down
        {"19", "1.0", "5", 19, 0.9, "5.0000"},       // eccentricity of 1
        {"19", "1.5", "5", 19, 0.9, "5.0000"},       // and beyond
        {"19", "0.5", "0", 19, 0.5, "5.0000"},       // a pitch of 0 keeps the last
        {"19", "0.5", "abc", 19, 0.5, "5.0000"},     // text reading as 0 too
        {"19", "0.5", "-2", 19, 0.5, "5.0000"},      // and a negative one
        {"19", "0.5", "2.5", 19, 0.5, "2.5000"},     // a good one is taken
        {"5000", "0.5", "2.5", 999, 0.5, "2.5000"},  // beyond the spin range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.teeth + std::string(" ") + c.eccentricity + " " + c.pitch);
        Type(32859, c.teeth);
        Type(32791, c.eccentricity);
        Type(32786, c.pitch);
        page.Generate();
        EXPECT_EQ(page.teeth, c.wantTeeth);
        EXPECT_EQ(Ribbon(32859), std::to_string(c.wantTeeth));
        EXPECT_DOUBLE_EQ(page.pair.eccentricity, c.wantEccentricity);
        EXPECT_EQ(Ribbon(32786), c.wantPitch);
        EXPECT_DOUBLE_EQ(page.pair.teeth, c.wantTeeth);
        EXPECT_GT(page.pair.teethBuilt[0], 0);
    }
    // Fractional orders become whole ones, and no order below 1 or above 50.
    Type(32859, "11");
    Type(32792, "2.4");
    Type(32793, "0");
    page.Generate();
    EXPECT_EQ(Ribbon(32792), "2");
    EXPECT_EQ(Ribbon(32793), "1");
    EXPECT_EQ(page.pair.wheelOrder, 2.0);
    EXPECT_EQ(page.pair.pinionOrder, 1.0);
    EXPECT_EQ(page.pair.teethBuilt[0], 22);
}

TEST_F(NonCircTest, NoTypedValueHangsTheDesigner)
{
    struct Case {
        UINT id;
        const char* text;
    };
    const Case cases[] = {
        {32812, "inf"},  {32812, "nan"},   {32812, "90"},     {32812, "-30"},
        {32786, "inf"},  {32786, "1e300"}, {32786, "1e-300"}, {32791, "nan"},
        {32791, "-0.5"}, {32792, "1e9"},   {32793, "nan"},    {32859, "1e12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        // A sound set is typed and generated before each bad value, so that one row's correction
        // cannot hide or cause the failure of the next.
        Type(32786, "5");
        Type(32812, "10");
        Type(32791, "0.6");
        Type(32792, "1");
        Type(32793, "2");
        Type(32859, "21");
        page.Generate();
        Type(c.id, c.text);
        page.Generate();
        // The number of curve points does not depend on the input, so even a rejected or clamped
        // value must leave a complete curve.
        EXPECT_EQ(page.pair.pitchCurve1.GetSize(), 629);
        EXPECT_GE(page.pair.eccentricity, 0.0);
        EXPECT_LT(page.pair.eccentricity, 1.0);
        EXPECT_LE(page.pair.wheelOrder, 50.0);
        EXPECT_LE(page.pair.pinionOrder, 50.0);
        // One infinite or NaN coordinate in either outline is enough to fail; the assertion stops
        // at the first instead of reporting thousands.
        for (const CArray<GLPoint>* o : {&page.pair.toothedOutline1, &page.pair.toothedOutline2})
            for (const GLPoint& p : *o) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST_F(NonCircTest, MaxPressureShownAfterEveryRebuild)
{
    for (const char* e : {"0.3", "0.7"}) {
        Type(32791, e);
        page.Generate();
        // The pair holds the pressure angle in radians. The page keeps it in degrees at full
        // precision, while the ribbon shows the same value with two decimals.
        const double want = page.pair.maxEffectivePressure * 180 / kPi;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", want);
        EXPECT_EQ(Ribbon(32802), text);
        EXPECT_DOUBLE_EQ(page.maxPressure, want);
    }
    // Typing into it changes nothing.
    Type(32802, "77");
    page.Generate();
    EXPECT_NE(Ribbon(32802), "77");
}

TEST_F(NonCircTest, NudgesAndAnimation)
{
    struct Case {
        int direction;
        bool shift;
        double turn;
    };
    // Angles are in degrees. Direction 1 turns forward, 0 and -1 both turn back, and Shift makes
    // the step 0.5 instead of 0.1. The driven angle must come from the pair's law at the new
    // driver angle, not from adding a step of its own.
    for (const Case& c :
         {Case{1, false, 0.1}, Case{0, false, -0.1}, Case{1, true, 0.5}, Case{-1, true, -0.5}}) {
        page.pair.driverAngle = 0.0;
        platform::KeysHeld keys(c.shift ? MK_SHIFT : 0);
        page.NudgeRotation(c.direction);
        EXPECT_NEAR(page.pair.driverAngle, c.turn, 1e-12);
        EXPECT_NEAR(page.pair.drivenAngle, page.pair.DrivenAngle(c.turn), 1e-12);
    }
    // At slider position 50 one animation step is 10.01 degrees. The first row shows that a step
    // does nothing while the document is not simulating, and the last that the reverse flag only
    // changes the sign.
    bar.m_pSpeedSlider->SetPos(50);
    struct Frame {
        bool rotating, reverse;
        double turn;
    };
    for (const Frame& f :
         {Frame{false, false, 0.0}, Frame{true, false, 10.01}, Frame{true, true, -10.01}}) {
        page.pair.driverAngle = 0.0;
        page.pair.drivenAngle = page.pair.DrivenAngle(0.0);
        doc.m_simulating = f.rotating;
        g_Mechanism.m_reverse = f.reverse;
        page.AnimateStep();
        EXPECT_NEAR(page.pair.driverAngle, f.turn, 1e-12);
        EXPECT_NEAR(page.pair.drivenAngle, page.pair.DrivenAngle(f.turn), 1e-12);
    }
    g_Mechanism.m_reverse = false;
}

TEST_F(NonCircTest, BothAddCommandsGoToTheProject)
{
    page.AddGearToProject();
    page.AddPinionToProject();
    EXPECT_EQ(services.codes, (std::vector<int>{2, 2}));
    // Category 0 at the moment of the dialog shows that the designer has already been left when
    // the dialog opens. The project tab is shown even though both dialogs are cancelled.
    EXPECT_EQ(services.categories, (std::vector<int>{0, 0}));
    EXPECT_EQ(log, (std::vector<std::string>{"project tab", "project tab"}));
    EXPECT_EQ(services.alerts,
              (std::vector<std::string>{"Operation Canceled.", "Operation Canceled."}));

    // Accepted, the pinion comes with its outline, its lobes and the size of
    // its pitch law.
    services.accept = true;
    // The cancelled commands left the ribbon at category 0, so the designer is activated again
    // before the next add.
    bar.ActivateDesigner(3);
    page.AddPinionToProject();
    ASSERT_FALSE(g_Mechanism.m_parts.IsEmpty());
    GearSolid* part = g_Mechanism.m_parts[0];
    EXPECT_EQ(part->m_kind, 2);
    EXPECT_EQ(part->m_outline.GetSize(), page.pair.toothedOutline2.GetSize());
    // The part carries the full tooth count, 21 x 2 = 42, but its pitch law keeps the size of the
    // wheel's 21 teeth, 5 x 21 / 2 = 52.5.
    EXPECT_EQ(part->m_profile.m_teeth, 42.0);
    EXPECT_EQ(part->m_lobes, 2.0);
    EXPECT_DOUBLE_EQ(part->PitchLawSize(), 5.0 * 21 / 2);
    EXPECT_DOUBLE_EQ(part->m_profile.m_eccentricity, 0.6);
    // Placed on the wheel it takes the wheel's lobe and the centre distance,
    // and the train turns it as the preview does.
    part->m_lobes = 1.0;
    part->m_profile.m_escapementCentre = page.pair.centreDistance;
    // The follower function works in radians and DrivenAngle in degrees, hence the conversions.
    // The angles lie in both halves of the turn, and 400 checks that the two agree beyond a full
    // one.
    for (double x : {0.0, 30.0, 179.0, 250.0, 400.0}) {
        EXPECT_NEAR(GearSolid::NonCircFollowerAngle(x * kPi / 180, *part),
                    page.pair.DrivenAngle(x) * kPi / 180, 1e-6)
            << x;
    }
}

TEST_F(NonCircTest, TheDesignerFramesTheUnitSwitch)
{
    // The frame's designer, switched to inches: the typed pitch is a
    // diametral pitch, the shaft the inch default.
    auto designer = tessarina::MakeNonCircDesigner(nullptr);
    ASSERT_NE(designer->Panel(), nullptr);
    // After SetUp this global named the fixture's own page, so it is read again once the new
    // designer has its panel.
    CNonCirc* inch = g_NonCirc;
    designer->SetUnits(false, 0.25, true);
    designer->RefreshControls();
    Type(32786, "10");
    designer->Generate();
    EXPECT_EQ(inch->pair.metric, 0);
    EXPECT_DOUBLE_EQ(inch->pair.diametralPitch, 10.0);
    // A diametral pitch divides: 21 teeth / 10 = 2.1 inches, where a metric pitch of 10 would
    // multiply to 210.
    EXPECT_NEAR(inch->pair.pitchDiameter, 2.1, 1e-12);
    EXPECT_EQ(Ribbon(32836), "0.250");
    EXPECT_DOUBLE_EQ(doc.m_shaftDiameter, 0.25);
}

}  // namespace
