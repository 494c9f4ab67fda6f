/*
 * Runs the document's editing commands as a user would trigger them: grouping, ungrouping,
 * booleans, conversion, joining and reset. Selected contours go into the drawing, a command is
 * called, and the test then compares contours, groups and the number of undo snapshots. That
 * number matters as much as the result, because a command is expected to take one step when it
 * runs and mostly none when it refuses. Messages, the picked element and dialog answers are
 * supplied through callbacks backed by globals or statics.
 */
#include <gtest/gtest.h>

#include "companion/document/tests/PolygonOpsTest.h"

namespace {

using zarn_test::g_arcsinOffsets;

std::vector<CString> g_messages;
VCadObject* g_picked = nullptr;

class ZarnEditCommands : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        // The base set-up comes first; the callbacks below are then added to the services.
        PolygonDocument::SetUp();
        g_messages.clear();
        g_picked = nullptr;
        GetPlumoServices().ShowMessage = [](const CString& t) { g_messages.push_back(t); };
        GetPlumoServices().PickedElement = [] { return g_picked; };
    }
    // n zigzag lines along row y, selected.
    VCadContour* Zigzag(int n, double y)
    {
        auto* c = new VCadContour;
        for (int i = 0; i < n; ++i) {
            auto* e = new VCadObject;
            // Neighbouring elements share their end point. The run is only 1 high, so rows 3 apart
            // stay clear of each other.
            e->SetLine(GLPoint(i, y + (i % 2)), GLPoint(i + 1, y + ((i + 1) % 2)));
            c->AppendObject(e);
        }
        return File(c);
    }
    bool Names(const VCadContour* c, const VCadGroup* g) const
    {
        return std::find(c->groups.begin(), c->groups.end(), g) != c->groups.end();
    }
};

TEST_F(ZarnEditCommands, GroupMakesAnOuterGroupOrANewOne)
{
    VCadContour* a = Square(0, 0, 1);
    VCadContour* b = Square(2, 0, 1);
    VCadContour* c = Square(4, 0, 1);
    VCadGroup* g = Group({a, b}, "Gear");
    // The selection is all of Gear plus the loose c, so a new group goes round all three, named
    // after the inner one. Gear itself stays, and a now lists both, inner first.
    m_doc.OnGroup();
    ASSERT_EQ(d.m_Groups.size(), 2u);
    VCadGroup* outer = d.m_Groups[1];
    EXPECT_STREQ(outer->name, "Gear-1");
    EXPECT_EQ(outer->contours, (std::vector<VCadContour*>{a, b, c}));
    EXPECT_EQ(a->groups, (std::vector<VCadGroup*>{g, outer}));
    EXPECT_EQ(c->groups, std::vector<VCadGroup*>{outer});
    EXPECT_EQ(Snapshots(), 1);

    // The whole group alone: nothing to add, so Group wraps it, still one step.
    c->selection = 0;
    // Takes the outer group back by hand: out of the drawing, out of each contour's list, and only
    // then deleted, so no list holds a freed pointer.
    d.m_Groups.pop_back();
    for (VCadContour* x : {a, b, c})
        x->groups.erase(std::remove(x->groups.begin(), x->groups.end(), outer), x->groups.end());
    delete outer;
    m_doc.OnGroup();
    EXPECT_EQ(Snapshots(), 2);
    ASSERT_EQ(d.m_Groups.size(), 2u);
    EXPECT_EQ(d.m_Groups[1]->contours, (std::vector<VCadContour*>{a, b}));
    EXPECT_NE(d.m_Groups[1]->name, CString("Gear-1"));

    // Loose contours: one new group in selection order.
    d.DeleteAll();
    VCadContour* x = Square(0, 0, 1);
    VCadContour* y = Square(2, 0, 1);
    m_doc.OnGroup();
    ASSERT_EQ(d.m_Groups.size(), 1u);
    EXPECT_EQ(d.m_Groups[0]->contours, (std::vector<VCadContour*>{x, y}));
    EXPECT_EQ(x->groups, d.m_Groups);
}

TEST_F(ZarnEditCommands, AddToGroupNeedsExactlyOneGroup)
{
    VCadContour* a = Square(0, 0, 1);
    VCadContour* b = Square(2, 0, 1);
    // The second round reuses the same contours with a group each. No group and two groups are
    // refused alike, with the same message.
    for (int groups : {0, 2}) {
        if (groups == 2) {
            Group({a}, "A");
            Group({b}, "B");
        }
        g_messages.clear();
        EXPECT_FALSE(m_doc.AddContoursToGroup(FALSE));
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_STREQ(g_messages[0], "Too many groups Selected.");
        // TRUE suppresses the message but not the refusal.
        EXPECT_FALSE(m_doc.AddContoursToGroup(TRUE));
        EXPECT_EQ(g_messages.size(), 1u) << "quiet";
    }
    EXPECT_EQ(Snapshots(), 0);
    EXPECT_EQ(d.m_Groups.size(), 2u);
}

TEST_F(ZarnEditCommands, UnGroupOneLevelAllLevelsOrCancel)
{
    static int asked;
    static int answer;  // -1 cancels
    // Stands in for the user: a negative answer cancels and leaves choice untouched, 0 removes the
    // outermost level and 1 all levels.
    GetPlumoDialogs().UnGroup = [](int& choice) {
        ++asked;
        EXPECT_EQ(choice, 0) << "the first choice is given";
        if (answer < 0) return false;
        choice = answer;
        return true;
    };
    for (int k : {0, 1, -1}) {
        answer = k;
        asked = 0;
        VCadContour* a = Square(0, 0, 1);
        VCadContour* b = Square(2, 0, 1);
        VCadContour* loose = Square(4, 0, 1);
        // Not selected but still a member of outer, so its pointer has to be removed when outer is
        // deleted.
        loose->selection = 0;
        VCadGroup* inner = Group({a, b}, "Inner");
        VCadGroup* outer = Group({a, b, loose}, "Outer");
        // Snapshots add up over the rounds, so each round compares with its own starting count.
        const int undo = Snapshots();
        m_doc.OnUnGroup();
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Snapshots(), undo + 1) << "the snapshot stays after Cancel";
        if (k < 0) {
            EXPECT_EQ(d.m_Groups, (std::vector<VCadGroup*>{inner, outer}));
            EXPECT_EQ(a->groups.size(), 2u);
        } else {
            // Removing one level leaves inner in place for a and b; removing all leaves nothing.
            const std::vector<VCadGroup*> left =
                k == 0 ? std::vector<VCadGroup*>{inner} : std::vector<VCadGroup*>{};
            EXPECT_EQ(d.m_Groups, left) << k;
            EXPECT_EQ(a->groups, left);
            EXPECT_EQ(b->groups, left);
            EXPECT_TRUE(loose->groups.empty()) << "no contour names a deleted group";
        }
        d.DeleteAll();
    }

    // One level only: no question.
    asked = 0;
    VCadContour* a = Square(0, 0, 1);
    // A single level leaves nothing to choose between, so the dialog stays closed.
    Group({a});
    m_doc.OnUnGroup();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(d.m_Groups.empty());
    EXPECT_TRUE(a->groups.empty());
}

TEST_F(ZarnEditCommands, BooleanCommandsAndGroupedSelections)
{
    g_arcsinOffsets = false;
    enum Cmd { weld, subtract, intersect };
    struct Case {
        Cmd cmd;
        bool grouped, flag;
        int snapshots;
        bool replaced;
        // Two squares of area 100 overlap in 5 by 5 = 25: the union is 175, the difference 75, the
        // intersection 25, and 200 means both are untouched. With the grouped flag set, weld and
        // intersect stop before the snapshot, while subtract goes ahead. Grouped contours without
        // the flag let intersect take its snapshot, but nothing is replaced.
        double area;
    } cases[] = {
        {weld, false, false, 1, true, 175},      {weld, true, true, 0, false, 200},
        {subtract, false, false, 1, true, 75},   {subtract, true, true, 1, true, 75},
        {intersect, false, false, 1, true, 25},  {intersect, true, true, 0, false, 200},
        {intersect, true, false, 1, false, 200},
    };
    for (const Case& k : cases) {
        VCadContour* a = Square(0, 0, 10);
        VCadContour* b = Square(5, 5, 10);
        if (k.grouped) Group({a, b});
        // The flag is set by hand, separately from the real grouping, because the commands can be
        // reached with the two disagreeing.
        d.m_bSelGrouped = k.flag;
        const int undo = Snapshots();
        switch (k.cmd) {
            case weld:
                m_doc.OnWeld();
                break;
            case subtract:
                m_doc.OnSubtract();
                break;
            case intersect:
                m_doc.OnIntersect();
                break;
        }
        const std::string what = std::to_string(k.cmd) + " " + std::to_string(k.grouped);
        EXPECT_EQ(Snapshots() - undo, k.snapshots) << what;
        const std::vector<VCadContour*> now = Since(0);
        if (k.replaced) {
            EXPECT_EQ(now.size(), 1u) << what;
            EXPECT_TRUE(d.m_Groups.empty()) << "the sources' groups are dissolved";
            EXPECT_EQ(now[0]->selection, 1);
            EXPECT_FALSE(d.QueryNear(now[0]->GetStartPoint()).empty()) << "filed";
        } else {
            EXPECT_EQ(now, (std::vector<VCadContour*>{a, b})) << what;
        }
        EXPECT_NEAR(TotalArea(now), k.area, 1e-3) << what;
        d.DeleteAll();
        d.m_bSelGrouped = false;
    }
}

TEST_F(ZarnEditCommands, PaletteBooleansAreOneUndoStep)
{
    g_arcsinOffsets = false;
    Square(0, 0, 10);
    // A snapshot with one square. If the boolean took none of its own, undo would fall back to
    // this one and lose the second square too.
    m_doc.SaveUndoState();
    Square(5, 5, 10);  // the change before the boolean
    m_doc.OnAddContours();
    // The palette command adds its result beside the two sources, where OnWeld replaces them.
    EXPECT_EQ(d.GetContourCount(), 3);
    EXPECT_EQ(Snapshots(), 2);
    m_doc.OnUndo();
    EXPECT_EQ(d.GetContourCount(), 2) << "only the boolean is undone";

    // Fewer than two: no run, no snapshot.
    d.DeleteAll();
    Square(0, 0, 10);
    const int undo = Snapshots();
    // All four palette commands share the rule that one contour alone is not enough to start.
    for (auto cmd : {&CPlumoDoc::OnAddContours, &CPlumoDoc::OnSubtractContours,
                     &CPlumoDoc::OnAddGroups, &CPlumoDoc::OnSubtractGroups})
        (m_doc.*cmd)();
    EXPECT_EQ(Snapshots(), undo);
    EXPECT_EQ(d.GetContourCount(), 1);
}

TEST_F(ZarnEditCommands, ConvertRunsInBulkForManyContoursOrElements)
{
    // Bulk shows in the reset that follows it: the previews are emptied.
    struct Case {
        std::vector<int> elements;
        bool bulk;
    } cases[] = {
        {std::vector<int>(11, 5), true},
        {std::vector<int>(10, 5), false},
        {{400, 400, 400, 400, 400, 400, 400, 400, 400, 401}, true},
    };
    for (const Case& k : cases) {
        double y = 0;
        for (int n : k.elements) Zigzag(n, y += 3);
        // A planted mark that disappears only if the reset after a bulk run happens.
        d.m_PreviewMarks.assign(1, GLPoint(1, 1));
        const int undo = Snapshots();
        EXPECT_TRUE(m_doc.OptimizeSelection());
        EXPECT_EQ(Snapshots(), undo + 1);
        EXPECT_EQ(d.m_PreviewMarks.empty(), k.bulk) << k.elements.size();
        // Each contour is converted by itself, so their number must not change.
        EXPECT_EQ(d.GetContourCount(), static_cast<int>(k.elements.size()));
        for (VCadContour* c : Since(0)) {
            EXPECT_EQ(c->selection, 1);
            EXPECT_FALSE(d.QueryNear(c->GetStartPoint()).empty()) << "filed after the rebuild";
        }
        ASSERT_FALSE(g_messages.empty());
        EXPECT_EQ(g_messages.back().Find("Points optimised from "), 0);
        d.DeleteAll();
    }
    // A grouped selection is refused before any snapshot.
    Group({Zigzag(5, 0)});
    d.m_bSelGrouped = true;
    // Taken after the rounds above, each of which added a step.
    const int undo = Snapshots();
    EXPECT_FALSE(m_doc.OptimizeSelection());
    EXPECT_EQ(Snapshots(), undo);
    EXPECT_EQ(d.GetContour(0)->GetCount(), 5);
}

TEST_F(ZarnEditCommands, ConvertToLineSegmentsPutsTheOptionsBack)
{
    for (bool lines : {true, false}) {
        // A 64-gon on a circle: fitted, it becomes curves.
        auto* c = new VCadContour;
        for (int i = 0; i < 64; ++i) {
            // The end of one side and the start of the next come from the same expression, so they
            // meet exactly; the last side closes the ring up to rounding.
            const double a0 = 2 * zarn_test::kPi * i / 64, a1 = 2 * zarn_test::kPi * (i + 1) / 64;
            auto* e = new VCadObject;
            e->SetLine(GLPoint(10 * std::cos(a0), 10 * std::sin(a0)),
                       GLPoint(10 * std::cos(a1), 10 * std::sin(a1)));
            c->AppendObject(e);
        }
        File(c);
        // Nothing is drawn here, so the flag that the command checks first has to be raised by
        // hand.
        d.m_bHasSelection = true;
        m_doc.ConvertSelection(lines);
        ASSERT_EQ(d.GetContourCount(), 1);
        EXPECT_EQ(OnlyLines(d.GetContour(0)), lines);
        // The curve settings are shared, so a conversion to lines must leave arcs and Beziers
        // allowed for the next fit.
        EXPECT_EQ(ViewCurveSettings().allowArcs, 1);
        EXPECT_EQ(ViewCurveSettings().allowBeziers, 1);
        d.DeleteAll();
    }
    // Without the selection flag the buttons do nothing.
    d.m_bHasSelection = false;
    Zigzag(5, 0);
    m_doc.ConvertSelection(true);
    // One step from each of the two conversions above and none from this call.
    EXPECT_EQ(Snapshots(), 2);
}

TEST_F(ZarnEditCommands, JoinResetAndDebugToggles)
{
    VCadContour* a = File(zarn_test::Line(0, 0, 5, 0));
    File(zarn_test::Line(5, 0, 5, 5));
    m_doc.OnJoinContours();
    EXPECT_EQ(d.GetContourCount(), 2) << "nothing picked";
    EXPECT_EQ(Snapshots(), 0);
    // Joining starts from the picked element. The two lines meet at (5, 0), so they become one
    // contour of two elements.
    g_picked = a->GetObject(0);
    m_doc.OnJoinContours();
    EXPECT_EQ(Snapshots(), 1);
    ASSERT_EQ(d.GetContourCount(), 1);
    EXPECT_EQ(d.GetContour(0)->GetCount(), 2);

    // A contour added in bulk is found only after Reset All.
    g_bBulkEdit = 1;
    VCadContour* late = File(zarn_test::Line(20, 20, 30, 20));
    g_bBulkEdit = 0;
    // Planted so that Reset All has something to clear in each of the three preview lists.
    d.m_PreviewMarks.assign(2, GLPoint());
    d.m_PreviewTriangles.assign(3, GLPoint());
    d.m_PreviewLines.assign(2, std::vector<GLPoint>(2));
    EXPECT_TRUE(d.QueryNear(late->GetStartPoint()).empty());
    m_doc.OnResetAll();
    EXPECT_FALSE(d.QueryNear(late->GetStartPoint()).empty());
    EXPECT_TRUE(d.m_PreviewMarks.empty() && d.m_PreviewTriangles.empty() &&
                d.m_PreviewLines.empty());
    EXPECT_EQ(Snapshots(), 1) << "Reset All takes none";

    // Both switches start off, so the first pass turns them on and the second off again.
    for (bool on : {true, false}) {
        m_doc.OnShowIntersections();
        m_doc.OnShowContourDatabase();
        EXPECT_EQ(d.m_bShowElementBoxes, on);
        EXPECT_EQ(d.m_bShowNodeTree, on);
    }
}

}  // namespace
