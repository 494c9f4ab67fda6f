// The "Imaginary Gears" designer and its random master: masters that close,
// their pressure angles, the tooth picks, the pinion question and order, the
// second activation and the attempt limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "older/app/Designer.h"
#include "older/app/ProjectBar.h"
#include "older/app/StatusLine.h"
#include "older/app/TessarinaDoc.h"
#include "older/dialogs/RandomMaster.h"
#include "older/dialogs/VarPitchdlg.h"
#include "older/engine/Services.h"
#include "older/view/TessarinaView.h"
#include "older/view/tests/ViewFixture.h"
#include "platform/core/CrtRand.h"
#include "platform/core/Prompt.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/FrameWnd.h"

namespace {

// Stands in for the application's services. It registers itself when constructed and withdraws
// when destroyed, so the global pointer does not outlive it.
struct RecordingServices : tessarina::Services {
    RecordingServices() { tessarina::SetServices(this); }
    ~RecordingServices() override { tessarina::SetServices(nullptr); }
    bool RunCreateDialog(CreateRequest& r) override
    {
        codes.push_back(r.code);
        // Read at the moment of the request: it shows that the pinion had its teeth before the
        // create dialog was asked for, which a look afterwards could not prove. Without a page it
        // notes 0.
        teeth.push_back(g_pVarPitchdlg ? g_pVarPitchdlg->pinion.m_teeth : 0.0);
        // False tells the caller that nothing was created, so the tests see the request without a
        // gear being built.
        return false;
    }
    void SetStatusText(const CString& text, bool alert) override
    {
        if (alert) alerts.push_back(text.GetString());
    }
    std::vector<int> codes;
    std::vector<double> teeth;
    std::vector<std::string> alerts;
};

// Holds a designer page with the ribbon fields it reads. The order in SetUp matters: the bar is
// built and made known before the fields are typed, and Generate comes last because it works from
// them.
class VarPitchdlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed, so each test starts from the same master.
        platform::CrtSrand(7);
        ASSERT_TRUE(frame.Create("Tessarina"));
        ASSERT_TRUE(bar.Create(&frame));
        bar.BuildAll();
        tessarina::SetRibbon(&bar);
        tessarina::SetDocumentView(&view);
        // The page reaches the view through these hooks; here they record the mode it sets and
        // return the radius a test has put in measured.
        tessarina::Hooks().setPickMode = [this](int m) { pickMode = m; };
        tessarina::Hooks().pickRadius = [this] { return measured; };
        tessarina::VarPitchFrame() = {};
        tessarina::VarPitchFrame().showProjectTab = [this] { log.push_back("project tab"); };
        ASSERT_TRUE(page.Create(nullptr));
        // 2 and 22 give the pitch diameter 2 x 22 = 44. Field 32871 is the ratio of the pinion to
        // the wheel: at 1 they have equal teeth, and at 2 the pinion has 44.
        Type(32790, "2");
        Type(32863, "22");
        Type(32836, "5");
        Type(32871, "1");
        page.Generate();
    }
    // The hooks and frame callbacks capture this fixture, so they are emptied before it goes away.
    void TearDown() override
    {
        tessarina::Hooks().setPickMode = nullptr;
        tessarina::Hooks().pickRadius = nullptr;
        tessarina::VarPitchFrame() = {};
        tessarina::SetDocumentView(nullptr);
        tessarina::SetRibbon(nullptr);
    }
    void Type(UINT id, const char* text) { bar.GetEdit(4, id)->SetEditText(text); }
    // Returns a copy, since Generate and the picks change the page's outline in place and the
    // tests compare before with after.
    std::vector<GLPoint> Outline() const
    {
        return {page.wheel.m_outline.begin(), page.wheel.m_outline.end()};
    }

    platform::testing::TempDir dir;
    // Points the configuration folder into the temporary one, so the person's own settings are
    // neither read nor changed. It is declared ahead of the frame, the bar and the page so that it
    // is in force when they are constructed.
    platform::testing::ScopedEnv config{"XDG_CONFIG_HOME", dir.path()};
    platform::ScriptedPrompts prompts;
    RecordingServices services;
    CFrameWnd frame;
    CProjectBar bar;
    tessarina::DocumentView view;
    CTessarinaDoc doc;
    CVarPitchdlg page;
    std::vector<std::string> log;
    // 3 means that a base radius has been measured and the next point places a tooth; the page
    // sets 4 once it has taken that point.
    int pickMode = 3;
    double measured = 0.0;
};

TEST_F(VarPitchdlgTest, EveryMasterClosesAtAngleZero)
{
    const double R = page.wheel.m_pitchDiameter / 2;
    ASSERT_NEAR(R, 22.0, 1e-12);
    // Forty seeds, because the masters are random and a single one could close by luck.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        platform::CrtSrand(seed);
        page.Generate();
        const CArray<GLPoint>& o = page.wheel.m_outline;
        ASSERT_GT(o.GetSize(), 50) << seed;
        const GLPoint& last = o[o.GetUpperBound()];
        // The last point must come back to angle 0 within 0.001 radian, which at the pitch radius
        // of 22 is 0.022 units.
        EXPECT_LT(std::fabs(std::atan2(last.y, last.x)), 0.001) << seed;
        double far = 0.0;
        for (const GLPoint& q : o) far = std::max(far, std::hypot(q.x, q.y));
        // Raised to the farthest point, never by a master thrown away.
        EXPECT_GE(page.wheel.m_outsideRadius, far - 1e-9) << seed;
        // Either the farthest point set the outside radius, or the master stayed below the
        // starting value, at most 22 + 2 = 24. A larger radius that no point reaches would be left
        // over from a rejected attempt.
        EXPECT_TRUE(page.wheel.m_outsideRadius == far || page.wheel.m_outsideRadius <= R + 2.0)
            << seed;
        // The farthest point is held to 85 % of the centre distance; with both pitch radii at 22
        // that is 0.85 x 44 = 37.4.
        EXPECT_LE(far, 0.85 * (page.pinion.m_pitchDiameter / 2 + R) + 1e-9) << seed;
    }
}

TEST_F(VarPitchdlgTest, PressureAnglesAndTheClosingFlank)
{
    for (unsigned seed = 1; seed <= 40; ++seed) {
        platform::CrtSrand(seed);
        page.Generate();
        const std::vector<double>& a = page.pressureAngles;
        // An assertion, as front and back below need a list that is not empty.
        ASSERT_GE(a.size(), 3u) << seed;
        for (double angle : a) {
            EXPECT_GE(angle, 10.0) << seed;
            EXPECT_LT(angle, 40.0) << seed;
        }
        // The last tooth's trailing flank takes the first tooth's angle.
        EXPECT_EQ(a.back(), a.front()) << seed;
    }
}

TEST_F(VarPitchdlgTest, TwoGenerationsGiveDifferentMasters)
{
    const std::vector<GLPoint> first = Outline();
    page.Generate();
    const std::vector<GLPoint> second = Outline();
    // The sizes are compared first: std::equal reads as many points from the second outline as the
    // first one has, and would run past the end of a shorter one.
    EXPECT_NE(
        first.size() == second.size() && std::equal(first.begin(), first.end(), second.begin()),
        true);
    // From one seed the same master again.
    platform::CrtSrand(11);
    page.Generate();
    const std::vector<GLPoint> a = Outline();
    // The generator has moved on during the first run, so it is seeded again before the second.
    platform::CrtSrand(11);
    page.Generate();
    EXPECT_EQ(a, Outline());
}

TEST_F(VarPitchdlgTest, PicksInsertTeethAndAPickInsideTheBaseRestores)
{
    const std::vector<GLPoint> master = Outline();
    const double base = 20.0;
    // Set before the first pick, as the page asks for the radius when the point arrives.
    measured = base;
    // A pick inside the base circle: the outline as it was.
    page.OnViewPoint(GLPoint(0.0, 15.0));
    // The point counts as used although it added no tooth: the mode goes on from 3 to 4.
    EXPECT_EQ(pickMode, 4);
    EXPECT_EQ(Outline(), master);

    page.OnViewPoint(GLPoint(0.0, 24.0));
    const std::vector<GLPoint> one = Outline();
    EXPECT_NE(one, master);
    // The expected angle follows from the measured base of 20 and the pick's distance of 24 from
    // the centre.
    const double tau = TipInvoluteAngle(base, 24.0);
    EXPECT_NEAR(page.wheel.m_tipInvolute, tau, 1e-12);
    EXPECT_NEAR(page.wheel.m_pitchThicknessAngle, 2 * tau, 1e-12);
    // The new tooth's tip stands at the picked angle.
    double best = 1e9;
    // Only points beyond 23.5 count as the tip of a tooth picked at 24. The nearest of them must
    // lie within 0.05 radian, or 1.2 units at that radius, of the quarter turn where (0, 24) was
    // picked.
    for (const GLPoint& q : one)
        if (std::hypot(q.x, q.y) > 23.5)
            best = std::min(best, std::fabs(std::atan2(q.y, q.x) - 1.5707963));
    EXPECT_LT(best, 0.05);

    // A second pick elsewhere keeps the first tooth.
    page.OnViewPoint(GLPoint(-24.0, 0.0));
    const std::vector<GLPoint> two = Outline();
    // The second pick is at half a turn, far from this window, so the points counted here belong
    // to the first tooth.
    int nearFirst = 0;
    for (const GLPoint& q : two)
        if (std::hypot(q.x, q.y) > 23.5 && std::fabs(std::atan2(q.y, q.x) - 1.5707963) < 0.05)
            ++nearFirst;
    EXPECT_GT(nearFirst, 0);
    EXPECT_NE(two, one);

    // A turned wheel is put back first and nothing is inserted.
    page.wheel.m_rotation = 10.0;
    page.OnViewPoint(GLPoint(24.0, 0.0));
    EXPECT_EQ(page.wheel.m_rotation, 0.0);
    EXPECT_EQ(Outline(), two);
}

TEST_F(VarPitchdlgTest, PinionQuestionAndOrder)
{
    // Answers are queued before the call that asks. With No, neither a pinion nor a create request
    // may result.
    prompts.Answer(IDNO);
    page.AddPinionToProject();
    EXPECT_EQ(prompts.LastText(), "No Pinion yet Created. Create one?");
    EXPECT_TRUE(services.codes.empty());
    EXPECT_TRUE(page.pinion.m_outline.IsEmpty());

    Type(32871, "2");
    prompts.Answer(IDYES);
    page.AddPinionToProject();
    ASSERT_EQ(services.codes.size(), 1u);
    EXPECT_EQ(services.codes[0], 5);
    // 22 teeth on the wheel times the ratio of 2 just typed.
    EXPECT_EQ(services.teeth[0], 44.0);
    EXPECT_FALSE(page.pinion.m_outline.IsEmpty());
    EXPECT_NEAR(page.pinion.m_pitchDiameter, 2 * page.wheel.m_pitchDiameter, 1e-9);
    // The mate is a pointer to the page's own wheel, not a copy of it.
    EXPECT_EQ(page.pinion.m_mate, &page.wheel);
    // The preview widens for the pinion.
    EXPECT_NEAR(doc.m_maxX, 1.2 * (page.wheel.m_outsideRadius + 2 * page.pinion.m_outsideRadius),
                1e-9);

    page.AddGearToProject();
    EXPECT_EQ(services.codes.size(), 2u);
    // One line for the pinion and one for the gear: the project tab is shown even though the
    // create dialog returned false, while the question answered with No added none.
    EXPECT_EQ(log.size(), 2u);
    // A new master drops the pinion.
    page.Generate();
    EXPECT_TRUE(page.pinion.m_outline.IsEmpty());
}

TEST_F(VarPitchdlgTest, ASecondActivationKeepsTheMaster)
{
    const std::vector<GLPoint> master = Outline();
    page.OnActivateDesigner();
    // Activating the page must not draw on the random generator when an outline already exists; it
    // only fits the preview, to 1.2 times the outside radius.
    EXPECT_EQ(Outline(), master);
    EXPECT_DOUBLE_EQ(doc.m_maxX, 1.2 * page.wheel.m_outsideRadius);
}

TEST_F(VarPitchdlgTest, AMasterThatWillNotCloseKeepsThePreviousOne)
{
    const std::vector<GLPoint> master = Outline();
    // One attempt each: some seeds do not close at the first.
    int refused = 0;
    // Stops at the first seed that fails, so 200 is only an upper limit for the search.
    for (unsigned seed = 1; seed <= 200 && refused == 0; ++seed) {
        platform::CrtSrand(seed);
        services.alerts.clear();
        // Taken afresh for each seed, because an attempt that does close replaces the outline; the
        // alerts are emptied for the same reason, to count those of this attempt alone.
        const std::vector<GLPoint> before = Outline();
        if (!RandomMaster(page, 1)) {
            ++refused;
            EXPECT_EQ(Outline(), before);
            ASSERT_EQ(services.alerts.size(), 1u);
            EXPECT_EQ(services.alerts[0], "No random master closed: the previous master stays.");
        }
    }
    // Without this a search that met no failing seed would pass having checked nothing.
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(tessarina::kMasterAttempts, 10000);
}

// The page as the frame holds it, behind the view: clicks in the window
// measure the base radius and then place the tooth's tip.
class VarPitchViewPick : public VarPitchdlgTest {
protected:
    // The base SetUp makes a page of its own; the designer made here brings a second one, which
    // g_pVarPitchdlg then points to. The checks therefore look at shown, not at page.
    void SetUp() override
    {
        VarPitchdlgTest::SetUp();
        designer = tessarina::MakeVarPitchDesigner(nullptr);
        ASSERT_TRUE(designer && designer->Panel());
        shown = g_pVarPitchdlg;
        designer->Generate();
        // Only number 4 has a designer, so activating another number gives the view none to work
        // with.
        tessarina::SetDesignerTable([this](int n) { return n == 4 ? designer.get() : nullptr; });
        tessarina::Hooks().designerMode = [this] { return designerMode; };
        bar.ActivateDesigner(4);
        m_view.SetHost(&host);
        m_view.OnSize(400, 300);
        const int vp[4] = {0, 0, 400, 300};
        std::copy(vp, vp + 4, m_view.m_viewport);
        // 40 world units from the centre to each edge.
        m_view.m_projection[0] = m_view.m_projection[5] = 1.0 / 40;
        // Connected last, when the host, the size and the projection are in place. From here on
        // the pick mode to check is the view's own, not the fixture's pickMode.
        tessarina::ConnectView(&m_view);
    }
    // Undone before the base TearDown and before the members go, since the table and the hook lead
    // back to this fixture.
    void TearDown() override
    {
        tessarina::ConnectView(nullptr);
        tessarina::SetDesignerTable(nullptr);
        tessarina::Hooks().designerMode = nullptr;
        VarPitchdlgTest::TearDown();
    }
    // A move to the world point and a click there, as the window sends them.
    void ClickAt(double x, double y)
    {
        // Turns world units into pixels, with y counted from the top: (0, 20) gives px = 200 and
        // py = 300 - 1.5 x 150 = 75. The points clicked in these tests fall on whole pixels, which
        // is why the radii can be checked to 1e-9; other points would be off by the rounding.
        const int px = static_cast<int>(std::lround((x / 40 + 1) * 200));
        const int py = static_cast<int>(std::lround(300 - (y / 40 + 1) * 150));
        m_view.OnMouseMove(px, py);
        m_view.OnLButtonDown(0, px, py);
        m_view.OnLButtonUp();
    }
    std::vector<GLPoint> Shown() const
    {
        return {shown->wheel.m_outline.begin(), shown->wheel.m_outline.end()};
    }

    std::unique_ptr<tessarina::Designer> designer;
    // Not owned: it points to the page behind designer and is good only as long as that lives.
    CVarPitchdlg* shown = nullptr;
    int designerMode = 1;
    viewtest::CountingHost host;
    CTessarinaView m_view;
};

TEST_F(VarPitchViewPick, AClickMeasuresTheBaseRadiusAndTheNextInsertsATooth)
{
    const std::vector<GLPoint> master = Shown();
    ClickAt(0, 20);
    // The first click of a pair only measures: the mode becomes 3 and the radius waits in the
    // view.
    EXPECT_EQ(m_view.m_pickMode, 3);
    EXPECT_NEAR(m_view.m_pickRadius, 20.0, 1e-9);
    EXPECT_EQ(Shown(), master) << "measuring changes nothing yet";

    ClickAt(0, 24);
    EXPECT_EQ(m_view.m_pickMode, 4);
    // The page has taken the measured radius over with the second click, and the mode of 4 lets
    // the next click start a new pair.
    EXPECT_NEAR(shown->pickBaseRadius, 20.0, 1e-9);
    EXPECT_NEAR(shown->wheel.m_tipInvolute, TipInvoluteAngle(20.0, 24.0), 1e-9);
    const std::vector<GLPoint> one = Shown();
    EXPECT_NE(one, master);
    double best = 1e9;
    for (const GLPoint& q : one)
        if (std::hypot(q.x, q.y) > 23.5)
            best = std::min(best, std::fabs(std::atan2(q.y, q.x) - 1.5707963));
    EXPECT_LT(best, 0.05) << "the tip stands where the second click was";

    // The next pair inserts one more tooth and keeps the first.
    ClickAt(-21, 0);
    EXPECT_EQ(m_view.m_pickMode, 3);
    EXPECT_EQ(Shown(), one);
    ClickAt(-25, 0);
    EXPECT_EQ(m_view.m_pickMode, 4);
    int nearFirst = 0;
    for (const GLPoint& q : Shown())
        if (std::hypot(q.x, q.y) > 23.5 && std::fabs(std::atan2(q.y, q.x) - 1.5707963) < 0.05)
            ++nearFirst;
    EXPECT_GT(nearFirst, 0);
    EXPECT_NE(Shown(), one);
}

TEST_F(VarPitchViewPick, OnlyTheImaginaryPageMeasuresAndEscapeOrTheCentreMeasureNothing)
{
    const std::vector<GLPoint> master = Shown();
    struct Case {
        const char* name;
        int mode;
        int designerNumber;
    };
    // Each row breaks one of the two conditions, so a click measures only with the designer shown
    // and number 4 active.
    for (const Case& c : {Case{"project shown", 0, 4}, Case{"another designer", 1, 1}}) {
        SCOPED_TRACE(c.name);
        designerMode = c.mode;
        bar.ActivateDesigner(c.designerNumber);
        ClickAt(0, 20);
        EXPECT_EQ(m_view.m_pickMode, 0);
        EXPECT_EQ(Shown(), master);
    }
    designerMode = 1;
    bar.ActivateDesigner(4);
    ClickAt(0, 0);
    // A click at the centre would give a base radius of 0, so the mode stays at 0.
    EXPECT_EQ(m_view.m_pickMode, 0) << "no base circle at the centre";

    ClickAt(0, 20);
    ASSERT_EQ(m_view.m_pickMode, 3);
    m_view.OnKeyDown(CTessarinaView::Key::Escape);
    // The flag is global and is put back here so that a cancel from the Escape key does not carry
    // over into later work.
    g_cancelRequested = false;
    EXPECT_EQ(m_view.m_pickMode, 0);
    ClickAt(0, 24);
    // Had the earlier radius survived, this click at 24 would have placed a tooth and set 4.
    EXPECT_EQ(m_view.m_pickMode, 3) << "after Escape a click measures again";
    EXPECT_EQ(Shown(), master);
}

}  // namespace
