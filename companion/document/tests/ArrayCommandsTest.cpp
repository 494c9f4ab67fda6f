/*
 * Runs the circular array, grid array, mirror and scale commands on a test document and checks the
 * contours, groups, meshes and undo snapshots they leave. The dialogs are replaced by callbacks
 * that answer from the globals below, so a test fills in an answer, runs the command and looks at
 * the document. Setting g_ok to false plays a Cancel. Tests with several cases empty the document
 * between them, so that contour indices start from 0 again.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "companion/document/tests/PolygonOpsTest.h"
#include "platform/core/SettingsStore.h"

namespace {

using zarn_test::ExpectPoint;
using zarn_test::kPi;

int g_asked = 0;
bool g_ok = true;
CircularArrayValues g_circular;
GridArrayValues g_grid;
MirrorValues g_mirror;
ScaleValues g_scale;

class ZarnArrayCommands : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        g_asked = 0;
        g_ok = true;
        g_circular = CircularArrayValues{};
        g_grid = GridArrayValues{};
        g_mirror = MirrorValues{};
        PlumoDialogs& dialogs = GetPlumoDialogs();
        dialogs.CircularArray = [](CircularArrayValues& v) { return Answer(v, g_circular); };
        dialogs.GridArray = [](GridArrayValues& v) {
            // Answer replaces all of v, so the box the command passed in is first saved into the
            // answer. The command gets it back, and the test can read it afterwards.
            g_grid.selection = v.selection;
            return Answer(v, g_grid);
        };
        dialogs.Mirror = [](MirrorValues& v) { return Answer(v, g_mirror); };
        dialogs.Scale = [](ScaleValues& v) {
            g_scale.box = v.box;
            return Answer(v, g_scale);
        };
        // Without this flag the circular, grid and scale commands return 0 and open no dialog.
        d.m_bHasSelection = true;
    }
    // Stands in for the user at a dialog. A cancelled call counts in g_asked too, and leaves v as
    // the command filled it.
    template <class T>
    static bool Answer(T& v, const T& answer)
    {
        ++g_asked;
        if (g_ok) v = answer;
        return g_ok;
    }
    // A line of length 2 centred on (x, y), pointing along +x.
    VCadContour* Dash(double x, double y) { return File(zarn_test::Line(x - 1, y, x + 1, y)); }
    // The result lies within -180 .. 180 degrees, so turned lines are compared through
    // std::remainder, which lets -170 match 190.
    static double Direction(const VCadContour* c)
    {
        const GLPoint a = c->GetStartPoint(), b = c->GetEndPoint();
        return std::atan2(b.y - a.y, b.x - a.x) * 180 / kPi;
    }
    static double BearingOf(const VCadContour* c)
    {
        const GLPoint m = c->box.Center();
        return std::atan2(m.y, m.x) * 180 / kPi;
    }
};

TEST_F(ZarnArrayCommands, CircularSweepAndIncrementalSteps)
{
    // Mode 0 shares the 360 degrees among 6 places, the source's included, which puts them 60
    // apart. Mode 1 with 4 places and 30 degrees expects steps of 22.5, which is 30 * 3 / 4, and
    // not steps of 30.
    struct Case {
        int mode, copies;
        double degrees;
        std::vector<double> bearings;
    } cases[] = {
        {0, 6, 360, {60, 120, 180, 240, 300}},
        {1, 4, 30, {22.5, 45, 67.5}},
    };
    for (const Case& k : cases) {
        VCadContour* s = Dash(10, 0);
        g_circular.copies = k.copies;
        g_circular.degrees = k.degrees;
        g_circular.mode = k.mode;
        EXPECT_EQ(m_doc.OnCircularArray(), 1);
        const std::vector<VCadContour*> copies = Since(1);
        ASSERT_EQ(copies.size(), k.bearings.size()) << k.mode;
        for (size_t i = 0; i < copies.size(); ++i) {
            EXPECT_NEAR(std::remainder(BearingOf(copies[i]) - k.bearings[i], 360), 0, 1e-6)
                << k.mode << " " << i;
            EXPECT_NEAR(copies[i]->box.Center().Distance2D(GLPoint()), 10, 1e-6);
            EXPECT_NEAR(Direction(copies[i]), 0, 1e-6) << "not turned unless asked";
            EXPECT_EQ(copies[i]->selection, 0);
        }
        ExpectPoint(s->box.Center(), 10, 0, "the selection stays", 1e-9);
        EXPECT_EQ(Snapshots(), k.mode + 1);
        d.DeleteAll();
    }
}

TEST_F(ZarnArrayCommands, CircularTurnsCopiesAndTheirGroupPivotsOncePerStep)
{
    // Two contours of one group: the group's pivot moves once per copy.
    VCadContour* a = Dash(10, 0.5);
    VCadContour* b = Dash(10, -0.5);
    VCadGroup* g = Group({a, b});
    g->pivot = GLPoint(10, 3);
    g_circular.copies = 4;
    g_circular.degrees = 360;
    g_circular.correctRotation = true;
    g_circular.incrementalRotation = true;
    g_circular.increment = 10;
    m_doc.OnCircularArray();
    const std::vector<VCadContour*> copies = Since(2);
    ASSERT_EQ(copies.size(), 6u);
    ASSERT_EQ(d.m_Groups.size(), 4u);
    for (int k = 0; k < 3; ++k) {
        // Each set sits at a multiple of 90 degrees and is turned by that angle plus 10 more per
        // step, so the first stands at 90 and points to 100.
        const double at = 90.0 * (k + 1), turn = at + 10.0 * (k + 1);
        VCadContour* c = copies[static_cast<size_t>(2 * k)];
        EXPECT_NEAR(c->arrayRotation, at, 1e-9);
        EXPECT_NEAR(c->arrayIncrement, 10.0 * (k + 1), 1e-9);
        EXPECT_NEAR(std::remainder(Direction(c) - turn, 360), 0, 1e-6) << k;
        VCadGroup* cg = c->groups.back();
        EXPECT_NE(cg, g);
        EXPECT_EQ(copies[static_cast<size_t>(2 * k + 1)]->groups.back(), cg) << "one group per set";
        const GLPoint o(10 * std::cos(at * kPi / 180), 10 * std::sin(at * kPi / 180));
        const double r = turn * kPi / 180;
        // The pivot starts 3 above the pair's centre, and that offset turns with the copy. For the
        // first copy the centre is (0, 10) and the turn 100 degrees, which gives about (-2.95,
        // 9.48). Moving the pivot once per contour would turn it twice.
        ExpectPoint(cg->pivot, o.x - 3 * std::sin(r), o.y + 3 * std::cos(r), "pivot", 1e-6);
    }
    ExpectPoint(g->pivot, 10, 3, "the source's pivot stays");
}

TEST_F(ZarnArrayCommands, CircularUseRadiusMovesTheSelectionFirst)
{
    // Radius 20 moves the line and its pivot out from 10; radius 10 is where they already lie, so
    // nothing shifts. Two places over 360 degrees are 180 apart, hence the single copy at -radius.
    for (double radius : {20.0, 10.0}) {
        VCadContour* s = Dash(10, 0);
        VCadGroup* g = Group({s});
        g->pivot = GLPoint(10, 0);
        g_circular.copies = 2;
        g_circular.degrees = 360;
        g_circular.useRadius = true;
        g_circular.radius = radius;
        m_doc.OnCircularArray();
        ExpectPoint(s->box.Center(), radius, 0, "selection", 1e-9);
        ExpectPoint(g->pivot, radius, 0, "its pivot", 1e-9);
        ASSERT_EQ(d.GetContourCount(), 2);
        ExpectPoint(d.GetContour(1)->box.Center(), -radius, 0, "the copy at 180", 1e-6);
        d.DeleteAll();
    }
}

TEST_F(ZarnArrayCommands, CircularRefusalsAndCancel)
{
    Dash(10, 0);
    g_circular.copies = 1;
    g_circular.degrees = 360;
    EXPECT_EQ(m_doc.OnCircularArray(), 1);
    EXPECT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(Snapshots(), 1) << "the snapshot comes before the copy count";

    // Cancel returns 1 just as a finished command does; in this test only the missing selection
    // gives 0.
    g_ok = false;
    g_circular.copies = 6;
    EXPECT_EQ(m_doc.OnCircularArray(), 1);
    EXPECT_EQ(m_doc.OnGridArray(), 1);
    EXPECT_EQ(m_doc.OnMirror(), 1);
    EXPECT_EQ(m_doc.OnScaleSelected(), 1);
    EXPECT_EQ(g_asked, 5);
    EXPECT_EQ(Snapshots(), 1) << "Cancel takes none";
    EXPECT_EQ(d.GetContourCount(), 1);
    ExpectPoint(d.GetContour(0)->box.Center(), 10, 0, "unchanged");

    d.m_bHasSelection = false;
    g_ok = true;
    EXPECT_EQ(m_doc.OnCircularArray(), 0);
    EXPECT_EQ(m_doc.OnGridArray(), 0);
    EXPECT_EQ(m_doc.OnScaleSelected(), 0);
    EXPECT_EQ(g_asked, 5) << "no selection: no dialog";
}

TEST_F(ZarnArrayCommands, GridWithGapZeroIsEdgeToEdge)
{
    Square(0, 0, 2);
    g_grid.columns = 3;
    g_grid.rows = 2;
    g_grid.type = 1;
    EXPECT_EQ(m_doc.OnGridArray(), 1);
    EXPECT_NEAR(g_grid.selection.Width(), 2, 1e-9) << "the dialog sees the selection's size";
    const std::vector<VCadContour*> copies = Since(1);
    ASSERT_EQ(copies.size(), 5u);
    // Three by two cells less the source's own leave five. They are filed column by column, each
    // from the bottom up, and the step equals the square's side of 2.
    const double want[][2] = {{0, 2}, {2, 0}, {2, 2}, {4, 0}, {4, 2}};
    for (size_t i = 0; i < copies.size(); ++i)
        ExpectPoint(copies[i]->box.min, want[i][0], want[i][1], "cell", 1e-9);
    EXPECT_EQ(Snapshots(), 1);
}

TEST_F(ZarnArrayCommands, MirrorInPlaceOrAsACopyAndTheMeshFollows)
{
    // The selection spans x 0 .. 4. In place it flips about its middle, x = 2, and the start (0,
    // 0) goes to (4, 0). As a copy it flips about its right edge, x = 4, and the start goes to (8,
    // 0).
    struct Case {
        bool copy;
        double minX;
    } cases[] = {{false, 0}, {true, 4}};
    for (const Case& k : cases) {
        VCadContour* a = File(zarn_test::Polygon({{0, 0}, {4, 0}, {4, 1}}));
        VCadContour* b = File(zarn_test::Line(0, 2, 1, 2));
        VCadGroup* g = Group({a, b});
        g->hasOutline = true;
        g->solid.solidMode = 2;
        // Two contours share this mesh, so a flip done once per contour would cancel itself out
        // and leave (2, 1).
        g->solidVertices = {GLPoint(2, 1, 0, 0), GLPoint(-2, -1, 0, 0)};
        g_mirror = {k.copy, 1};
        EXPECT_EQ(m_doc.OnMirror(), 1);
        auto& settings = platform::SettingsStore::Current();
        EXPECT_EQ(settings.GetInt("Settings", "MirrorKeepOrig", -1), k.copy ? 1 : 0);
        EXPECT_EQ(settings.GetInt("Settings", "MirrorDirection", -1), 1);
        VCadContour* m = k.copy ? d.GetContour(2) : a;
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(d.GetContourCount(), k.copy ? 4 : 2);
        ExpectPoint(m->GetStartPoint(), k.minX + 4, 0, "flipped in x", 1e-9);
        ExpectPoint(m->GetEndPoint(), k.minX, 1, "flipped in x", 1e-9);
        VCadGroup* mg = m->groups.back();
        EXPECT_EQ(mg == g, !k.copy);
        ASSERT_EQ(mg->solidVertices.size(), 2u);
        ExpectPoint(mg->solidVertices[0], -2, 1, "the mesh flipped once", 1e-9);
        if (k.copy) ExpectPoint(g->solidVertices[0], 2, 1, "the source's mesh stays");
        d.DeleteAll();
    }
}

TEST_F(ZarnArrayCommands, CircularTurnsAnImportedMesh)
{
    VCadContour* s = Square(9, -1, 2);
    VCadGroup* g = Group({s});
    g->hasOutline = true;
    g->solid.solidMode = 2;
    g->solidVertices = {GLPoint(2, 0, 0, 0), GLPoint(-2, 0, 0, 0), GLPoint(0, 1, 0, 0),
                        GLPoint(0, -1, 0, 0)};
    g_circular.copies = 4;
    g_circular.degrees = 360;
    g_circular.correctRotation = true;
    m_doc.OnCircularArray();
    ASSERT_EQ(d.GetContourCount(), 4);
    VCadGroup* first = d.GetContour(1)->groups.back();
    ASSERT_NE(first, g);
    EXPECT_TRUE(first->solidChanged);
    GLBounds b;
    for (const GLPoint& v : first->solidVertices) zarn::Grow(b, v);
    // The mesh was 4 wide and 2 high. The first of four places after the source is a quarter turn
    // on, so the two sizes swap.
    EXPECT_NEAR(b.Width(), 2, 1e-6) << "turned by 90 degrees";
    EXPECT_NEAR(b.Height(), 4, 1e-6);
    ExpectPoint(b.Center(), 0, 0, "centred again", 1e-6);
}

TEST_F(ZarnArrayCommands, ScaleFromTheTopLeftThenToTheDialogCentre)
{
    // Scaling to 200 percent about the top left (0, 2) gives x 0 .. 4 and y -2 .. 2, centred on
    // (2, 0). A dialog centre of (10, 10) then moves the minimum to (8, 8), while (2, 0) needs no
    // move. A difference of 0.004 counts as no move either.
    struct Case {
        double cx, cy;
        double minX, minY;
    } cases[] = {{10, 10, 8, 8}, {2, 0, 0, -2}, {2.004, 0, 0, -2}};
    for (const Case& k : cases) {
        Square(0, 0, 2);
        g_scale.anchor = 0;
        g_scale.widthPercent = g_scale.heightPercent = 200;
        g_scale.centreX = k.cx;
        g_scale.centreY = k.cy;
        EXPECT_EQ(m_doc.OnScaleSelected(), 1);
        const GLBounds box = d.GetContour(0)->box;
        ExpectPoint(box.min, k.minX, k.minY, "scaled box", 1e-9);
        EXPECT_NEAR(box.Width(), 4, 1e-9);
        EXPECT_NEAR(box.Height(), 4, 1e-9);
        d.DeleteAll();
    }
    EXPECT_EQ(Snapshots(), 3);
}

}  // namespace
