#pragma once
// The vine of the "Harris Vine." tool: a rectangle in the plastic ratio cut
// into a square and two smaller rectangles alike, each cut again down to a
// few pixels, and the two template arcs the drawing maps into every node.
#include <memory>

#include "companion/document/CadObject.h"
#include "companion/kernel/GLBounds.h"
#include "companion/kernel/GLPoint.h"

struct VineNode {
    // The node's rectangle and the square cut off it, in the node's own frame.
    GLBounds rectangle;
    GLBounds square;
    // Where the node's frame origin lies in the drawing.
    GLPoint origin;
    // A quarter turn further than this node, and in this node's orientation.
    std::unique_ptr<VineNode> turnedChild;
    std::unique_ptr<VineNode> straightChild;
    // The frame is turned by orientation x 90 degrees counter-clockwise.
    int orientation = 0;
};

class CHarrisVine {
public:
    // The vine's stems leave the rubber band at 37 degrees.
    static constexpr double kStemLean = 0.6457718232379019;
    // The real root of rho^3 = rho + 1.
    static constexpr double kRho = 1.32471795;

    // The seed, a root copied from it and the two template arcs of a unit-high vine.
    CHarrisVine();
    CHarrisVine(const CHarrisVine&) = delete;
    CHarrisVine& operator=(const CHarrisVine&) = delete;

    // Cuts the tree again for the rubber band, unless it is the last one
    // give or take two pixels at its end.
    void UpdateFromDrag(const GLPoint& start, const GLPoint& end);
    // Cuts one node and its children, down to 10 pixels high.
    void Build(VineNode& node);
    static void FreeTree(VineNode& node);

    // Takes the tree over; the budget becomes one element per node and side.
    void SetRoot(std::unique_ptr<VineNode> root);
    const VineNode* GetRoot() const { return m_Root.get(); }
    const VineNode& GetSeed() const { return m_Seed; }
    VCadObject& GetTemplate(int side) { return side == 0 ? m_Template0 : m_Template1; }
    int GetElementBudget() const { return m_ElementBudget; }

    GLPoint m_LastStart;
    GLPoint m_LastEnd;

private:
    void CopySeed(VineNode& node) const;

    double m_a = 0.0, m_b = 0.0, m_c = 0.0, m_h = 1.0;
    VineNode m_Seed;
    std::unique_ptr<VineNode> m_Root;
    VCadObject m_Template0;
    VCadObject m_Template1;
    int m_ElementBudget = 2;
};
