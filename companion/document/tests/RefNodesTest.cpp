/*
 * Exercises CRefNodes, which keeps points in numbered slots, slot 0 being the origin that
 * RebuildIndex puts in, and answers nearest-node queries over them. The fixture points the global
 * document, the tool mode service and the work folder at values of its own and undoes that
 * afterwards. A test calls RebuildIndex before it adds nodes, queries with FindNearest, and goes
 * through Store and LoadRefused where the archived form matters. Because FLANN's tree varies with
 * rand(), answers are compared with a brute-force sort or between seeds, not with an expected
 * tree.
 */
#include "companion/document/RefNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

using zarn_test::Line;

// At namespace scope so that the captureless lambda installed in SetUp can read it. SetUp sets it
// to 0 again, so a test may leave it changed.
int g_toolMode = 0;

// The comparable part of a found node. The element pointer is left out, and equality is exact,
// distances included, so two indexes must agree to the last bit.
struct Hit {
    double x, y;
    int type, id;
    double distance;
    bool operator==(const Hit&) const = default;
};

std::vector<Hit> Hits(const std::vector<RefNode>& nodes)
{
    std::vector<Hit> out;
    for (const RefNode& n : nodes)
        out.push_back({n.point.x, n.point.y, n.type, n.contourIndex, n.distance});
    return out;
}

class ZarnRefNodes : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        GetPlumoServices().ToolMode = [] { return g_toolMode; };
        g_toolMode = 0;
        m_savedFolder = g_PlumoWorkFolder;
        // The folder carries the test's name, so a node file left by another test cannot upset the
        // checks that none exists.
        g_PlumoWorkFolder =
            platform::JoinPath(platform::TempFolder(),
                               CString("zarn-refnodes-") +
                                   testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        drawing.DeleteAll();
        g_pPlumoDoc = nullptr;
        g_PlumoWorkFolder = m_savedFolder;
    }
    // The drawing holds the new contour from here on; the element returned is the contour's first,
    // at index 0.
    VCadObject* AddLine(double x0, double y0, double x1, double y1)
    {
        VCadContour* c = Line(x0, y0, x1, y1);
        drawing.AddContour(c, false);
        return c->GetObject(0);
    }
    // A node on the element at its start, as the owners enter grips.
    static RefNode On(VCadObject* e, int type = nodeStart)
    {
        RefNode n(e->GetPoint(0), type);
        n.element = e;
        return n;
    }
    // Where the index file would lie while it passes through the work folder. Tests use this path
    // to check that storing and loading leave nothing behind, refused loads included.
    CString NodeFile() const
    {
        return platform::JoinPath(platform::JoinPath(g_PlumoWorkFolder, "TempData"), "Node.tree");
    }
    // The archive is closed before the bytes are taken, because CArchive may hold buffered data
    // until then.
    static std::vector<BYTE> Store(CRefNodes& db)
    {
        CMemFile f;
        CArchive ar(&f, CArchive::store);
        db.Serialize(ar);
        ar.Close();
        return f.Detach();
    }
    // True when loading raised an archive exception.
    static bool LoadRefused(CRefNodes& db, std::vector<BYTE> bytes)
    {
        CMemFile f(std::move(bytes));
        CArchive ar(&f, CArchive::load);
        try {
            db.Serialize(ar);
        } catch (CArchiveException* e) {
            // MFC exceptions are caught by pointer and released through Delete, not with the
            // delete operator.
            e->Delete();
            return true;
        }
        return false;
    }

    CPlumoDoc m_doc;
    CDrawing& drawing = m_doc.m_Drawing;
    CString m_savedFolder;
};

TEST_F(ZarnRefNodes, NearestNodesFromAFreshIndex)
{
    CRefNodes db;
    EXPECT_TRUE(db.FindNearest(GLPoint(1, 1), 5).empty()) << "no index yet";
    // Before the first RebuildIndex there is nothing to add to, and AddNode answers -1 instead of
    // a slot.
    EXPECT_EQ(db.AddNode(GLPoint(1, 1), 3), -1);

    db.RebuildIndex();
    EXPECT_EQ(Hits(db.FindNearest(GLPoint(3, 4), 5)), (std::vector<Hit>{{0, 0, nodeOrigin, -1, 5}}))
        << "k is cut to the origin alone";

    EXPECT_EQ(db.AddNode(GLPoint(10, 0), 7), 1);
    EXPECT_EQ(db.AddNode(GLPoint(0, 10), 8), 2);
    EXPECT_EQ(Hits(db.FindNearest(GLPoint(9, 1), 1)),
              (std::vector<Hit>{{10, 0, nodeFree, 7, std::sqrt(2.0)}}));
    // Ten are asked for and three exist. From (9, 1) the distances are √2 to (10, 0), √82 or about
    // 9.06 to the origin, and √162 or about 12.73 to (0, 10), which puts the origin in the middle.
    const std::vector<Hit> all = Hits(db.FindNearest(GLPoint(9, 1), 10));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].type, nodeOrigin);
    EXPECT_EQ(all[2].id, 8);

    db.RebuildIndex();
    EXPECT_EQ(db.GetNodeCount(), 1) << "a rebuild starts afresh";
    // The two earlier nodes are gone, so the next one gets slot 1 again, right after the origin.
    EXPECT_EQ(db.AddNode(GLPoint(5, 5), 1), 1);
}

TEST_F(ZarnRefNodes, SlotsFollowTheirPointsAsTheTreeGrows)
{
    // The tree is rebuilt each time it doubles; every answer must still be
    // the node of the point found, at that point's distance, nearest first.
    std::mt19937 rng(144);
    std::uniform_real_distribution<double> coord(-100, 100);
    CRefNodes db;
    db.RebuildIndex();
    // Mirrors the slots: pts[0] is the origin and pts[i] the point added as slot i.
    std::vector<GLPoint> pts{GLPoint()};
    for (int i = 1; i <= 3000; ++i) {
        // Two declarators fix the order of the draws. As arguments of one call their order would
        // be unspecified, and the points could differ between compilers.
        const double x = coord(rng), y = coord(rng);
        pts.emplace_back(x, y);
        // The id handed in equals the expected slot, so a hit's contourIndex later tells which
        // slot it came from.
        ASSERT_EQ(db.AddNode(pts.back(), i), i);
        if (i % 500 != 0) continue;
        const double qx = coord(rng), qy = coord(rng);
        const GLPoint q(qx, qy);
        const std::vector<RefNode> found = db.FindNearest(q, 25);
        ASSERT_EQ(found.size(), 25u) << i;
        for (size_t k = 0; k < found.size(); ++k) {
            // The origin carries -1 as its contourIndex, so it is recognised by type and mapped to
            // slot 0.
            const int slot = found[k].type == nodeOrigin ? 0 : found[k].contourIndex;
            EXPECT_EQ(found[k].point, pts[static_cast<size_t>(slot)]) << i << " hit " << k;
            EXPECT_NEAR(found[k].distance, q.Distance2D(found[k].point), 1e-9) << i;
            if (k > 0) EXPECT_LE(found[k - 1].distance, found[k].distance) << i;
        }
        EXPECT_EQ(db.GetNodeCount(), i + 1);
    }
}

TEST_F(ZarnRefNodes, JointsHideWhileAToolIsActive)
{
    CRefNodes db;
    db.RebuildIndex();
    RefNode joint(GLPoint(4, 0), nodeJoint);
    joint.onElement = false;
    EXPECT_EQ(db.AddPointNode(joint), 1);
    auto types = [&] {
        std::vector<int> t;
        for (const RefNode& n : db.FindNearest(GLPoint(4, 0), 2)) t.push_back(n.type);
        return t;
    };
    // Two nodes are asked for and the joint lies at distance 0, yet only the origin comes back.
    // With mode 0 the same index returns the joint first, so the mode is consulted at query time
    // and not when the node is added.
    g_toolMode = 3;
    EXPECT_EQ(types(), std::vector<int>{nodeOrigin});
    g_toolMode = 0;
    EXPECT_EQ(types(), (std::vector<int>{nodeJoint, nodeOrigin}));
}

TEST_F(ZarnRefNodes, NodesOfHiddenOrLostElementsAreLeftOut)
{
    drawing.FindOrAddLayer("hidden");
    // Two layers mean that "hidden" has index 1, which the next lines rely on.
    ASSERT_EQ(drawing.m_Layers.size(), 2u);
    drawing.m_Layers[1]->m_bEnabled = false;
    VCadObject* shown = AddLine(0, 0, 1, 0);
    VCadObject* onHidden = AddLine(0, 1, 1, 1);
    onHidden->layer = 1;
    VCadObject* pastLayers = AddLine(0, 2, 1, 2);
    // Neither 255 nor the -1 below names one of the two layers; nodes on such elements have to be
    // left out without an access past the list.
    pastLayers->layer = 255;
    VCadObject* negative = AddLine(0, 3, 1, 3);
    negative->layer = -1;
    VCadObject* lost = AddLine(0, 4, 1, 4);
    VCadContour* lostContour = lost->owner;
    drawing.RemoveContour(lostContour, false, true);  // detached: the element lives on

    CRefNodes db;
    db.m_pDrawing = &drawing;
    db.RebuildIndex();
    for (VCadObject* e : {shown, onHidden, pastLayers, negative, lost}) db.AddPointNode(On(e));
    // AddPointNode writes the slot into the element's extraInts. This node was added first after
    // the origin, hence 1.
    EXPECT_EQ(shown->extraInts, std::vector<int>{1}) << "registered with its slot";
    EXPECT_EQ(db.GetNode(1).contourIndex, shown->contourIndex);

    std::vector<double> ys;
    // The query point is the very place of the pastLayers node, so a node that should be left out
    // would be the closest hit. Of the five only the one at y = 0 may remain.
    for (const RefNode& n : db.FindNearest(GLPoint(0, 2), 10))
        if (n.type != nodeOrigin) ys.push_back(n.point.y);
    EXPECT_EQ(ys, std::vector<double>{0.0});

    // The contour is no longer in the drawing, so DeleteAll in TearDown does not reach it, and the
    // test frees the elements and the contour itself.
    lostContour->DeleteObjects(true);
    delete lostContour;
}

TEST_F(ZarnRefNodes, RefreshRepairsMovedIndices)
{
    // Contour 0, there only to be removed later, which moves the second contour from index 1 to 0.
    VCadObject* first = AddLine(50, 50, 60, 50);
    VCadContour* two = Line(0, 0, 4, 0);
    auto* extra = new VCadObject;
    extra->SetLine(GLPoint(4, 0), GLPoint(4, 4));
    two->AppendObject(extra);
    drawing.AddContour(two, false);

    CRefNodes db;
    db.m_pDrawing = &drawing;
    db.RebuildIndex();
    db.AddPointNode(On(extra));
    EXPECT_EQ(db.GetNode(1).contourIndex, 1);
    EXPECT_EQ(db.GetNode(1).elementIndex, 1);

    // The first contour goes and the line before the node's element with it.
    drawing.RemoveContour(first->owner, false, false);
    // Both stored indices are stale now: the node was entered as contour 1, element 1, and its
    // element sits at contour 0, element 0. The query has to return the current pair.
    two->RemoveObject(two->GetObject(0));
    const std::vector<RefNode> found = db.FindNearest(GLPoint(4, 0), 2);
    // The hit is looked up by its element pointer, which stays the same when the indices shift.
    const auto it = std::find_if(found.begin(), found.end(),
                                 [&](const RefNode& n) { return n.element == extra; });
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->contourIndex, 0);
    EXPECT_EQ(it->elementIndex, 0);
    EXPECT_TRUE(it->onElement);
}

TEST_F(ZarnRefNodes, StoredAndLoadedAnswersTheSame)
{
    VCadObject* e = AddLine(20, 20, 30, 20);
    CRefNodes db;
    db.m_pDrawing = &drawing;
    db.RebuildIndex();
    for (int i = 1; i <= 40; ++i) db.AddNode(GLPoint(i, i % 7), 100 + i);
    db.AddPointNode(On(e, nodeEnd));
    const std::vector<BYTE> bytes = Store(db);
    EXPECT_FALSE(platform::FileExists(NodeFile()));

    CRefNodes back;
    back.m_pDrawing = &drawing;
    // Emptied so that the check further down sees just what loading puts in.
    e->extraInts.clear();
    ASSERT_FALSE(LoadRefused(back, bytes));
    EXPECT_FALSE(platform::FileExists(NodeFile()));
    // The origin, forty free nodes and the element's node, which therefore has slot 41.
    ASSERT_EQ(back.GetNodeCount(), 42);
    for (const GLPoint& q : {GLPoint(3, 1), GLPoint(-5, 9), GLPoint(40, 6), GLPoint(21, 19)})
        EXPECT_EQ(Hits(back.FindNearest(q, 6)), Hits(db.FindNearest(q, 6))) << q.x;
    EXPECT_EQ(back.FindNearest(GLPoint(20, 20), 1).front().element, e);
    EXPECT_EQ(e->extraInts, std::vector<int>{41}) << "bound once, at its slot";
    EXPECT_EQ(back.AddNode(GLPoint(-50, -50), 1), 42) << "the loaded index grows on";

    // Stored again from the loaded index: still complete.
    CRefNodes again;
    // This index has no drawing set, and the count still holds: 42 loaded nodes and the one added
    // since.
    ASSERT_FALSE(LoadRefused(again, Store(back)));
    EXPECT_EQ(again.GetNodeCount(), 43);
}

TEST_F(ZarnRefNodes, ALoadedTreeIsBuiltFromTheStoredNodes)
{
    CRefNodes db;
    db.RebuildIndex();
    for (int i = 1; i <= 20; ++i) db.AddNode(GLPoint(i, -i), i);
    std::vector<BYTE> bytes = Store(db);
    int length = 0;
    std::memcpy(&length, bytes.data(), 4);
    // Node 5's point, moved in its record only: the tree block still has it at (5, -5).
    const size_t point = 4 + static_cast<size_t>(length) + 4 + 5 * kRefNodeRecordSize + 16;
    const double moved[2] = {100.0, 100.0};
    std::memcpy(bytes.data() + point, moved, sizeof moved);
    CRefNodes loaded;
    ASSERT_FALSE(LoadRefused(loaded, bytes));
    const std::vector<RefNode> hit = loaded.FindNearest(GLPoint(100, 100), 1);
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].contourIndex, 5);
    EXPECT_EQ(hit[0].distance, 0.0);
    // With node 5 moved away, its nearest neighbours (4, -4) and (6, -6) are √2 away. A tree taken
    // from the stored block would still find a point here at distance 0.
    EXPECT_TRUE(loaded.FindNearest(GLPoint(5, -5), 1)[0].distance > 0.5);
}

TEST_F(ZarnRefNodes, EqualDistancesComeInSlotOrderWhateverShapeTheTreeTook)
{
    // FLANN picks its splits with rand(): each seed may grow another tree.
    std::vector<std::vector<Hit>> answers;
    for (const unsigned seed : {1u, 2u, 7u, 1234u}) {
        std::srand(seed);
        CRefNodes db;
        db.RebuildIndex();
        // 5 and 8 share no factor, so forty steps visit each point of the 5 by 8 grid once; i = 40
        // falls on the origin. Around (2, 3) there is one point at distance 0, four at 1, four at
        // √2 and four at 2. Twelve hits thus end within a group of ties, where an unstable order
        // would even change which nodes are returned.
        for (int i = 1; i <= 40; ++i) db.AddNode(GLPoint(i % 5, i % 8), 100 + i);
        answers.push_back(Hits(db.FindNearest(GLPoint(2, 3), 12)));
        EXPECT_EQ(answers.back(), answers.front()) << "seed " << seed;
    }
    ASSERT_EQ(answers.front().size(), 12u);
    // 27 leaves 2 when divided by 5 and 3 when divided by 8, so the node at (2, 3) has id 127.
    EXPECT_EQ(answers.front()[0].id, 127) << "the node at (2, 3) first";
}

TEST_F(ZarnRefNodes, AnswersAreTheTrueNearestWhateverShapeTheTreeTook)
{
    // FLANN's randomised tree, searched "exactly", passed over a nearer point
    // for about one query in twenty, by a tree shape that changed from run to
    // run: the Celtic fill's cell neighbours, and so its knot, changed with it.
    std::mt19937 rng(79);
    std::uniform_real_distribution<double> coord(0, 100);
    for (int round = 0; round < 3; ++round) {
        CRefNodes db;
        db.RebuildIndex();
        std::vector<GLPoint> pts{GLPoint()};
        for (int i = 1; i <= 400; ++i) {
            pts.emplace_back(coord(rng), coord(rng));
            db.AddNode(pts.back(), i);
        }
        // Three rounds of 200 queries make 600, so a miss in one of twenty would show about thirty
        // times.
        for (int query = 0; query < 200; ++query) {
            const GLPoint q(coord(rng), coord(rng));
            std::vector<int> slots(pts.size());
            for (size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<int>(i);
            // Squared distances sort the same way as distances, so no root is taken.
            auto d2 = [&](int i) {
                const GLPoint& p = pts[static_cast<size_t>(i)];
                return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
            };
            // The stable sort keeps equal distances in slot order, the order the index is expected
            // to give.
            std::stable_sort(slots.begin(), slots.end(),
                             [&](int a, int b) { return d2(a) < d2(b); });
            const std::vector<RefNode> found = db.FindNearest(q, 12);
            ASSERT_EQ(found.size(), 12u);
            for (size_t k = 0; k < found.size(); ++k) {
                const int slot = found[k].type == nodeOrigin ? 0 : found[k].contourIndex;
                ASSERT_EQ(slot, slots[k])
                    << "round " << round << " query " << query << " place " << k;
            }
        }
    }
}

TEST_F(ZarnRefNodes, DamagedNodeFilesAreRefused)
{
    CRefNodes db;
    db.RebuildIndex();
    for (int i = 1; i <= 20; ++i) db.AddNode(GLPoint(i, -i), i);
    const std::vector<BYTE> good = Store(db);
    int length = 0;
    std::memcpy(&length, good.data(), 4);
    ASSERT_GT(length, 16);
    // Length field, tree block, count field and 21 records: the twenty nodes and the origin. The
    // damage below computes its offsets from this layout.
    ASSERT_EQ(good.size(), 4u + static_cast<size_t>(length) + 4 + 21 * kRefNodeRecordSize);

    // Byte 3 is the top byte of the little-endian length: 0x40 there claims over a billion bytes,
    // 0x80 makes the length negative. Setting byte 2 of the count to 0x10 turns 21 into 1048597.
    // Byte 4 is the first byte of the tree block.
    struct Case {
        const char* what;
        std::function<void(std::vector<BYTE>&)> damage;
    } cases[] = {
        {"cut inside the index", [&](auto& b) { b.resize(4 + static_cast<size_t>(length) / 2); }},
        {"cut inside the nodes", [](auto& b) { b.resize(b.size() - 10); }},
        {"cut before the count", [&](auto& b) { b.resize(4 + static_cast<size_t>(length) + 2); }},
        {"index length past the bytes", [](auto& b) { b[3] = 0x40; }},
        {"negative index length", [](auto& b) { b[3] = 0x80; }},
        {"node count past the bytes",
         [&](auto& b) { b[4 + static_cast<size_t>(length) + 2] = 0x10; }},
        {"node count not the index's",
         [&](auto& b) {
             // The count is lowered to 20 and one record is cut off, so count and records agree
             // with each other and only the index, built over 21 points, contradicts them.
             b[4 + static_cast<size_t>(length)] = 20;
             b.resize(b.size() - kRefNodeRecordSize);
         }},
        {"index FLANN refuses", [](auto& b) { b[4] ^= 0xFF; }},
        {"index body garbled",
         [&](auto& b) {
             // The first 80 bytes of the block stay as stored, so this damage lies deeper than in
             // the case before, which alters the very first byte.
             for (size_t i = 4 + 80; i < 4 + static_cast<size_t>(length); ++i) b[i] = 0xEE;
         }},
    };

    // One index takes the good bytes and then each damaged set. A refused load has to leave its
    // nodes and answers as they were, so nothing may be replaced before the whole input is
    // accepted.
    CRefNodes loaded;
    ASSERT_FALSE(LoadRefused(loaded, good));
    const std::vector<Hit> before = Hits(loaded.FindNearest(GLPoint(5, -5), 4));
    ASSERT_EQ(before.size(), 4u);
    for (const Case& c : cases) {
        std::vector<BYTE> bad = good;
        c.damage(bad);
        EXPECT_TRUE(LoadRefused(loaded, bad)) << c.what;
        EXPECT_EQ(Hits(loaded.FindNearest(GLPoint(5, -5), 4)), before) << c.what;
        EXPECT_EQ(loaded.GetNodeCount(), 21) << c.what;
        EXPECT_FALSE(platform::FileExists(NodeFile())) << c.what;
    }

    // A work folder that cannot hold TempData: nothing goes into the archive.
    g_PlumoWorkFolder = "/proc/zarn-no-such-folder";
    CMemFile f;
    {
        // The inner scope ends the archive's life before the length of the memory file is read.
        CArchive ar(&f, CArchive::store);
        bool refused = false;
        try {
            db.Serialize(ar);
        } catch (CArchiveException* e) {
            e->Delete();
            refused = true;
        }
        EXPECT_TRUE(refused);
        ar.Close();
    }
    EXPECT_EQ(f.GetLength(), 0u);
}

}  // namespace
