/*
 * Exercises the search tree that finds drawing elements near a point. Lines and Béziers added to
 * the drawing are filed as boxes, one per Bézier segment, and each element keeps the ids of its
 * boxes in dbIds. The tests move, remove, reload and corrupt these links, then query to see which
 * elements come back. Snap queries build on the same tree and add the origin and reference points.
 * Zoom, tool mode, fillet radius and progress come from services that the fixture replaces.
 */
#include "companion/document/Intersector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"

namespace {

using zarn_test::Line;

int g_toolMode = 0;
double g_fillet = 1.0;
// Each SetProgress call as position and range, in order.
std::vector<std::pair<int, int>> g_progress;

class ZarnIntersector : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        drawing.ClearSearchDatabases();
        PlumoServices& s = GetPlumoServices();
        s.UnitsPerPixel = [] { return 0.1; };
        s.ToolMode = [] { return g_toolMode; };
        s.FilletRadius = [] { return g_fillet; };
        s.SetProgress = [](int pos, int range) {
            g_progress.emplace_back(pos, range);
            return 0;
        };
        g_toolMode = 0;
        g_progress.clear();
    }
    void TearDown() override
    {
        // Tests change the services and the metric flag, both global, so they are put back here.
        // The drawing is emptied while g_pPlumoDoc still points at its document.
        GetPlumoServices() = PlumoServices{};
        g_bPlumoMetric = true;
        drawing.DeleteAll();
        g_pPlumoDoc = nullptr;
    }
    VCadContour* AddLine(double x0, double y0, double x1, double y1)
    {
        VCadContour* c = Line(x0, y0, x1, y1);
        drawing.AddContour(c, false);
        return c;
    }
    // Files a contour holding one Bézier. The controls are shared at the joints, so n cubic
    // segments take 3n + 1 points.
    VCadObject* AddBezier(const std::vector<GLPoint>& controls)
    {
        auto* e = new VCadObject;
        e->SetBezier(controls);
        auto* c = new VCadContour;
        c->AddObject(e, false, false);
        drawing.AddContour(c, false);
        return c->GetObject(0);
    }
    // The box as the tree holds it, skin included. A missing id throws through at() instead of
    // reading past the list.
    aabb::AABB Stored(const VCadObject* e, size_t k = 0)
    {
        return in().tree->GetAABB(static_cast<unsigned int>(e->dbIds.at(k)));
    }
    CIntersector& in() { return drawing.m_Intersector; }
    // Keeps the hits as they come and drops no repeats, so an element filed twice would show up
    // twice.
    std::vector<VCadObject*> Near(const GLPoint& p)
    {
        std::vector<VCadObject*> out;
        for (const ElementHit& h : in().QueryNear(p)) out.push_back(h.first);
        return out;
    }

    CPlumoDoc m_doc;
    // Refers into m_doc, so it must be declared after it.
    CDrawing& drawing = m_doc.m_Drawing;
};

TEST_F(ZarnIntersector, SingleBoxesAreAtLeastOneUnitAboutTheirCentre)
{
    // The tree adds its skin (0.05 of the size) around what it is handed.
    struct Case {
        bool metric;
        double x0, y0, x1, y1;
        // A side thinner than the minimum grows evenly about its centre: x from 2 to 2.4 has its
        // centre at 2.2 and becomes 1.7 to 2.7. The minimum is 1 in metric and 0.1 otherwise.
        double lower[2], upper[2];  // as handed to the tree
    } cases[] = {
        {true, 0, 0, 10, 0, {0, -0.5}, {10, 0.5}},
        {false, 0, 0, 10, 0, {0, -0.05}, {10, 0.05}},
        {true, 2, 1, 2.4, 4, {1.7, 1}, {2.7, 4}},
        {true, 0, 0, 3, 2, {0, 0}, {3, 2}},
    };
    for (const Case& k : cases) {
        // Set before the line is added, since the box is sized at that moment.
        g_bPlumoMetric = k.metric;
        VCadObject* e = AddLine(k.x0, k.y0, k.x1, k.y1)->GetObject(0);
        ASSERT_EQ(e->dbIds.size(), 1u);
        const aabb::AABB b = Stored(e);
        for (int a = 0; a < 2; ++a) {
            const double skin = 0.05 * (k.upper[a] - k.lower[a]);
            EXPECT_NEAR(b.lowerBound[a], k.lower[a] - skin, 1e-9) << k.x1 << " axis " << a;
            EXPECT_NEAR(b.upperBound[a], k.upper[a] + skin, 1e-9) << k.x1 << " axis " << a;
        }
    }
}

TEST_F(ZarnIntersector, BezierSegmentsAreUpdatedInPlaceUntilTheirCountChanges)
{
    // Seven controls make two cubic segments, hence two boxes.
    std::vector<GLPoint> controls{{0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, -2}, {5, -2}, {6, 0}};
    VCadObject* e = AddBezier(controls);
    ASSERT_EQ(e->dbIds.size(), 2u);
    for (int part = 0; part < 2; ++part)
        EXPECT_EQ(in().tree->GetElementRef(static_cast<unsigned int>(e->dbIds[part])).segmentIndex,
                  part);
    const std::vector<int> ids = e->dbIds;

    e->SetPoint(5, GLPoint(5, -7));
    e->SyncSpline();
    e->Rebuild();
    EXPECT_EQ(e->dbIds, ids) << "same boxes, moved";
    EXPECT_EQ(in().tree->GetLeafCount(), 2u);
    // The box encloses the control points and not just the curve, which itself only dips to about
    // -3.6.
    EXPECT_LT(Stored(e, 1).lowerBound[1], -7.0);
    EXPECT_EQ(in().QueryNear(GLPoint(5, -6.5)).size(), 1u);

    // Three more controls add a third segment. The number of boxes no longer matches, so the
    // element is filed anew.
    controls.insert(controls.end(), {GLPoint(7, 2), GLPoint(8, 2), GLPoint(9, 0)});
    e->SetBezier(controls);
    e->Rebuild();
    ASSERT_EQ(e->dbIds.size(), 3u);
    EXPECT_EQ(in().tree->GetLeafCount(), 3u) << "the old boxes left the tree";
    for (int part = 0; part < 3; ++part) {
        const BoxEntry& entry = in().tree->GetElementRef(static_cast<unsigned int>(e->dbIds[part]));
        EXPECT_EQ(entry.segmentIndex, part);
        EXPECT_EQ(entry.element, e);
    }
    EXPECT_GT(Stored(e, 2).upperBound[0], 9.0);
}

TEST_F(ZarnIntersector, IdsOfAnEarlierTreeAreNeverTakenForOwn)
{
    VCadObject* a = AddLine(0, 0, 4, 0)->GetObject(0);
    // After the reset this id no longer belongs to a, yet a still lists it.
    const int stale = a->dbIds.at(0);
    in().ResetTree();
    VCadObject* b = AddLine(20, 20, 24, 20)->GetObject(0);
    ASSERT_EQ(b->dbIds.at(0), stale) << "the fresh tree issues the same id again";

    // The ids must be checked against the owner stored in the tree; the number alone now leads to
    // b.
    a->Rebuild();  // must not move b's box
    EXPECT_NE(a->dbIds.at(0), stale);
    EXPECT_EQ(Near(GLPoint(22, 20)), std::vector<VCadObject*>{b});
    EXPECT_EQ(Near(GLPoint(2, 0)), std::vector<VCadObject*>{a});

    a->dbIds.push_back(b->dbIds[0]);  // a foreign id in the list is not removed either
    in().RemoveObject(a);
    // The whole list is cleared, the foreign id included, while b keeps its box.
    EXPECT_TRUE(a->dbIds.empty());
    EXPECT_TRUE(Near(GLPoint(2, 0)).empty());
    EXPECT_EQ(Near(GLPoint(22, 20)), std::vector<VCadObject*>{b});
}

TEST_F(ZarnIntersector, FullContourRebuildLeavesNoDuplicateBoxes)
{
    VCadContour* c = AddLine(0, 0, 4, 0);
    AddBezier({{0, 2}, {1, 3}, {3, 3}, {4, 2}});
    c->Rebuild(true);
    drawing.GetContour(1)->Rebuild(true);
    // One box for the line and one for the single-segment Bézier: rebuilding replaces boxes and
    // does not add to them.
    EXPECT_EQ(in().tree->GetLeafCount(), 2u);
    EXPECT_EQ(in().QueryNear(GLPoint(2, 0)).size(), 1u);
}

TEST_F(ZarnIntersector, NothingIsFiledWhileTheDrawingIsSerializing)
{
    drawing.m_bSerializing = true;
    VCadContour* c = AddLine(0, 0, 4, 0);
    EXPECT_EQ(in().tree->GetLeafCount(), 0u);
    EXPECT_TRUE(c->GetObject(0)->dbIds.empty());
    drawing.m_bSerializing = false;
    // Elements that arrive during serialization get no boxes, so the databases have to be rebuilt
    // afterwards.
    drawing.RebuildSearchDatabases();
    EXPECT_EQ(Near(GLPoint(2, 0)), std::vector<VCadObject*>{c->GetObject(0)});
}

TEST_F(ZarnIntersector, LoadedTreeAnswersWithTheDrawingsElements)
{
    // Comes first so that the element searched for has contour index 1; an index wrongly left at 0
    // would lead to this line.
    AddLine(50, 50, 60, 50);
    VCadObject* e = AddLine(0, 0, 4, 0)->GetObject(0);
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        in().Serialize(ar);
        ar.Close();
    }
    in().ResetTree();
    CMemFile back(f.Detach());
    CArchive ar(&back, CArchive::load);
    in().Serialize(ar);
    EXPECT_EQ(Near(GLPoint(2, 0)), std::vector<VCadObject*>{e});
    // Box ids survive saving and loading, so the ids that elements already hold remain valid.
    EXPECT_TRUE(in().IsOwnId(e, e->dbIds[0]));
}

TEST_F(ZarnIntersector, ValidationRepairsMovedIndices)
{
    AddLine(50, 50, 60, 50);
    VCadContour* c = AddLine(0, 0, 4, 0);
    VCadObject* e = c->GetObject(0);
    // A reference to the tree's own entry, so the changes below are what the next query sees.
    BoxEntry& entry = in().tree->GetElementRef(static_cast<unsigned int>(e->dbIds[0]));

    struct Case {
        const char* what;
        bool dropPointer;
        int contourIndex, elementIndex;
    } cases[] = {
        {"indices out of range", false, 7, 9},
        {"indices naming another contour", false, 0, 0},
        {"loaded entry found by its indices", true, 1, 0},
    };
    for (const Case& k : cases) {
        entry.contourIndex = k.contourIndex;
        entry.elementIndex = k.elementIndex;
        if (k.dropPointer) {
            entry.element = nullptr;
            entry.handle = 0;
        }
        // An impossible index, so that any repair can be seen.
        e->contourIndex = e->elementIndex = -5;
        EXPECT_EQ(Near(GLPoint(2, 0)), std::vector<VCadObject*>{e}) << k.what;
        // With a pointer present, both of the element's indices are corrected to its true place,
        // contour 1 and element 0. An entry resolved through its own indices sets only the element
        // index and leaves the contour index at -5.
        EXPECT_EQ(e->contourIndex, k.dropPointer ? -5 : 1) << k.what;
        EXPECT_EQ(e->elementIndex, 0) << k.what;
    }

    // A copy, so that the entry in the tree stays usable.
    BoxEntry copy = entry;
    copy.element = nullptr;
    copy.elementIndex = -1;
    EXPECT_FALSE(in().ValidateEntry(copy)) << "no pointer and no element index";
}

TEST_F(ZarnIntersector, NearQuerySquareFollowsZoomOrFilletRadius)
{
    // The query square reaches 10 pixels of 0.1, that is 1 unit, to each side. From x = 1.5 it
    // reaches 2.5 and meets the stored edge at 2.45; from 1.4 it stops at 2.4. In mode 13 the
    // fillet radius is the reach instead, so a radius of 2 finds the line from 0.5 but not from
    // 0.4.
    AddLine(3, -5, 3, 5);  // handed over as x 2.5 .. 3.5, stored 2.45 .. 3.55
    struct Case {
        int toolMode;
        double fillet, x;
        bool found;
    } cases[] = {
        {0, 1.0, 1.4, false}, {0, 1.0, 1.5, true},  // 10 pixels of 0.1
        {2, 1.0, 1.5, true},  {13, 2.0, 0.4, false}, {13, 2.0, 0.5, true}, {13, 0.5, 1.5, false},
    };
    for (const Case& k : cases) {
        g_toolMode = k.toolMode;
        g_fillet = k.fillet;
        EXPECT_EQ(Near(GLPoint(k.x, 0)).size(), k.found ? 1u : 0u)
            << "mode " << k.toolMode << " at " << k.x;
    }
}

TEST_F(ZarnIntersector, EmptyDrawingAnswersOriginAndReferencePoints)
{
    drawing.AddRefPoint({GLPoint(3, 4), false, 1});
    drawing.AddRefPoint({GLPoint(1, 0), false, 2});
    const std::vector<RefNode> found = in().FindNearest(GLPoint(2, 0));
    ASSERT_EQ(found.size(), 3u);
    const struct {
        int type;
        // Distances from (2, 0), nearest first; the point (3, 4) is 1 across and 4 up, which gives
        // the root of 17.
        double x, distance;
    } want[] = {{nodeRefPoint, 1, 1.0}, {nodeOrigin, 0, 2.0}, {nodeRefPoint, 3, std::sqrt(17.0)}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i].type, want[i].type) << i;
        EXPECT_EQ(found[i].point.x, want[i].x) << i;
        EXPECT_DOUBLE_EQ(found[i].distance, want[i].distance) << i;
        EXPECT_FALSE(found[i].onElement) << i;
        EXPECT_EQ(found[i].element, nullptr) << i;
    }
}

TEST_F(ZarnIntersector, NearestAreCutToTwentyFiveAfterSorting)
{
    // Ten short lines of five key points each around the query point.
    std::vector<double> all{4.0};  // the origin, squared distance from (2, 0)
    for (int i = 0; i < 10; ++i) {
        const double y = 0.05 * i;
        VCadObject* e = AddLine(1.5, y, 2.5 + 0.01 * i, y)->GetObject(0);
        for (const RefNode& n : e->nodes) all.push_back(n.point.DistanceSquared(GLPoint(2, 0)));
    }
    // Squared distances sort in the same order as distances, so the root is taken only when
    // comparing.
    std::sort(all.begin(), all.end());
    const std::vector<RefNode> found = in().FindNearest(GLPoint(2, 0));
    ASSERT_EQ(found.size(), 25u);
    for (size_t i = 0; i < 25; ++i) EXPECT_NEAR(found[i].distance, std::sqrt(all[i]), 1e-12) << i;
    // The first line runs from 1.5 to 2.5 at y = 0, so its midpoint is the query point itself.
    EXPECT_EQ(found[0].type, nodeMid);
    EXPECT_TRUE(found[0].onElement);
    EXPECT_EQ(found[0].partIndex, 0);
    EXPECT_EQ(found[0].distance, 0.0);
}

TEST_F(ZarnIntersector, BezierJointsSnapOnlyWithTheToolIdle)
{
    AddBezier({{0, 0}, {1, 2}, {2, 2}, {3, 0}, {4, -2}, {5, -2}, {6, 0}});
    auto joints = [&] {
        int n = 0;
        for (const RefNode& r : in().FindNearest(GLPoint(3, 0))) n += r.type == nodeJoint;
        return n;
    };
    // Joints at controls 3 and 6, and both segment boxes match: the
    // element's nodes come once per matching segment.
    EXPECT_EQ(joints(), 4);
    g_toolMode = 1;
    EXPECT_EQ(joints(), 0);
}

TEST_F(ZarnIntersector, NearestOfOneTypeExactOrNot)
{
    VCadObject* e = AddLine(0, 0, 10, 0)->GetObject(0);
    struct Case {
        double x;
        bool exact;
        // An exact search accepts 0.0001 but not 0.001; otherwise even 0.2 is near enough.
        size_t count;
    } cases[] = {{0.0001, true, 1}, {0.001, true, 0}, {0.001, false, 1}, {0.2, false, 1}};
    for (const Case& k : cases) {
        const auto found = in().FindNearestWithId(GLPoint(k.x, 0), nodeStart, k.exact);
        ASSERT_EQ(found.size(), k.count) << k.x << " exact " << k.exact;
        if (!k.count) continue;
        EXPECT_EQ(found[0].element, e);
        EXPECT_EQ(found[0].type, nodeStart);
        EXPECT_NEAR(found[0].distance, k.x, 1e-12);
    }
    // A line has no centre node, so a search for that type finds nothing.
    EXPECT_TRUE(in().FindNearestWithId(GLPoint(0, 0), nodeCentre, false).empty());
}

TEST_F(ZarnIntersector, RemovingAPointNearTakesOnlyTheFirst)
{
    in().AddPoint(GLPoint(0, 0));
    in().AddPoint(GLPoint(0.005, 0));
    in().AddPoint(GLPoint(5, 0));
    // Both of the first two points lie within the 0.01 tolerance, at 0.002 and 0.003, yet only one
    // goes.
    in().RemovePointNear(GLPoint(0.002, 0));
    EXPECT_EQ(in().refPoints, (std::vector<GLPoint>{GLPoint(0.005, 0), GLPoint(5, 0)}));
    in().RemovePointNear(GLPoint(1, 0));
    EXPECT_EQ(in().refPoints.size(), 2u);
    // The tolerance is now about 0.00039. The point at 0.005 is 0.0003 away and is removed; the
    // one at 5 is 0.001 away and stays.
    g_bPlumoMetric = false;  // 0.01 / 25.4
    in().RemovePointNear(GLPoint(0.0053, 0));
    EXPECT_EQ(in().refPoints.size(), 1u);
    in().RemovePointNear(GLPoint(5.001, 0));
    EXPECT_EQ(in().refPoints.size(), 1u);
}

TEST_F(ZarnIntersector, RebuildAllRefilesEveryContourWithProgress)
{
    std::vector<VCadObject*> elements;
    for (int i = 0; i < 11; ++i) elements.push_back(AddLine(0, 3.0 * i, 2, 3.0 * i)->GetObject(0));
    in().ResetTree();
    EXPECT_TRUE(Near(GLPoint(1, 0)).empty());
    in().RebuildAll();
    // Progress starts at 0, is reported after the first contour and then after every fifth, and
    // ends with an empty range.
    EXPECT_EQ(g_progress,
              (std::vector<std::pair<int, int>>{{0, 11}, {1, 11}, {6, 11}, {11, 11}, {0, 0}}));
    EXPECT_EQ(in().tree->GetLeafCount(), 11u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(Near(GLPoint(1, 3.0 * i)), std::vector<VCadObject*>{elements[i]}) << i;
}

// Under AddressSanitizer: boxes of elements freed in bulk stay in the tree
// until the rebuild, and no query may read them.
TEST_F(ZarnIntersector, BulkDeletedElementsAreNeverRead)
{
    AddLine(0, 0, 4, 0);
    VCadContour* doomed = AddLine(0, 1, 4, 1);
    AddBezier({{0, 2}, {1, 3}, {3, 3}, {4, 2}});
    // Frees the element without taking its box out of the tree, so the entry is left with a
    // pointer that must not be followed.
    doomed->DeleteObjects(true);
    drawing.RemoveContour(doomed, true, false);
    ASSERT_EQ(in().tree->GetLeafCount(), 3u) << "the freed element's box is still there";

    const auto found = in().FindNearest(GLPoint(2, 1));
    // Reading the owner of a freed element would itself be reported by AddressSanitizer, so this
    // loop also tests the returned pointers.
    for (const RefNode& n : found)
        if (n.element) EXPECT_NE(n.element->owner, nullptr);
    EXPECT_EQ(Near(GLPoint(2, 1)).size(), 2u) << "the two live neighbours only";
    // The live elements start at (0, 0) and (0, 2), each 1 unit from the query point; the deleted
    // line started exactly on it.
    EXPECT_EQ(in().FindNearestWithId(GLPoint(0, 1), nodeStart, false).size(), 2u);

    drawing.m_Intersector.RebuildAll();
    // The rebuild files only what the drawing still holds, so the leftover box is gone.
    EXPECT_EQ(in().tree->GetLeafCount(), 2u);
}

}  // namespace
