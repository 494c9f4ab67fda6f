#pragma once
// What the drawing keeps of the vine generator: the vine's tree of boxes, the
// two template arcs the placement copies into them and the element budget.
// Cutting the tree from a rubber band is the generator's own work.
#include <memory>

#include "companion/document/CadObject.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

struct VineNode {
    GLBounds box;
    GLPoint position;
    std::unique_ptr<VineNode> first;
    std::unique_ptr<VineNode> second;
    // 1, 2 and 3 turn the node's copy by 90, 180 and 270 degrees; others not at all.
    int quarterTurn = 0;
};

class CHarrisVine {
public:
    // The vine's stems leave the rubber band at 37 degrees.
    static constexpr double kStemLean = 0.6457718232379019;

    // A leaf root and the two template arcs of a unit-high vine.
    CHarrisVine();
    CHarrisVine(const CHarrisVine&) = delete;
    CHarrisVine& operator=(const CHarrisVine&) = delete;

    // Remembers the rubber band; the tree is rebuilt by the generator.
    void UpdateFromDrag(const GLPoint& start, const GLPoint& end);

    // Takes the tree over; the budget becomes one element per node and side.
    void SetRoot(std::unique_ptr<VineNode> root);
    const VineNode* GetRoot() const { return m_Root.get(); }
    VCadObject& GetTemplate(int side) { return side == 0 ? m_Template0 : m_Template1; }
    int GetElementBudget() const { return m_ElementBudget; }

    GLPoint m_LastStart;
    GLPoint m_LastEnd;

private:
    std::unique_ptr<VineNode> m_Root;
    VCadObject m_Template0;
    VCadObject m_Template1;
    int m_ElementBudget = 2;
};
