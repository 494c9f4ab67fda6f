// The page's commands that rebuild, move or create objects.
#include <cmath>

#include "main/panes/tests/PropsFixture.h"

namespace {

// Command 1008 rebuilds a shaft from its shape and diameter. The test checks the new outline, the
// cleared second outline, the built vertices and the rebuild mark.
TEST_F(PropsFixture, ReSpokeGivesAShaftItsCrossSectionAsOutline)
{
    // The point count follows the shape number: 100 for shape 0, and 4, 6 and 8 for shapes 1, 3
    // and 4.
    struct Case {
        int shape;
        int points;
    } cases[] = {{0, 100}, {1, 4}, {3, 6}, {4, 8}};
    for (const Case& c : cases) {
        C3DObject* shaft = Add("Shaft", 4);
        shaft->m_ShaftShape = c.shape;
        shaft->m_ShaftDiameter = 6.0;
        shaft->m_Thickness = 20.0;
        // A stray point goes in first, so the later size of 0 proves the command emptied this
        // outline.
        shaft->m_Outline2.Add(GLPoint(9, 9));
        int copied = 0;
        // The lambda refers to this pass's own counter, so it has to be installed again on each
        // turn of the loop.
        tessarin::GetPropsServices().copyDecorationSettings = [&](C3DObject&) { ++copied; };
        calls.clear();
        page.SetObject(shaft);
        page.UserClick(1008);
        EXPECT_EQ(1, copied);
        EXPECT_TRUE(Called("snapshot"));
        ASSERT_EQ(c.points, shaft->m_Outline.GetSize()) << c.shape;
        // A diameter of 6.0 puts the first outline point 3.0 from the shaft's centre, for the
        // many-sided outline and the polygons alike.
        EXPECT_NEAR(3.0, shaft->m_Outline[0].Length(), 1e-9);
        EXPECT_EQ(0, shaft->m_Outline2.GetSize());
        EXPECT_GT(shaft->m_Vertices.GetSize(), 0) << "the shaft's prism is built";
        EXPECT_EQ(1, shaft->m_Rebuild);
    }
}

TEST_F(PropsFixture, PlaneMotionStartsOnEngravingsAndLocksOnTheNextClick)
{
    // The gear takes index 0, so the engraving is object 1, and that index is what the service
    // must hold.
    Add("Gear", 0);
    C3DObject* engraving = Add("Logo", 28);
    page.SetObject(engraving);
    page.UserClick(1012);
    EXPECT_EQ(1, tessarin::GetPropsServices().planeMotionObject);
    EXPECT_EQ(" Click and move item on screen in selected plane.", messages.back());
    // With a motion running, the click locks the item even though nothing is selected; the missing
    // object is not reported.
    page.SetObject(nullptr);
    page.UserClick(1012);
    EXPECT_EQ(-1, tessarin::GetPropsServices().planeMotionObject);
    EXPECT_EQ(" Item Locked in position. ", messages.back());
}

TEST_F(PropsFixture, ShaftToShaftRefusesItselfAndNoShafts)
{
    C3DObject* gear = Add("Wheel", 0);
    // The gear names shaft 1 before any such shaft exists, so the lookup fails and the command is
    // ignored.
    gear->m_ShaftId = 1;
    page.SetObject(gear);
    page.UserClick(1212);
    EXPECT_EQ("No Shaft selected. Option ignored.", messages.back());

    C3DObject* shaft = Add("Shaft", 4);
    shaft->m_ShaftId = 1;
    page.SetObject(gear);
    // The gear's shaft becomes the current object; the only shaft is itself.
    platform::ScriptModal(345, [](CDialog& d) { d.UserClick(IDOK); });
    page.UserClick(1212);
    EXPECT_EQ(shaft, page.m_pObject);
    EXPECT_EQ("Cannot match shaft to itself.", messages.back());

    // The page still points at this shaft, so a new current object is set before the next click.
    db.m_Objects.RemoveAt(1);
    delete shaft;
    page.SetObject(Add("Lone", 4));
    messages.clear();
    page.UserClick(1212);
    EXPECT_TRUE(messages.empty()) << "cancelled with a shaft on offer: nothing to say";
}

TEST_F(PropsFixture, MaterialChoiceIsStoredWithASnapshot)
{
    C3DObject* wheel = Add("Wheel", 0);
    page.SetObject(wheel);
    // The chosen row number is stored as the material unchanged: row 10 gives material 10.
    page.UserSelect(1002, 10);
    EXPECT_EQ(10, wheel->m_Material);
    EXPECT_TRUE(Called("snapshot"));
}

TEST_F(PropsFixture, BlowerCasingWrapsRotorAndMate)
{
    C3DObject* rotor = Add("Rotor", 12);
    C3DObject* mate = Add("Mate", 12);
    rotor->m_TipRadius = 10.0;
    rotor->m_Thickness = 8.0;
    mate->m_Position = GLPoint(15.0, 0.0, 2.0, 0.0);
    platform::ScriptModal(341, [](CDialog& d) {
        // The field is reached through its place in the dialog template, not through a fixed id.
        d.UserSetText(d.Template()->controls[1].id, "0");  // raised to 0.25
        d.UserClick(IDOK);
    });
    page.BuildBlowerCasing(rotor, mate);
    // The casing is appended after rotor and mate, hence index 2 below. It takes the rotor's
    // thickness of 8.0.
    ASSERT_EQ(3, db.m_Objects.GetSize());
    C3DObject* casing = db.m_Objects[2];
    EXPECT_EQ(11, casing->m_Type);
    EXPECT_EQ(8.0, casing->m_Thickness);
    ASSERT_EQ(4, casing->m_Outline.GetSize());
    // Tip radius 10 plus the clearance of 0.25 gives 10.25 to each side; the corner of that square
    // lies 10.25 times the root of 2, about 14.496, from the centre.
    const double d = std::sqrt(2.0) * 10.25;
    // Corners: two around the mate, two around the rotor, each d from its centre.
    EXPECT_NEAR(d, (casing->m_Outline[0] - mate->m_Position).Length(), 1e-6);
    EXPECT_NEAR(d, (casing->m_Outline[1] - mate->m_Position).Length(), 1e-6);
    EXPECT_NEAR(d, (casing->m_Outline[2] - rotor->m_Position).Length(), 1e-6);
    EXPECT_NEAR(d, (casing->m_Outline[3] - rotor->m_Position).Length(), 1e-6);
    // The bore: two half circles of the tip radius.
    CArray<GLPoint>& bore = *casing->m_Contours.GetPolyline(0);
    EXPECT_GE(bore.GetSize(), 200);
    EXPECT_LE(bore.GetSize(), 202);
    for (int i = 0; i < bore.GetSize(); ++i) {
        const GLPoint& p = bore[i];
        const double toRotor = (p - rotor->m_Position).Length();
        // The mate's centre is at x 15. Its offset of 2.0 in z is left out, because the distance
        // is taken in x and y.
        const GLPoint m(p.x - 15.0, p.y, 0.0, 0.0);
        EXPECT_TRUE(std::fabs(toRotor - 10.0) < 1e-6 || std::fabs(m.Length() - 10.0) < 1e-6) << i;
    }

    // Cancelled: nothing is added.
    platform::ScriptModal(341, [](CDialog& d) { d.EndDialog(IDCANCEL); });
    page.BuildBlowerCasing(rotor, mate);
    EXPECT_EQ(3, db.m_Objects.GetSize());
}

TEST_F(PropsFixture, ChangeRenamesAndRefusesAnEmptyName)
{
    // The refused change comes first, since the later check that no snapshot was taken would fail
    // once a rename had succeeded.
    C3DObject* wheel = Add("Wheel", 0);
    page.SetObject(wheel);
    page.UserSetText(1001, "");
    page.UserClick(1185);
    EXPECT_EQ("Name Change Failure.", prompts.LastText());
    EXPECT_EQ("Wheel", wheel->m_Name);
    EXPECT_FALSE(Called("snapshot"));
    page.UserSetText(1001, "Crown");
    page.UserClick(1185);
    EXPECT_EQ("Crown", wheel->m_Name);
    EXPECT_TRUE(Called("snapshot"));
}

}  // namespace
