#include "companion/kernel/AABBTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>

#include "platform/core/Archive.h"

using aabb::AABB;
using aabb::AABBTree;
using aabb::ElementRef;
using aabb::NULL_NODE;

namespace {

ElementRef Ref(int contour, int element, int segment = 0, void* pointer = nullptr)
{
    ElementRef r;
    r.element = pointer;
    r.valid = true;
    r.contourIndex = contour;
    r.elementIndex = element;
    r.segmentIndex = segment;
    return r;
}

unsigned int Insert(AABBTree& t, double x0, double y0, double x1, double y1, ElementRef r = {})
{
    std::vector<double> lo{x0, y0}, hi{x1, y1};
    return t.InsertParticle(lo, hi, r);
}

AABB Box(double x0, double y0, double x1, double y1)
{
    const double lo[2] = {x0, y0}, hi[2] = {x1, y1};
    return AABB(lo, hi);
}

std::vector<unsigned int> Ids(const std::vector<ElementRef>& refs)
{
    std::vector<unsigned int> ids;
    for (const ElementRef& r : refs) ids.push_back(r.leafId);
    return ids;
}

std::vector<unsigned int> Sorted(std::vector<unsigned int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// Every structural rule the tree promises, checked from the outside.
void ExpectSound(const AABBTree& t)
{
    unsigned int reached = 0;
    if (t.GetRoot() != NULL_NODE) {
        EXPECT_EQ(t.GetNode(t.GetRoot()).parent, NULL_NODE);
        std::vector<unsigned int> stack{t.GetRoot()};
        while (!stack.empty()) {
            const unsigned int id = stack.back();
            stack.pop_back();
            ++reached;
            const aabb::Node& n = t.GetNode(id);
            if (n.IsLeaf()) {
                EXPECT_EQ(n.height, 0);
                continue;
            }
            const aabb::Node& l = t.GetNode(n.left);
            const aabb::Node& r = t.GetNode(n.right);
            EXPECT_EQ(l.parent, id);
            EXPECT_EQ(r.parent, id);
            EXPECT_EQ(n.height, 1 + std::max(l.height, r.height));
            const AABB m = aabb::Merge(l.aabb, r.aabb);
            EXPECT_EQ(n.aabb.lowerBound[0], m.lowerBound[0]);
            EXPECT_EQ(n.aabb.upperBound[1], m.upperBound[1]);
            stack.push_back(n.left);
            stack.push_back(n.right);
        }
    }
    EXPECT_EQ(reached, t.GetNodeCount());
}

// Each node from the root down as id, then its children.
std::vector<unsigned int> Shape(const AABBTree& t)
{
    std::vector<unsigned int> shape, stack;
    if (t.GetRoot() != NULL_NODE) stack.push_back(t.GetRoot());
    while (!stack.empty()) {
        const unsigned int id = stack.back();
        stack.pop_back();
        const aabb::Node& n = t.GetNode(id);
        shape.insert(shape.end(), {id, n.left, n.right});
        if (n.IsLeaf()) continue;
        stack.push_back(n.left);
        stack.push_back(n.right);
    }
    return shape;
}

std::vector<BYTE> Save(AABBTree& t)
{
    CMemFile f;
    {
        CArchive ar(&f, CArchive::store);
        t.Serialize(ar);
        ar.Close();
    }
    return f.Detach();
}

void Load(AABBTree& t, std::vector<BYTE> bytes)
{
    CMemFile f(std::move(bytes));
    CArchive ar(&f, CArchive::load);
    t.Serialize(ar);
}

bool Raises(AABBTree& t, std::vector<BYTE> bytes)
{
    try {
        Load(t, std::move(bytes));
    } catch (CArchiveException* e) {
        e->Delete();
        return true;
    }
    return false;
}

// Little-endian builder for the expected bytes.
struct Bytes {
    std::vector<BYTE> b;
    template <class T>
    Bytes& operator<<(T v)
    {
        BYTE raw[sizeof v];
        std::memcpy(raw, &v, sizeof v);
        b.insert(b.end(), raw, raw + sizeof v);
        return *this;
    }
};

TEST(ZarnAABBTree, StoredBoxesAreFattenedAndNeverFlat)
{
    struct Case {
        const char* what;
        double x0, y0, x1, y1;
        double lx, ly, ux, uy;
    } cases[] = {
        {"10 x 4 box", 0, 0, 10, 4, -0.5, -0.2, 10.5, 4.2},
        // A point becomes 1e-6 wide, then grows by the skin on each side.
        {"point", 2, 3, 2, 3, 2 - 0.05e-6, 3 - 0.05e-6, 2 + 1.05e-6, 3 + 1.05e-6},
        // Reversed bounds are not swapped, only nudged by 1e-5.
        {"reversed x", 5, 0, 4, 1, 5 + 0.05 * (1 - 1e-5), -0.05, 4 + 1e-5 - 0.05 * (1 - 1e-5),
         1.05},
    };
    for (const Case& c : cases) {
        AABBTree t(2, 0.05, 4);
        const unsigned int id = Insert(t, c.x0, c.y0, c.x1, c.y1);
        const AABB& b = t.GetAABB(id);
        EXPECT_NEAR(b.lowerBound[0], c.lx, 1e-12) << c.what;
        EXPECT_NEAR(b.lowerBound[1], c.ly, 1e-12) << c.what;
        EXPECT_NEAR(b.upperBound[0], c.ux, 1e-12) << c.what;
        EXPECT_NEAR(b.upperBound[1], c.uy, 1e-12) << c.what;
        EXPECT_NEAR(b.surfaceArea, 2 * ((c.ux - c.lx) + (c.uy - c.ly)), 1e-12) << c.what;
        EXPECT_NEAR(b.centre[0], (c.lx + c.ux) / 2, 1e-12) << c.what;
    }
    // An update widens a flat axis by 1e-5 rather than 1e-6.
    AABBTree t(2, 0.0, 4);
    const unsigned int id = Insert(t, 0, 0, 1, 1);
    std::vector<double> lo{7, 7}, hi{7, 8};
    ASSERT_TRUE(t.UpdateParticle(id, lo, hi));
    EXPECT_DOUBLE_EQ(t.GetAABB(id).upperBound[0], 7 + 1e-5);
    EXPECT_DOUBLE_EQ(hi[0], 7 + 1e-5) << "the caller's vector is adjusted in place";
    // Not a leaf: the null box with zeroed bounds.
    EXPECT_EQ(t.GetAABB(99).upperBound[0], 0.0);
    EXPECT_FALSE(t.GetElementRef(99).valid);
}

TEST(ZarnAABBTree, QueriesTouchingBoxesAndSearchOrder)
{
    AABBTree t(2, 0.0, 100);
    EXPECT_TRUE(t.Query(Box(-1e9, -1e9, 1e9, 1e9)).empty());
    const unsigned int a = Insert(t, 0, 0, 1, 1, Ref(0, 0));
    const unsigned int b = Insert(t, 5, 0, 6, 1, Ref(0, 1));
    // Sharing only an edge is an overlap.
    EXPECT_EQ(Ids(t.Query(Box(1, 0, 2, 1))), std::vector<unsigned int>{a});
    EXPECT_EQ(Ids(t.Query(Box(6, 1, 7, 2))), std::vector<unsigned int>{b});
    EXPECT_TRUE(t.Query(Box(1.5, 0, 4.5, 1)).empty());
    // The right subtree is searched first: the second leaf hangs on the right.
    EXPECT_EQ(Ids(t.Query(Box(0, 0, 6, 1))), (std::vector<unsigned int>{b, a}));
    const auto refs = t.Query(Box(0, 0, 0.5, 0.5));
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].elementIndex, 0);
    EXPECT_TRUE(refs[0].valid);
}

TEST(ZarnAABBTree, PoolDoublesWithoutMovingIds)
{
    AABBTree t(2, 0.05, 100);
    std::vector<unsigned int> ids;
    std::vector<double> lows;
    for (int i = 0; i < 50; ++i) {
        ids.push_back(Insert(t, i * 2.0, 0, i * 2.0 + 1, 1, Ref(i, 0)));
        lows.push_back(t.GetAABB(ids.back()).lowerBound[0]);
    }
    EXPECT_EQ(t.GetNodeCount(), 99u);
    EXPECT_EQ(t.GetNodeCapacity(), 100u);
    Insert(t, 200, 0, 201, 1, Ref(50, 0));
    EXPECT_LE(t.GetHeight(), 12) << "51 boxes in a row stay a shallow tree";
    EXPECT_EQ(t.GetNodeCount(), 101u);
    EXPECT_EQ(t.GetNodeCapacity(), 200u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(t.GetElementRef(ids[i]).contourIndex, i);
        EXPECT_EQ(t.GetAABB(ids[i]).lowerBound[0], lows[i]);
    }
    ExpectSound(t);
}

TEST(ZarnAABBTree, RemovalRenumbersLaterPositions)
{
    AABBTree t(2, 0.05, 4);
    std::vector<unsigned int> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Insert(t, i * 3.0, 0, i * 3.0 + 1, 1, Ref(i, 0)));
    t.RemoveParticle(ids[3]);
    EXPECT_EQ(t.GetLeafCount(), 5u);
    EXPECT_EQ(t.GetPosition(ids[4]), 3u);
    EXPECT_EQ(t.GetPosition(ids[5]), 4u);
    EXPECT_EQ(t.GetPosition(ids[2]), 2u);
    for (int i : {0, 1, 2, 4, 5}) EXPECT_EQ(t.GetElementRef(ids[i]).contourIndex, i);
    EXPECT_FALSE(t.GetElementRef(ids[3]).valid);
    std::vector<double> lo{0, 0}, hi{1, 1};
    EXPECT_FALSE(t.UpdateParticle(ids[3], lo, hi));
    t.RemoveParticle(ids[3]);  // a second removal is a no-op
    EXPECT_EQ(t.GetLeafCount(), 5u);
    ExpectSound(t);
    // Freed nodes are reused last in, first out: the leaf went after its parent.
    EXPECT_EQ(Insert(t, 50, 0, 51, 1), ids[3]);
}

TEST(ZarnAABBTree, RefusesWrongShapesInsteadOfEndingTheProcess)
{
    testing::internal::CaptureStderr();
    AABBTree t(5, 0.05, 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR]: Invalid dimensionality!\n");
    const unsigned int a = Insert(t, 0, 0, 1, 1, Ref(1, 2));
    EXPECT_NE(a, NULL_NODE) << "the refused dimension still gives a working 2-D tree";

    std::vector<double> three{0, 0, 0}, two{1, 1};
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.InsertParticle(three, two, Ref(0, 0)), NULL_NODE);
    EXPECT_FALSE(t.UpdateParticle(a, three, two));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[ERROR]: Dimensionality mismatch!\n[ERROR]: Dimensionality mismatch!\n");
    EXPECT_EQ(t.GetLeafCount(), 1u);
    EXPECT_EQ(t.GetAABB(a).upperBound[0], 1.05) << "a refused update keeps the old box";

    AABBTree empty(2, 0.05, 10);
    EXPECT_FALSE(empty.UpdateParticle(0, two, two));
}

TEST(ZarnAABBTree, RandomEditsAnswerLikeBruteForce)
{
    std::mt19937 rng(49);
    std::uniform_real_distribution<double> pos(0, 1000), ext(0, 30);
    for (int round = 0; round < 4; ++round) {
        AABBTree t(2, 0.05, 3);
        std::map<unsigned int, AABB> live;  // the stored (fattened) boxes
        for (int step = 0; step < 600; ++step) {
            const int op = static_cast<int>(rng() % 10);
            if (op < 6 || live.empty()) {
                const double x = pos(rng), y = pos(rng);
                const unsigned int id = Insert(t, x, y, x + ext(rng), y + ext(rng), Ref(step, 0));
                ASSERT_EQ(live.count(id), 0u);
                live[id] = t.GetAABB(id);
            } else {
                auto it = live.begin();
                std::advance(it, rng() % live.size());
                if (op < 8) {
                    const double x = pos(rng), y = pos(rng);
                    std::vector<double> lo{x, y}, hi{x + ext(rng), y + ext(rng)};
                    ASSERT_TRUE(t.UpdateParticle(it->first, lo, hi));
                    it->second = t.GetAABB(it->first);
                } else {
                    t.RemoveParticle(it->first);
                    live.erase(it);
                }
            }
            if (step % 50 == 0) {
                const double x = pos(rng), y = pos(rng);
                const AABB q = Box(x, y, x + 100, y + 100);
                std::vector<unsigned int> want;
                for (const auto& [id, b] : live)
                    if (q.Overlaps(b)) want.push_back(id);
                EXPECT_EQ(Sorted(Ids(t.Query(q))), want) << "round " << round << " step " << step;
                ExpectSound(t);
                // Every live leaf is found by id after removals and reused ids.
                for (const auto& entry : live)
                    EXPECT_TRUE(t.GetElementRef(entry.first).valid) << entry.first;
                EXPECT_FALSE(t.GetElementRef(100000).valid);
            }
        }
        EXPECT_EQ(t.GetLeafCount(), live.size());
    }
}

TEST(ZarnAABBTree, SerializeWritesTheDocumentedLayout)
{
    AABBTree t(2, 0.05, 3);
    int element = 0;
    Insert(t, 0, 0, 10, 10, Ref(0, 0, 7, &element));
    Insert(t, 20, 0, 30, 10, Ref(0, 1, 8, &element));
    Insert(t, 40, 0, 50, 10, Ref(1, 0, 9));  // valid without an element: cleared on storing

    Bytes want;
    want << 666 << 2 << 5 << 6;
    struct Rec {
        double lx, ly, ux, uy;
        int height, left, right, parent, position, next;
        unsigned int leaf;
        int valid, element, contour, segment;
    };
    const int N = -1;
    const Rec recs[] = {
        {-0.5, -0.5, 10.5, 10.5, 0, N, N, 2, 0, 1, 0, 1, 0, 0, 7},
        {19.5, -0.5, 30.5, 10.5, 0, N, N, 4, 1, 2, 1, 1, 1, 0, 8},
        {-0.5, -0.5, 50.5, 10.5, 2, 0, 4, N, 0, N, NULL_NODE, 0, 0, 0, 0},
        {39.5, -0.5, 50.5, 10.5, 0, N, N, 4, 2, 4, 3, 0, 0, 1, 9},
        {19.5, -0.5, 50.5, 10.5, 1, 1, 3, 2, 0, 5, NULL_NODE, 0, 0, 0, 0},
        {0, 0, 0, 0, -1, N, N, N, 0, N, NULL_NODE, 0, 0, 0, 0},
    };
    for (const Rec& r : recs) {
        want << 6666 << 2 << r.lx << r.ly << 2 << r.ux << r.uy << 2 << (r.lx + r.ux) / 2
             << (r.ly + r.uy) / 2 << 2 * ((r.ux - r.lx) + (r.uy - r.ly));
        want << r.height << r.left << r.right << r.parent << r.position << r.next;
        want << r.leaf << 0 << r.valid << r.element << r.contour << r.segment;
    }
    want << 2 << 5 << BYTE(0) << 0.05;
    want << 2 << BYTE(0) << BYTE(0) << 0 << 0 << 0;
    want << 3 << 0 << 1 << 3;

    const std::vector<BYTE> got = Save(t);
    ASSERT_EQ(got.size(), 16u + 6 * 120 + 51);
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(int(got[i]), int(want.b[i]))
            << "byte " << i << " (record " << (i < 16 ? -1 : int((i - 16) / 120)) << ", offset "
            << (i < 16 ? i : (i - 16) % 120) << ")";
    }
    EXPECT_FALSE(t.GetElementRef(3).valid) << "the tree itself drops the empty reference too";
}

TEST(ZarnAABBTree, LoadedTreeAnswersTheSameAndDropsDeletedElements)
{
    int elements[2][3] = {};
    AABBTree t(2, 0.05, 3);
    std::vector<unsigned int> ids;
    for (int c = 0; c < 2; ++c)
        for (int e = 0; e < 3; ++e)
            ids.push_back(Insert(t, c * 20.0 + e * 5, 0, c * 20.0 + e * 5 + 4, 3,
                                 Ref(c, e, 0, &elements[c][e])));
    t.RemoveParticle(ids[1]);
    const std::vector<BYTE> bytes = Save(t);

    // Contour 1 has lost its last element since the save.
    AABBTree back(2, 0.05, 3);
    back.SetElementLookup([&](int contour, int element, void*& out) {
        if (contour < 0 || contour > 1) return false;
        const int count = contour == 1 ? 2 : 3;
        out = element >= 0 && element < count ? &elements[contour][element] : nullptr;
        return true;
    });
    Load(back, bytes);
    ExpectSound(back);
    for (const AABB& q : {Box(0, 0, 100, 100), Box(3, 1, 12, 2), Box(24, 0, 26, 1)})
        EXPECT_EQ(Ids(back.Query(q)), Ids(t.Query(q)));
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i == 1) continue;
        const ElementRef& r = back.GetElementRef(ids[i]);
        const bool deleted = r.contourIndex == 1 && r.elementIndex == 2;
        EXPECT_EQ(r.valid, !deleted) << i;
        EXPECT_EQ(r.element, deleted ? nullptr : &elements[r.contourIndex][r.elementIndex]) << i;
    }
    EXPECT_EQ(back.GetPosition(ids[5]), 4u);
    // Ids, the free list and the pool carry on where the saved tree stopped.
    EXPECT_EQ(Insert(back, 90, 0, 91, 1), Insert(t, 90, 0, 91, 1));
    EXPECT_EQ(back.GetNodeCapacity(), t.GetNodeCapacity());
    EXPECT_EQ(Save(back).size(), Save(t).size());

    AABBTree blind(2, 0.05, 3);
    Load(blind, bytes);
    for (unsigned int id : {ids[0], ids[5]}) EXPECT_FALSE(blind.GetElementRef(id).valid);
}

TEST(ZarnAABBTree, DamagedBlocksRaiseAndLeaveTheTreeAlone)
{
    AABBTree src(2, 0.05, 3);
    for (int i = 0; i < 4; ++i) Insert(src, i * 3.0, 0, i * 3.0 + 2, 2, Ref(0, i));
    src.RemoveParticle(1);
    const std::vector<BYTE> good = Save(src);
    const size_t n = src.GetNodeCapacity();
    const size_t trailer = 16 + n * 120;

    auto poke = [&](size_t at, int32_t v) {
        std::vector<BYTE> b = good;
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    auto record = [](size_t node, size_t offset) { return 16 + node * 120 + offset; };
    const unsigned int root = src.GetRoot();
    const unsigned int leaf = 0;
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"pool larger than the file", poke(12, 1 << 28)},
        {"negative pool", poke(12, -3)},
        {"empty pool", poke(12, 0)},
        {"node count above the pool", poke(8, int(n) + 1)},
        {"root outside the pool", poke(4, int(n))},
        {"root not in use", poke(4, int(n) - 1)},
        {"coordinate count 3", poke(record(0, 4), 3)},
        {"child outside the pool", poke(record(root, 76), 1000)},
        {"child loop to the root", poke(record(root, 80), int(root))},
        {"parent mismatch", poke(record(leaf, 84), int(leaf))},
        {"leaf claiming a child", poke(record(leaf, 80), int(root))},
        {"height that would rotate a leaf", poke(record(root, 72), 7)},
        {"free list outside the pool", poke(trailer + 4, 77)},
        {"free list into the tree", poke(trailer + 4, int(root))},
        {"free list loop", poke(record(n - 1, 92), int(n) - 1)},
        {"dimension 9", poke(trailer, 9)},
        {"periodicity count past the end", poke(trailer + 17, 1 << 30)},
        {"leaf id outside the pool", poke(good.size() - 4, 1 << 20)},
        {"leaf list naming an inner node", poke(good.size() - 4, int(root))},
        {"leaf count short", poke(good.size() - 16, 2)},
    };
    for (const Case& c : cases) {
        AABBTree t(2, 0.05, 3);
        const unsigned int kept = Insert(t, 100, 100, 101, 101, Ref(4, 4));
        EXPECT_TRUE(Raises(t, c.bytes)) << c.what;
        EXPECT_EQ(t.GetLeafCount(), 1u) << c.what;
        EXPECT_EQ(Ids(t.Query(Box(0, 0, 200, 200))), std::vector<unsigned int>{kept}) << c.what;
        EXPECT_EQ(t.GetElementRef(kept).contourIndex, 4) << c.what;
    }
    // Every cut of the file is refused the same way.
    for (size_t len = 0; len < good.size(); ++len) {
        AABBTree t(2, 0.05, 3);
        EXPECT_TRUE(Raises(t, std::vector<BYTE>(good.begin(), good.begin() + len))) << len;
        EXPECT_EQ(t.GetLeafCount(), 0u);
    }
    AABBTree t(2, 0.05, 3);
    Load(t, good);
    EXPECT_EQ(t.GetLeafCount(), 3u);
}

// A loaded pool whose root box is not the merge of its children's (written
// by hand or by another program): the first insertion's refit climbs to the
// root and rewrites it, as it always did, though nothing on the way changed.
TEST(ZarnAABBTree, LoadedUnmergedBoxIsRewrittenByTheNextRefit)
{
    AABBTree src(2, 0.05, 3);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(0, 500);
    std::vector<std::pair<double, double>> corners;
    for (int i = 0; i < 40; ++i) {
        const double x = pos(rng), y = pos(rng);
        corners.emplace_back(x, y);
        Insert(src, x, y, x + 20, y + 20, Ref(0, i));
    }
    const std::vector<BYTE> good = Save(src);
    std::vector<BYTE> wide = good;
    const double far = -1000.0;
    std::memcpy(&wide[16 + src.GetRoot() * 120 + 8], &far, 8);  // the root's lower x
    AABBTree plain(2, 0.05, 3), widened(2, 0.05, 3);
    Load(plain, good);
    Load(widened, wide);
    ASSERT_EQ(widened.GetNode(widened.GetRoot()).aabb.lowerBound[0], far);
    // A small box well inside a leaf grows nothing on its way up.
    const auto [x, y] = corners[17];
    Insert(plain, x + 5, y + 5, x + 6, y + 6, Ref(1, 0));
    Insert(widened, x + 5, y + 5, x + 6, y + 6, Ref(1, 0));
    EXPECT_TRUE(Save(widened) == Save(plain));
    ExpectSound(widened);
}

}  // namespace

// Room taken ahead, at the start and again part way, leaves the tree as the plain
// insertions build it: the same stream byte for byte (pool, ids, leaf order) and the
// same answers in the same order. The stream's hash was taken before the insertion's
// costs were reworked: its choices stay the same to the bit.
TEST(ZarnAABBTree, ReservedRoomBuildsTheSameTreeByteForByte)
{
    AABBTree plain(2, 0.05, 100), reserved(2, 0.05, 100);
    reserved.ReserveLeaves(700);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 1000), ext(0, 30);
    std::vector<unsigned int> ids;
    for (int step = 0; step < 1500; ++step) {
        if (step == 400) reserved.ReserveLeaves(2000);
        const int op = static_cast<int>(rng() % 10);
        if (op < 7 || ids.empty()) {
            const double x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
            const unsigned int id = Insert(plain, x, y, x + w, y + h, Ref(step, 0));
            ASSERT_EQ(Insert(reserved, x, y, x + w, y + h, Ref(step, 0)), id);
            ids.push_back(id);
        } else {
            const size_t k = rng() % ids.size();
            if (op < 9) {
                const double x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
                std::vector<double> lo{x, y}, hi{x + w, y + h}, lo2 = lo, hi2 = hi;
                ASSERT_TRUE(plain.UpdateParticle(ids[k], lo, hi));
                ASSERT_TRUE(reserved.UpdateParticle(ids[k], lo2, hi2));
            } else {
                plain.RemoveParticle(ids[k]);
                reserved.RemoveParticle(ids[k]);
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
            }
        }
    }
    const std::vector<BYTE> a = Save(plain), b = Save(reserved);
    EXPECT_TRUE(a == b);
    std::uint64_t h = 1469598103934665603ull;
    for (BYTE c : a) h = (h ^ c) * 1099511628211ull;
    EXPECT_EQ(h, 13134482876519591735ull);
    for (int q = 0; q < 20; ++q) {
        const double x = pos(rng), y = pos(rng);
        const AABB box = Box(x, y, x + 80, y + 80);
        EXPECT_EQ(Ids(plain.Query(box)), Ids(reserved.Query(box)));
    }
}

// Leaves removed one by one, thousands of them, between insertions that reuse
// their ids, updates, queries and saves. The tree that is asked for a position
// after every step must agree with the one that is asked only now and then:
// dense positions in insertion order, the same answers in the same order and
// the same stream. The stream's hash was taken when every removal renumbered
// the later leaves at once.
TEST(ZarnAABBTree, ManyRemovalsKeepPositionsAnswersAndStream)
{
    AABBTree lazy(2, 0.05, 100), eager(2, 0.05, 100);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(0, 1000), ext(0, 20);
    std::vector<unsigned int> order;  // live leaves in insertion order
    auto insert = [&](int step) {
        const double x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
        const unsigned int id = Insert(lazy, x, y, x + w, y + h, Ref(step, step % 7));
        ASSERT_EQ(Insert(eager, x, y, x + w, y + h, Ref(step, step % 7)), id);
        order.push_back(id);
    };
    auto expectSame = [&](const char* when) {
        ASSERT_EQ(lazy.GetLeafCount(), order.size()) << when;
        for (size_t i = 0; i < order.size(); ++i)
            ASSERT_EQ(lazy.GetPosition(order[i]), i) << when << " leaf " << order[i];
        std::vector<unsigned int> visited;
        lazy.ForEachLeafRef([&](ElementRef& r) { visited.push_back(r.leafId); });
        EXPECT_EQ(visited, order) << when;
        EXPECT_TRUE(Save(lazy) == Save(eager)) << when;
        ExpectSound(lazy);
    };
    for (int i = 0; i < 3000; ++i) insert(i);
    std::uint64_t hash = 1469598103934665603ull;
    for (int step = 0; step < 4000; ++step) {
        const int op = static_cast<int>(rng() % 20);
        if (op < 3 || order.size() < 10) {
            insert(3000 + step);
        } else if (op == 3) {
            const size_t k = rng() % order.size();
            const double x = pos(rng), y = pos(rng);
            std::vector<double> lo{x, y}, hi{x + 5, y + 5}, lo2 = lo, hi2 = hi;
            ASSERT_TRUE(lazy.UpdateParticle(order[k], lo, hi));
            ASSERT_TRUE(eager.UpdateParticle(order[k], lo2, hi2));
        } else if (op == 4) {
            const double x = pos(rng), y = pos(rng);
            const AABB q = Box(x, y, x + 60, y + 60);
            ASSERT_EQ(Ids(lazy.Query(q)), Ids(eager.Query(q))) << "step " << step;
        } else {
            // Mostly from the front, where the old renumbering cost the most.
            const size_t k = op < 12 ? rng() % std::min<size_t>(order.size(), 20)
                                     : rng() % order.size();
            const unsigned int id = order[k];
            lazy.RemoveParticle(id);
            eager.RemoveParticle(id);
            order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
            EXPECT_FALSE(lazy.GetElementRef(id).valid);
            std::vector<double> lo{0, 0}, hi{1, 1};
            EXPECT_FALSE(lazy.UpdateParticle(id, lo, hi));
            lazy.RemoveParticle(id);  // again: nothing happens
        }
        eager.GetNode(0);  // closes its gaps at once
        if (step % 500 == 499) {
            expectSame("checkpoint");
            for (BYTE c : Save(lazy)) hash = (hash ^ c) * 1099511628211ull;
        }
    }
    // Down to nothing and up again.
    while (!order.empty()) {
        const size_t k = rng() % order.size();
        lazy.RemoveParticle(order[k]);
        eager.RemoveParticle(order[k]);
        eager.GetNode(0);  // closes its gaps at once
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
    }
    EXPECT_EQ(lazy.GetRoot(), NULL_NODE);
    for (int i = 0; i < 50; ++i) insert(9000 + i);
    expectSame("emptied and refilled");
    for (BYTE c : Save(lazy)) hash = (hash ^ c) * 1099511628211ull;
    EXPECT_EQ(hash, 13830739815036973297ull);
}

// A NaN bound makes min and max depend on their operands' order, so the
// descent must merge in the order it always has: the shape, and so the
// stream, stay those the tree built before. A loaded tree holding such a box
// must go on as the one it was saved from. Signed zeros sit beside them.
TEST(ZarnAABBTree, NaNBoundsKeepTheDescentAndItsStream)
{
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double x0, y0, x1, y1;
        std::uint64_t hash;
    } cases[] = {
        {"NaN low corner", nan, 10.0, 20.0, 30.0, 8831702099674528543ull},
        {"NaN high corner", 400.0, 400.0, 420.0, nan, 1430324139836801371ull},
        {"signed zeros", -0.0, 0.0, 0.0, -0.0, 5441511545134939767ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AABBTree t(2, 0.05, 16);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> pos(0, 1000), ext(0, 30);
        auto insertSome = [&](AABBTree& tree, int count, int first) {
            for (int i = 0; i < count; ++i) {
                const double x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
                Insert(tree, x, y, x + w, y + h, Ref(first + i, 0));
            }
        };
        insertSome(t, 40, 0);
        Insert(t, c.x0, c.y0, c.x1, c.y1, Ref(99, 0));
        insertSome(t, 300, 100);
        const std::vector<BYTE> bytes = Save(t);
        std::uint64_t h = 1469598103934665603ull;
        for (BYTE b : bytes) h = (h ^ b) * 1099511628211ull;
        EXPECT_EQ(h, c.hash);

        AABBTree loaded(2, 0.05, 3);
        Load(loaded, bytes);
        const std::mt19937 saved = rng;
        insertSome(t, 200, 1000);
        rng = saved;
        insertSome(loaded, 200, 1000);
        EXPECT_EQ(Shape(t), Shape(loaded));
    }
}

// A loaded pool may carry centres and perimeters that are not those of its
// bounds (another program's file): they are kept, saved back as they came and
// used by the descent, until the tree rewrites that node's box. The pool then
// grows past its loaded size through several doublings. The hash was taken
// when every node kept its whole box.
TEST(ZarnAABBTree, LoadedForeignCentresSurviveEditsAndGrowth)
{
    AABBTree src(2, 0.05, 3);
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> pos(0, 800), ext(0, 40);
    std::vector<unsigned int> ids;
    for (int i = 0; i < 60; ++i) {
        const double x = pos(rng), y = pos(rng);
        ids.push_back(Insert(src, x, y, x + ext(rng), y + ext(rng), Ref(i, i % 5)));
    }
    for (int i = 0; i < 10; ++i) src.RemoveParticle(ids[static_cast<size_t>(i * 6)]);
    std::vector<BYTE> bytes = Save(src);
    auto poke = [&](unsigned int node, size_t offset, double v) {
        std::memcpy(&bytes[16 + node * 120 + offset], &v, 8);
    };
    const unsigned int leaf = ids[7], freed = ids[12], root = src.GetRoot();
    poke(leaf, 48, -3.25);        // centre x
    poke(leaf, 64, 1.0e6);        // a leaf's perimeter: saved, never read
    poke(root, 64, 2.5e3);        // the root's: the descent's first inheritance
    poke(freed, 56, 12345.5);     // a free node's centre y
    poke(root, 48, std::nan(""));  // the root's centre x
    poke(src.GetNodeCapacity() - 1, 48, 7.0);  // a never used node
    AABBTree t(2, 0.05, 3);
    Load(t, bytes);
    EXPECT_TRUE(Save(t) == bytes) << "a loaded pool saves back as it came";

    std::uint64_t h = 1469598103934665603ull;
    auto fold = [&](const std::vector<BYTE>& b) {
        for (BYTE c : b) h = (h ^ c) * 1099511628211ull;
    };
    std::vector<unsigned int> live;
    for (size_t i = 0; i < ids.size(); ++i)
        if (i % 6 != 0 || i >= 60) live.push_back(ids[i]);
    for (int step = 0; step < 900; ++step) {
        const int op = static_cast<int>(rng() % 10);
        const double x = pos(rng), y = pos(rng);
        if (op < 6) {
            live.push_back(Insert(t, x, y, x + ext(rng), y + ext(rng), Ref(100 + step, 0)));
        } else if (op < 8) {
            const size_t k = rng() % live.size();
            std::vector<double> lo{x, y}, hi{x + 3, y + 3};
            ASSERT_TRUE(t.UpdateParticle(live[k], lo, hi));
        } else {
            const size_t k = rng() % live.size();
            t.RemoveParticle(live[k]);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (step % 150 == 0) {
            fold(Save(t));
            std::vector<unsigned int> found = Ids(t.Query(Box(x, y, x + 120, y + 120)));
            for (unsigned int id : found) h = (h ^ id) * 1099511628211ull;
        }
    }
    EXPECT_EQ(t.GetNodeCapacity(), 8 * src.GetNodeCapacity());
    ExpectSound(t);
    fold(Save(t));
    EXPECT_EQ(h, 15796859257601058800ull);
}

// The two-axis forms file the same boxes as the vector forms: the same ids,
// the same stream byte for byte and the same answers in the same order, over
// boxes flat on one axis or both, reversed, of signed zeros and of very
// different sizes, updated and removed between insertions. They leave the
// caller's bounds as they were; the vector forms widen them in place.
TEST(ZarnAABBTree, TwoAxisFormsBuildTheVectorFormsTree)
{
    AABBTree byVector(2, 0.05, 16), byArray(2, 0.05, 16);
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> pos(-500, 500), ext(0, 40), unit(0, 1);
    std::vector<unsigned int> ids;
    testing::internal::CaptureStderr();
    for (int step = 0; step < 3000; ++step) {
        double x = pos(rng), y = pos(rng), w = ext(rng), h = ext(rng);
        const unsigned int kind = rng() % 8;
        if (kind == 0) w = 0;                // flat in x
        if (kind == 1) h = 0;                // flat in y
        if (kind == 2) w = h = 0;            // a point
        if (kind == 3) w = -w;               // reversed in x
        if (kind == 4) x = -0.0, w = 0.0;    // signed zeros
        if (kind == 5) w *= 1e-9, h *= 1e6;  // far apart in size
        const double lo[2] = {x, y}, hi[2] = {x + w, y + h};
        const int op = static_cast<int>(rng() % 10);
        if (op < 7 || ids.empty()) {
            std::vector<double> vlo{lo[0], lo[1]}, vhi{hi[0], hi[1]};
            const unsigned int id = byVector.InsertParticle(vlo, vhi, Ref(step, 1, 2));
            ASSERT_EQ(byArray.InsertParticle(lo, hi, Ref(step, 1, 2)), id);
            EXPECT_EQ(hi[0], x + w);
            EXPECT_EQ(hi[1], y + h);
            ids.push_back(id);
        } else if (op < 9) {
            // Now and then an id that is no leaf: both refuse it alike.
            const unsigned int id = unit(rng) < 0.1 ? byVector.GetRoot() : ids[rng() % ids.size()];
            std::vector<double> vlo{lo[0], lo[1]}, vhi{hi[0], hi[1]};
            ASSERT_EQ(byArray.UpdateParticle(id, lo, hi), byVector.UpdateParticle(id, vlo, vhi));
            EXPECT_EQ(hi[0], x + w);
        } else {
            const size_t k = rng() % ids.size();
            byVector.RemoveParticle(ids[k]);
            byArray.RemoveParticle(ids[k]);
            ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(k));
        }
        if (step % 500 == 0) {
            ASSERT_TRUE(Save(byVector) == Save(byArray)) << "step " << step;
        }
    }
    testing::internal::GetCapturedStderr();  // reversed boxes are reported on update
    EXPECT_TRUE(Save(byVector) == Save(byArray));
    for (int q = 0; q < 30; ++q) {
        const double x = pos(rng), y = pos(rng);
        const AABB box = Box(x, y, x + 60, y + 60);
        EXPECT_EQ(Ids(byArray.Query(box)), Ids(byVector.Query(box)));
    }
    ExpectSound(byArray);

    // A three-axis tree takes no two-axis box, as it takes no two-long vector.
    AABBTree three(3, 0.05, 4);
    const double lo[2] = {0, 0}, hi[2] = {1, 1};
    testing::internal::CaptureStderr();
    EXPECT_EQ(three.InsertParticle(lo, hi, Ref(0, 0)), NULL_NODE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[ERROR]: Dimensionality mismatch!\n");
    EXPECT_EQ(three.GetLeafCount(), 0u);
}
