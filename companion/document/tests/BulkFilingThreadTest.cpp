// The element index filed on a thread of its own while the document goes on
// making and rebuilding contours: the tree, its ids and its answers are the
// ones the one-thread rebuild gives, reads and edits half way wait for the
// filing, and a bulk weld leaves the index a fresh reset would make. The
// booleans and the offset take their undo snapshot beside their own work and
// it holds the drawing as it was before them. Under the thread sanitizer any
// shared byte without an order between the threads fails the test.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

using Hit = std::array<int, 3>;

class BulkFilingThreads : public zarn_test::PolygonDocument {
protected:
    CIntersector& Index() { return d.m_Intersector; }

    std::vector<BYTE> TreeBytes()
    {
        CMemFile f;
        {
            CArchive ar(&f, CArchive::store);
            Index().Serialize(ar);
            ar.Close();
        }
        return f.Detach();
    }

    // What the index answers for the whole drawing, in its order.
    std::vector<Hit> Hits()
    {
        std::vector<Hit> out;
        const double lower[2] = {-1000, -1000}, upper[2] = {1000, 1000};
        for (const ElementHit& h : Index().QueryBox(aabb::AABB(lower, upper)))
            out.push_back(
                {h.first->owner->index, d.FindObjectIndex(h.first->owner, h.first), h.second});
        return out;
    }

    std::vector<std::vector<int>> Ids() const
    {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < d.GetContourCount(); ++i)
            for (int j = 0; j < d.GetContour(i)->GetCount(); ++j) {
                const ElementIds& ids = d.GetContour(i)->GetObject(j)->dbIds;
                out.emplace_back(ids.begin(), ids.end());
            }
        return out;
    }

    // Lines, circles, arcs and Beziers of several segments, unselected, each
    // filed under its final index.
    void Draw()
    {
        for (int i = 0; i < 30; ++i) {
            const double x = 12.0 * (i % 6), y = 12.0 * (i / 6);
            auto* c = new VCadContour;
            switch (i % 3) {
                case 0:
                    c->AddObject(zarn_test::NewLine(GLPoint(x, y), GLPoint(x + 5, y + 2)), false,
                                 false);
                    c->AddObject(zarn_test::NewLine(GLPoint(x + 5, y + 2), GLPoint(x, y + 6)),
                                 false, false);
                    break;
                case 1: {
                    auto* e = new VCadObject;
                    e->SetCircle(GLPoint(x, y), 2.0 + 0.1 * i);
                    c->AddObject(e, false, false);
                    auto* a = new VCadObject;
                    a->SetArc(GLPoint(x + 3, y), GLPoint(x, y + 3), GLPoint(x - 3, y),
                              zarn_test::kPi, true);
                    c->AddObject(a, false, false);
                    break;
                }
                default:
                    c->AddObject(zarn_test::NewBezier({GLPoint(x, y), GLPoint(x + 2, y - 2),
                                                       GLPoint(x + 4, y + 2), GLPoint(x + 4, y + 4),
                                                       GLPoint(x + 2, y + 6), GLPoint(x - 2, y + 2),
                                                       GLPoint(x, y)}),
                                 false, false);
                    break;
            }
            File(c)->selection = 0;
        }
        // Every element's cached index is its own from here on.
        Index().RebuildAll();
    }
};

TEST_F(BulkFilingThreads, QueuedRebuildFilesWhatTheOneThreadRebuildFiles)
{
    Draw();
    Index().RebuildAll();
    const std::vector<BYTE> whole = TreeBytes();
    const std::vector<Hit> hits = Hits();
    const auto ids = Ids();
    ASSERT_GE(hits.size(), 60u);

    Index().StartQueuedRebuild();
    for (int i = 0; i < d.GetContourCount(); ++i) d.GetContour(i)->Rebuild(true);
    Index().FinishQueuedRebuild();
    EXPECT_EQ(TreeBytes(), whole);
    EXPECT_EQ(Hits(), hits);
    EXPECT_EQ(Ids(), ids);
}

TEST_F(BulkFilingThreads, ReadsAndEditsHalfWayWaitForTheFiling)
{
    // The same steps with and without the queue: a query half way, a contour
    // rebuilt a second time (its boxes leave and come back) and one deleted.
    Draw();
    struct Outcome {
        std::vector<Hit> halfWay, end;
        std::vector<BYTE> tree;
    };
    auto run = [this](bool queued) {
        Outcome o;
        if (queued)
            Index().StartQueuedRebuild();
        else
            Index().ResetTree();
        const int n = d.GetContourCount();
        for (int i = 0; i < n / 2; ++i) d.GetContour(i)->Rebuild(true);
        o.halfWay = Hits();
        for (int i = n / 2; i < n; ++i) {
            d.GetContour(i)->Rebuild(true);
            if (i == n / 2 + 3) d.GetContour(1)->Rebuild(true);
        }
        d.RemoveContour(d.GetContour(n - 2), false, false);
        Index().FinishQueuedRebuild();
        o.end = Hits();
        o.tree = TreeBytes();
        return o;
    };
    const Outcome one = run(false);
    Clear();
    Draw();
    const Outcome queued = run(true);
    EXPECT_EQ(queued.halfWay, one.halfWay);
    EXPECT_EQ(queued.end, one.end);
    EXPECT_EQ(queued.tree, one.tree);
    Clear();
}

TEST_F(BulkFilingThreads, BulkWeldLeavesTheIndexAResetMakes)
{
    for (int arcs = 0; arcs < 2; ++arcs) {
        zarn_test::g_arcsinOffsets = arcs == 0;
        Clear();
        // Kept contours before the selection keep their indices.
        Square(-40, -40, 10)->selection = 0;
        Circle(-60, 0, 3)->selection = 0;
        // Enough result points for the indexes to be filed on threads.
        for (int i = 0; i < 400; ++i) Circle(8.0 * (i % 20), 8.0 * (i / 20), 5.0);
        m_doc.OnWeld();
        ASSERT_GT(d.GetContourCount(), 3);
        const std::vector<BYTE> welded = TreeBytes();
        const std::vector<Hit> hits = Hits();
        m_doc.OnResetAll();
        EXPECT_EQ(TreeBytes(), welded) << (arcs ? "lines" : "fitted");
        EXPECT_EQ(Hits(), hits);
    }
    Clear();
}

TEST_F(BulkFilingThreads, BooleansSnapshotTheDrawingAsItWasBefore)
{
    platform::testing::TempDir dir;
    const CString savedFolder = g_PlumoWorkFolder;
    g_PlumoWorkFolder = CString(dir.path() + "/Zarn");
    // A closed Bezier blob, selected: its flattening sets the curve's
    // tolerances while the snapshot reads the element.
    auto blob = [this](double x, double y) {
        auto* c = new VCadContour;
        c->AddObject(
            zarn_test::NewBezier({GLPoint(x, y), GLPoint(x + 3, y - 3), GLPoint(x + 6, y + 3),
                                  GLPoint(x + 6, y + 6), GLPoint(x + 3, y + 9),
                                  GLPoint(x - 3, y + 3), GLPoint(x, y)}),
            false, false);
        File(c);
    };
    struct Case {
        const char* name;
        std::function<void()> command;
        bool plate;    // a square under the blobs, for the weld and the subtraction
        int contours;  // past ten the command goes in bulk
    };
    const auto menu = [this](void (CPlumoDoc::*command)()) {
        return [this, command] { (m_doc.*command)(); };
    };
    const Case cases[] = {
        {"weld", menu(&CPlumoDoc::OnWeld), true, 14},
        {"subtract", menu(&CPlumoDoc::OnSubtract), true, 2},
        {"subtract", menu(&CPlumoDoc::OnSubtract), true, 14},
        {"intersect", menu(&CPlumoDoc::OnIntersect), false, 2},
        {"intersect", menu(&CPlumoDoc::OnIntersect), false, 14},
        {"offset",
         [this] { ASSERT_TRUE(d.m_ClipBridge.Offset(d.GetSelectedContours(1), 1.0, 1, 0, 0)); },
         false, 4},
    };
    for (const Case& c : cases) {
        Clear();
        Draw();
        if (c.plate) Square(-20, -20, 60);
        // Shifted copies overlap without one holding another.
        for (int i = c.plate ? 1 : 0; i < c.contours; ++i)
            blob(-10 + 0.5 * (i % 4), -10 + 0.5 * (i / 4));
        const std::vector<BYTE> before = m_doc.StreamBytes();
        const int counter = m_doc.m_UndoCounter;
        c.command();
        ASSERT_EQ(m_doc.m_UndoCounter, counter + 1) << c.name;
        std::string taken;
        ASSERT_TRUE(platform::ReadWholeFile(m_doc.UndoFilePath(counter), taken));
        EXPECT_EQ(taken, std::string(before.begin(), before.end())) << c.name << c.contours;
        EXPECT_NE(m_doc.StreamBytes(), before) << c.name << c.contours;
    }
    Clear();
    m_doc.ClearUndoFiles();
    g_PlumoWorkFolder = savedFolder;
}

}  // namespace
