// The guilloche wizard and the cycloidal reducer as the document makes them,
// modeless, driven by control id: their previews on slider codes 5 and 8,
// the level spin, "Next" ring after ring, the reducer's OK and simulation,
// one undo step each, and what they write passing the DXF audit.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "companion/dialogs/GuilocheDlg.h"
#include "companion/dialogs/Hypo.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/tests/PolygonOpsTest.h"
#include "companion/exchange/DXFExport.h"
#include "platform/core/Paths.h"
#include "platform/testing/OutsideCheck.h"
#include "platform/ui/UiLoop.h"

namespace {

using namespace zarn_test;

// Exercises two modeless generators that share the drawing's preview, d.m_PreviewLines, and write
// contours from it on request. Make creates and shows a dialog, after which the tests move
// sliders, send the notification codes by hand and count the preview's runs and points to tell
// which part was redrawn. Time moves only when a test advances the manual clock, which drives the
// reducer's simulation. Setting a slider's position alone does nothing: the dialog acts on the
// notification that follows. Written contours are exported and audited as DXF, and one Undo has to
// take them out again.
constexpr double kTwoPi = 2 * 3.141592653589793;

class GeneratorDialogs : public PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        // The undo files are cleared before and after each test, so an Undo here cannot reach a
        // state left by another one.
        m_doc.ClearUndoFiles();
        GetPlumoServices().InvalidateOnce = [] { ++g_repaints; };
        g_repaints = 0;
    }
    void TearDown() override
    {
        m_doc.ClearUndoFiles();
        PolygonDocument::TearDown();
    }
    // OnShown is called here by hand after ShowWindow. When Make returns, the dialog has drawn its
    // first preview and asked for the view to be fitted to it.
    template <class Dlg>
    std::unique_ptr<Dlg> Make()
    {
        auto dlg = std::make_unique<Dlg>();
        EXPECT_TRUE(dlg->Create(Dlg::IDD));
        dlg->ShowWindow(SW_SHOW);
        dlg->OnShown();
        return dlg;
    }
    size_t Runs() const { return d.m_PreviewLines.size(); }
    // Every contour of the drawing through the companion's DXF writer.
    void ExpectAuditPasses(const char* name)
    {
        const std::string folder = std::string(g_PlumoWorkFolder.GetString()) + "/generators";
        platform::CreateFolders(folder.c_str());
        const std::string path = folder + "/" + name + ".dxf";
        CDXFExport dxf;
        // The writer needs this order: open the file, write the contours, then finish. The audit
        // reads the path from disk and so comes after Finish.
        ASSERT_TRUE(dxf.WriteFile(path.c_str(), &d));
        for (int i = 0; i < d.GetContourCount(); ++i) dxf.WriteContour(d.GetContour(i));
        ASSERT_TRUE(dxf.Finish());
        const platform::testing::DxfAudit audit = platform::testing::AuditDxf(path);
        EXPECT_TRUE(audit.ok) << audit.report;
        EXPECT_EQ(audit.errors, 0) << audit.report;
        // A contour may be written as several entities, so the contour count is only a lower
        // limit.
        EXPECT_GE(audit.entities.size(), static_cast<size_t>(d.GetContourCount()));
    }
    static inline int g_repaints = 0;
};

TEST_F(GeneratorDialogs, GuillocheOpensWithItsEnvelopesAndPreviewsOnTheSliderCodes)
{
    auto dlg = Make<CGuilocheDlg>();
    EXPECT_EQ(dlg->GetWindowText(), "Guiloche");
    EXPECT_EQ(dlg->Control(CGuilocheDlg::IDC_MAX_RADIUS).text, "50");
    ASSERT_EQ(Runs(), 2u) << "the envelopes alone";
    EXPECT_EQ(d.m_PreviewLines[0].size(), 3000u);
    EXPECT_GT(g_repaints, 0);

    dlg->UserClick(CGuilocheDlg::IDC_PREVIEW);
    ASSERT_EQ(Runs(), 12u) << "envelopes and ten sine lines";
    EXPECT_EQ(d.m_PreviewLines[2].size(), 2001u);

    // Dragging the inner band moves only the envelopes; the end of the drag
    // brings the fill along.
    const std::vector<GLPoint> fill = d.m_PreviewLines[5];
    // The slider holds a percentage of the maximum radius: 50 percent of 50 gives the 25.0
    // expected below.
    dlg->m_InBand.SetPos(50.0);
    dlg->UserNotify(CGuilocheDlg::IDC_IN_BAND, 5);
    ASSERT_EQ(Runs(), 12u);
    EXPECT_EQ(d.m_PreviewLines[1].size(), 3000u);
    EXPECT_NEAR(std::hypot(d.m_PreviewLines[1][0].x, d.m_PreviewLines[1][0].y),
                CGuillocheGeometry::ConicRadius(kTwoPi, 25.0, 0.75, 4), 1e-9)
        << "half the maximum radius";
    EXPECT_EQ(d.m_PreviewLines[5].size(), fill.size());
    EXPECT_EQ(d.m_PreviewLines[5][7].x, fill[7].x) << "the fill waits for the drag's end";
    dlg->UserNotify(CGuilocheDlg::IDC_IN_BAND, 8);
    // The point count tells who drew the envelope: 3000 when the envelopes are drawn alone, 2001
    // when they come with the sine fill.
    EXPECT_EQ(d.m_PreviewLines[1].size(), 2001u);
    EXPECT_NE(d.m_PreviewLines[5][7].x, fill[7].x);

    // The fill's own sliders and combos preview the whole pattern.
    dlg->UserSelect(CGuilocheDlg::IDC_FILL_TYPE, 1);
    EXPECT_EQ(Runs(), 27u) << "25 lines of the line fill";
    EXPECT_EQ(d.m_PreviewLines[2].size(), 4001u);
    dlg->UserSelect(CGuilocheDlg::IDC_SKIP_STYLE, 1);
    // Taking every second of 25 lines, beginning with the first, leaves 13; the two envelopes are
    // added to that.
    EXPECT_EQ(Runs(), 2u + 13u) << "1/2 Pattern of 25";
    dlg->m_DensityFreq.SetPos(10.0);
    dlg->UserNotify(CGuilocheDlg::IDC_DENSITY_FREQ, 5);
    // The half pattern chosen above still applies, so the lower density leaves six lines.
    EXPECT_EQ(Runs(), 2u + 6u);

    // The order spins step by one and never below 1.
    dlg->UserSpin(CGuilocheDlg::IDC_OUTER_ORDER_SPIN, true);
    EXPECT_EQ(dlg->m_nOuterOrder, 3);
    EXPECT_EQ(dlg->Control(CGuilocheDlg::IDC_OUTER_ORDER).text, "3");
    for (int i = 0; i < 5; ++i) dlg->UserSpin(CGuilocheDlg::IDC_INNER_ORDER_SPIN, false);
    EXPECT_EQ(dlg->m_nInnerOrder, 1);

    // A maximum radius of 0 leaves no envelope.
    dlg->UserFocus(CGuilocheDlg::IDC_MAX_RADIUS);
    dlg->UserSetText(CGuilocheDlg::IDC_MAX_RADIUS, "0");
    dlg->UserFocus(CGuilocheDlg::IDC_OUTER_ORDER);
    // The two envelope runs keep their places and are only emptied, so the fill still begins at
    // index 2.
    EXPECT_TRUE(d.m_PreviewLines[0].empty());
    EXPECT_TRUE(d.m_PreviewLines[1].empty());
}

TEST_F(GeneratorDialogs, GuillocheOuterBandLettingTheMouseGoRedrawsTheEnvelopesAlone)
{
    auto dlg = Make<CGuilocheDlg>();
    dlg->UserClick(CGuilocheDlg::IDC_PREVIEW);
    ASSERT_EQ(Runs(), 12u);
    // The whole preview is copied, so that both an ignored release and an untouched fill can be
    // compared point for point.
    const std::vector<std::vector<GLPoint>> before = d.m_PreviewLines;
    dlg->m_OutBand.SetPos(80.0);
    // Only the outer band's slider answers the release.
    dlg->UserNotify(CGuilocheDlg::IDC_IN_BAND, SliderGdi::CSliderGdiCtrl::kReleasedCapture);
    EXPECT_EQ(d.m_PreviewLines, before);
    dlg->UserNotify(CGuilocheDlg::IDC_OUT_BAND, SliderGdi::CSliderGdiCtrl::kReleasedCapture);
    ASSERT_EQ(Runs(), 12u);
    ASSERT_EQ(d.m_PreviewLines[0].size(), 3000u) << "the envelopes' own sampling";
    EXPECT_NEAR(std::hypot(d.m_PreviewLines[0][0].x, d.m_PreviewLines[0][0].y),
                CGuillocheGeometry::ConicRadius(kTwoPi, 40.0, 0.75, 2), 1e-9)
        << "80 % of the maximum radius";
    EXPECT_EQ(d.m_PreviewLines[1].size(), 3000u);
    for (size_t i = 2; i < Runs(); ++i) EXPECT_EQ(d.m_PreviewLines[i], before[i]) << "fill " << i;
}

TEST_F(GeneratorDialogs, GuillocheLevelSpinShowsEachLevelsModifiers)
{
    auto dlg = Make<CGuilocheDlg>();
    // The slider's index is its control id less that of the first one, so the six ids must be
    // consecutive and in the order of m_Env.
    auto set = [&](int id, double v, UINT code) {
        dlg->m_Env[id - CGuilocheDlg::IDC_ENV1_FREQ].SetPos(v);
        dlg->UserNotify(id, code);
    };
    set(CGuilocheDlg::IDC_ENV1_FREQ, 3, 5);
    set(CGuilocheDlg::IDC_ENV1_AMP, 10, 8);
    set(CGuilocheDlg::IDC_ENV2_PHASE, 50, 8);
    EXPECT_EQ(dlg->m_Levels[0].outerFreq, 3.0);
    // Amplitudes are stored as fractions and phases as angles: 10 percent becomes 0.10, and a
    // phase of 50 becomes half a turn.
    EXPECT_DOUBLE_EQ(dlg->m_Levels[0].outerAmp, 0.10);
    EXPECT_DOUBLE_EQ(dlg->m_Levels[0].innerPhase, kTwoPi / 2);
    dlg->UserSpin(CGuilocheDlg::IDC_LEVEL_SPIN, true);
    EXPECT_EQ(dlg->m_nLevel, 2);
    for (auto& s : dlg->m_Env) EXPECT_EQ(s.GetPos(), 0.0) << "a fresh level";
    set(CGuilocheDlg::IDC_ENV2_FREQ, 7, 8);
    // The level is counted from 1 while m_Levels is indexed from 0. From level 2 three steps reach
    // 5 and the others are held there; the way down is held at 1 in the same manner.
    for (int i = 0; i < 6; ++i) dlg->UserSpin(CGuilocheDlg::IDC_LEVEL_SPIN, true);
    EXPECT_EQ(dlg->m_nLevel, 5) << "five levels";
    for (int i = 0; i < 6; ++i) dlg->UserSpin(CGuilocheDlg::IDC_LEVEL_SPIN, false);
    EXPECT_EQ(dlg->m_nLevel, 1);
    EXPECT_EQ(dlg->Control(CGuilocheDlg::IDC_LEVEL).text, "1");
    // The stored values are turned back into slider positions, 0.10 into 10 and half a turn into
    // 50. The first three sliders belong to the outer envelope, the last three to the inner one.
    const double shown[] = {3, 10, 0, 0, 0, 50};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(dlg->m_Env[i].GetPos(), shown[i], 1e-9) << i;
    dlg->UserSpin(CGuilocheDlg::IDC_LEVEL_SPIN, true);
    // The 7 set on level 2 is still there, so moving through the levels neither loses a level's
    // values nor mixes them with another's.
    EXPECT_EQ(dlg->m_Env[3].GetPos(), 7.0);

    dlg->UserClick(CGuilocheDlg::IDC_RESET_ALL);
    for (const EnvelopeLevel& l : dlg->m_Levels) EXPECT_EQ(l.outerFreq + l.innerFreq, 0.0);
    for (auto& s : dlg->m_Env) EXPECT_EQ(s.GetPos(), 0.0);
}

TEST_F(GeneratorDialogs, GuillocheNextCommitsARingInOneUndoStepAndStepsIn)
{
    auto dlg = Make<CGuilocheDlg>();
    dlg->UserClick(CGuilocheDlg::IDC_PREVIEW);
    dlg->UserClick(CGuilocheDlg::IDC_NEXT);
    // Neither include box is checked yet, so the two envelopes of the preview's twelve runs are
    // left out.
    EXPECT_EQ(d.GetContourCount(), 10) << "the fill lines alone";
    EXPECT_TRUE(d.GetSelectedContours(1).empty());
    // The next ring starts at three quarters of the last maximum radius, 37.5 from 50.
    EXPECT_DOUBLE_EQ(dlg->m_dMaxRadius, 37.5);
    EXPECT_EQ(dlg->Control(CGuilocheDlg::IDC_MAX_RADIUS).text, "37.5");
    ASSERT_EQ(Runs(), 2u) << "the next ring's envelopes";
    // These curve settings belong to the view and not to the dialog, so Next must leave them as it
    // found them.
    EXPECT_EQ(ViewCurveSettings().allowBeziers, CurveSettings{}.allowBeziers) << "restored";

    m_doc.OnUndo();
    EXPECT_EQ(m_doc.m_Drawing.GetContourCount(), 0) << "the drawing before the ring";

    dlg->UserClick(CGuilocheDlg::IDC_INCLUDE_OUTER);
    dlg->UserClick(CGuilocheDlg::IDC_INCLUDE_INNER);
    // Next left only envelopes in the preview, so the new ring's fill has to be previewed before
    // it can be committed.
    dlg->UserClick(CGuilocheDlg::IDC_PREVIEW);
    dlg->UserClick(CGuilocheDlg::IDC_NEXT);
    // With both boxes checked the two envelopes join the ten fill lines.
    EXPECT_EQ(m_doc.m_Drawing.GetContourCount(), 12);
    ExpectAuditPasses("guilloche");
}

TEST_F(GeneratorDialogs, GuillocheCancelKeepsEverySliderForTheNextShow)
{
    auto dlg = Make<CGuilocheDlg>();
    dlg->m_OuterCoeff.SetPos(0.5);
    dlg->UserNotify(CGuilocheDlg::IDC_OUTER_COEFF, 8);
    dlg->UserSetText(CGuilocheDlg::IDC_MAX_RADIUS, "42");
    dlg->UserClick(IDCANCEL);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Runs(), 0u);
    // The document shows a dialog it already has in this slot instead of making a new one. The
    // slot is cleared again before the checks, since the test owns the dialog and the document
    // must not keep a pointer to it.
    m_doc.m_pDialogs[0] = dlg.get();
    m_doc.OnGuillocheWizard();
    m_doc.m_pDialogs[0] = nullptr;
    EXPECT_TRUE(dlg->IsWindowVisible());
    EXPECT_EQ(dlg->m_OuterCoeff.GetPos(), 0.5);
    EXPECT_EQ(dlg->Control(CGuilocheDlg::IDC_MAX_RADIUS).text, "42");
}

// The previews reach past a small project: the view is fitted to each first one.
TEST_F(GeneratorDialogs, EachGeneratorFitsTheViewToItsFirstPreview)
{
    // Being static, the list can be reached from the service's lambda without a capture and
    // outlives the test's body; it is emptied first for the same reason.
    static std::vector<GLBounds> fitted;
    fitted.clear();
    GetPlumoServices().FitView = [](const GLBounds& box) { fitted.push_back(box); };
    // Expects exactly one fit since the last call, to the box of the present preview, and then
    // empties the list so that the next call counts only new fits.
    auto expectFitted = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_EQ(fitted.size(), 1u);
        const GLBounds want = d.GetPreviewBox();
        EXPECT_EQ(fitted[0].min, want.min);
        EXPECT_EQ(fitted[0].max, want.max);
        fitted.clear();
    };
    auto wizard = Make<CGuilocheDlg>();
    expectFitted("guilloche");
    EXPECT_GT(d.GetPreviewBox().Width(), 50.0) << "the outer envelope";
    // Both dialogs draw into the same preview, so the wizard's is cleared before the reducer draws
    // its own.
    wizard->UserClick(IDCANCEL);
    auto reducer = Make<CHypo>();
    expectFitted("reducer");
    reducer->UserClick(IDCANCEL);
    // The fit belongs to each showing and not to the dialog's first one, so a hidden dialog shown
    // again must ask for it once more.
    reducer->ShowWindow(SW_SHOW);
    reducer->OnShown();
    expectFitted("reducer shown again");
}

TEST_F(GeneratorDialogs, ReducerDefaultsPreviewAndStatusByLayout)
{
    auto dlg = Make<CHypo>();
    EXPECT_EQ(dlg->GetWindowText(), "HypoCycloids");
    EXPECT_EQ(dlg->Control(CHypo::IDC_RING_DIAMETER).text, "100");
    EXPECT_EQ(dlg->Control(CHypo::IDC_PIN_DIAMETER).text, "10");
    EXPECT_EQ(dlg->Control(CHypo::IDC_DRIVE_PIN_DIAMETER).text, "5");
    // Rotor, two empty runs, bores, six pins, two ring circles, drive pins, holes.
    ASSERT_EQ(Runs(), 3u + 2u + 6u + 2u + 3u + 3u);
    ASSERT_EQ(d.m_PreviewStyles.size(), Runs());
    EXPECT_EQ(d.m_PreviewLines[0].size(), 5u * 400 + 1) << "and the origin";
    EXPECT_TRUE(d.m_PreviewLines[1].empty());
    EXPECT_EQ(d.m_PreviewStyles[0].r, 1.0);
    EXPECT_EQ(d.m_PreviewLines[5].back(), GLPoint(0, 0)) << "the first pin shows its turning";

    struct Layout {
        int click;
        const char* ratio;
    } layouts[] = {{0, "Ratio: -5.00:1"},
                   {CHypo::IDC_DIFFERENTIAL, "Ratio: -2.50:1"},
                   {CHypo::IDC_DUAL, "Ratio: -2.50:1"}};
    // The clicks add up from pass to pass: the differential box is still checked when the dual one
    // is clicked, which is why the last ratio stays at -2.50.
    for (const Layout& l : layouts) {
        if (l.click) dlg->UserClick(l.click);
        dlg->UserClick(CHypo::IDC_SIMULATE);
        ASSERT_EQ(dlg->m_bSimulate, 1);
        // The ratio is written to the overlay by the simulation's tick, so one tick has to pass
        // before it can be read.
        platform::Manual().AdvanceTime(CHypo::kTickMs);
        EXPECT_EQ(ViewOverlayText().Left(static_cast<int>(strlen(l.ratio))), l.ratio);
        dlg->UserClick(CHypo::IDC_SIMULATE);
    }
    EXPECT_FALSE(dlg->m_Reducer.dual) << "the differential layout wins";
    // This run was empty in the default layout and is filled once the differential layout is
    // chosen.
    EXPECT_FALSE(d.m_PreviewLines[2].empty()) << "the outer ring";
}

TEST_F(GeneratorDialogs, ReducerSimulationTurnsTheRunsStylesBySpeed)
{
    auto dlg = Make<CHypo>();
    dlg->m_Speed.SetPos(100.0);
    dlg->UserNotify(CHypo::IDC_SPEED, 5);
    dlg->UserClick(CHypo::IDC_SIMULATE);
    platform::Manual().AdvanceTime(5 * CHypo::kTickMs);
    const double before = dlg->m_dInputAngle;
    platform::Manual().AdvanceTime(CHypo::kTickMs);
    // At a speed of 100 one tick turns the input by 0.3 radians.
    EXPECT_NEAR(dlg->m_dInputAngle - before, 0.3, 1e-12);
    const PreviewStyle& rotor = d.m_PreviewStyles[0];
    // The rotor turns backwards at a fifth of the input, in keeping with the ratio of -5.00:1.
    EXPECT_NEAR(rotor.angle, -dlg->m_dInputAngle / 5, 1e-12);
    EXPECT_NEAR(rotor.centre.x, 2.25 * std::cos(dlg->m_dInputAngle), 1e-12);
    // The centre circles at 2.25 from the origin. The points of the run were drawn for input angle
    // 0, where the centre stands at 2.25, so the offset is only the difference from there.
    EXPECT_NEAR(rotor.offset.x, 2.25 * std::cos(dlg->m_dInputAngle) - 2.25, 1e-12);
    EXPECT_NEAR(d.m_PreviewStyles[dlg->m_nFirstDrivePinRun].angle, rotor.angle, 1e-12);

    // A speed of 0 leaves the simulation switched on but must hold the angle still, tick after
    // tick.
    dlg->m_Speed.SetPos(0.0);
    dlg->UserNotify(CHypo::IDC_SPEED, 5);
    const double still = dlg->m_dInputAngle;
    platform::Manual().AdvanceTime(10 * CHypo::kTickMs);
    EXPECT_EQ(dlg->m_dInputAngle, still);
    dlg->UserClick(IDCANCEL);
    EXPECT_EQ(Runs(), 0u);
    // The styles run in parallel with the preview's runs, so both have to be cleared together.
    EXPECT_TRUE(d.m_PreviewStyles.empty());
    EXPECT_TRUE(ViewOverlayText().IsEmpty());
    const double stopped = dlg->m_dInputAngle;
    platform::Manual().AdvanceTime(10 * CHypo::kTickMs);
    EXPECT_EQ(dlg->m_dInputAngle, stopped) << "the timer went with Cancel";
}

TEST_F(GeneratorDialogs, ReducerOkWritesTheLastPreviewInOneUndoStep)
{
    auto dlg = Make<CHypo>();
    // The typed diameter is never previewed, so OK must still write the ring of 100, with its
    // first pin at half of that, x 50; a ring of 200 would put it at 100.
    dlg->UserSetText(CHypo::IDC_RING_DIAMETER, "200");  // not previewed
    dlg->UserClick(IDOK);
    EXPECT_FALSE(dlg->IsWindowVisible());
    EXPECT_EQ(Runs(), 0u);
    // Rotor (profile, bore, three holes), six pins, the flange's five circles.
    ASSERT_EQ(d.m_Groups.size(), 3u);
    EXPECT_EQ(d.m_Groups[0]->contours.size(), 5u);
    ASSERT_EQ(d.m_Groups[1]->contours.size(), 6u);
    EXPECT_EQ(d.m_Groups[2]->contours.size(), 5u);
    const VCadObject* pin = d.m_Groups[1]->contours[0]->GetObject(0);
    EXPECT_NEAR(pin->arc.centre.x, 50.0, 1e-9) << "the ring of the last preview";
    // The three groups add up to 5, 6 and 5 contours.
    EXPECT_EQ(d.GetContourCount(), 16);
    ExpectAuditPasses("reducer");

    // All three groups were written in a single step, so one Undo has to remove the sixteen
    // contours together.
    m_doc.OnUndo();
    EXPECT_EQ(m_doc.m_Drawing.GetContourCount(), 0) << "the drawing before the parts";
}

}  // namespace
