#include "companion/kernel/EndPointTree.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <set>

namespace {
constexpr double kFar = std::numeric_limits<double>::max();
// Below this the separation 2^L is 0 in double precision; a descent that got
// here has nowhere further to go.
constexpr int kLowestLevel = -1100;
// Re-filing a removed node's children climbs at most to this level.
constexpr int kClimbLimit = 32;

// 2^L exactly, without the general power routine: every level of every
// search and insertion asks for it. Normal powers are set bit by bit.
double Separation(int level)
{
    if (level < -1022 || level > 1023) return std::ldexp(1.0, level);
    const std::uint64_t b = static_cast<std::uint64_t>(level + 1023) << 52;
    double s;
    std::memcpy(&s, &b, sizeof s);
    return s;
}

// The lowest level whose separation is at least d > 0: frexp's exponent, one
// less for a power of two, read from the bits where d is normal.
int CoveringLevel(double d)
{
    if (std::isinf(d)) return INT_MAX;
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    const int biased = static_cast<int>(b >> 52);
    if (biased == 0) {
        int e = 0;
        const double m = std::frexp(d, &e);
        return m == 0.5 ? e - 1 : e;
    }
    const bool power = (b & ((std::uint64_t{1} << 52) - 1)) == 0;
    return power ? biased - 1023 : biased - 1022;
}

// IndexEntry::Distance, written out here so that the descents' inner loops
// keep it inline: the same operations in the same order, so the same bits.
inline double Apart(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    const double s = dx * dx + dy * dy;
    return s > 0.0 ? std::sqrt(s) : 0.0;
}

// Apart's square, before its root.
inline double Apart2(const GLPoint& a, const GLPoint& b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

inline double Root(double square)
{
    return square > 0.0 ? std::sqrt(square) : 0.0;
}

// The largest square whose rounded root is at most s = 2^L: the root rounds
// to s up to half an ulp above it (ties go to s, whose significand is even),
// and the square of that bound lies just past s^2's successor. So
// Root(q) <= s exactly when !(q > Within(s)), a NaN square's root being 0.
// Only where s^2 and its successor are normal: elsewhere callers take the root.
constexpr int kSquaredLevels = 510;

inline double Within(double s)
{
    return s * s * (1.0 + 0x1p-52);
}

// The highest level at or below the given one at which the node has
// children, with its slot (ChildLevelAtOrBelow).
inline int LevelAtOrBelow(const EndPointTreeNode* n, int level, int& slot)
{
    const auto& levels = n->Levels();
    for (auto it = levels.end(); it != levels.begin();) {
        --it;
        if (it->first <= level && !it->second.empty()) {
            slot = static_cast<int>(it - levels.begin());
            return it->first;
        }
    }
    slot = -1;
    return INT_MIN;
}

// The next level down with children after the slot's: levels ascend and are
// distinct, so everything past the slot lies higher.
inline int LevelBelowSlot(const EndPointTreeNode* n, int& slot)
{
    const auto& levels = n->Levels();
    for (int i = slot - 1; i >= 0; --i) {
        if (!levels[i].second.empty()) {
            slot = i;
            return levels[i].first;
        }
    }
    slot = -1;
    return INT_MIN;
}

// Finite, and 0 or far from the subnormal range: two such coordinates that
// differ give a difference whose square is not 0.
bool Plain(double c)
{
    const double a = std::fabs(c);
    return std::isfinite(c) && (a == 0.0 || a > 1e-100);
}

std::uint64_t Bits(double c)
{
    std::uint64_t b;
    std::memcpy(&b, &c, sizeof b);
    return b;
}
}  // namespace

namespace {
// -0 and 0 are the same position. The bits are mixed down, as grid
// coordinates share their low bits and probing starts from those.
size_t NotedSlot(double x, double y, size_t mask)
{
    std::uint64_t h = Bits(x + 0.0) * 0x9E3779B97F4A7C15ull ^ Bits(y + 0.0);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return static_cast<size_t>(h) & mask;
}
}  // namespace

EndPointTreeNode* CEndPointTree::NotedAt(double x, double y) const
{
    if (m_noted.empty()) return nullptr;
    const size_t mask = m_noted.size() - 1;
    for (size_t i = NotedSlot(x, y, mask);; i = (i + 1) & mask) {
        const Noted& n = m_noted[i];
        if (!n.node) return nullptr;
        if (n.x == x && n.y == y) return n.node;
    }
}

void CEndPointTree::Renote(size_t size)
{
    std::vector<Noted> old(size, Noted{0.0, 0.0, nullptr});
    old.swap(m_noted);
    const size_t mask = m_noted.size() - 1;
    for (const Noted& n : old) {
        if (!n.node) continue;
        size_t i = NotedSlot(n.x, n.y, mask);
        while (m_noted[i].node) i = (i + 1) & mask;
        m_noted[i] = n;
    }
}

void CEndPointTree::Reserve(size_t entries)
{
    if (!m_noting) return;
    // Each entry may open a position of its own.
    size_t size = std::max<size_t>(64, m_noted.size());
    while (size < 2 * (m_notedCount + entries)) size *= 2;
    if (size > m_noted.size()) Renote(size);
}

void CEndPointTree::NoteNode(EndPointTreeNode* node)
{
    if (!m_noting) return;
    if (2 * (m_notedCount + 1) > m_noted.size()) Renote(std::max<size_t>(64, 2 * m_noted.size()));
    const GLPoint& p = node->Position().point;
    const size_t mask = m_noted.size() - 1;
    size_t i = NotedSlot(p.x, p.y, mask);
    for (; m_noted[i].node; i = (i + 1) & mask)
        if (m_noted[i].x == p.x && m_noted[i].y == p.y) return;  // the first node stays
    m_noted[i] = {p.x, p.y, node};
    ++m_notedCount;
}

void CEndPointTree::StopNoting()
{
    if (!m_noting) return;
    m_noting = false;
    // Given back whole: nothing reads it again.
    std::vector<Noted>().swap(m_noted);
    m_notedCount = 0;
}

void CEndPointTree::CoverSets::Reset(int lowest, int highest)
{
    const size_t count = static_cast<size_t>(highest - lowest + 1);
    if (m_sets.size() < count) m_sets.resize(count);
    for (std::vector<Member>& set : m_sets) set.clear();
    m_lowest = lowest;
}

CEndPointTree::CEndPointTree(double, const std::vector<IndexEntry>& entries)
{
    for (const IndexEntry& e : entries) Insert(e);
}

CEndPointTree::~CEndPointTree()
{
    std::vector<EndPointTreeNode*> work;
    if (m_root) work.push_back(m_root);
    while (!work.empty()) {
        EndPointTreeNode* n = work.back();
        work.pop_back();
        for (const auto& [level, children] : n->Levels())
            work.insert(work.end(), children.begin(), children.end());
        n->~EndPointTreeNode();
    }
}

EndPointTreeNode* CEndPointTree::NewNode(const IndexEntry& p)
{
    void* room;
    if (!m_freeNodes.empty()) {
        room = m_freeNodes.back();
        m_freeNodes.pop_back();
    } else {
        if (m_blockUsed == m_blockSize) {
            m_blockSize = m_blocks.empty() ? 32 : std::min<size_t>(2 * m_blockSize, 1024);
            m_blocks.emplace_back(new Room[m_blockSize]);
            m_blockUsed = 0;
        }
        room = &m_blocks.back()[m_blockUsed++];
    }
    return new (room) EndPointTreeNode(p);
}

void CEndPointTree::FreeNode(EndPointTreeNode* n)
{
    n->~EndPointTreeNode();
    m_freeNodes.push_back(n);
}

void CEndPointTree::Insert(const IndexEntry& p)
{
    if (m_noting && !(Plain(p.point.x) && Plain(p.point.y))) StopNoting();
    if (!m_root) {
        m_root = NewNode(p);
        m_count = 1;
        NoteNode(m_root);
        return;
    }
    const double toRoot = p.Distance(m_root->Position());
    if (toRoot == 0.0) {
        m_root->AddEntry(p);
        return;
    }
    if (m_count == 1) {
        // The second node always hangs at 240 and opens the levels around it.
        m_top = 241;
        m_bottom = 239;
        auto* second = NewNode(p);
        m_root->AddChild(240, second);
        m_count = 2;
        NoteNode(second);
        return;
    }
    if (m_noting) {
        if (EndPointTreeNode* n = NotedAt(p.point.x, p.point.y)) {
            n->AddEntry(p);
            return;
        }
    } else {
        EndPointTreeNode* n = NearestNodes(p, 1)[0];
        if (p.Distance(n->Position()) == 0.0) {
            n->AddEntry(p);
            return;
        }
    }
    InsertAt(p, toRoot, m_top);
}

void CEndPointTree::Prune(std::vector<Member>& q, double s)
{
    for (size_t i = 0; i < q.size();) {
        if (q[i].d > s) {
            q[i] = q.back();
            q.pop_back();
        } else {
            ++i;
        }
    }
}

inline CEndPointTree::Member CEndPointTree::Enter(double d, EndPointTreeNode* node, int level)
{
    Member m{d, node, INT_MIN, -1};
    if (!node->Levels().empty()) m.next = LevelAtOrBelow(node, level, m.slot);
    return m;
}

// Levels at which no member has children only thin the cover set out, and its
// nearest member stays the nearest: skip them without walking the members,
// and stop at the next level that branches. Every skipped level covers the
// point by that nearest member, so of the run only its lowest level can be
// where the point hangs (a lower step that covers it wins, and none higher is
// looked at): that one step is recorded. False when the descent ends on the way.
// best (the first nearest) and busiest (the highest next level) are the cover
// set's, gathered while it was built.
inline bool CEndPointTree::FastForward(std::vector<Member>& qi, const Pair& best, int busiest,
                                std::vector<Step>& steps, int& level, double& s)
{
    if (busiest >= level) return true;
    // The run goes down to just above the busiest level, or ends at the
    // first level whose separation no longer covers the nearest member (or
    // past the lowest level). Separations are powers of two, so that level
    // comes from the distance's exponent.
    const double d = best.first;
    const int covered = d > 0.0 ? CoveringLevel(d) : INT_MIN;
    const int deepest = std::max(covered, kLowestLevel);
    const int lowest = std::max(deepest, busiest + 1);
    const bool ends = deepest > busiest + 1;
    if (lowest <= level) steps.push_back({best, Separation(lowest), lowest});
    const int stop = std::min(level, lowest);  // the last level skipped, or the first one
    if (ends) {
        level = lowest <= level ? lowest - 1 : level;
        s = Separation(level);
        return false;
    }
    const double kept = Separation(stop);
    level = busiest;
    s = Separation(level);
    // Dropping members farther than the nearest keeps it the first nearest.
    qi.erase(std::remove_if(qi.begin(), qi.end(), [kept](const Member& q) { return q.d > kept; }),
             qi.end());
    return true;
}

// The descent of the cover sets, level by level, as a loop: each level
// records its best parent, and the new node hangs under the deepest one that
// covers it. The same as recursing down and deciding on the way back up.
bool CEndPointTree::InsertAt(const IndexEntry& p, double toRoot, int level)
{
    std::vector<Step>& steps = m_steps;
    // The two sets trade places from level to level by their pointers.
    std::vector<Member>* qi = &m_qi;
    std::vector<Member>* qj = &m_qj;
    steps.clear();
    qi->clear();
    // The cover set's first nearest member and highest next level, kept up
    // as members join it in order.
    Pair best{kFar, nullptr};
    int busiest = INT_MIN;
    auto join = [&](std::vector<Member>& to, const Member& m, Pair& nearest, int& highest) {
        to.push_back(m);
        if (m.d < nearest.first) nearest = {m.d, m.node};
        highest = std::max(highest, m.next);
    };
    join(*qi, Enter(toRoot, m_root, level), best, busiest);
    const GLPoint& at = p.point;
    // Halving is exact, so s is 2^level at every step without a libm call.
    for (double s = Separation(level);; --level, s *= 0.5) {
        // Most levels branch: the call is only made for those that do not.
        if (busiest < level && !FastForward(*qi, best, busiest, steps, level, s)) break;
        const bool squared = level >= -kSquaredLevels && level <= kSquaredLevels;
        const double within = squared ? Within(s) : 0.0;
        Pair nextBest{kFar, nullptr};
        int nextBusiest = INT_MIN;
        qj->clear();
        for (Member& q : *qi) {
            const ChildList* children = nullptr;
            if (q.next == level) {
                children = &q.node->Levels()[q.slot].second;
                q.next = LevelBelowSlot(q.node, q.slot);
            }
            if (q.d <= s) join(*qj, q, nextBest, nextBusiest);
            if (!children) continue;
            // A child's root is taken only when it joins: the cover test
            // is made on the square, with the same answer.
            if (squared) {
                for (EndPointTreeNode* c : *children) {
                    const double square = Apart2(at, c->Position().point);
                    if (square > within) continue;
                    join(*qj, Enter(Root(square), c, level - 1), nextBest, nextBusiest);
                }
            } else {
                for (EndPointTreeNode* c : *children) {
                    const double d = Root(Apart2(at, c->Position().point));
                    if (d > s) continue;
                    join(*qj, Enter(d, c, level - 1), nextBest, nextBusiest);
                }
            }
        }
        // Every member and child within s joined: the descent ends when none did.
        if (qj->empty() || level < kLowestLevel) break;
        steps.push_back({best, s, level});
        std::swap(qi, qj);
        best = nextBest;
        busiest = nextBusiest;
    }
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (!it->best.second || it->best.first > it->s) continue;
        m_bottom = std::min(m_bottom, it->level - 1);
        auto* node = NewNode(p);
        it->best.second->AddChild(it->level, node);
        ++m_count;
        NoteNode(node);
        return false;
    }
    return true;
}

std::vector<EndPointTreeNode*> CEndPointTree::NearestNodes(const IndexEntry& p,
                                                           unsigned int k) const
{
    if (!m_root) return {};
    if (m_count < 2) return {m_root};
    double m = p.Distance(m_root->Position());
    // The nearest one alone, as each insertion asks, needs no ordered set: a
    // nearer node takes its place, exactly as it would take the set's first.
    EndPointTreeNode* nearest = m_root;
    std::set<Pair> candidates;
    if (k != 1) candidates.emplace(m, m_root);
    std::vector<Member> q{Enter(m, m_root, m_top)};
    double separation = Separation(m_top);
    for (int level = m_top; level >= m_bottom; --level, separation *= 0.5) {
        int busiest = INT_MIN;
        for (const Member& e : q) busiest = std::max(busiest, e.next);
        if (busiest < level) {
            // Nothing branches before the busiest level, and m stays: the
            // prunes of the levels between come down to the lowest one's.
            const int last = std::max(busiest + 1, m_bottom);
            for (; level > last; --level) separation *= 0.5;
            Prune(q, m + separation);
            continue;
        }
        const size_t began = q.size();
        for (size_t i = 0; i < began; ++i) {
            if (q[i].next != level) continue;
            const ChildList& children = q[i].node->Levels()[q[i].slot].second;
            q[i].next = LevelBelowSlot(q[i].node, q[i].slot);
            for (EndPointTreeNode* c : children) {
                if (c->Entries().empty()) continue;
                const double d = Apart(p.point, c->Position().point);
                if (k == 1) {
                    if (d < m) {
                        nearest = c;
                        m = d;
                    }
                } else if (d < m || candidates.size() < k) {
                    candidates.emplace(d, c);
                    if (candidates.size() > k) candidates.erase(std::prev(candidates.end()));
                    m = candidates.rbegin()->first;
                }
                q.push_back(Enter(d, c, level - 1));
            }
        }
        Prune(q, m + separation);
    }
    if (k == 1) return {nearest};
    std::vector<EndPointTreeNode*> out;
    out.reserve(candidates.size());
    for (const Pair& c : candidates) out.push_back(c.second);
    return out;
}

std::vector<IndexEntry> CEndPointTree::FindNearest(const IndexEntry& query, unsigned int k) const
{
    std::vector<IndexEntry> out;
    if (!m_root) return out;
    for (const EndPointTreeNode* n : NearestNodes(query, k)) {
        out.insert(out.end(), n->Entries().begin(), n->Entries().end());
        if (out.size() >= k) break;
    }
    return out;
}

void CEndPointTree::Remove(const IndexEntry& p)
{
    StopNoting();
    if (!m_root) return;
    EndPointTreeNode* newRoot = nullptr;
    const bool removingRoot = m_root->HasEntry(p);
    if (removingRoot) {
        if (!m_root->IsSingle()) {
            m_root->RemoveEntry(p);
            return;
        }
        if (m_count == 1) {
            FreeNode(m_root);
            m_root = nullptr;
            m_count = 0;
            return;
        }
        for (int level : m_root->ChildLevelsDescending()) {
            if (level > m_top || level <= m_bottom) continue;
            newRoot = m_root->GetChildren(level).back();
            m_root->RemoveChild(level, newRoot);
            break;
        }
    }
    // Removal reads the sets down to just below the bottom level, and
    // re-filing climbs up to the top or just past the climb limit.
    CoverSets& sets = m_sets;
    sets.Reset(m_bottom - 1, std::max(m_top, kClimbLimit + 1));
    sets[m_top].push_back(Enter(p.Distance(m_root->Position()), m_root, m_top));
    if (newRoot) sets[m_top].push_back(Enter(p.Distance(newRoot->Position()), newRoot, m_top));
    bool several = false;
    m_lacking = nullptr;
    RemoveAt(p, sets, m_top, several);
    if (removingRoot && newRoot) {
        FreeNode(m_root);
        --m_count;
        m_root = newRoot;
    }
}

// The whole descent runs before the first node is unhooked or re-filed, so
// the members' slots hold while they are read.
void CEndPointTree::RemoveAt(const IndexEntry& p, CoverSets& sets, int level, bool& several)
{
    const std::vector<Member>& qi = sets[level];  // only lower levels grow below
    std::vector<Member>& qj = sets[level - 1];
    const double s = Separation(level);
    Pair nearest{kFar, m_root};
    EndPointTreeNode* parent = nullptr;
    for (Member q : qi) {
        const ChildList* children = nullptr;
        if (q.next == level) {
            children = &q.node->Levels()[q.slot].second;
            q.next = LevelBelowSlot(q.node, q.slot);
        }
        if (q.d < nearest.first) nearest = {q.d, q.node};
        if (q.d <= s) qj.push_back(q);
        if (!children) continue;
        for (EndPointTreeNode* c : *children) {
            const double dc = Apart(p.point, c->Position().point);
            if (dc < nearest.first) {
                nearest = {dc, c};
                if (dc == 0.0) parent = q.node;
            }
            if (dc <= s) qj.push_back(Enter(dc, c, level - 1));
        }
    }
    if (level > m_bottom) RemoveAt(p, sets, level - 1, several);

    EndPointTreeNode* node = nearest.second;
    if (several || node == m_lacking) return;
    if (!node->HasEntry(p)) {
        m_lacking = node;
        return;
    }
    if (!node->IsSingle()) {
        node->RemoveEntry(p);
        several = true;
        return;
    }
    if (parent) parent->RemoveChild(level, node);
    std::vector<Member>& below = sets[level - 1];
    for (size_t i = 0; i < below.size(); ++i) {
        if (below[i].node == node) {
            below[i] = below.back();
            below.pop_back();
            break;
        }
    }
    for (EndPointTreeNode* child : node->GetChildren(level - 1))
        Refile(child, node, p, sets, level - 1);
    if (parent) {
        FreeNode(node);
        --m_count;
    }
}

// Hangs a child of a removed node under the nearest node that still covers it,
// climbing from its own level. The removed node itself is never a candidate.
// Every node of S[i] sits above level i, so the child may hang at i under it.
void CEndPointTree::Refile(EndPointTreeNode* child, const EndPointTreeNode* going,
                           const IndexEntry& p, CoverSets& sets, int level)
{
    Pair best{kFar, nullptr};
    int i = level;
    for (;;) {
        best = {kFar, nullptr};
        bool covered = false;
        for (const Member& q : sets[i]) {
            if (q.node == going || q.node == child) continue;
            const double d = child->Distance(*q.node);
            if (d < best.first) {
                best = {d, q.node};
                if (d <= Separation(i)) {
                    covered = true;
                    break;
                }
            }
        }
        if (covered || i > kClimbLimit || i >= m_top) break;
        // Read by later re-filings only, never descended: no slot needed.
        sets[i].push_back({child->Position().Distance(p), child, INT_MIN, -1});
        ++i;
    }
    if (!best.second) {
        // Nothing left at that level: the root (or the root to come) takes it.
        for (const Member& q : sets[m_top])
            if (q.node != going && q.node != child) best.second = q.node;
        if (m_root != going) best.second = m_root;
        i = m_top - 1;
    }
    best.second->AddChild(i, child);
}
