// "Scale STL" driven by control id: extents with and without Aspect Lock, the
// factor, unit conversion, a quick-set turn baked in by OK, the material
// spinner, centring, and a mesh flat along one axis.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "companion/dialogs/ScaleStl.h"
#include "companion/dialogs/StlDisplay.h"
#include "companion/document/CadGroup.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

namespace {

using S = CScaleStl;

// Fixture for tests that edit a group's mesh in place: the dialog changes the group passed to its
// constructor, so results are read from the group during the script and after it.
class ScaleStlDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bPlumoMetric = true;
        platform::ClearModalScripts();
    }
    void TearDown() override
    {
        platform::ClearModalScripts();
        g_bPlumoMetric = true;
    }
    // Two triangles spanning the box from lo to hi.
    static void Mesh(VCadGroup& g, GLPoint lo, GLPoint hi)
    {
        g.hasOutline = true;
        g.solid.solidMode = 2;
        // Each run of three vertices is one triangle. The six are distinct corners of the box, so
        // together they reach both ends of all three axes.
        g.solidVertices = {lo, GLPoint(hi.x, lo.y, lo.z, 0), GLPoint(lo.x, hi.y, hi.z, 0),
                           hi, GLPoint(lo.x, hi.y, lo.z, 0), GLPoint(hi.x, lo.y, hi.z, 0)};
    }
    static bool Run(CScaleStl& dlg, std::function<void(CScaleStl&)> script)
    {
        // The script gets the typed dialog instead of the CDialog it is called with. Holding it by
        // reference is fine, as DoModal returns before dlg goes out of scope.
        platform::ScriptModal(S::IDD, [&dlg, script](CDialog&) { script(dlg); });
        return dlg.DoModal() == IDOK;
    }
    static void ExpectExtents(VCadGroup& g, double w, double h, double d)
    {
        // The vertices have changed since the box was last worked out, so it is refreshed before
        // being measured.
        g.UpdateBounds();
        EXPECT_NEAR(g.solidBox.Width(), w, 1e-9);
        EXPECT_NEAR(g.solidBox.Height(), h, 1e-9);
        EXPECT_NEAR(g.solidBox.Depth(), d, 1e-9);
    }
    static const CString& Text(CDialog& d, int id) { return d.Control(id).text; }

    platform::ScriptedPrompts prompts;
};

TEST_F(ScaleStlDialog, ExtentsTogetherOrOneAxisAtATime)
{
    VCadGroup g;
    // A box of 20 x 10 x 5 placed well away from the origin, so that the centring done by the
    // constructor shows.
    Mesh(g, GLPoint(100, 0, 0, 0), GLPoint(120, 10, 5, 0));
    CScaleStl dlg(&g);
    // Centred on the origin before anything is typed.
    g.UpdateBounds();
    EXPECT_EQ(g.solidBox.Center(), GLPoint(0, 0, 0, 0));
    EXPECT_TRUE(Run(dlg, [&](CScaleStl& d) {
        EXPECT_EQ(d.GetWindowText(), "Scale STL");
        EXPECT_EQ(Text(d, S::IDC_BASE_WIDTH), "20.00");
        EXPECT_EQ(Text(d, S::IDC_BASE_HEIGHT), "10.00");
        EXPECT_EQ(Text(d, S::IDC_BASE_DEPTH), "5.00");
        EXPECT_TRUE(d.IsDlgButtonChecked(S::IDC_ASPECT));
        EXPECT_FALSE(d.Control(S::IDC_BASE_WIDTH).enabled);

        // 40 / 20 doubles all three axes while the lock is on. The factor field stays at 1.00, as
        // it is not worked out from typed extents.
        d.UserSetText(S::IDC_WIDTH, "40");
        ExpectExtents(g, 40, 20, 10);
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "40") << "the edit being typed in is left alone";
        EXPECT_EQ(Text(d, S::IDC_HEIGHT), "20.00");
        EXPECT_EQ(Text(d, S::IDC_DEPTH), "10.00");
        EXPECT_EQ(Text(d, S::IDC_SCALE), "1.00");

        // The factor applies to the base size: 2 x 20 = 40, not twice the current 40. The width
        // field is no longer the one being edited, so now it is reformatted.
        d.UserSetText(S::IDC_SCALE, "2");
        ExpectExtents(g, 40, 20, 10);  // absolute: twice the base
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "40.00");

        d.UserClick(S::IDC_ASPECT);
        d.UserSetText(S::IDC_WIDTH, "40");
        // Without the lock only the typed axis moves, so the depth keeps the 10 it had from the
        // doubling.
        d.UserSetText(S::IDC_HEIGHT, "30");
        ExpectExtents(g, 40, 30, 10);
        d.UserSetText(S::IDC_SCALE, "3");
        ExpectExtents(g, 40, 30, 10);  // without the lock the factor does nothing
        EXPECT_EQ(Text(d, S::IDC_WIDTH), "40.00");
        d.UserSetText(S::IDC_DEPTH, "0");  // refused: nothing changes
        d.UserSetText(S::IDC_DEPTH, "abc");
        ExpectExtents(g, 40, 30, 10);
        d.UserClick(IDOK);
    }));
    ExpectExtents(g, 40, 30, 10);
    // The dialog's base points are gone once OK has finished.
    EXPECT_TRUE(dlg.m_BasePoints.empty());
}

TEST_F(ScaleStlDialog, UnitConversionIsAbsolute)
{
    VCadGroup g;
    Mesh(g, GLPoint(-12.7, -1, -1, 0), GLPoint(12.7, 1, 1, 0));
    CScaleStl dlg(&g);
    EXPECT_FALSE(Run(dlg, [&](CScaleStl& d) {
        d.UserClick(S::IDC_TO_INCH);
        ExpectExtents(g, 25.4 * 0.03937, 2 * 0.03937, 2 * 0.03937);
        // A second click changes nothing: 25.4 x 0.03937 = 0.999998 again, since each conversion
        // starts from the base mesh.
        d.UserClick(S::IDC_TO_INCH);
        ExpectExtents(g, 0.999998, 0.07874, 0.07874);
        d.UserClick(S::IDC_TO_MM);
        // For the same reason this does not undo the inches: it multiplies the base width, 25.4 x
        // 25.4 = 645.16.
        ExpectExtents(g, 25.4 * 25.4, 2 * 25.4, 2 * 25.4);
        d.UserClick(IDCANCEL);
    }));
    // Cancel keeps what the dialog left: centred and last scaled.
    ExpectExtents(g, 25.4 * 25.4, 2 * 25.4, 2 * 25.4);
}

TEST_F(ScaleStlDialog, QuickSetTurnIsBakedByOk)
{
    const struct {
        int button;
        // Each view is a turn by a quarter or a half about one axis. Left, for example, maps (x,
        // y, z) to (-z, y, x), so (1, 2, 3) becomes (-3, 2, 1).
        GLPoint expected;  // of (1, 2, 3)
    } cases[] = {
        {S::IDC_FRONT, GLPoint(1, 2, 3, 0)},   {S::IDC_BACK, GLPoint(-1, 2, -3, 0)},
        {S::IDC_LEFT, GLPoint(-3, 2, 1, 0)},   {S::IDC_RIGHT, GLPoint(3, 2, -1, 0)},
        {S::IDC_BOTTOM, GLPoint(1, -3, 2, 0)}, {S::IDC_TOP, GLPoint(1, 3, -2, 0)},
    };
    for (const auto& c : cases) {
        VCadGroup g;
        g.hasOutline = true;
        // The first two points are opposites, so the box is already centred on the origin and the
        // constructor's centring does not disturb the expected values.
        g.solidVertices = {GLPoint(1, 2, 3, 0), GLPoint(-1, -2, -3, 0), GLPoint(1, 0, 0, 0)};
        CScaleStl dlg(&g);
        EXPECT_TRUE(Run(dlg, [&](CScaleStl& d) {
            d.UserClick(c.button);
            d.UserClick(IDOK);
        }));
        const GLPoint& p = g.solidVertices[0];
        EXPECT_NEAR(p.x, c.expected.x, 1e-6) << c.button;
        EXPECT_NEAR(p.y, c.expected.y, 1e-6) << c.button;
        EXPECT_NEAR(p.z, c.expected.z, 1e-6) << c.button;
        // A second vertex shows that the turn reaches more than the first point: (1, 0, 0) must
        // land on (0, 0, 1).
        if (c.button == S::IDC_LEFT) {
            EXPECT_NEAR(g.solidVertices[2].x, 0, 1e-6);
            EXPECT_NEAR(g.solidVertices[2].z, 1, 1e-6);
        }
    }
}

TEST_F(ScaleStlDialog, MaterialWrapsAndCentredIndexedMeshesStayInPlace)
{
    VCadGroup g;
    g.hasOutline = true;
    g.solidVertices = {GLPoint(-1, -1, -1, 0), GLPoint(1, 1, 1, 0), GLPoint(1, -1, 0, 0)};
    // The constructor replaces the indexed mesh by plain triangles: three shared vertices and six
    // indices become six vertices and no indices. Entry 3 of the indices is 2, so vertex 3 is a
    // copy of the third point.
    g.solidIndices = {0, 1, 2, 2, 1, 0};
    g.solid.material = 0;
    CScaleStl dlg(&g);
    EXPECT_EQ(g.solidIndices.size(), 0u);
    ASSERT_EQ(g.solidVertices.size(), 6u);
    EXPECT_EQ(g.solidVertices[3], GLPoint(1, -1, 0, 0)) << "expanded in index order, not moved";
    EXPECT_FALSE(Run(dlg, [&](CScaleStl& d) {
        d.UserSpin(S::IDC_MATERIAL, false);
        // Materials run from 0 to 26: stepping down from 0 wraps to 26, and stepping up from there
        // returns to 0. The group changes at once, before the dialog is closed.
        EXPECT_EQ(g.solid.material, 26);
        d.UserSpin(S::IDC_MATERIAL, true);
        EXPECT_EQ(g.solid.material, 0);
        d.UserSpin(S::IDC_MATERIAL, true);
        EXPECT_EQ(g.solid.material, 1);
        d.UserClick(IDCANCEL);
    }));
}

TEST_F(ScaleStlDialog, FlatMeshKeepsItsZeroExtent)
{
    VCadGroup g;
    // Both corners have z = 2, so the depth is 0. Scaling must not divide by it.
    Mesh(g, GLPoint(0, 0, 2, 0), GLPoint(20, 10, 2, 0));
    CScaleStl dlg(&g);
    EXPECT_TRUE(Run(dlg, [&](CScaleStl& d) {
        EXPECT_FALSE(d.Control(S::IDC_DEPTH).enabled);
        EXPECT_TRUE(d.Control(S::IDC_WIDTH).enabled);
        d.UserSetText(S::IDC_WIDTH, "40");
        // The lock still doubles the height along with the width, while the depth stays 0.
        ExpectExtents(g, 40, 20, 0);
        d.UserClick(IDOK);
    }));
    ExpectExtents(g, 40, 20, 0);
    // A division by the zero depth would leave infinities or NaNs in the vertices, which the
    // extents alone might not reveal.
    for (const GLPoint& p : g.solidVertices)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

}  // namespace
