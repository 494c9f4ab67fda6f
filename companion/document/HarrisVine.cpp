#include "companion/document/HarrisVine.h"

#include <cmath>

namespace {
constexpr double kHalfPi = 1.5707963267948966;
// The plastic ratio: a box of these sides cuts into a square and two boxes alike.
constexpr double kRho = 1.32471795;

int CountNodes(const VineNode* n)
{
    return n ? 1 + CountNodes(n->first.get()) + CountNodes(n->second.get()) : 0;
}
}  // namespace

CHarrisVine::CHarrisVine() : m_Root(std::make_unique<VineNode>())
{
    m_Root->box.min = GLPoint();
    m_Root->box.max = GLPoint(kRho, 1.0, 0.0, 0.0);
    const double b = 1.0 / (1.0 + kRho), a = 1.0 - b, c = kRho - a;
    // The square's left side, then the first part of its top side.
    m_Template0.SetArc(GLPoint(c, 0.0), GLPoint(c - a / 2.0, a / 2.0), GLPoint(c, a), kHalfPi,
                       true);
    const double h = b, bb = h / (1.0 + kRho), aa = h - bb, cc = a - aa;
    m_Template1.SetArc(GLPoint(c, a), GLPoint(c + cc / 2.0, a + cc / 2.0), GLPoint(c + cc, a),
                       kHalfPi, true);
}

void CHarrisVine::UpdateFromDrag(const GLPoint& start, const GLPoint& end)
{
    m_LastStart = start;
    m_LastEnd = end;
}

void CHarrisVine::SetRoot(std::unique_ptr<VineNode> root)
{
    m_Root = std::move(root);
    m_ElementBudget = 2 * CountNodes(m_Root.get());
}
