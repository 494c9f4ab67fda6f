/*
 * Runs union and difference on selected contours and groups and compares the resulting areas with
 * ones worked out by hand. The anchor services are replaced by two globals, through which a test
 * names the current contour or group before calling Run. Run drives the engine and checks what
 * holds for every success: one new group, selected, holding exactly the new contours. The tests
 * then look only at shape, area and what became of the sources.
 */
#include "companion/document/GroupBoolean.h"

#include <gtest/gtest.h>

#include "companion/document/tests/PolygonOpsTest.h"

namespace {

using zarn_test::g_arcsinOffsets;

VCadContour* g_current = nullptr;
VCadGroup* g_currentGroup = nullptr;

class ZarnGroupBoolean : public zarn_test::PolygonDocument {
protected:
    void SetUp() override
    {
        PolygonDocument::SetUp();
        g_current = nullptr;
        g_currentGroup = nullptr;
        GetPlumoServices().GetAnchorContour = [] { return g_current; };
        GetPlumoServices().GetAnchorGroup = [] { return g_currentGroup; };
    }
    // The new contours after a run, all of them in the engine's new group.
    std::vector<VCadContour*> Run(bool add, bool groups)
    {
        // Both counts are taken before the engine works, so that new contours and the new group
        // can be told from those already there.
        const int before = d.GetContourCount();
        const size_t groupsBefore = d.m_Groups.size();
        CGroupBoolean engine;
        // Without add the engine keeps its default mode, which the subtraction tests rely on being
        // the difference.
        if (add) engine.mode = ClipperLib::ctUnion;
        EXPECT_TRUE(groups ? engine.CombineGroups(true) : engine.CombineContours(true));
        std::vector<VCadContour*> made = Since(before);
        EXPECT_EQ(d.m_Groups.size(), groupsBefore + 1);
        EXPECT_EQ(engine.resultGroup, d.m_Groups.back());
        EXPECT_EQ(engine.resultGroup->selected, 1);
        EXPECT_EQ(engine.resultGroup->contours, made);
        for (VCadContour* c : made) {
            // Each new contour belongs to the result group alone and not to any group of its
            // sources.
            EXPECT_EQ(c->groups, std::vector<VCadGroup*>{engine.resultGroup});
            EXPECT_EQ(c->selection, 1);
        }
        return made;
    }
};

TEST_F(ZarnGroupBoolean, AddContoursIsTheUnionInANewGroupBySettings)
{
    // Both settings must give the same outline, since straight-sided sources leave no arcs to
    // recover.
    for (bool arcs : {true, false}) {
        g_arcsinOffsets = arcs;
        VCadContour* a = Square(0, 0, 10);
        VCadContour* b = Square(5, 5, 10);
        g_current = b;
        std::vector<VCadContour*> made = Run(true, false);
        ASSERT_EQ(made.size(), 1u);
        // The squares overlap in a 5 by 5 corner: 100 + 100 - 25 = 175. The stepped outline has 8
        // corners, hence 8 lines.
        EXPECT_NEAR(TotalArea(made), 175, 1e-3);
        EXPECT_TRUE(OnlyLines(made[0]));
        EXPECT_EQ(made[0]->GetCount(), 8);
        EXPECT_EQ(d.GetContourCount(), 3) << "the sources stay";
        EXPECT_EQ(a->selection + b->selection, 0) << "and are no longer selected";
        // Each pass must start from an empty drawing, or the count of 3 above would fail the
        // second time.
        d.DeleteAll();
    }
}

TEST_F(ZarnGroupBoolean, SubtractContoursTakesTheCurrentAsSubject)
{
    g_arcsinOffsets = false;
    struct Case {
        bool largeCurrent, smallFirst;
        // The rectangle is 4 by 2 and half of it lies in the square. Square minus rectangle is 100
        // - 4 = 96, and rectangle minus square is 8 - 4 = 4. Both drawing orders must agree, so
        // only the current contour decides.
        double area;
    } cases[] = {{true, false, 96}, {true, true, 96}, {false, false, 4}, {false, true, 4}};
    for (const Case& k : cases) {
        VCadContour* small = k.smallFirst ? Rect(8, 4, 12, 6) : nullptr;
        VCadContour* large = Square(0, 0, 10);
        if (!small) small = Rect(8, 4, 12, 6);
        g_current = k.largeCurrent ? large : small;
        std::vector<VCadContour*> made = Run(false, false);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(TotalArea(made), k.area, 1e-3) << k.largeCurrent << k.smallFirst;
        d.DeleteAll();
    }
    // No current contour: the first selected is the subject.
    Rect(8, 4, 12, 6);
    Square(0, 0, 10);
    EXPECT_NEAR(TotalArea(Run(false, false)), 4, 1e-3);
}

TEST_F(ZarnGroupBoolean, AddGroupsKeepsUncoveredHoles)
{
    // Two frames side by side overlapping by 4: the holes are clear of the
    // other frame, so both stay holes of the joint outline.
    g_arcsinOffsets = false;
    VCadContour* o1 = Square(0, 0, 10);
    VCadContour* h1 = Square(2, 2, 3);
    VCadContour* o2 = Square(6, 0, 10);
    VCadContour* h2 = Square(11, 2, 3);
    Group({o1, h1}, "A");
    VCadGroup* b = Group({o2, h2}, "B");
    g_currentGroup = b;
    std::vector<VCadContour*> made = Run(true, true);
    ASSERT_EQ(made.size(), 3u);
    // Holes run against the outline, so their signed areas subtract. The absolute value is taken
    // at the end because the outline's own direction is not fixed. The frames span 16 by 10 and
    // each hole is 3 by 3: 160 - 18 = 142.
    double signedSum = 0;
    for (VCadContour* c : made) signedSum += Area(c);
    EXPECT_NEAR(std::fabs(signedSum), 16 * 10 - 2 * 9, 1e-3);
}

TEST_F(ZarnGroupBoolean, OneSelectedChangesNothing)
{
    VCadContour* a = Square(0, 0, 10);
    // Deselected, so only one contour and one group remain to combine, and a boolean needs two.
    Square(20, 0, 10)->selection = 0;
    Group({a});
    CGroupBoolean engine;
    EXPECT_FALSE(engine.CombineContours(true));
    EXPECT_FALSE(engine.CombineGroups(true));
    EXPECT_EQ(d.GetContourCount(), 2);
    EXPECT_EQ(d.m_Groups.size(), 1u);
    // A refused run leaves the selection as it was, whereas a successful one deselects its
    // sources.
    EXPECT_EQ(a->selection, 1);
}

TEST_F(ZarnGroupBoolean, OpenClipContourCountsAsClosedBetweenItsEnds)
{
    // An open L whose ends close it into a triangle in the square's corner.
    g_arcsinOffsets = false;
    VCadContour* square = Square(0, 0, 10);
    File(zarn_test::Polygon({{5, 0}, {5, 5}, {10, 5}}));
    g_current = square;
    std::vector<VCadContour*> made = Run(false, false);
    // The triangle has legs of 5 and 5, so its area is 12.5. It touches the square's edge at (5,
    // 0) and (10, 5), which can split the result, so the total over all pieces is compared.
    EXPECT_NEAR(TotalArea(made), 100 - 12.5, 1e-3);
}

}  // namespace
