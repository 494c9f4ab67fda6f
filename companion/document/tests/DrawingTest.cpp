/*
 * Exercises the drawing as a container: contours, groups, layers, reference points and preview
 * lines, and the search indexes that must stay in step with them. The fixture points the global
 * document at its own, empties the indexes and records progress, repaints and anchor changes
 * through callbacks that write to globals. Helpers build zigzag contours and nested groups, and
 * two queries tell whether an element or a contour start can still be found by position. Tests
 * change the drawing, then compare the arrays, the back pointers and the indexes, and end with
 * DeleteAll where they added contours.
 */
#include "companion/document/Drawing.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

namespace {

using zarn_test::Line;

std::vector<std::pair<int, int>> g_progress;
int g_repaints = 0;
VCadContour* g_anchor = nullptr;
// Starts as a non-null dummy that is only compared here, so that a null stored by ClearSelection
// can be told from no call at all.
VCadGroup* g_anchorGroup = reinterpret_cast<VCadGroup*>(1);

class ZarnDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        g_pPlumoDoc = &m_doc;
        // Comes before the first contour is added, so the leaf counts and queries below see this
        // test's elements only.
        d.ClearSearchDatabases();
        PlumoServices& s = GetPlumoServices();
        s.UnitsPerPixel = [] { return 0.1; };
        s.SetProgress = [](int pos, int range) {
            g_progress.emplace_back(pos, range);
            return 0;
        };
        s.InvalidateOnce = [] { ++g_repaints; };
        s.SetAnchorContour = [](VCadContour* c) { g_anchor = c; };
        s.SetAnchorGroup = [](VCadGroup* g) { g_anchorGroup = g; };
        // These globals outlive a test, so the records of the previous one are dropped here.
        g_progress.clear();
        g_repaints = 0;
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        GetPlumoDialogs() = PlumoDialogs{};
        // The reference point test switches units; gtest runs TearDown even after a failed ASSERT,
        // so the next test starts in metric either way.
        g_bPlumoMetric = true;
        g_pPlumoDoc = nullptr;
    }
    // A zigzag of n lines along row y, filed in the drawing.
    VCadContour* Run(int n, double y)
    {
        auto* c = new VCadContour;
        for (int i = 0; i < n; ++i) {
            auto* e = new VCadObject;
            // Element i joins x = i to i + 1 and climbs or falls by 1, so its midpoint is (i +
            // 0.5, y + 0.5). Queries below use that point, for example (1.5, 100.5) for the second
            // element on row 100.
            e->SetLine(GLPoint(i, y + (i % 2)), GLPoint(i + 1, y + ((i + 1) % 2)));
            c->AddObject(e, false, false);
        }
        d.AddContour(c, false);
        return c;
    }
    // Links both directions, group to contour and contour to group. A contour lists its groups in
    // order of creation, so nested groups must be made from the inside out: the last one counts as
    // outermost.
    VCadGroup* Group(std::initializer_list<VCadContour*> members, const char* name = "G")
    {
        auto* g = new VCadGroup;
        g->name = name;
        d.m_Groups.push_back(g);
        for (VCadContour* c : members) {
            g->contours.push_back(c);
            c->groups.push_back(g);
        }
        return g;
    }
    // Asks the element index, while StartFiled asks the separate index of contour ends; a contour
    // has to enter and leave both.
    bool Found(const GLPoint& p) { return !d.QueryNear(p).empty(); }
    bool StartFiled(const GLPoint& p)
    {
        return !d.m_ContourNode.FindNearEnds(p, IndexEntry::start, 0.01).empty();
    }

    CPlumoDoc m_doc;
    // Refers into m_doc and therefore has to be declared after it.
    CDrawing& d = m_doc.m_Drawing;
};

// Follows a contour from loose, through listed in the array, to filed in the index. Being listed
// and being filed are separate: the filed flag and the position query must agree at each stage.
TEST_F(ZarnDrawing, ThreeStatesOfAContour)
{
    VCadContour* c = Line(0, 0, 4, 0);
    EXPECT_EQ(d.IndexOfContour(c), -1);
    EXPECT_FALSE(c->filed);

    d.AddContour(c, true);  // in the array, not filed
    EXPECT_EQ(d.IndexOfContour(c), 0);
    EXPECT_EQ(c->drawing, &d);
    EXPECT_FALSE(c->filed);
    EXPECT_FALSE(StartFiled(GLPoint(0, 0)));
    // Removing a contour that was not filed has to leave it as it is.
    d.RemoveContourFromTree(c);
    EXPECT_FALSE(c->filed);

    d.FileContourInTree(c);
    EXPECT_TRUE(c->filed);
    EXPECT_TRUE(StartFiled(GLPoint(0, 0)));
    // The bulk edit flag has to be down again after filing, since it is global and would affect
    // later additions.
    EXPECT_EQ(g_bBulkEdit, 0);
    d.RemoveContourFromTree(c);
    EXPECT_FALSE(c->filed);
    EXPECT_FALSE(StartFiled(GLPoint(0, 0)));

    VCadContour* filed = Line(10, 0, 14, 0);
    d.AddContour(filed, false);  // built outside: its elements are filed too
    EXPECT_TRUE(filed->filed);
    EXPECT_EQ(filed->index, 1);
    EXPECT_EQ(filed->GetObject(0)->contourIndex, 1);
    EXPECT_TRUE(StartFiled(GLPoint(10, 0)));
    EXPECT_TRUE(Found(GLPoint(12, 0)));
    d.DeleteAll();
}

TEST_F(ZarnDrawing, DeletingASelectionAboveFiveHundredElementsRebuildsOnce)
{
    // The two rounds sit on either side of the limit: five runs of 100 make 500 elements, and one
    // extra makes 501.
    for (int extra : {0, 1}) {
        std::vector<VCadContour*> doomed;
        for (int i = 0; i < 5; ++i) doomed.push_back(Run(i == 0 ? 100 + extra : 100, 10.0 * i));
        VCadContour* kept = Run(3, 100);
        VCadContour* kept2 = Run(2, 200);
        for (VCadContour* c : doomed) c->selection = 1;
        // This is one of the five doomed contours, so a selection value of 2 must be deleted just
        // like 1.
        d.m_Contours[2]->selection = 2;  // marked counts as selected too
        // Only progress reported by the deletion itself is to count.
        g_progress.clear();

        d.DeleteSelectedContours();
        EXPECT_EQ(g_bBulkEdit, 0);
        // Progress reports give the path away: none for 500 elements, some for 501, where the
        // index is rebuilt.
        EXPECT_EQ(!g_progress.empty(), extra == 1) << 500 + extra << " elements";
        ASSERT_EQ(d.GetContourCount(), 2);
        EXPECT_EQ(d.GetContour(0), kept);
        EXPECT_EQ(kept->index, 0);
        // The two kept runs have 3 and 2 elements, so anything above 5 is a leftover of a deleted
        // contour.
        EXPECT_EQ(d.m_Intersector.tree->GetLeafCount(), 5u) << "the remaining elements only";
        for (int i = 0; i < 5; ++i) {
            // The midpoint of element 50 in each deleted run. Rows are 10 apart and 1 high, so a
            // neighbouring row cannot answer instead.
            EXPECT_FALSE(Found(GLPoint(50.5, 10.0 * i + 0.5))) << i;
            EXPECT_FALSE(StartFiled(GLPoint(0, 10.0 * i))) << i;
        }
        EXPECT_TRUE(Found(GLPoint(1.5, 100.5)));
        EXPECT_TRUE(Found(GLPoint(1.5, 200.5)));
        EXPECT_TRUE(StartFiled(GLPoint(0, 100)));
        EXPECT_TRUE(StartFiled(GLPoint(0, 200)));
        // Finding something is not enough after a rebuild; the entry must also lead to the right
        // contour.
        EXPECT_EQ(d.m_Intersector.QueryNear(GLPoint(1.5, 200.5)).front().first->owner, kept2);
        d.DeleteAll();
    }
}

// Deleting one member deletes each drawing group it belongs to, even though other members survive.
// Those survivors must then drop their pointers to the deleted groups.
TEST_F(ZarnDrawing, DeletedContoursTakeTheirGroupsAlong)
{
    VCadContour* a = Run(1, 0);
    VCadContour* b = Run(1, 10);
    VCadContour* c = Run(1, 20);
    VCadGroup* inner = Group({a, b});
    VCadGroup* outer = Group({a, b, c});
    VCadGroup* other = Group({c});
    ASSERT_EQ(b->groups, (std::vector<VCadGroup*>{inner, outer}));
    a->selection = 1;
    // Contour a is in inner and outer, so both go. Contour c loses outer from its list but keeps
    // other, which never held a.
    d.DeleteSelectedContours();
    EXPECT_EQ(d.GetContourCount(), 2);
    EXPECT_EQ(d.m_Groups, std::vector<VCadGroup*>{other});
    EXPECT_TRUE(b->groups.empty()) << "no pointer to a deleted group is kept";
    EXPECT_EQ(c->groups, std::vector<VCadGroup*>{other});

    // A group outside the drawing survives without the deleted contour.
    VCadGroup loose;
    loose.contours.push_back(b);
    b->groups.push_back(&loose);
    d.RemoveContour(b, false, false);
    EXPECT_TRUE(loose.contours.empty());

    // Contours stay when their groups are deleted, so c can still be checked for a stale entry.
    d.DeleteAllGroups();
    EXPECT_TRUE(c->groups.empty());
    d.DeleteAll();
}

TEST_F(ZarnDrawing, MembershipBoxesAndJoiningFlags)
{
    const GLBounds none = d.GetContoursBox();
    // With no contours the box stays at its starting value, a minimum so large that the first real
    // point replaces it.
    EXPECT_EQ(none.min, GLPoint(9999, 9999, 0, 0));
    VCadContour* a = Run(2, 0);
    VCadContour* b = Run(1, 10);
    const GLBounds all = d.GetContoursBox();
    zarn_test::ExpectPoint(all.min, 0, 0, "min");
    // Run a spans x 0 to 2 and run b reaches y 11, so the corner combines both contours.
    zarn_test::ExpectPoint(all.max, 2, 11, "max");

    // After loading, contours know their groups and the groups learn their contours.
    auto* g = new VCadGroup;
    d.m_Groups.push_back(g);
    a->groups.push_back(g);
    b->groups.push_back(g);
    d.RebuildGroupMembership();
    EXPECT_EQ(g->contours, (std::vector<VCadContour*>{a, b}));
    zarn_test::ExpectPoint(g->box.max, 2, 11, "group box");

    d.ExcludeAllFromJoining();
    EXPECT_TRUE(a->noJoin && b->noJoin);
    d.IncludeAllInJoining();
    EXPECT_FALSE(a->noJoin || b->noJoin);
    d.DeleteAll();
    EXPECT_TRUE(d.m_Groups.empty());
}

// The first holder of a name keeps it, and later ones get a 1 appended until the name is free. In
// the first row the third A becomes A1, which the second already took, and so ends as A11.
TEST_F(ZarnDrawing, DuplicateGroupNamesGetOnesAppended)
{
    const std::vector<std::vector<const char*>> cases{
        {"A", "A", "A"}, {"A", "B", "A", "B"}, {"A", "A1", "A"}};
    const std::vector<std::vector<const char*>> want{
        {"A", "A1", "A11"}, {"A", "B", "A1", "B1"}, {"A", "A1", "A11"}};
    for (size_t k = 0; k < cases.size(); ++k) {
        for (const char* name : cases[k]) Group({}, name);
        d.MakeGroupNamesUnique();
        for (size_t i = 0; i < want[k].size(); ++i)
            EXPECT_STREQ(d.m_Groups[i]->name, want[k][i]) << k << " " << i;
        // The groups of one row must not count as taken names in the next.
        d.DeleteAllGroups();
    }
}

// A drawing made with an argument has no name and raises the intersector's owner flag; the default
// one does neither. Both start with a single enabled layer called None.
TEST_F(ZarnDrawing, LayersAndNamesOfBothConstructors)
{
    EXPECT_EQ(d.m_Name, "PlumoMainDrawing");
    CDrawing block(1);
    EXPECT_EQ(block.m_Name, "");
    EXPECT_TRUE(block.m_Intersector.ownerFlag);
    EXPECT_FALSE(d.m_Intersector.ownerFlag);
    for (CDrawing* x : {&d, &block}) {
        ASSERT_EQ(x->m_Layers.size(), 1u);
        EXPECT_EQ(x->m_Layers[0]->m_Name, "None");
        EXPECT_TRUE(x->IsLayerEnabled(0));
    }
    d.FindOrAddLayer("None");
    d.FindOrAddLayer("Layer");
    // Layer names are case sensitive: this adds a third layer, while the repeated Layer below
    // finds the existing one.
    d.FindOrAddLayer("layer");
    d.FindOrAddLayer("Layer");
    ASSERT_EQ(d.m_Layers.size(), 3u);
    EXPECT_EQ(d.FindLayer("layer"), 2);
    EXPECT_EQ(d.FindLayer("LAYER"), -1);
    d.m_Layers[1]->m_bEnabled = false;
    // Index 3 is one past the end of three layers; an index out of range counts as disabled.
    for (int bad : {-1, 3}) EXPECT_FALSE(d.IsLayerEnabled(bad)) << bad;
    EXPECT_FALSE(d.IsLayerEnabled(1));
    d.EnableAllLayers();
    EXPECT_TRUE(d.IsLayerEnabled(1));
}

TEST_F(ZarnDrawing, ReferencePointsFollowTheUnits)
{
    // The picking distance depends on the units: 0.005 is a hit in metric and a miss otherwise.
    // The rows place the limit between 0.005 and 0.02 in metric, and between 0.0003 and 0.005 in
    // the other units.
    struct Case {
        bool metric;
        double offset;
        bool removed;
    } cases[] = {
        {true, 0.005, true}, {true, 0.02, false}, {false, 0.005, false}, {false, 0.0003, true}};
    for (const Case& k : cases) {
        g_bPlumoMetric = k.metric;
        d.AddRefPoint({GLPoint(1, 1), false, 7});
        EXPECT_EQ(d.RemoveRefPointAt(GLPoint(1 + k.offset, 1)), k.removed) << k.offset;
        EXPECT_EQ(d.m_RefPoints.size(), k.removed ? 0u : 1u) << k.offset;
        // The intersector keeps its own list of reference points, which has to shrink and grow
        // with the drawing's.
        EXPECT_EQ(d.m_Intersector.refPoints.size(), d.m_RefPoints.size()) << k.offset;
        d.DeleteAll();
        EXPECT_TRUE(d.m_Intersector.refPoints.empty());
    }
    d.AddRefPoint({GLPoint(0, 0), true, 1});
    d.AddRefPoint({GLPoint(5, 0), false, 2});
    d.AddRefPoint({GLPoint(9, 0), true, 3});
    // The first and last points are selected, so deletion has to cope with removals at both ends
    // and keep the middle one.
    EXPECT_TRUE(d.DeleteSelectedRefPoints());
    ASSERT_EQ(d.m_RefPoints.size(), 1u);
    EXPECT_EQ(d.m_RefPoints[0].id, 2);
    EXPECT_EQ(d.m_Intersector.refPoints, std::vector<GLPoint>{GLPoint(5, 0)});
    d.DeleteAll();
}

TEST_F(ZarnDrawing, OffsetAsksTheDialogOnlyForASelection)
{
    // Static, because the lambda captures nothing yet has to reach them. They keep their values if
    // the test is repeated, hence the reset of asked.
    static int asked;
    static OffsetValues answer;
    static bool ok;
    asked = 0;
    GetPlumoDialogs().Offset = [](OffsetValues& v) {
        ++asked;
        v = answer;
        return ok;
    };
    VCadContour* a = Run(1, 0);
    VCadContour* b = Run(1, 10);
    VCadContour* marked = Run(1, 20);
    // Here, unlike in deletion, a value of 2 does not count as selected, so the dialog must not
    // open.
    marked->selection = 2;
    EXPECT_FALSE(d.OffsetSelection());
    EXPECT_EQ(asked, 0) << "nothing selected: no dialog";

    b->selection = a->selection = 1;
    struct Case {
        bool ok;
        double distance;
        // Cancel and a zero distance both ask but change nothing; only the third row offsets.
        bool done;
    } cases[] = {{false, 2.5, false}, {true, 0.0, false}, {true, 2.5, true}};
    for (const Case& k : cases) {
        ok = k.ok;
        answer = {1, 2, k.distance, 3};
        EXPECT_EQ(d.OffsetSelection(), k.done) << k.ok << " " << k.distance;
    }
    EXPECT_EQ(asked, 3);
    // Sources are listed in drawing order, and the marked contour is left out.
    EXPECT_EQ(d.m_OffsetSources, (std::vector<VCadContour*>{a, b}));
    // Only the OK with a distance offsets: one closed outline round each selected line.
    ASSERT_EQ(d.GetContourCount(), 5);
    for (int i = 3; i < 5; ++i) {
        const VCadContour* c = d.GetContour(i);
        EXPECT_TRUE(c->IsClosed());
        // Each line is 1 wide and the outline lies 2.5 outside it on both sides: 1 + 2 * 2.5 = 6.
        EXPECT_NEAR(c->box.Width(), 1.0 + 5.0, 0.01);
    }
    // The refused and cancelled attempts must not repaint, so the one successful run accounts for
    // the whole count.
    EXPECT_EQ(g_repaints, 1);

    GetPlumoDialogs() = PlumoDialogs{};  // nobody to answer: cancelled
    EXPECT_FALSE(d.OffsetSelection());
    d.DeleteAll();
}

TEST_F(ZarnDrawing, ClearingTheSelectionKeepsTheGroupOfTheKeptContour)
{
    VCadContour* a = Run(1, 0);
    VCadContour* b = Run(1, 10);
    VCadContour* c = Run(1, 20);
    VCadContour* loose = Run(1, 30);
    VCadGroup* inner = Group({a});
    VCadGroup* g = Group({a, b});
    VCadGroup* h = Group({c});
    d.AddRefPoint({GLPoint(1, 1), true, 1});
    for (VCadContour* x : {a, b, c, loose}) x->selection = 1;
    for (VCadGroup* x : {inner, g, h}) x->selected = 1;

    d.m_bHasSelection = true;
    // Set to a real contour so that the null expected below proves the anchor was cleared.
    g_anchor = a;
    // Keeping b also keeps the outermost group it is in. That group is g, so a stays selected as a
    // fellow member, although a has a further inner group of its own.
    d.ClearSelection(b);
    EXPECT_FALSE(d.m_bHasSelection);
    EXPECT_EQ(g_anchor, nullptr);
    EXPECT_EQ(g_anchorGroup, nullptr);
    EXPECT_EQ(a->selection, 1) << "same outermost group";
    EXPECT_EQ(b->selection, 1) << "kept";
    EXPECT_EQ(c->selection, 0);
    EXPECT_EQ(loose->selection, 0);
    EXPECT_EQ(g->selected, 1);
    EXPECT_EQ(h->selected, 0);
    EXPECT_FALSE(d.m_RefPoints[0].selected);

    d.ClearSelection(nullptr);
    for (VCadContour* x : {a, b, c, loose}) EXPECT_EQ(x->selection, 0);
    EXPECT_EQ(g->selected, 0);
    d.DeleteAll();
}

TEST_F(ZarnDrawing, SelectedGroupsAndTheSelectionBox)
{
    const GLBounds empty = d.GetSelectionBox();
    EXPECT_EQ(empty.min, GLPoint(9999, 9999, 0, 0));
    // Minimum above maximum marks an empty box.
    EXPECT_EQ(empty.max, GLPoint(-9999, -9999, 0, 0));

    VCadContour* a = Run(2, 0);
    VCadContour* b = Run(1, 10);
    VCadContour* c = Run(1, 20);
    VCadContour* loose = Run(3, 30);
    VCadGroup* inner = Group({a});
    VCadGroup* outer = Group({a, b});
    VCadGroup* third = Group({c});
    a->selection = b->selection = loose->selection = 1;
    // A value of 2 leaves c out of the queries for value 1, so its group is not listed, yet c is
    // included in the count of selected contours.
    c->selection = 2;
    EXPECT_EQ(d.GetSelectedGroups(1), std::vector<VCadGroup*>{outer}) << "outermost, once";
    EXPECT_EQ(d.GetOutermostGroups(), (std::vector<VCadGroup*>{outer, third}));
    EXPECT_EQ(d.GetSelectedContours(1), (std::vector<VCadContour*>{a, b, loose}));
    EXPECT_EQ(d.CountSelectedContours(), 4);
    const GLBounds box = d.GetSelectionBox();
    zarn_test::ExpectPoint(box.min, 0, 0, "min");
    zarn_test::ExpectPoint(box.max, 3, 31, "max");

    d.SelectGroup(d.IndexOfGroup(inner));
    EXPECT_EQ(inner->selected, 1);
    // Clears the flag on groups only; the selection of their contours is a separate state and
    // stays.
    d.DeselectAllGroups();
    EXPECT_EQ(inner->selected, 0);
    EXPECT_EQ(a->selection, 1);
    d.DeleteAll();
}

TEST_F(ZarnDrawing, ThePreviewBoxIsWhereTheStyledPreviewIsDrawn)
{
    const GLBounds none = d.GetPreviewBox();
    EXPECT_GT(none.min.x, none.max.x) << "empty without preview lines";
    const std::vector<GLPoint> run{GLPoint(1, 0.025), GLPoint(2, 0.025)};
    // Three lines but only two styles: the third line is taken untransformed, and the empty fourth
    // must not disturb the box.
    d.m_PreviewLines = {run, run, run, {}};
    PreviewStyle turnFirst;
    turnFirst.angle = 3.141592653589793 / 2;
    turnFirst.offset = GLPoint(3, 0);
    turnFirst.rotateFirst = true;
    PreviewStyle moveFirst = turnFirst;
    moveFirst.rotateFirst = false;
    d.m_PreviewStyles = {turnFirst, moveFirst};
    // Turned then moved: x 2.975, y 1 to 2; moved then turned: x -0.025, y 4
    // to 5; the third as it is.
    const GLBounds box = d.GetPreviewBox();
    // Each side checks a different line: the moved-then-turned one sets the left and top, the
    // turned-then-moved one the right, and the unstyled one the bottom. Mixing up the order of
    // turning and moving would shift the box.
    EXPECT_NEAR(box.min.x, -0.025, 1e-12);
    EXPECT_NEAR(box.max.x, 2.975, 1e-12);
    EXPECT_NEAR(box.min.y, 0.025, 1e-12);
    EXPECT_NEAR(box.max.y, 5.0, 1e-12);
}

}  // namespace
