#pragma once
// A node of the end-point cover tree: every entry it holds lies at one
// position, and its children are filed by the level they hang at.
#include <cstddef>
#include <utility>
#include <vector>

#include "companion/kernel/IndexEntry.h"

// A node's entries in the order they came. A closed contour's start and end
// share a position, so two are kept in place and only more go to the heap.
class NodeEntries {
public:
    const IndexEntry* begin() const { return m_spilled ? m_more.data() : m_here; }
    const IndexEntry* end() const { return begin() + size(); }
    size_t size() const { return m_spilled ? m_more.size() : m_count; }
    bool empty() const { return size() == 0; }
    const IndexEntry& operator[](size_t i) const { return begin()[i]; }

    void push_back(const IndexEntry& e);
    // The entry at i goes; those after it move up.
    void erase(size_t i);

private:
    IndexEntry m_here[2];
    size_t m_count = 0;
    bool m_spilled = false;
    std::vector<IndexEntry> m_more;
};

class EndPointTreeNode;

// The children a node hangs at one level. Most levels hold one child: it is
// kept in place and only more go to the heap.
class ChildList {
public:
    EndPointTreeNode* const* begin() const { return m_count > 1 ? m_more.data() : &m_one; }
    EndPointTreeNode* const* end() const { return begin() + m_count; }
    EndPointTreeNode** begin() { return m_count > 1 ? m_more.data() : &m_one; }
    EndPointTreeNode** end() { return begin() + m_count; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    EndPointTreeNode* back() const { return end()[-1]; }

    void push_back(EndPointTreeNode* n);
    void pop_back();

private:
    size_t m_count = 0;
    EndPointTreeNode* m_one = nullptr;        // the child while there is one only
    std::vector<EndPointTreeNode*> m_more;  // every child while there are more
};

class EndPointTreeNode {
public:
    explicit EndPointTreeNode(const IndexEntry& e) : m_position(e) { m_entries.push_back(e); }

    void AddChild(int level, EndPointTreeNode* node);
    void RemoveChild(int level, EndPointTreeNode* node);
    std::vector<EndPointTreeNode*> GetChildren(int level) const;
    std::vector<EndPointTreeNode*> GetAllChildren() const;
    // The level's list without a copy, null when the level is absent.
    const ChildList* ChildrenAt(int level) const;
    // The levels with a non-empty child list, highest first.
    std::vector<int> ChildLevelsDescending() const;
    // The highest level at or below the given one with children; INT_MIN when none.
    int ChildLevelAtOrBelow(int level) const;

    void AddEntry(const IndexEntry& e);
    void RemoveEntry(const IndexEntry& e);
    bool HasEntry(const IndexEntry& e) const;
    bool IsSingle() const { return m_entries.size() == 1; }
    const NodeEntries& Entries() const { return m_entries; }
    // The first entry's, kept beside the links: searches read it for every
    // node they pass, and all entries of a node share it.
    const IndexEntry& Position() const { return m_position; }
    double Distance(const EndPointTreeNode& o) const { return Position().Distance(o.Position()); }

    using Level = std::pair<int, ChildList>;
    // By ascending level, empty lists included: descents keep a slot into it
    // instead of looking their level up at every step.
    const std::vector<Level>& Levels() const { return m_children; }

private:
    IndexEntry m_position;
    std::vector<Level>::const_iterator FindLevel(int level) const;

    // By ascending level. A node hangs children at a few levels only, and a
    // search reads them for every node it passes: one block, not a map.
    std::vector<Level> m_children;
    NodeEntries m_entries;
};
