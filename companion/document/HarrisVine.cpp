/*
 * Builds a binary tree of rectangles by cutting a square off each one and going on into the two
 * rectangles left over. UpdateFromDrag scales the seed to the drag, Build grows the tree below it,
 * and SetRoot swaps the tree in and recounts the budget. A node's corners stay in its own frame;
 * origin and orientation carry them into the drawing. m_a, m_b, m_c and m_h are scratch values
 * that Build overwrites at each node.
 */
#include "companion/document/HarrisVine.h"

#include <cmath>

#include "companion/document/PlumoServices.h"

namespace {
constexpr double kHalfPi = 1.5707963267948966;

int CountNodes(const VineNode* n)
{
    return n ? 1 + CountNodes(n->turnedChild.get()) + CountNodes(n->straightChild.get()) : 0;
}

// (x, y) turned by orientation quarter turns counter-clockwise.
GLPoint Turned(double x, double y, int orientation)
{
    // The mask brings any count into 0 to 3. One turn takes (c, 0) to (0, c).
    switch (orientation & 3) {
        case 1:
            return GLPoint(-y, x, 0.0, 0.0);
        case 2:
            return GLPoint(-x, -y, 0.0, 0.0);
        case 3:
            return GLPoint(y, -x, 0.0, 0.0);
        default:
            return GLPoint(x, y, 0.0, 0.0);
    }
}

void ScaleCorners(GLBounds& b, double s)
{
    b.min *= s;
    b.max *= s;
}
}  // namespace

CHarrisVine::CHarrisVine() : m_Root(std::make_unique<VineNode>())
{
    // Height 1 gives b = 0.4302, a = 0.5698 and c = 0.7549. The strip beside the square is then c
    // by 1 and the piece above it a by b, both in the ratio 1.3247 again.
    m_h = 1.0;
    m_b = m_h / (1.0 + kRho);
    m_a = m_h - m_b;
    m_c = kRho - m_a;
    m_Seed.rectangle.min = GLPoint(0.0, 0.0, 0.0, 0.0);
    m_Seed.rectangle.max = GLPoint(kRho, 1.0, 0.0, 0.0);
    m_Seed.square.min = GLPoint(m_c, 0.0, 0.0, 0.0);
    m_Seed.square.max = GLPoint(kRho, m_a, 0.0, 0.0);
    CopySeed(*m_Root);
    // Kept apart because m_a and m_c are reused below while the second arc still needs these
    // values.
    const double a = m_a, c = m_c;
    // The square's left side, then the first part of its top side.
    m_Template0.SetArc(GLPoint(c, 0.0), GLPoint(c - a / 2.0, a / 2.0), GLPoint(c, a), kHalfPi,
                       true);
    // The straight child's cut: a rectangle a wide and b high.
    m_h = m_b;
    m_b = m_h / (1.0 + kRho);
    m_a = m_h - m_b;
    m_c = a - m_a;
    m_Template1.SetArc(GLPoint(c, a), GLPoint(c + m_c / 2.0, a + m_c / 2.0), GLPoint(c + m_c, a),
                       kHalfPi, true);
}

void CHarrisVine::CopySeed(VineNode& node) const
{
    node.rectangle = m_Seed.rectangle;
    node.square = m_Seed.square;
    node.origin = m_Seed.origin;
    node.orientation = m_Seed.orientation;
}

void CHarrisVine::UpdateFromDrag(const GLPoint& start, const GLPoint& end)
{
    const double px = ViewUnitsPerPixel();
    if (start == m_LastStart && end.Distance2D(m_LastEnd) < 2.0 * px) return;
    m_LastStart = start;
    m_LastEnd = end;
    // Only the drag's length counts: 100 units give s = 60.24, a root 60.24 high and 79.80 wide.
    const double s = start.Distance2D(end) * 0.798189 * 0.754717;
    auto root = std::make_unique<VineNode>();
    CopySeed(*root);
    ScaleCorners(root->rectangle, s);
    ScaleCorners(root->square, s);
    root->origin = start;
    Build(*root);
    SetRoot(std::move(root));
}

void CHarrisVine::Build(VineNode& node)
{
    const double w = node.rectangle.max.x - node.rectangle.min.x;
    const double h = node.rectangle.max.y - node.rectangle.min.y;
    m_h = h;
    m_b = h / (1.0 + kRho);
    m_a = h - m_b;
    m_c = w - m_a;
    const double a = m_a, b = m_b, c = m_c;
    // Set before the size test, so that a node too low to be cut still has its square.
    node.square.min = GLPoint(c, 0.0, 0.0, 0.0);
    node.square.max = GLPoint(w, a, 0.0, 0.0);
    // A flat rectangle has nothing to cut, whatever the view's scale.
    if (!(h > 0.0) || h < 10.0 * ViewUnitsPerPixel()) return;

    auto straight = std::make_unique<VineNode>();
    straight->orientation = node.orientation;
    straight->rectangle.min = GLPoint(0.0, 0.0, 0.0, 0.0);
    straight->rectangle.max = GLPoint(a, b, 0.0, 0.0);
    // (c, a) is the square's top left corner in this node's frame, so it is turned before it is
    // added to the origin.
    straight->origin = node.origin + Turned(c, a, node.orientation);

    auto turned = std::make_unique<VineNode>();
    turned->orientation = (node.orientation + 1) % 4;
    turned->rectangle.min = GLPoint(0.0, 0.0, 0.0, 0.0);
    // After the quarter turn h runs up and c runs left from (c, 0), which covers the strip from 0
    // to c.
    turned->rectangle.max = GLPoint(h, c, 0.0, 0.0);
    turned->origin = node.origin + Turned(c, 0.0, node.orientation);

    Build(*turned);
    Build(*straight);
    node.turnedChild = std::move(turned);
    node.straightChild = std::move(straight);
}

void CHarrisVine::FreeTree(VineNode& node)
{
    // Turned child first, children before their parent.
    if (node.turnedChild) FreeTree(*node.turnedChild);
    node.turnedChild.reset();
    if (node.straightChild) FreeTree(*node.straightChild);
    node.straightChild.reset();
}

void CHarrisVine::SetRoot(std::unique_ptr<VineNode> root)
{
    if (m_Root) FreeTree(*m_Root);
    m_Root = std::move(root);
    // A null root counts as no nodes and leaves a budget of 0.
    m_ElementBudget = 2 * CountNodes(m_Root.get());
}
