// The vine's tree cut from a rubber band: its size in pixels, the pieces
// filling each rectangle, when the tree is cut again and how the
// orientations turn.
#include "companion/document/HarrisVine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "companion/document/PlumoServices.h"

namespace {

double g_unitsPerPixel = 1.0;

class HarrisVine : public testing::Test {
protected:
    void SetUp() override
    {
        g_unitsPerPixel = 0.5;  // two pixels to the unit
        GetPlumoServices().UnitsPerPixel = [] { return g_unitsPerPixel; };
    }
    // The services are global, so they go back to their defaults for the tests that follow.
    void TearDown() override { GetPlumoServices() = PlumoServices{}; }
    CHarrisVine vine;
};

double Height(const VineNode& n)
{
    return n.rectangle.max.y - n.rectangle.min.y;
}

// A box of the node's frame in the drawing (orientations are quarter turns).
GLBounds World(const VineNode& n, const GLBounds& b)
{
    // Relies on default bounds being empty, so that the first corner sets both ends. Taking all
    // four corners keeps min below max after a turn.
    GLBounds w;
    for (double x : {b.min.x, b.max.x})
        for (double y : {b.min.y, b.max.y}) {
            GLPoint p;
            switch (n.orientation) {
                case 1:
                    p = GLPoint(-y, x);
                    break;
                case 2:
                    p = GLPoint(-x, -y);
                    break;
                case 3:
                    p = GLPoint(y, -x);
                    break;
                default:
                    p = GLPoint(x, y);
            }
            // The turn is about the frame's own origin, so the shift comes after it. With
            // orientation 1, the point (4, 0) becomes (0, 4) and then moves by the node's origin.
            p += n.origin;
            w.min.SetMin(p);
            w.max.SetMax(p);
        }
    return w;
}

bool Inside(const GLBounds& in, const GLBounds& out, double tol)
{
    return in.min.x >= out.min.x - tol && in.min.y >= out.min.y - tol &&
           in.max.x <= out.max.x + tol && in.max.y <= out.max.y + tol;
}

double Area(const GLBounds& b)
{
    return (b.max.x - b.min.x) * (b.max.y - b.min.y);
}

// Every node: its square and its children fill its rectangle exactly, the
// children in the parent's proportions. Collects the leaves' heights.
void Check(const VineNode& n, std::vector<double>& leaves)
{
    // The width is max.x alone, so the rectangle's left edge is taken to be at x = 0. A node of
    // zero height would divide by zero in the next check, so this must not be called on one.
    const double w = n.rectangle.max.x, h = Height(n);
    ASSERT_NEAR(w / h, CHarrisVine::kRho, 1e-6);
    const GLBounds whole = World(n, n.rectangle);
    ASSERT_TRUE(Inside(World(n, n.square), whole, 1e-9));
    ASSERT_EQ(!n.turnedChild, !n.straightChild) << "both children or none";
    if (!n.turnedChild) {
        leaves.push_back(h);
        return;
    }
    // Sums the square and both child rectangles. As each lies inside the whole, a sum too small
    // means a gap and one too large an overlap.
    double area = Area(World(n, n.square));
    for (const VineNode* c : {n.turnedChild.get(), n.straightChild.get()}) {
        const GLBounds piece = World(*c, c->rectangle);
        ASSERT_TRUE(Inside(piece, whole, 1e-9));
        area += Area(piece);
        Check(*c, leaves);
    }
    ASSERT_NEAR(area, Area(whole), 1e-9 * Area(whole)) << "no gap, no overlap";
    EXPECT_EQ(n.turnedChild->orientation, (n.orientation + 1) % 4);
    EXPECT_EQ(n.straightChild->orientation, n.orientation);
}

TEST_F(HarrisVine, HundredPixelBandGivesAnEightyBySixtyRootAndLeavesOfFourToTenPixels)
{
    vine.UpdateFromDrag(GLPoint(3, 4), GLPoint(53, 4));  // 100 pixels
    const VineNode* root = vine.GetRoot();
    ASSERT_NE(root, nullptr);
    // Dividing by 0.5 turns units back into pixels: a width of about 40 units is 80 pixels.
    EXPECT_NEAR(root->rectangle.max.x / 0.5, 80, 1);
    EXPECT_NEAR(Height(*root) / 0.5, 60, 1);
    EXPECT_EQ(root->origin, GLPoint(3, 4));
    std::vector<double> leaves;
    Check(*root, leaves);
    ASSERT_GT(leaves.size(), 10u);
    const auto [lo, hi] = std::minmax_element(leaves.begin(), leaves.end());
    EXPECT_GE(*lo / 0.5, 4.3);
    EXPECT_LT(*hi / 0.5, 10.0);
    // A tree whose nodes have two children or none has 2L - 1 nodes for L leaves, and the budget
    // is two elements per node. With 11 leaves that is 21 nodes and 42 elements.
    EXPECT_EQ(vine.GetElementBudget(), 2 * static_cast<int>(2 * leaves.size() - 1));
}

TEST_F(HarrisVine, CutAgainOnlyForANewStartOrAnEndTwoPixelsAway)
{
    vine.UpdateFromDrag(GLPoint(0, 0), GLPoint(50, 0));
    const VineNode* first = vine.GetRoot();
    // 0.9 units are 1.8 pixels, so the tree is kept.
    vine.UpdateFromDrag(GLPoint(0, 0), GLPoint(50.9, 0));  // under two pixels
    EXPECT_EQ(vine.GetRoot(), first);
    // 1.1 units from the end at 50 are 2.2 pixels. From 50.9 it would be only 0.4, so this also
    // shows that an ignored drag does not move the remembered end.
    vine.UpdateFromDrag(GLPoint(0, 0), GLPoint(51.1, 0));
    const VineNode* moved = vine.GetRoot();
    EXPECT_NE(moved, first);
    EXPECT_EQ(vine.m_LastEnd, GLPoint(51.1, 0));
    // The start has no such tolerance: a shift of 1e-9 is enough to cut the tree anew.
    vine.UpdateFromDrag(GLPoint(0, 1e-9), GLPoint(51.1, 0));  // the end stays
    EXPECT_NE(vine.GetRoot(), moved);
    EXPECT_EQ(vine.GetRoot()->origin, GLPoint(0, 1e-9));
}

TEST_F(HarrisVine, OrientationsTurnAlongTheTurnedChildren)
{
    // A band of 400 pixels is long enough to give the five levels followed below, where the
    // orientation wraps from 3 to 0.
    vine.UpdateFromDrag(GLPoint(0, 0), GLPoint(200, 0));
    std::vector<int> chain;
    for (const VineNode* n = vine.GetRoot(); n && chain.size() < 5; n = n->turnedChild.get())
        chain.push_back(n->orientation);
    EXPECT_EQ(chain, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(HarrisVine, ZeroLengthBandIsASingleLeaf)
{
    // No length means nothing to divide, yet a root must still exist.
    vine.UpdateFromDrag(GLPoint(5, 5), GLPoint(5, 5));
    const VineNode* root = vine.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Height(*root), 0.0);
    EXPECT_FALSE(root->turnedChild);
    EXPECT_FALSE(root->straightChild);
}

}  // namespace
