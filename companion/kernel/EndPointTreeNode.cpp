/*
 * Stores what hangs on a tree node: children filed by level, and the entries at its position.
 * Levels sit in one vector in ascending order, so an exact level is found by binary search, while
 * the descending queries walk it from the back. Taking out a child can leave a level with an empty
 * list, which those queries skip. Both list types start in place and move to a vector on growth.
 */
#include "companion/kernel/EndPointTreeNode.h"

#include <algorithm>
#include <climits>

namespace {
bool Below(const EndPointTreeNode::Level& l, int level)
{
    return l.first < level;
}
}  // namespace

std::vector<EndPointTreeNode::Level>::const_iterator EndPointTreeNode::FindLevel(int level) const
{
    auto it = std::lower_bound(m_children.begin(), m_children.end(), level, Below);
    return it != m_children.end() && it->first == level ? it : m_children.end();
}

void EndPointTreeNode::AddChild(int level, EndPointTreeNode* node)
{
    auto it = std::lower_bound(m_children.begin(), m_children.end(), level, Below);
    if (it == m_children.end() || it->first != level) {
        // Most nodes that branch do so at more than one level.
        if (m_children.empty()) {
            // Reserving reallocates and invalidates the iterator, so it is taken again before the
            // insert.
            m_children.reserve(2);
            it = m_children.begin();
        }
        it = m_children.insert(it, {level, {}});
    }
    it->second.push_back(node);
}

void EndPointTreeNode::RemoveChild(int level, EndPointTreeNode* node)
{
    auto it = std::lower_bound(m_children.begin(), m_children.end(), level, Below);
    if (it == m_children.end() || it->first != level) return;
    ChildList& list = it->second;
    // The last child fills the gap, so order within a level is not kept. An emptied level stays
    // filed, and slots into the vector keep their meaning.
    auto hit = std::find(list.begin(), list.end(), node);
    if (hit == list.end()) return;
    *hit = list.back();
    list.pop_back();
}

const ChildList* EndPointTreeNode::ChildrenAt(int level) const
{
    auto it = FindLevel(level);
    return it == m_children.end() ? nullptr : &it->second;
}

std::vector<EndPointTreeNode*> EndPointTreeNode::GetChildren(int level) const
{
    auto it = FindLevel(level);
    if (it == m_children.end()) return {};
    return std::vector<EndPointTreeNode*>(it->second.begin(), it->second.end());
}

std::vector<EndPointTreeNode*> EndPointTreeNode::GetAllChildren() const
{
    std::vector<EndPointTreeNode*> all;
    for (const auto& [level, list] : m_children) all.insert(all.end(), list.begin(), list.end());
    return all;
}

std::vector<int> EndPointTreeNode::ChildLevelsDescending() const
{
    std::vector<int> levels;
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (!it->second.empty()) levels.push_back(it->first);
    return levels;
}

// With children at 2 and 5 and an empty list at 7, asking for 8 gives 5 and asking for 1 gives
// INT_MIN.
int EndPointTreeNode::ChildLevelAtOrBelow(int level) const
{
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        if (it->first <= level && !it->second.empty()) return it->first;
    return INT_MIN;
}

void ChildList::push_back(EndPointTreeNode* n)
{
    if (m_count == 0) {
        m_one = n;
    } else {
        // The second child brings the first along, so the vector holds them all and begin() can
        // choose by count alone.
        if (m_count == 1) m_more.push_back(m_one);
        m_more.push_back(n);
    }
    ++m_count;
}

void ChildList::pop_back()
{
    // The list must not be empty: the unsigned count would wrap.
    --m_count;
    if (m_count == 1) {
        // Back to one child: the survivor returns in place, and the vector is cleared so that the
        // next push does not file it twice.
        m_one = m_more.front();
        m_more.clear();
    } else if (m_count > 1) {
        m_more.pop_back();
    }
}

void NodeEntries::push_back(const IndexEntry& e)
{
    if (!m_spilled) {
        if (m_count < 2) {
            m_here[m_count++] = e;
            return;
        }
        // The third entry moves the first two out. Erasing never moves them back, so m_count is
        // not read again.
        m_more.assign(m_here, m_here + m_count);
        m_spilled = true;
    }
    m_more.push_back(e);
}

void NodeEntries::erase(size_t i)
{
    if (m_spilled) {
        m_more.erase(m_more.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    for (; i + 1 < m_count; ++i) m_here[i] = m_here[i + 1];
    --m_count;
}

void EndPointTreeNode::AddEntry(const IndexEntry& e)
{
    if (!HasEntry(e)) m_entries.push_back(e);
}

void EndPointTreeNode::RemoveEntry(const IndexEntry& e)
{
    const IndexEntry* it = std::find(m_entries.begin(), m_entries.end(), e);
    if (it != m_entries.end()) m_entries.erase(static_cast<size_t>(it - m_entries.begin()));
}

bool EndPointTreeNode::HasEntry(const IndexEntry& e) const
{
    return std::find(m_entries.begin(), m_entries.end(), e) != m_entries.end();
}
