#pragma once
// Cover tree (base 2) over the contour index's entries: the k nearest entries
// of a point in the drawing plane without looking at every contour. Level L
// separates by 2^L; a node keeps every entry lying exactly at its position.
#include <map>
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
    using CoverSets = std::map<int, std::vector<Pair>>;
    // A cover-set member with the next level at which it has children, so a
    // descent touches a node only where it branches: most nodes are leaves,
    // and the levels run from 241 down past 0.
    struct Member {
        double d;
        EndPointTreeNode* node;
        int next;
    };
    struct Step {
        Pair best;
        double s;
        int level;
    };

    static void Prune(std::vector<Member>& q, double s);
    bool FastForward(std::vector<Member>& qi, std::vector<Step>& steps, int& level,
                     double& s) const;
    bool InsertAt(const IndexEntry& p, const std::vector<Pair>& qi, int level);
    void RemoveAt(const IndexEntry& p, CoverSets& sets, int level, bool& severalEntries);
    void Refile(EndPointTreeNode* child, const EndPointTreeNode* going, const IndexEntry& p,
                CoverSets& sets, int level);

    EndPointTreeNode* m_root = nullptr;
    unsigned int m_count = 0;
    int m_top = 240;
    int m_bottom = 0;
};
