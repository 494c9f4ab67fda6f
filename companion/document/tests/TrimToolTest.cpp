// The Trim tool: the cuts it previews around the cursor, walking into the
// contour's neighbours, with the Shift and Ctrl variants, and their commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/Trimmer.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::NewLine;

// The key states that the replaced services report. They are globals and outlive a test, so SetUp
// clears them.
bool g_leftShift = false, g_rightShift = false, g_ctrl = false;

// Trimming has two stages: Pick runs TrimContour, which only records the cuts and marks the
// elements for the preview, and ApplyTrims then changes the drawing. Tests check the records after
// the first stage and the remaining lines after the second.
class ZarnTrimTool : public testing::Test {
protected:
    void SetUp() override
    {
        // Removed before the document is created, so that files of an earlier run cannot affect
        // this one.
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
        g_leftShift = g_rightShift = g_ctrl = false;
        PlumoServices& s = GetPlumoServices();
        s.LeftShiftDown = [] { return g_leftShift; };
        s.RightShiftDown = [] { return g_rightShift; };
        s.CtrlDown = [] { return g_ctrl; };
        doc = std::make_unique<CPlumoDoc>();
        doc->OnNewDocument();
        // The tool mode has to be set because one test checks when a trim leaves it and drops back
        // to 0.
        doc->m_ToolMode = 3;
    }
    void TearDown() override
    {
        doc.reset();
        GetPlumoServices() = PlumoServices{};
    }
    CDrawing& Drawing() { return doc->m_Drawing; }
    // Lines chained end to end into one contour of the drawing.
    VCadContour* Chain(std::initializer_list<GLPoint> pts)
    {
        // A chain of n points gives n - 1 lines. The drawing takes the contour over, so nothing
        // here deletes it.
        VCadContour* c = zarn_test::Polygon(pts);
        Drawing().AddContour(c, false);
        return c;
    }
    VCadObject* Line(double x0, double y0, double x1, double y1)
    {
        return Chain({GLPoint(x0, y0), GLPoint(x1, y1)})->GetObject(0);
    }
    void Pick(VCadObject* e, const GLPoint& at)
    {
        // The node carries both the element hit and the place on it; the place decides which side
        // of a crossing is cut away.
        RefNode node(at, nodeNearest);
        node.element = e;
        trimmer.TrimContour(node);
    }
    struct Expected {
        VCadObject* element;
        int mode;
        // In cutBetween the stretch from p0 to p1 is taken out. In moveStart and moveEnd p1 is
        // where the element's new end lies, and p0 is where the cut began: the cursor, or the
        // joint through which the walk came in.
        GLPoint p0, p1;  // checked for modes 0 to 2
    };
    void ExpectRecords(const std::vector<Expected>& expected, const char* what)
    {
        // Stops here on a wrong count, since the loop below indexes the records by the expected
        // list.
        ASSERT_EQ(trimmer.records.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) {
            const TrimRecord& r = trimmer.records[i];
            const Expected& x = expected[i];
            EXPECT_EQ(r.object, x.element) << what << " record " << i;
            EXPECT_EQ(r.mode, x.mode) << what << " record " << i;
            // Each record is repeated on the object itself, so the two copies must agree in mode
            // and points.
            EXPECT_TRUE(r.object->trimMarked) << what << " record " << i;
            EXPECT_EQ(r.object->trimMode, x.mode) << what << " record " << i;
            // An element removed whole has no cut points to compare.
            if (x.mode == TrimRecord::remove) continue;
            ExpectPoint(r.points[0], x.p0.x, x.p0.y, what, 1e-6);
            ExpectPoint(r.points[1], x.p1.x, x.p1.y, what, 1e-6);
            ExpectPoint(r.object->trimPoints[0], x.p0.x, x.p0.y, what, 1e-6);
            ExpectPoint(r.object->trimPoints[1], x.p1.x, x.p1.y, what, 1e-6);
        }
    }
    // The lines of the drawing lying on y = 0, as (start x, end x).
    std::vector<std::pair<double, double>> Baseline()
    {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < Drawing().GetContourCount(); ++i) {
            const VCadContour* c = Drawing().GetContour(i);
            for (int k = 0; k < c->GetCount(); ++k) {
                const VCadObject* e = c->GetObject(k);
                // Comparing exactly with 0 is sound because these lines are built on y = 0. The
                // vertical crossing lines end at -1 and 1 and so stay out of the list.
                if (e->GetFirstPoint().y == 0.0 && e->GetLastPoint().y == 0.0)
                    out.emplace_back(e->GetFirstPoint().x, e->GetLastPoint().x);
            }
        }
        // Trimming may split contours and change their order, so the spans are sorted to make the
        // comparison independent of it.
        std::sort(out.begin(), out.end());
        return out;
    }
    CTrimmer trimmer;
    std::unique_ptr<CPlumoDoc> doc;
};

using Spans = std::vector<std::pair<double, double>>;

TEST_F(ZarnTrimTool, LineBetweenTwoCrossings)
{
    VCadObject* e = Line(0, 0, 10, 0);
    Line(3, -1, 3, 1);
    Line(7, -1, 7, 1);
    // The pick at 5 lies between the crossings at 3 and 7, so that stretch goes and 0 to 3 and 7
    // to 10 remain.
    Pick(e, GLPoint(5, 0));
    ExpectRecords({{e, TrimRecord::cutBetween, {3, 0}, {7, 0}}}, "between");
    ASSERT_TRUE(trimmer.ApplyTrims());
    // Applying uses the records up, so a second call finds nothing and returns false.
    EXPECT_TRUE(trimmer.records.empty());
    EXPECT_EQ(Baseline(), (Spans{{0, 3}, {7, 10}}));
    EXPECT_FALSE(trimmer.ApplyTrims()) << "nothing left to apply";
}

TEST_F(ZarnTrimTool, ShiftKeysPutAnEndOnTheCursor)
{
    struct Case {
        const char* what;
        bool left, right, ctrl;
        GLPoint p0, p1;
        Spans after;
    };
    // Left Shift brings the far end of the cut, 7, back to the cursor at 5; right Shift brings the
    // near end, 3, forward to it. With both, the cut has no length, and this is taken to mean the
    // whole line.
    const Case cases[] = {
        {"left Shift", true, false, false, {3, 0}, {5, 0}, {{0, 3}, {5, 10}}},
        {"right Shift", false, true, false, {5, 0}, {7, 0}, {{0, 5}, {7, 10}}},
        {"both Shift keys: the element goes", true, true, false, {5, 0}, {5, 0}, {}},
        {"Ctrl changes nothing here", false, false, true, {3, 0}, {7, 0}, {{0, 3}, {7, 10}}},
    };
    for (const Case& k : cases) {
        VCadObject* e = Line(0, 0, 10, 0);
        Line(3, -1, 3, 1);
        Line(7, -1, 7, 1);
        g_leftShift = k.left;
        g_rightShift = k.right;
        g_ctrl = k.ctrl;
        Pick(e, GLPoint(5, 0));
        ExpectRecords({{e, TrimRecord::cutBetween, k.p0, k.p1}}, k.what);
        trimmer.ApplyTrims();
        EXPECT_EQ(Baseline(), k.after) << k.what;
        Drawing().DeleteAll();
        // The search databases are cleared along with the contours, because the next case looks
        // for crossings among new lines at the same places.
        Drawing().ClearSearchDatabases();
    }
}

TEST_F(ZarnTrimTool, PickedBeforeTheFirstCrossingWalksBackIntoTheContour)
{
    // a -> b -> e joined; a is crossed at x = -3, e at x = 3, b by nothing.
    VCadContour* c = Chain({{-6, 0}, {-2, 0}, {0, 0}, {10, 0}});
    VCadObject* a = c->GetObject(0);
    VCadObject* b = c->GetObject(1);
    VCadObject* e = c->GetObject(2);
    Line(-3, -1, -3, 1);
    Line(3, -1, 3, 1);

    g_ctrl = true;
    // With Ctrl the trim stays on the picked element even though no crossing bounds it on the near
    // side.
    Pick(e, GLPoint(1, 0));
    ExpectRecords({{e, TrimRecord::moveStart, {1, 0}, {3, 0}}}, "Ctrl: the picked element only");
    EXPECT_FALSE(b->trimMarked);

    g_ctrl = false;
    // Picking again without applying replaces the earlier record; otherwise four would be found
    // here and not three.
    Pick(e, GLPoint(1, 0));
    // Records run outward from the picked element. Nothing bounds e before x = 1, so the walk goes
    // back: b meets no crossing and goes whole, and a is cut at its crossing, leaving -6 to -3.
    ExpectRecords({{e, TrimRecord::moveStart, {1, 0}, {3, 0}},
                   {b, TrimRecord::remove, {}, {}},
                   {a, TrimRecord::moveEnd, {-2, 0}, {-3, 0}}},
                  "walked back");
    ASSERT_TRUE(trimmer.ApplyTrims());
    EXPECT_EQ(Baseline(), (Spans{{-6, -3}, {3, 10}}));
}

TEST_F(ZarnTrimTool, CrossingAtTheEndTakesTheWholeElement)
{
    VCadObject* e = Line(0, 0, 10, 0);
    // The crossing is 0.005 short of the line's end. Cutting there would leave a tiny stub, so it
    // counts as the end itself and the whole line goes.
    Line(9.995, -1, 9.995, 1);
    Pick(e, GLPoint(5, 0));
    ExpectRecords({{e, TrimRecord::remove, {}, {}}}, "within 0.01 of the end");
    trimmer.ApplyTrims();
    EXPECT_TRUE(Baseline().empty());
}

TEST_F(ZarnTrimTool, CircleCutAcrossItsSeam)
{
    auto* circle = new VCadObject;
    circle->SetCircle(GLPoint(0, 0), 5);
    auto* c = new VCadContour;
    c->AppendObject(circle);
    Drawing().AddContour(c, false);
    // The line x = 3 meets the circle of radius 5 at y = -4 and y = 4.
    Line(3, -6, 3, 6);
    // The pick at 0.1 radians is on the short right-hand side, so the cut runs from (3, -4)
    // through angle 0, where the circle starts and ends, to (3, 4).
    Pick(circle, GLPoint(5 * std::cos(0.1), 5 * std::sin(0.1)));
    ExpectRecords({{circle, TrimRecord::cutBetween, {3, -4}, {3, 4}}}, "around angle 0");
    ASSERT_TRUE(trimmer.ApplyTrims());
    // Makes the test fail if no arc is found, as the checks inside the loop would then never run.
    bool arcLeft = false;
    for (int i = 0; i < Drawing().GetContourCount(); ++i)
        for (int k = 0; k < Drawing().GetContour(i)->GetCount(); ++k) {
            const VCadObject* e = Drawing().GetContour(i)->GetObject(k);
            if (e->kind != VCadObject::arcKind) continue;
            arcLeft = true;
            // What is left runs round the far side, through (-5, 0).
            const GLPoint ends[] = {e->GetFirstPoint(), e->GetLastPoint()};
            for (const GLPoint& p : ends) EXPECT_NEAR(p.x, 3, 1e-6);
            // The cut takes about 106 degrees and leaves about 254, so what remains must be more
            // than a half turn. An arc kept on the wrong side would be shorter.
            EXPECT_GT(e->arc.sweep, 3.141592653589793);
        }
    EXPECT_TRUE(arcLeft);
}

TEST_F(ZarnTrimTool, LoneClosedContourGoesWholeAndTheToolIsLeft)
{
    // Runs the same trim twice, first with another contour that remains afterwards, then with the
    // square as the only one.
    for (bool alone : {false, true}) {
        if (!alone) Line(20, 20, 30, 20);
        VCadContour* square = Chain({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}});
        std::vector<Expected> all;
        // Nothing crosses the square, so the walk from the picked side goes right round and
        // records every side once, in contour order.
        for (int i = 0; i < 4; ++i)
            all.push_back({square->GetObject(i), TrimRecord::remove, {}, {}});
        Pick(square->GetObject(0), GLPoint(2, 0));
        ExpectRecords(all, alone ? "alone" : "beside another");
        ASSERT_TRUE(trimmer.ApplyTrims());
        EXPECT_EQ(Drawing().GetContourCount(), alone ? 0 : 1);
        // The tool is left only when the trim empties the drawing; while another contour remains,
        // the mode stays at 3.
        EXPECT_EQ(doc->m_ToolMode, alone ? 0 : 3);
        Drawing().DeleteAll();
    }
}

TEST_F(ZarnTrimTool, GroupedContoursAreNeitherCutNorBoundACut)
{
    VCadObject* e = Line(0, 0, 10, 0);
    VCadObject* crossing = Line(3, -1, 3, 1);
    VCadGroup group;
    // Membership is entered on the contour directly, which is all the trimmer needs to see it as
    // grouped.
    crossing->owner->groups.push_back(&group);
    Pick(crossing, GLPoint(3, 0.5));
    EXPECT_TRUE(trimmer.records.empty()) << "a grouped contour is not trimmed";
    EXPECT_FALSE(trimmer.ApplyTrims());
    Pick(e, GLPoint(5, 0));
    // Ungrouped, the line at x = 3 would have ended the cut there; grouped, it is passed over and
    // e goes from end to end.
    ExpectRecords({{e, TrimRecord::remove, {}, {}}}, "the grouped crossing bounds nothing");
    // The group is a local, while the contour lives until TearDown, so the pointer has to be taken
    // out before the group is destroyed.
    crossing->owner->groups.clear();
}

TEST_F(ZarnTrimTool, NothingUnderTheCursorDoesNothing)
{
    Line(0, 0, 10, 0);
    Line(3, -1, 3, 1);
    // A default node carries no element, as when the cursor is over empty space.
    trimmer.TrimContour(RefNode());
    EXPECT_TRUE(trimmer.records.empty());
    // Clearing must also work when there are no records.
    trimmer.ClearRecords();
    EXPECT_FALSE(trimmer.ApplyTrims());
    EXPECT_EQ(Drawing().GetContourCount(), 2);
    EXPECT_EQ(Baseline(), (Spans{{0, 10}}));
}

TEST_F(ZarnTrimTool, ForwardWalkGivesUpPastFiveHundredRecords)
{
    // The two lengths lie on either side of the limit: 500 lines are all recorded, and one more
    // makes the walk give up.
    for (int n : {500, 501}) {
        // n unit lines end to end, meeting nothing else.
        auto* c = new VCadContour;
        for (int i = 0; i < n; ++i) c->AppendObject(NewLine(GLPoint(i, 0), GLPoint(i + 1, 0)));
        Drawing().AddContour(c, false);
        Pick(c->GetObject(0), GLPoint(0.5, 0));
        // Past the limit the records are dropped altogether, not cut off at 500, so a trim is
        // never applied to part of a run.
        EXPECT_EQ(trimmer.records.size(), n == 500 ? 500u : 0u) << n;
        Drawing().DeleteAll();
    }
}

TEST_F(ZarnTrimTool, OneClickIsOneUndoStep)
{
    VCadObject* e = Line(0, 0, 10, 0);
    Line(3, -1, 3, 1);
    Line(7, -1, 7, 1);
    Pick(e, GLPoint(5, 0));
    // Trimming does not save the state here by itself; the caller saves once before applying,
    // which makes the whole click one step.
    doc->SaveUndoState();
    trimmer.ApplyTrims();
    // Confirms that the trim took effect, since otherwise the undo check below would pass on an
    // unchanged drawing.
    ASSERT_EQ(Baseline(), (Spans{{0, 3}, {7, 10}}));
    doc->OnUndo();
    EXPECT_EQ(Baseline(), (Spans{{0, 10}}));
    // The trimmed line is one contour again beside its two crossings.
    EXPECT_EQ(Drawing().GetContourCount(), 3);
}

}  // namespace
