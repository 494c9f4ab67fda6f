#pragma once
// Cover tree (base 2) over the contour index's entries: the k nearest entries
// of a point in the drawing plane without looking at every contour. Level L
// separates by 2^L; a node keeps every entry lying exactly at its position.
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "companion/kernel/EndPointTreeNode.h"

class CEndPointTree {
public:
    // The maximum distance is kept for callers' sake; the tree does not need it.
    CEndPointTree(double maxDistance, const std::vector<IndexEntry>& entries);
    CEndPointTree(const CEndPointTree&) = delete;
    CEndPointTree& operator=(const CEndPointTree&) = delete;
    ~CEndPointTree();

    void Insert(const IndexEntry& p);
    // Room for that many more entries to be inserted without the tree's
    // tables growing on the way; the tree itself is the same either way.
    void Reserve(size_t entries);
    void Remove(const IndexEntry& p);
    // Whole nodes, nearest first, until k entries are collected.
    std::vector<IndexEntry> FindNearest(const IndexEntry& query, unsigned int k) const;
    std::vector<EndPointTreeNode*> NearestNodes(const IndexEntry& query, unsigned int k) const;

    unsigned int GetNodeCount() const { return m_count; }
    int GetTopLevel() const { return m_top; }
    int GetBottomLevel() const { return m_bottom; }
    const EndPointTreeNode* GetRoot() const { return m_root; }

private:
    using Pair = std::pair<double, EndPointTreeNode*>;
    // A cover-set member with the next level at which it has children, so a
    // descent touches a node only where it branches: most nodes are leaves,
    // and the levels run from 241 down past 0.
    struct Member {
        double d;
        EndPointTreeNode* node;
        int next;
        int slot;  // of level next in the node's levels; -1 with INT_MIN
    };
    // A removal's cover sets by level, over every level it can reach; kept
    // from one removal to the next.
    class CoverSets {
    public:
        void Reset(int lowest, int highest);
        std::vector<Member>& operator[](int level) { return m_sets[level - m_lowest]; }

    private:
        std::vector<std::vector<Member>> m_sets;
        int m_lowest = 0;
    };
    struct Step {
        Pair best;
        double s;
        int level;
    };

    static void Prune(std::vector<Member>& q, double s);
    static Member Enter(double d, EndPointTreeNode* node, int level);
    static bool FastForward(std::vector<Member>& qi, const Pair& best, int busiest,
                            std::vector<Step>& steps, int& level, double& s);
    // Descends from the root alone, at the given distance from the point.
    bool InsertAt(const IndexEntry& p, double toRoot, int level);
    void RemoveAt(const IndexEntry& p, CoverSets& sets, int level, bool& severalEntries);
    void Refile(EndPointTreeNode* child, const EndPointTreeNode* going, const IndexEntry& p,
                CoverSets& sets, int level);

    // Node positions, while every filed point has plain coordinates and
    // nothing was removed: a node's distance is 0 exactly when its position
    // is the point's, so finding where a point goes needs no search. Removals
    // can leave entryless nodes, and a non-finite or subnormal-scale
    // coordinate can give a distance of 0 elsewhere: from then on the
    // nearest-node search decides.
    // An open-addressed table (linear probing, at most half full): one block
    // instead of a heap node per position.
    struct Noted {
        double x, y;
        EndPointTreeNode* node;  // null: free
    };
    void NoteNode(EndPointTreeNode* node);
    // Files every noted position afresh into a table of that size.
    void Renote(size_t size);
    void StopNoting();
    EndPointTreeNode* NotedAt(double x, double y) const;
    std::vector<Noted> m_noted;
    size_t m_notedCount = 0;
    bool m_noting = true;
    // The insertion's work lists, kept from one insertion to the next.
    std::vector<Step> m_steps;
    std::vector<Member> m_qi, m_qj;
    CoverSets m_sets;
    // The last node a removal found without the entry: nothing a removal
    // does changes that, and the levels above often meet it again.
    const EndPointTreeNode* m_lacking = nullptr;

    // Nodes are made in blocks of the tree's own, a freed node's room going
    // to the next one made: one allocation per block instead of per node.
    struct Room {
        alignas(EndPointTreeNode) unsigned char bytes[sizeof(EndPointTreeNode)];
    };
    EndPointTreeNode* NewNode(const IndexEntry& p);
    void FreeNode(EndPointTreeNode* n);
    std::vector<std::unique_ptr<Room[]>> m_blocks;
    size_t m_blockSize = 0, m_blockUsed = 0;
    std::vector<void*> m_freeNodes;

    EndPointTreeNode* m_root = nullptr;
    unsigned int m_count = 0;
    int m_top = 240;
    int m_bottom = 0;
};
