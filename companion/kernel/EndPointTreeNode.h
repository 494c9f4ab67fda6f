#pragma once
// A node of the end-point cover tree: every entry it holds lies at one
// position, and its children are filed by the level they hang at.
#include <map>
#include <vector>

#include "companion/kernel/IndexEntry.h"

class EndPointTreeNode {
public:
    explicit EndPointTreeNode(const IndexEntry& e) : m_entries{e} {}

    void AddChild(int level, EndPointTreeNode* node) { m_children[level].push_back(node); }
    void RemoveChild(int level, EndPointTreeNode* node);
    std::vector<EndPointTreeNode*> GetChildren(int level) const;
    std::vector<EndPointTreeNode*> GetAllChildren() const;
    // The level's list without a copy, null when the level is absent.
    const std::vector<EndPointTreeNode*>* ChildrenAt(int level) const
    {
        auto it = m_children.find(level);
        return it == m_children.end() ? nullptr : &it->second;
    }
    // The levels with a non-empty child list, highest first.
    std::vector<int> ChildLevelsDescending() const;

    void AddEntry(const IndexEntry& e);
    void RemoveEntry(const IndexEntry& e);
    bool HasEntry(const IndexEntry& e) const;
    bool IsSingle() const { return m_entries.size() == 1; }
    const std::vector<IndexEntry>& Entries() const { return m_entries; }
    const IndexEntry& Position() const { return m_entries.front(); }
    double Distance(const EndPointTreeNode& o) const { return Position().Distance(o.Position()); }

private:
    std::map<int, std::vector<EndPointTreeNode*>> m_children;
    std::vector<IndexEntry> m_entries;
};
