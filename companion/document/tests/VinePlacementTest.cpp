// A committed vine: one copy of a side's template per node of the vine's
// tree, sized, turned and placed by the node, then aimed at the cursor.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/HarrisVine.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;

// Written by the hooks that SetUp installs and zeroed there, so each test counts its own steps
// only.
int g_steps = 0;
int g_range = 0;
GLPoint g_cursor;

// The stems lean 37 degrees off the rubber band: a cursor this way leaves
// the copies unturned.
constexpr double kLean = 0.6457718232379019;

// The box's height is the size of the copy; its width follows at 1.3 times that. The orientation
// counts quarter turns, so 2 is a half turn.
std::unique_ptr<VineNode> Node(double height, GLPoint position, int quarterTurn)
{
    auto n = std::make_unique<VineNode>();
    n->rectangle.min = GLPoint(0, 0);
    n->rectangle.max = GLPoint(height * 1.3, height);
    n->origin = position;
    n->orientation = quarterTurn;
    return n;
}

class ZarnVine : public testing::Test {
protected:
    void SetUp() override
    {
        // Leftovers of an earlier test go before the document is constructed.
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
        g_steps = g_range = 0;
        g_cursor = GLPoint(std::cos(kLean), std::sin(kLean));
        PlumoServices& s = GetPlumoServices();
        s.StepProgress = [] { ++g_steps; };
        // A range of 0 is ignored, so a later call without one cannot wipe the range a test wants
        // to check.
        s.SetProgress = [](int, int range) {
            if (range) g_range = range;
            return 0;
        };
        s.CursorPosition = [] { return g_cursor; };
        doc = std::make_unique<CPlumoDoc>();
        doc->OnNewDocument();
        // Unit quarter arcs about the origin, one per side.
        Vine().GetTemplate(0).SetArc(GLPoint(1, 0, 5, 3), GLPoint(0, 0), GLPoint(0, 1, 5, 3),
                                     kPi / 2, true);
        // Continues where side 0 ends, from (0, 1) on to (-1, 0). The two sides have different end
        // points, so a placed copy shows which template it came from.
        Vine().GetTemplate(1).SetArc(GLPoint(0, 1), GLPoint(0, 0), GLPoint(-1, 0), kPi / 2, true);
    }
    void TearDown() override
    {
        // The document goes while the hooks are still installed; only then are the services reset.
        doc.reset();
        GetPlumoServices() = PlumoServices{};
    }
    CHarrisVine& Vine() { return doc->m_Drawing.m_Vine; }
    // The vine tool's two clicks from the origin, then the commit.
    void Place()
    {
        // Tool mode and tool object must both be set before the first point. The tree and g_cursor
        // have to be ready by then too, since the second point commits.
        doc->m_ToolMode = 11;
        doc->m_pToolObject->Reset(VCadObject::vine);
        doc->OnToolPoint(GLPoint(0, 0));
        doc->OnToolPoint(g_cursor);
    }
    // The pointers still belong to the drawing and hold only until it changes.
    std::vector<const VCadObject*> Elements()
    {
        std::vector<const VCadObject*> out;
        for (int i = 0; i < doc->m_Drawing.GetContourCount(); ++i)
            for (int k = 0; k < doc->m_Drawing.GetContour(i)->GetCount(); ++k)
                out.push_back(doc->m_Drawing.GetContour(i)->GetObject(k));
        return out;
    }
    // Matches either end, so the direction of a copy does not matter. Returns null when nothing
    // ends there; callers assert on that before using it.
    const VCadObject* EndingAt(const GLPoint& p)
    {
        for (const VCadObject* e : Elements())
            if (e->GetFirstPoint().IsNear(p, 1e-3) || e->GetLastPoint().IsNear(p, 1e-3)) return e;
        return nullptr;
    }
    std::unique_ptr<CPlumoDoc> doc;
};

// The root's first side is left out, yet it still counts as a step: one node times two sides makes
// 2 steps for a single element.
TEST_F(ZarnVine, LoneRootGivesOnlyItsSecondSide)
{
    Vine().SetRoot(Node(2, GLPoint(10, 0), 0));
    Place();
    const auto elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    // Template 1 at height 2 about (10, 0): (10, 2) round to (8, 0).
    ExpectPoint(elements[0]->GetFirstPoint(), 10, 2, "start", 1e-9);
    ExpectPoint(elements[0]->GetLastPoint(), 8, 0, "end", 1e-9);
    EXPECT_EQ(g_steps, 2) << "one step per node and side";
    EXPECT_EQ(g_range, 2);
    EXPECT_EQ(doc->m_ToolMode, 0) << "the tool is left";
    EXPECT_EQ(doc->m_pToolObject->kind, VCadObject::none);
}

// Three nodes give 3 * 2 = 6 steps and, without the root's first side, 5 elements. The order of
// turn and move shows in the points: moving side 0 of the first child before turning it would
// carry its start to (-12, 0) instead of (8, 0).
TEST_F(ZarnVine, NodesTurnTheirCopiesBeforeTheyMove)
{
    auto root = Node(4, GLPoint(0, 20), 0);
    root->turnedChild = Node(2, GLPoint(10, 0), 2);
    root->straightChild = Node(1, GLPoint(-10, 0), 1);
    Vine().SetRoot(std::move(root));
    Place();
    EXPECT_EQ(Elements().size(), 5u) << "both sides of each child, the root's second side";
    EXPECT_EQ(g_steps, 6);
    EXPECT_EQ(g_range, 6);

    // Side 0 of the half-turned child: (2, 0)..(0, 2) turned to (-2, 0)..(0, -2), then moved.
    const VCadObject* halfTurned = EndingAt(GLPoint(8, 0));
    ASSERT_NE(halfTurned, nullptr);
    ExpectPoint(halfTurned->GetFirstPoint(), 8, 0, "start", 1e-9);
    ExpectPoint(halfTurned->GetLastPoint(), 10, -2, "end", 1e-9);
    // Side 0 is the template whose ends were given z = 5 and w = 3, so zeros here prove that the
    // copy dropped them.
    for (const ElementPoint& p : halfTurned->points) {
        EXPECT_EQ(p.point.z, 0.0) << "the template's height is dropped";
        EXPECT_EQ(p.point.w, 0.0);
    }
    // Side 0 of the quarter-turned child: (1, 0)..(0, 1) turned to (0, 1)..(-1, 0).
    const VCadObject* quarter = EndingAt(GLPoint(-10, 1));
    ASSERT_NE(quarter, nullptr);
    EXPECT_TRUE(quarter->GetLastPoint().IsNear(GLPoint(-11, 0), 1e-6) ||
                quarter->GetFirstPoint().IsNear(GLPoint(-11, 0), 1e-6));
}

// The turn is about the first click at the origin, not about the node, so the whole copy travels
// round with the cursor.
TEST_F(ZarnVine, CopiesFollowTheCursorAroundTheStart)
{
    Vine().SetRoot(Node(2, GLPoint(10, 0), 0));
    g_cursor = GLPoint(std::cos(kLean + kPi / 2), std::sin(kLean + kPi / 2));
    Place();
    const auto elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    // A quarter turn further: (10, 2) -> (-2, 10), (8, 0) -> (0, 8).
    ExpectPoint(elements[0]->GetFirstPoint(), -2, 10, "start", 1e-6);
    ExpectPoint(elements[0]->GetLastPoint(), 0, 8, "end", 1e-6);
}

}  // namespace
