/*
 * Checks a tree that files end points by position and answers which of them lie nearest to a
 * query. Entries at one position share a node, and a child hangs at a level that bounds its
 * distance from its parent by a power of two. Small tests pin single rules, a random run compares
 * the tree with a plain list, and the last tests hash whole trees and answers against fixed
 * values. ExpectCovered checks the distance rule on its own, while Shape also catches a tree that
 * is valid but built differently.
 */
#include "companion/kernel/EndPointTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>

namespace {

// The number becomes a pointer that serves purely as an identity. There is no object behind it, so
// it must not be dereferenced.
void* Contour(std::intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

IndexEntry At(double x, double y, int kind = IndexEntry::start, std::intptr_t contour = 1)
{
    return IndexEntry(GLPoint(x, y, 0.0, 0.0), kind, Contour(contour));
}

TEST(ZarnEndPointTree, SecondNodeHangsAt240WhateverItsDistance)
{
    for (double d : {0.001, 1.0, 1e6}) {
        // The first entry becomes the root, here the placeholder at the origin, and the second one
        // its child.
        CEndPointTree t(9999999.0, {At(0, 0, IndexEntry::placeholder, 0), At(d, 0)});
        // A separation of 2^240 covers all three distances, so the level does not depend on d.
        const auto* level240 = t.GetRoot()->ChildrenAt(240);
        ASSERT_NE(level240, nullptr) << d;
        EXPECT_EQ(level240->size(), 1u);
        EXPECT_EQ(t.GetRoot()->GetAllChildren().size(), 1u);
        // The range reaches one level beyond the occupied one on either side.
        EXPECT_EQ(t.GetTopLevel(), 241);
        EXPECT_EQ(t.GetBottomLevel(), 239);
        EXPECT_EQ(t.GetNodeCount(), 2u);
    }
}

TEST(ZarnEndPointTree, EntriesAtOnePositionShareANode)
{
    CEndPointTree t(0.0, {At(1, 1, IndexEntry::start, 1)});
    t.Insert(At(1, 1, IndexEntry::end, 1));  // a closed contour: start and end coincide
    // Entries are equal only if the kind matches too, so the start and the end above count as two
    // and this repeat as none.
    t.Insert(At(1, 1, IndexEntry::end, 1));  // the same entry again adds nothing
    EXPECT_EQ(t.GetNodeCount(), 1u);
    ASSERT_EQ(t.GetRoot()->Entries().size(), 2u);
    // k = 1 still returns the whole node.
    const auto found = t.FindNearest(At(5, 5), 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].kind, IndexEntry::start);
    EXPECT_EQ(found[1].kind, IndexEntry::end);

    // Beyond the root too: the nearest node's three entries for k = 2.
    t.Insert(At(10, 0, IndexEntry::start, 2));
    t.Insert(At(3, 0, IndexEntry::start, 3));
    t.Insert(At(3, 0, IndexEntry::end, 3));
    t.Insert(At(3, 0, IndexEntry::centre, 4));
    const auto near3 = t.FindNearest(At(3.2, 0), 2);
    ASSERT_EQ(near3.size(), 3u);
    for (const IndexEntry& e : near3) EXPECT_EQ(e.point.x, 3.0);
    // FindNearest counts entries but adds whole nodes until it has at least k. The node at x = 3
    // gives three, which is short of 4, and the root at (1, 1) is the next nearest, ahead of x =
    // 10: 3 + 2 = 5.
    EXPECT_EQ(t.FindNearest(At(3.2, 0), 4).size(), 5u) << "the root's two entries complete it";
}

TEST(ZarnEndPointTree, RemovingRootEntries)
{
    CEndPointTree t(0.0, {At(2, 2)});
    t.Remove(At(7, 7));  // not held: nothing happens
    EXPECT_EQ(t.GetNodeCount(), 1u);
    t.Remove(At(2, 2));
    // Taking the last entry of the last node leaves a tree without a root, which must still answer
    // searches and accept entries.
    EXPECT_EQ(t.GetRoot(), nullptr);
    EXPECT_EQ(t.GetNodeCount(), 0u);
    EXPECT_TRUE(t.FindNearest(At(0, 0), 5).empty());
    t.Insert(At(4, 4));  // starts again as a one-node tree
    EXPECT_EQ(t.GetNodeCount(), 1u);

    // Two entries at one position in the starting list already share the root.
    CEndPointTree two(0.0, {At(0, 0, IndexEntry::start), At(0, 0, IndexEntry::end)});
    two.Insert(At(5, 0));
    // A node stays as long as it holds an entry, so the root keeps its place and its child.
    two.Remove(At(0, 0, IndexEntry::end));
    ASSERT_NE(two.GetRoot(), nullptr);
    ASSERT_EQ(two.GetRoot()->Entries().size(), 1u);
    EXPECT_EQ(two.GetRoot()->Entries()[0].kind, IndexEntry::start);
    EXPECT_EQ(two.GetNodeCount(), 2u);
    two.Remove(At(5, 0));
    EXPECT_EQ(two.GetNodeCount(), 1u);
}

// Each child lies within its level's separation of its parent, below the
// parent's own level: what the search's pruning relies on.
void ExpectCovered(const CEndPointTree& t, const char* what)
{
    if (!t.GetRoot()) return;
    // The root has no level of its own; it starts with one above the whole scanned range, so that
    // its children pass the level check.
    std::vector<std::pair<const EndPointTreeNode*, int>> work{{t.GetRoot(), 100000}};
    unsigned int nodes = 0;
    while (!work.empty()) {
        auto [n, level] = work.back();
        work.pop_back();
        ++nodes;
        // The lowest levels lie below 2^-1074, the smallest positive double, where the separation
        // comes out as zero.
        for (int l = -1200; l <= 300; ++l) {
            const auto* children = n->ChildrenAt(l);
            if (!children) continue;
            for (const EndPointTreeNode* c : *children) {
                ASSERT_LT(l, level) << what;
                ASSERT_LE(c->Distance(*n), std::pow(2.0, l)) << what << " level " << l;
                work.emplace_back(c, l);
            }
        }
    }
    // The walk has to meet as many nodes as the tree counts. A node that was lost, reached twice
    // or hung outside the scanned levels would show here.
    EXPECT_EQ(nodes, t.GetNodeCount()) << what;
}

// The reference the tree is measured against: a flat list with the same rules, where inserting a
// duplicate or removing something not held changes nothing.
struct Held {
    std::vector<IndexEntry> entries;
    void Insert(const IndexEntry& e)
    {
        if (std::find(entries.begin(), entries.end(), e) == entries.end()) entries.push_back(e);
    }
    void Remove(const IndexEntry& e)
    {
        auto it = std::find(entries.begin(), entries.end(), e);
        if (it != entries.end()) entries.erase(it);
    }
    // The k smallest distinct-position distances.
    std::vector<double> Nearest(const IndexEntry& q, unsigned int k) const
    {
        std::map<std::pair<double, double>, double> positions;
        // Entries at one position overwrite each other with the same distance, which leaves one
        // value per position, just as the tree has one node.
        for (const IndexEntry& e : entries) positions[{e.point.x, e.point.y}] = e.Distance(q);
        std::vector<double> d;
        for (const auto& [p, dist] : positions) d.push_back(dist);
        std::sort(d.begin(), d.end());
        // Here k counts positions, which matches NearestNodes rather than FindNearest.
        if (d.size() > k) d.resize(k);
        return d;
    }
};

TEST(ZarnEndPointTree, AgreesWithBruteForce)
{
    struct Case {
        const char* what;
        int inserts;
        double removeShare;
        double grid;  // 0: continuous coordinates; otherwise snapped, so positions repeat
        double span;
        unsigned int k;
    } cases[] = {
        {"sparse, k 1", 200, 0.0, 0.0, 1000.0, 1},     {"sparse, k 25", 400, 0.3, 0.0, 1000.0, 25},
        {"coincident ends", 400, 0.4, 5.0, 100.0, 25}, {"tiny drawing", 300, 0.5, 0.0, 0.5, 7},
        {"mostly removed", 300, 0.9, 1.0, 50.0, 3},
    };
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 rng(133);
    for (const Case& c : cases) {
        std::uniform_real_distribution<double> coord(-c.span, c.span);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        auto make = [&](std::intptr_t id) {
            double x = coord(rng), y = coord(rng);
            if (c.grid > 0) {
                // Snaps to the nearest multiple of the grid: with a grid of 5, 12.4 becomes 10.
                x = std::round(x / c.grid) * c.grid;
                y = std::round(y / c.grid) * c.grid;
            }
            // Snapped positions share contours so that nodes collect several
            // entries; free ones get their own, as near-equal entries would not
            // meet in one node.
            return At(x, y, static_cast<int>(rng() % 3), c.grid > 0 ? 10 + id % 40 : 10 + id);
        };
        const IndexEntry placeholder = At(0, 0, IndexEntry::placeholder, 0);
        CEndPointTree tree(9999999.0, {placeholder});
        Held held;
        held.Insert(placeholder);
        std::vector<IndexEntry> filed{placeholder};  // the root may go too
        for (int i = 0; i < c.inserts; ++i) {
            const IndexEntry e = make(i);
            tree.Insert(e);
            held.Insert(e);
            filed.push_back(e);
            if (share(rng) < c.removeShare) {
                // The list may hold an equal entry twice after snapping. Removing the second copy
                // then finds nothing, in the tree and in the reference alike.
                const size_t pick = rng() % filed.size();
                tree.Remove(filed[pick]);
                held.Remove(filed[pick]);
                filed.erase(filed.begin() + pick);
                // Checked after each removal, since a removed node's children need new parents
                // that still cover them.
                ExpectCovered(tree, c.what);
                // A failed ASSERT inside the helper ends the helper alone, so the test has to stop
                // itself.
                if (HasFatalFailure()) return;
            }
            // Searches after every twentieth insertion: i = 19, 39 and so on.
            if (i % 20 != 19) continue;
            // The id -1 gives contour 9, which no filed entry has, as theirs start at 10.
            const IndexEntry q = make(-1);
            std::vector<double> got;
            // Distances are compared rather than nodes, because nodes equally far away may come in
            // either order.
            for (const EndPointTreeNode* n : tree.NearestNodes(q, c.k))
                got.push_back(n->Position().Distance(q));
            const std::vector<double> want = held.Nearest(q, c.k);
            ASSERT_EQ(got.size(), want.size()) << c.what << " after " << i;
            for (size_t j = 0; j < got.size(); ++j)
                EXPECT_DOUBLE_EQ(got[j], want[j]) << c.what << " after " << i << ", rank " << j;
        }
        // Every entry still held is found, and nothing else.
        const auto all = tree.FindNearest(placeholder, 1u << 20);
        // Equal sizes, together with each held entry being found, mean that the two sets are the
        // same.
        EXPECT_EQ(all.size(), held.entries.size()) << c.what;
        for (const IndexEntry& e : held.entries)
            EXPECT_NE(std::find(all.begin(), all.end(), e), all.end()) << c.what;
    }
}

// The whole shape of a tree: every node's position, entries and children by
// level, depth first, with the count and the level range.
std::uint64_t Shape(const CEndPointTree& t)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const void* p, size_t n) {
        // Each byte is mixed in by an exclusive or and a multiplication, so the order of the
        // values counts as well as the values.
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    };
    // Widens each number to one size, so that an int and a pointer value feed in the same number
    // of bytes.
    auto num = [&mix](long long v) { mix(&v, sizeof v); };
    num(t.GetNodeCount());
    num(t.GetTopLevel());
    num(t.GetBottomLevel());
    // The root is dereferenced straight away, so the tree must not be empty.
    std::vector<const EndPointTreeNode*> work{t.GetRoot()};
    while (!work.empty()) {
        const EndPointTreeNode* n = work.back();
        work.pop_back();
        // The raw bytes go in, which tells -0.0 from 0.0 although the two compare equal.
        mix(&n->Position().point.x, sizeof(double));
        mix(&n->Position().point.y, sizeof(double));
        num(static_cast<long long>(n->Entries().size()));
        for (const IndexEntry& e : n->Entries()) {
            num(e.kind);
            // Contours are small made-up numbers, not addresses, so the hash is the same from run
            // to run.
            num(reinterpret_cast<std::intptr_t>(e.contour));
        }
        for (int l : n->ChildLevelsDescending()) {
            num(l);
            // The number of children goes in before the children themselves, so that the same
            // nodes divided differently among levels give another hash.
            num(static_cast<long long>(n->ChildrenAt(l)->size()));
            for (const EndPointTreeNode* c : *n->ChildrenAt(l)) work.push_back(c);
        }
    }
    return h;
}

// Filing without a search for the point's node builds the very tree the
// search built; a tree that has seen a removal (of nothing held) searches.
TEST(ZarnEndPointTree, FilingWithoutSearchBuildsTheSameTree)
{
    struct Case {
        const char* what;
        std::function<GLPoint(int)> at;
        int count;
        std::uint64_t shape;
    } cases[] = {
        {"free points", [](int i) { return GLPoint(std::sin(i * 1.3) * 400, std::cos(i * 0.7) * 90); },
         600, 5554538488777862696ull},
        {"a lattice, each point three times",
         [](int i) { return GLPoint(10.0 * ((i / 3) % 25), 10.0 * ((i / 3) / 25)); }, 1500, 14755291269901333689ull},
        {"snapped, repeating",
         [](int i) { return GLPoint(std::round(std::sin(i * 2.1) * 8), std::round(std::cos(i * 1.1) * 8)); },
         800, 371477937549203331ull},
        {"negative zeros and the origin",
         [](int i) { return GLPoint(i % 3 == 0 ? -0.0 : (i % 7) * 0.5, i % 2 ? 0.0 : -0.0); }, 200, 834155367935906618ull},
    };
    for (const Case& c : cases) {
        const IndexEntry placeholder = At(0, 0, IndexEntry::placeholder, 0);
        CEndPointTree noting(9999999.0, {placeholder});
        CEndPointTree searching(9999999.0, {placeholder});
        searching.Remove(At(12345, 678));
        // Room made half way for the rest: what is filed moves to the new table.
        CEndPointTree reserved(9999999.0, {placeholder});
        for (int i = 0; i < c.count; ++i) {
            const GLPoint p = c.at(i);
            // Three entries in a row share a contour and differ in kind: i = 3, 4 and 5 give
            // contour 2 with kinds 0, 1 and 2. On the lattice they also share a position, so they
            // meet in one node without being duplicates.
            const IndexEntry e = At(p.x, p.y, i % 3, 1 + i / 3);
            noting.Insert(e);
            searching.Insert(e);
            // Called before entry i is filed, so the room asked for includes it: with 600 entries,
            // 300 at i = 300.
            if (i == c.count / 2) reserved.Reserve(static_cast<size_t>(c.count - i));
            reserved.Insert(e);
        }
        // Pinned as the trees came out while every filing searched from the
        // top level down, one level at a time.
        EXPECT_EQ(Shape(noting), c.shape) << c.what;
        EXPECT_EQ(Shape(searching), c.shape) << c.what;
        EXPECT_EQ(Shape(reserved), c.shape) << c.what;
        ExpectCovered(noting, c.what);
    }
}

// Removals re-file children and may replace the root; searches order whole
// nodes by distance with ties as they fall. The shape after each phase and
// every answer's order, entries included, are pinned as the tree gave them.
TEST(ZarnEndPointTree, RemovalsAndSearchesKeepPinnedTreesAndAnswers)
{
    struct Case {
        const char* what;
        std::function<GLPoint(int)> at;
        int count;
        int removeEvery;  // every n-th filed entry goes, the placeholder first
        // Hashes of the tree after filing, after removing and after filing again, then of all the
        // search answers.
        std::uint64_t filed, removed, refiled, answers;
    } cases[] = {
        {"free points", [](int i) { return GLPoint(std::sin(i * 1.3) * 400, std::cos(i * 0.7) * 90); },
         600, 3, 5554538488777862696ull, 10249449171435115890ull, 10217407600563105317ull,
         6955973272782263012ull},
        {"a lattice, each point three times",
         [](int i) { return GLPoint(10.0 * ((i / 3) % 25), 10.0 * ((i / 3) / 25)); }, 900, 2,
         4680679889809617718ull, 17466386464726492916ull, 15124770728747729018ull,
         10782991841051783296ull},
        {"snapped, repeating, equal distances",
         [](int i) { return GLPoint(std::round(std::sin(i * 2.1) * 8), std::round(std::cos(i * 1.1) * 8)); },
         500, 4, 1978330713079298343ull, 15561854128524888757ull, 14573601561290937609ull,
         15749259003751156532ull},
        {"clustered across scales",
         [](int i) {
             // The scale runs from 2^-20 to 2^19 and starts over every 40 entries, which spreads
             // the nodes over many levels.
             return GLPoint(std::ldexp(std::sin(i * 0.9), i % 40 - 20),
                            std::ldexp(std::cos(i * 0.4), i % 40 - 20));
         },
         400, 5, 69939137763187489ull, 13473375577155900000ull, 11735208500816531990ull,
         4958095768157849618ull},
        {"distances on the separations' edge, their squares just past",
         [](int i) {
             // s takes the powers of two from 2^-8 to 2^15, and base moves on by 3 every 24
             // entries, from 0 up to 12 and round again.
             const double s = std::ldexp(1.0, i % 24 - 8), base = i / 24 % 5 * 3.0;
             switch (i % 4) {
             // Relative to the base point the squared distance is s^2 * (1 + 2^-52), the next
             // double above s^2, while its root rounds back to s. Comparing squares and comparing
             // distances therefore give different answers here.
             case 0: return GLPoint(base + s, base + std::ldexp(s, -26));
             // Exactly s from the base point, so the limit itself has to count as covered or not
             // in a consistent way.
             case 1: return GLPoint(base, base + s);
             // With base 0 this lies just inside the limit, by the last bit of s.
             case 2: return GLPoint(base + std::nextafter(s, 0.0), base + std::ldexp(s, -27));
             default: return GLPoint(base - s, base + std::ldexp(s, -26));
             }
         },
         480, 3, 8191657184509678292ull, 14025150983775278876ull, 9307788116231496194ull,
         2928685705699435397ull},
        {"huge, tiny and infinite coordinates",
         [](int i) {
             // Squaring 1e300 overflows to infinity and squaring 1e-200 underflows to zero; 3e-310
             // is below the normal range and HUGE_VAL is infinite. Squared distances alone cannot
             // rank such points.
             const double big[] = {1e300, -1e300, 1e-200, 3e-310, HUGE_VAL, 7.0};
             return GLPoint(big[i % 6] * (1 + i % 5), big[(i / 6) % 6]);
         },
         120, 3, 11841002046472457058ull, 5250585067815966652ull, 8685659663683830146ull,
         7888942817332071217ull},
    };
    for (const Case& c : cases) {
        const IndexEntry placeholder = At(0, 0, IndexEntry::placeholder, 0);
        CEndPointTree tree(9999999.0, {placeholder});
        std::vector<IndexEntry> filed{placeholder};
        auto entry = [&c](int i) {
            const GLPoint p = c.at(i);
            return At(p.x, p.y, i % 3, 1 + i / 3);
        };
        for (int i = 0; i < c.count; ++i) {
            tree.Insert(entry(i));
            filed.push_back(entry(i));
        }
        // The tree is changed in place, so its shape has to be taken between the phases.
        const std::uint64_t afterFiling = Shape(tree);
        // Index 0 is the placeholder, so the first removal takes an entry of the root, and with it
        // the root when nothing else lies at the origin.
        for (size_t i = 0; i < filed.size(); i += c.removeEvery) tree.Remove(filed[i]);
        const std::uint64_t afterRemoving = Shape(tree);
        // Shifting by the count gives pairs of kind and contour that have not been filed before,
        // so none of these is dropped as a duplicate.
        for (int i = 0; i < c.count; i += c.removeEvery + 1) tree.Insert(entry(i + c.count));
        const std::uint64_t afterRefiling = Shape(tree);

        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&h](const void* p, size_t n) {
            const auto* b = static_cast<const unsigned char*>(p);
            for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
        };
        // Nodes at one distance come in the order of their addresses, and at
        // the k-th place which of them make it does too: the distances are
        // hashed in order, the nodes of each tie as a sorted group, and the
        // last group only when it is not cut.
        auto mixNode = [&mix](const EndPointTreeNode* n) {
            mix(&n->Position().point.x, sizeof(double));
            mix(&n->Position().point.y, sizeof(double));
            for (const IndexEntry& e : n->Entries()) {
                mix(&e.kind, sizeof e.kind);
                mix(&e.contour, sizeof e.contour);
            }
        };
        for (int q = 0; q < 60; ++q) {
            // Queries sit on the points of the generating function, at i = 3, 10, 17 and so on, so
            // many of them coincide with a node or tie between several.
            const IndexEntry query = entry(q * 7 + 3);
            const auto nearest = tree.NearestNodes(query, 1);
            for (const EndPointTreeNode* n : nearest) mixNode(n);
            for (const IndexEntry& e : tree.FindNearest(query, 1)) {
                mix(&e.point.x, sizeof(double));
                mix(&e.kind, sizeof e.kind);
            }
            for (unsigned int k : {2u, 25u, 100u}) {
                const auto found = tree.NearestNodes(query, k);
                // Each round handles one group of nodes at equal distance, from i up to j, and
                // then goes on from j.
                for (size_t i = 0; i < found.size();) {
                    const double d = found[i]->Position().Distance(query);
                    size_t j = i;
                    std::vector<std::pair<double, double>> tie;
                    for (; j < found.size() && found[j]->Position().Distance(query) == d; ++j)
                        tie.emplace_back(found[j]->Position().point.x, found[j]->Position().point.y);
                    mix(&d, sizeof d);
                    // The group is complete if a farther node follows it, or if fewer than k came
                    // back, which means the tree ran out of nodes. Otherwise k may have cut
                    // through the tie, and just its distance counts.
                    if (j < found.size() || found.size() < k) {
                        // Sorting by coordinates takes the addresses' order out of the hash.
                        std::sort(tie.begin(), tie.end());
                        mix(tie.data(), tie.size() * sizeof tie[0]);
                    }
                    i = j;
                }
            }
        }
        EXPECT_EQ(afterFiling, c.filed) << c.what;
        EXPECT_EQ(afterRemoving, c.removed) << c.what;
        EXPECT_EQ(afterRefiling, c.refiled) << c.what;
        EXPECT_EQ(h, c.answers) << c.what;
    }
}

}  // namespace
