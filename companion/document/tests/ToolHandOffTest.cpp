// Clicks of the drawing tools reaching the drawing: one snapshot per filed
// element, lines chaining on, tools that file nothing, and contours filed
// back after node editing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/Intersector.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

// Counts ClearToolStep calls; a global, so the service's lambda needs no capture.
int g_toolStepCleared = 0;

// Feeds points to a real document through OnToolPoint and reads back the contours in the drawing,
// the points the tool still holds and the undo counter.
class ZarnToolHandOff : public testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the document is made, so that it starts without files left by an earlier
        // one.
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
        g_toolStepCleared = 0;
        GetPlumoServices().ClearToolStep = [] { ++g_toolStepCleared; };
        doc = std::make_unique<CPlumoDoc>();
        doc->OnNewDocument();
    }
    void TearDown() override
    {
        // The document goes first, while its services are still set. The assignment after it also
        // drops the UnitsPerPixel that some tests add.
        doc.reset();
        GetPlumoServices() = PlumoServices{};
    }
    // Resetting also drops the points the tool holds, which lets a test break a chain of lines
    // without changing tools.
    void Tool(int kind) { doc->m_pToolObject->Reset(kind); }
    void Click(std::initializer_list<GLPoint> points)
    {
        for (const GLPoint& p : points) doc->OnToolPoint(p);
    }
    CDrawing& Drawing() { return doc->m_Drawing; }
    int Contours() { return Drawing().GetContourCount(); }
    VCadContour* Contour(int i) { return Drawing().GetContour(i); }
    std::unique_ptr<CPlumoDoc> doc;
};

// The first click sets a start; each later one files a line and leaves its end as the next start.
// Four clicks so give three lines and three snapshots.
TEST_F(ZarnToolHandOff, FourClicksMakeThreeJoinedLines)
{
    Tool(VCadObject::line);
    Click({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ASSERT_EQ(Contours(), 1);
    VCadContour* c = Contour(0);
    ASSERT_EQ(c->GetCount(), 3);
    const GLPoint corners[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c->GetObject(i)->kind, VCadObject::line) << i;
        EXPECT_EQ(c->GetObject(i)->GetFirstPoint(), corners[i]) << i;
        EXPECT_EQ(c->GetObject(i)->GetLastPoint(), corners[i + 1]) << i;
    }
    // The last end (0, 1) is not the first start (0, 0), so the outline stays open.
    EXPECT_FALSE(c->IsClosed());
    EXPECT_EQ(doc->m_UndoCounter, 3) << "one snapshot per line";
    // The next line starts at the last end.
    ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    EXPECT_EQ(doc->m_pToolObject->GetFirstPoint(), GLPoint(0, 1));
    EXPECT_EQ(doc->m_pToolObject->kind, VCadObject::line);
}

// After two clicks the tool holds (5, 0). The third, 0.005 away, counts as the same spot: no line
// and no snapshot, and the held point is dropped, which ends the chain.
TEST_F(ZarnToolHandOff, SecondClickOnTheSameSpotStartsOver)
{
    Tool(VCadObject::line);
    Click({{0, 0}, {5, 0}, {5.005, 0}});
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    EXPECT_GE(g_toolStepCleared, 1);
    Click({{7, 0}});
    // One point held means this click began a new line and did not draw one from (5, 0).
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    ASSERT_EQ(Contours(), 1);
    EXPECT_EQ(Contour(0)->GetCount(), 1);
    EXPECT_EQ(doc->m_UndoCounter, 1);
}

TEST_F(ZarnToolHandOff, ToolsThatFileNoElement)
{
    Tool(VCadObject::refPoint);
    Click({{1, 2}, {3, 4}});
    ASSERT_EQ(Drawing().m_RefPoints.size(), 2u);
    EXPECT_EQ(Drawing().m_RefPoints[1].point, GLPoint(3, 4));
    EXPECT_EQ(doc->m_UndoCounter, 2) << "a snapshot per reference point";
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    // The tool holds no points here, so committing must neither file an element nor take a
    // snapshot.
    doc->CommitScratchElement();
    EXPECT_EQ(doc->m_UndoCounter, 2);
    EXPECT_EQ(Contours(), 0);

    Tool(VCadObject::ruler);
    Click({{0, 0}, {5, 0}});
    // The second click ends the measurement and clears both points; the click after it begins a
    // new one.
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    Click({{7, 0}});
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    EXPECT_EQ(Contours(), 0);
    EXPECT_EQ(doc->m_UndoCounter, 2);

    Tool(VCadObject::none);
    Click({{0, 0}, {5, 0}});
    // With no tool chosen, clicks are not even collected.
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    EXPECT_EQ(Contours(), 0);
}

TEST_F(ZarnToolHandOff, FinishedElementsByKind)
{
    struct Case {
        const char* what;
        int kind;
        std::vector<GLPoint> clicks;
        int filedKind;  // none: nothing filed
        int elements;
    };
    // The arc's two ends come first and a point between them last: (0.7071, 0.7071) lies on the
    // unit circle midway from (1, 0) to (0, 1). The three-point circle has centre (1, 0) and
    // radius 1.
    const Case cases[] = {
        {"arc", VCadObject::arcKind, {{1, 0}, {0, 1}, {0.7071, 0.7071}}, VCadObject::arcKind, 1},
        {"3-point circle",
         VCadObject::circle3Point,
         {{0, 0}, {2, 0}, {1, 1}},
         VCadObject::circle,
         1},
        // No circle solves through a straight run: the raw tool element must
        // never reach the drawing.
        {"3 collinear points",
         VCadObject::circle3Point,
         {{0, 0}, {1, 0}, {2, 0}},
         VCadObject::none,
         0},
        {"centre circle", VCadObject::circleCentre, {{0, 0}, {2, 0}}, VCadObject::circle, 1},
        {"box", VCadObject::boxKind, {{0, 0}, {2, 3}}, VCadObject::line, 4},
    };
    for (const Case& k : cases) {
        Tool(k.kind);
        // The counter runs on over the cases, so each one is compared with its own start.
        const int before = doc->m_UndoCounter;
        for (const GLPoint& p : k.clicks) doc->OnToolPoint(p);
        // The snapshot is counted even for the collinear points, where nothing is filed.
        EXPECT_EQ(doc->m_UndoCounter, before + 1) << k.what;
        EXPECT_EQ(doc->m_pToolObject->kind, k.kind) << k.what << ": the tool stays";
        EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0) << k.what;
        if (k.filedKind == VCadObject::none) {
            EXPECT_EQ(Contours(), 0) << k.what;
            continue;
        }
        ASSERT_EQ(Contours(), 1) << k.what;
        ASSERT_EQ(Contour(0)->GetCount(), k.elements) << k.what;
        EXPECT_EQ(Contour(0)->GetObject(0)->kind, k.filedKind) << k.what;
        // The next case expects to find exactly its own contour, so this one has to go.
        Drawing().DeleteAll();
    }
}

TEST_F(ZarnToolHandOff, LeavingTheCurveToolFilesOnlyAWholeCurve)
{
    GetPlumoServices().UnitsPerPixel = [] { return 0.1; };
    Tool(VCadObject::bezier);
    Click({{0, 0}, {5, 0}});
    // Two clicks already make a whole cubic: its two ends and two control points.
    ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 4);
    doc->CommitScratchElement();
    ASSERT_EQ(Contours(), 1);
    EXPECT_EQ(Contour(0)->GetObject(0)->kind, VCadObject::bezier);
    EXPECT_EQ(Contour(0)->GetEndPoint(), GLPoint(5, 0));
    // The curve's end stays in the tool as the start of the next one, as with lines.
    ASSERT_EQ(doc->m_pToolObject->GetPointCount(), 1);
    EXPECT_EQ(doc->m_pToolObject->GetFirstPoint(), GLPoint(5, 0));

    Drawing().DeleteAll();
    Tool(VCadObject::bezier);
    // Pushed straight into the tool, since clicks go from one point to four. Three points are one
    // short of a curve, so the commit must file nothing.
    for (const GLPoint& p : {GLPoint(0, 0), GLPoint(1, 1), GLPoint(2, 0)})
        doc->m_pToolObject->PushPointRecord({p, false});
    doc->m_pToolObject->keep = true;
    doc->CommitScratchElement();
    EXPECT_EQ(Contours(), 0);
    EXPECT_EQ(doc->m_pToolObject->kind, VCadObject::none) << "the tool takes no more points";
}

TEST_F(ZarnToolHandOff, ClosedCurveEndsTheStroke)
{
    GetPlumoServices().UnitsPerPixel = [] { return 0.1; };
    Tool(VCadObject::bezier);
    // At 0.1 units per pixel the last click is about 0.28 units, or under 3 pixels, from the
    // start. That is near enough to close the curve onto it, and no point is left to chain from.
    Click({{0, 0}, {5, 0}, {5, 5}, {0.2, 0.2}});
    ASSERT_EQ(Contours(), 1);
    EXPECT_TRUE(Contour(0)->IsClosed());
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    EXPECT_EQ(doc->m_pToolObject->kind, VCadObject::bezier);
}

// Follows two lines through the drawing's search tree: one leaf each when filed, the same leaf
// after an edit, none after deletion.
TEST_F(ZarnToolHandOff, DrawnElementsAreFiledFollowTheirEditsAndLeaveWhenDeleted)
{
    CIntersector& db = Drawing().m_Intersector;
    // Elements found in a box 0.2 wide around a point. The points asked for lie away from the
    // shared end at (0, 0), where both lines would answer.
    auto boxed = [&](double x, double y) {
        const double lower[2] = {x - 0.1, y - 0.1}, upper[2] = {x + 0.1, y + 0.1};
        std::vector<VCadObject*> out;
        for (const ElementHit& h : db.QueryBox(aabb::AABB(lower, upper))) out.push_back(h.first);
        return out;
    };
    Tool(VCadObject::line);
    Click({{0, 0}, {4, 0}});
    // Picking the tool again drops the held (4, 0); otherwise the next click would draw a line
    // from there.
    Tool(VCadObject::line);
    Click({{-4, 0}, {0, 0}});  // ends on the open contour's start: joined at its front
    ASSERT_EQ(Contours(), 1);
    ASSERT_EQ(Contour(0)->GetCount(), 2);
    VCadObject* front = Contour(0)->GetObject(0);
    VCadObject* back = Contour(0)->GetObject(1);
    EXPECT_EQ(db.tree->GetLeafCount(), 2u);
    EXPECT_EQ(boxed(-2, 0), std::vector<VCadObject*>{front});
    EXPECT_EQ(boxed(3, 0), std::vector<VCadObject*>{back});

    // A copy, to compare with the ids after the move.
    const std::vector<int> ids = back->dbIds;
    back->SetStartPoint(GLPoint(10, 10));
    back->SetEndPoint(GLPoint(14, 10));
    // The tree is checked after this call, once both ends are set; the old place must then be
    // empty and the new one found.
    back->Rebuild();
    EXPECT_EQ(back->dbIds, ids) << "moved in place";
    EXPECT_EQ(db.tree->GetLeafCount(), 2u);
    EXPECT_TRUE(boxed(3, 0).empty());
    EXPECT_EQ(boxed(12, 10), std::vector<VCadObject*>{back});

    Contour(0)->selection = 1;
    Drawing().DeleteSelectedContours();
    EXPECT_EQ(db.tree->GetLeafCount(), 0u);
    EXPECT_TRUE(boxed(-2, 0).empty() && boxed(12, 10).empty());
    // Any entry that comes back must have no element, or the search would still lead to a deleted
    // line.
    for (const RefNode& n : db.FindNearest(GLPoint(12, 10))) EXPECT_EQ(n.element, nullptr);
}

// Undo takes the line back and also the start it left at (5, 0), but the chosen tool stays.
TEST_F(ZarnToolHandOff, UndoAndRedoKeepTheTool)
{
    Tool(VCadObject::line);
    Click({{0, 0}, {5, 0}});
    ASSERT_EQ(Contours(), 1);
    doc->OnUndo();
    EXPECT_EQ(Contours(), 0);
    EXPECT_EQ(doc->m_pToolObject->kind, VCadObject::line);
    EXPECT_EQ(doc->m_pToolObject->GetPointCount(), 0);
    doc->OnRedo();
    EXPECT_EQ(Contours(), 1);
    EXPECT_EQ(doc->m_pToolObject->kind, VCadObject::line);
    Click({{0, 5}, {5, 5}});
    // A second contour shows that the clicks began afresh; chained on from (5, 0) they would have
    // lengthened the first.
    EXPECT_EQ(Contours(), 2);
}

TEST_F(ZarnToolHandOff, EditedContoursAreFiledBack)
{
    using zarn_test::NewLine;
    // Come apart: the run after the gap becomes a contour of its own.
    auto* split = new VCadContour;
    split->AppendObject(NewLine({0, 0}, {1, 0}));
    split->AppendObject(NewLine({1, 0}, {2, 0}));
    split->AppendObject(NewLine({5, 0}, {6, 0}));
    Drawing().AddContour(split, false);
    doc->CommitContour(split);
    ASSERT_EQ(Contours(), 2);
    // The elements are added up because the test does not fix which part comes first; the split
    // must lose none and double none.
    EXPECT_EQ(Contour(0)->GetCount() + Contour(1)->GetCount(), 3);
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(Contour(i)->CheckContinuity()) << i;
    Drawing().DeleteAll();

    // Touching an open contour: joined into one.
    Drawing().AddContour(zarn_test::Line(0, 0, 1, 0), false);
    // Starts at (1, 0), where the other line ends.
    VCadContour* moved = zarn_test::Line(1, 0, 2, 1);
    Drawing().AddContour(moved, false);
    doc->CommitContour(moved);
    ASSERT_EQ(Contours(), 1);
    EXPECT_EQ(Contour(0)->GetCount(), 2);
    Drawing().DeleteAll();

    // A part that touches another contour once split off joins it.
    Drawing().AddContour(zarn_test::Line(6, 0, 8, 0), false);
    auto* parted = new VCadContour;
    parted->AppendObject(NewLine({0, 0}, {1, 0}));
    parted->AppendObject(NewLine({5, 0}, {6, 0}));
    Drawing().AddContour(parted, false);
    doc->CommitContour(parted);
    // Two contours, not three: the part from 5 to 6 meets the line that starts at (6, 0), leaving
    // one element in one contour and two in the other.
    ASSERT_EQ(Contours(), 2);
    EXPECT_EQ(Contour(0)->GetCount() + Contour(1)->GetCount(), 3);
    Drawing().DeleteAll();

    // Emptied: gone from the drawing.
    VCadContour* emptied = zarn_test::Line(0, 0, 1, 0);
    Drawing().AddContour(emptied, false);
    // Removing the last element leaves an empty contour in the drawing until the commit takes it
    // out.
    emptied->RemoveObject(emptied->GetObject(0));
    doc->CommitContour(emptied);
    EXPECT_EQ(Contours(), 0);
}

}  // namespace
