// The whole drawing pass of a frame: what an empty drawing still shows,
// groups as outlines, solids and photos, linked groups turned with the group
// that drives them, the preview lists and the mark at an open end.
#include <gtest/gtest.h>

#include "companion/document/GeneratorPreview.h"
#include "companion/document/tests/RenderFixture.h"
#include "platform/ui/Dialog.h"

namespace {

using namespace zarn_test;

// Counts the calls to DrawPreview. It needs both bases: as a CDialog it fits into a slot of
// m_pDialogs, and as a CGeneratorPreview it can be asked to draw.
class FakeGenerator : public CDialog, public CGeneratorPreview {
public:
    void DrawPreview() override { ++draws; }
    int draws = 0;
};

class RenderPass : public RenderGL {
protected:
    void TearDown() override
    {
        // The document outlives TearDown, so each slot is cleared as its dialog is deleted and no
        // dangling pointer stays behind.
        for (CDialog*& d : m_doc.m_pDialogs) {
            delete d;
            d = nullptr;
        }
        RenderGL::TearDown();
    }
    platform::Image RenderFrame()
    {
        return Frame([&] { Drawing().Render(); });
    }
    VCadContour* Add(VCadContour* c)
    {
        Drawing().AddContour(c, false);
        return c;
    }
    // Ties both directions: the group lists its contours, and each contour gets the group appended
    // to its own list. Groups therefore stand in a contour's list in the order in which a test
    // creates them.
    VCadGroup* Group(const std::vector<VCadContour*>& contours, const char* name)
    {
        auto* g = new VCadGroup;
        g->name = name;
        g->contours = contours;
        for (VCadContour* c : contours) c->groups.push_back(g);
        Drawing().m_Groups.push_back(g);
        return g;
    }
    // The group "from" drives the group "to". The target is recorded only by the CRC of its name,
    // so the groups of one test need different names.
    static void Link(VCadGroup* from, const VCadGroup* to, double ratio, bool pivotFlag)
    {
        GroupLink l;
        l.nameCrc = CPlumoDoc::NameCrc(to->name);
        l.ratio = ratio;
        l.pivotFlag = pivotFlag;
        from->links.push_back(l);
    }
    static void Pivot(VCadGroup* g, const GLPoint& p)
    {
        g->pivot = p;
        g->pivotSet = true;
    }
    static int Inked(const platform::Image& img)
    {
        return Count(img, [](const Rgb& c) { return !Blank(c); });
    }
    // Searches two pixels around the point, so a probe may be a pixel or so off the line it looks
    // for.
    static bool InkAt(const platform::Image& img, const GLPoint& p) { return !Blank(Ink(img, p)); }
};

TEST_F(RenderPass, AnEmptyDrawingShowsOnlyPreviewsReferencePointsAndTheSelectionBox)
{
    auto* shells = new FakeGenerator;
    auto* pulleys = new FakeGenerator;
    m_doc.m_pDialogs[1] = shells;  // generator slots 2 and 3
    m_doc.m_pDialogs[2] = pulleys;
    CDrawing& d = Drawing();
    EXPECT_EQ(Inked(RenderFrame()), 0);
    EXPECT_EQ(shells->draws, 1);
    EXPECT_EQ(pulleys->draws, 1);

    // A pixel is 0.05 units high, so y = -8.025 runs through the middle of a pixel row and the
    // line covers that row fully instead of straddling two.
    d.m_PreviewLines = {{GLPoint(-8, -8.025), GLPoint(-4, -8.025)}};
    d.m_PreviewMarks = {GLPoint(4, 4)};
    // A closing side from (-6, 6) back to (-8, 8) would pass through (-7, 7), the point that has
    // to stay blank below.
    d.m_PreviewTriangles = {GLPoint(-8, 8), GLPoint(-6, 8), GLPoint(-6, 6), GLPoint(0, 0)};
    CDrawing::refpnt ref;
    ref.point = GLPoint(-4, 4);
    d.AddRefPoint(ref);
    g_view.boxShown = true;
    platform::Image img = RenderFrame();
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-6, -8.025)), kBlackInk)) << "the preview line";
    // Marks are probed six pixels, or 0.3 units, to the right of their centre.
    EXPECT_TRUE(Shows(Ink(img, GLPoint(4 + 6 * kPx, 4)), {255, 0, 0})) << "a red mark";
    EXPECT_TRUE(InkAt(img, GLPoint(-7, 8))) << "the triangle's first side";
    EXPECT_TRUE(Blank(Ink(img, GLPoint(-7, 7)))) << "an open strip, not closed";
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-4 + 6 * kPx, 4)), {0, 0, 255})) << "the reference point";
    EXPECT_EQ(g_view.boxDraws, 1);

    g_view.state.snapPoint = ref.point;
    img = RenderFrame();
    EXPECT_TRUE(Shows(Ink(img, GLPoint(-4 + 6 * kPx, 4)), {255, 0, 0})) << "snapped";
    g_view.state.refPointsHidden = true;
    g_view.state.scaling = true;
    img = RenderFrame();
    EXPECT_TRUE(Blank(Ink(img, GLPoint(-4 + 6 * kPx, 4)))) << "hidden";
    EXPECT_TRUE(InkAt(img, GLPoint(4 + 6 * kPx, 4))) << "preview marks stay";
    // The count rose to 2 in the snapped frame; this third frame still has boxShown set, but
    // scaling keeps it from rising again.
    EXPECT_EQ(g_view.boxDraws, 2) << "no box while it is scaled";
}

TEST_F(RenderPass, PreviewPolylinesTakeTheirStylesInEitherOrder)
{
    CDrawing& d = Drawing();
    const std::vector<GLPoint> run{GLPoint(1, 0.025), GLPoint(2, 0.025)};
    // Four polylines meet two styles: the third is drawn without one, and the fourth has no points
    // at all, which the pass must tolerate.
    d.m_PreviewLines = {run, run, run, {}};
    PreviewStyle turnFirst;
    turnFirst.angle = kPi / 2;
    turnFirst.offset = GLPoint(3, 0);
    turnFirst.r = 1;
    turnFirst.rotateFirst = true;
    PreviewStyle moveFirst = turnFirst;
    moveFirst.rotateFirst = false;
    moveFirst.r = 0;
    moveFirst.b = 1;
    d.m_PreviewStyles = {turnFirst, moveFirst};
    const platform::Image img = RenderFrame();
    // The middle of the run, (1.5, 0.025), goes to (-0.025, 1.5) by the quarter turn and to
    // (2.975, 1.5) by the move. In the other order it moves to (4.5, 0.025) first and turns to
    // (-0.025, 4.5).
    EXPECT_TRUE(Shows(Ink(img, GLPoint(3, 1.5)), {255, 0, 0})) << "turned, then moved";
    EXPECT_TRUE(Shows(Ink(img, GLPoint(0, 4.5)), {0, 0, 255})) << "moved, then turned";
    EXPECT_TRUE(Shows(Ink(img, GLPoint(1.5, 0.025)), kBlackInk)) << "no style: as it is";
}

TEST_F(RenderPass, ASelectedOpenContourIsMarkedAtItsEnd)
{
    VCadContour* open = Add(Polygon({GLPoint(-6, 0), GLPoint(0, 0), GLPoint(0, 6)}));
    VCadContour* closed =
        Add(Polygon({GLPoint(2, -6), GLPoint(8, -6), GLPoint(8, 0), GLPoint(2, -6)}));
    open->selection = closed->selection = 1;
    const platform::Image img = RenderFrame();
    // The last side comes up along x = 0 to the end at (0, 6). Three pixels right of and below
    // that end the line itself leaves no ink, so with a search radius of 0 only the mark can
    // colour the probe.
    EXPECT_TRUE(Shows(Ink(img, GLPoint(3 * kPx, 6 - 3 * kPx), 0), {255, 51, 51}));
    // The closed contour ends where it starts, at (2, -6). The same offset from there lies outside
    // the triangle and must stay white.
    EXPECT_TRUE(Blank(Ink(img, GLPoint(2 + 3 * kPx, -6 - 3 * kPx), 0)));
    EXPECT_TRUE(open->drawnMark && closed->drawnMark);
}

TEST_F(RenderPass, NestedGroupsAreDrawnOnceThroughTheOuterGroup)
{
    VCadContour* c = Add(
        Polygon({GLPoint(-2, -2), GLPoint(2, -2), GLPoint(2, 2), GLPoint(-2, 2), GLPoint(-2, -2)}));
    VCadGroup* inner = Group({c}, "inner");
    VCadGroup* outer = Group({c}, "outer");
    // Drawn by itself the inner group would show its solid.
    inner->hasOutline = true;
    // A solid around the centre, where the contour has no line, so ink at (0, 0) could only mean
    // that the inner group was drawn by itself.
    inner->solidVertices = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}};
    inner->solidIndices = {0, 1, 2, 0, 2, 3};
    const platform::Image img = RenderFrame();
    EXPECT_TRUE(Blank(Ink(img, GLPoint(0, 0))));
    EXPECT_TRUE(Shows(Ink(img, GLPoint(0, -2)), {0, 127, 0})) << "in the group pen";
    EXPECT_FALSE(inner->marked || outer->marked) << "marks are cleared after the pass";
}

TEST_F(RenderPass, ASolidGroupShowsItsSolidUnlessItIsBeingTransformed)
{
    VCadContour* c = Add(
        Polygon({GLPoint(-2, -2), GLPoint(2, -2), GLPoint(2, 2), GLPoint(-2, 2), GLPoint(-2, -2)}));
    VCadGroup* g = Group({c}, "solid");
    g->hasOutline = true;
    g->solidVertices = {{-2, -2, 0, 0}, {2, -2, 0, 0}, {2, 2, 0, 0}, {-2, 2, 0, 0}};
    g->solidIndices = {0, 1, 2, 0, 2, 3};
    platform::Image img = RenderFrame();
    EXPECT_FALSE(Blank(Ink(img, GLPoint(0, 0)))) << "the lit solid";
    EXPECT_TRUE(c->drawnMark) << "its outline after it";

    // The scaling state alone is not the whole setup: the group's contour is also selected, which
    // makes this group the one being transformed.
    c->selection = 1;
    g_view.state.scaling = true;
    img = RenderFrame();
    EXPECT_TRUE(Blank(Ink(img, GLPoint(0, 0)))) << "outlines only while scaled";
    EXPECT_TRUE(InkAt(img, GLPoint(0, -2)));
}

TEST_F(RenderPass, ASolidGroupLeavesOutContoursAnotherGroupHasDrawn)
{
    // The shared square belongs to an outline group drawn first; the solid
    // group covers it and draws only its own ring over the solid.
    VCadContour* shared = Add(
        Polygon({GLPoint(-2, -2), GLPoint(2, -2), GLPoint(2, 2), GLPoint(-2, 2), GLPoint(-2, -2)}));
    VCadContour* own = Add(
        Polygon({GLPoint(-3, -3), GLPoint(3, -3), GLPoint(3, 3), GLPoint(-3, 3), GLPoint(-3, -3)}));
    VCadGroup* outlines = Group({shared}, "outlines");
    VCadGroup* solid = Group({own, shared}, "solid");
    // Group() appended outlines before solid. The list is set anew with outlines last, the place
    // that outer has in the nested case.
    shared->groups = {solid, outlines};
    solid->hasOutline = true;
    solid->solidVertices = {{-4, -4, 0, 0}, {4, -4, 0, 0}, {4, 4, 0, 0}, {-4, 4, 0, 0}};
    solid->solidIndices = {0, 1, 2, 0, 2, 3};
    const platform::Image img = RenderFrame();
    // These probes read single pixels with At. Ink would pick the darkest pixel nearby and could
    // not tell plain solid from a line drawn over it. This one lies on the solid away from both
    // rings and is the reference for the other two.
    const Rgb bare = At(img, Column(0), Row(-1));
    const Rgb sharedLine = At(img, Column(0), Row(-2));
    const Rgb ownLine = At(img, Column(0), Row(-3));
    EXPECT_FALSE(Blank(bare)) << "the lit solid";
    EXPECT_TRUE(Near(sharedLine, bare, 4)) << "not drawn again: " << sharedLine;
    EXPECT_FALSE(Near(ownLine, bare, 4)) << "its own ring over the solid: " << ownLine;
    EXPECT_TRUE(shared->drawnMark && own->drawnMark);
}

TEST_F(RenderPass, APhotoShowsThroughItsTransparency)
{
    VCadContour* c = Add(
        Polygon({GLPoint(-2, -2), GLPoint(2, -2), GLPoint(2, 2), GLPoint(-2, 2), GLPoint(-2, -2)}));
    VCadGroup* g = Group({c}, "photo");
    CPhotoImage photo;
    photo.shown = true;
    const unsigned char red[4 * 3] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    glGenTextures(1, &photo.textureName);
    glBindTexture(GL_TEXTURE_2D, photo.textureName);
    // A row of two RGB texels is 6 bytes. Under the default alignment of 4 each row would start at
    // a multiple of 8, and GL would read 14 bytes from an array of 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, red);
    g->photo = &photo;
    Drawing().m_3dDisplay.SetupLights();
    g_view.transparency = 0;
    const Rgb opaque = Ink(RenderFrame(), GLPoint(0, 0), 0);
    g_view.transparency = 0.5;
    const Rgb half = Ink(RenderFrame(), GLPoint(0, 0), 0);
    g_view.transparency = 1;
    const Rgb clear = Ink(RenderFrame(), GLPoint(0, 0), 0);
    // The photo lives on this test's stack while the group stays in the drawing until TearDown, so
    // the pointer is taken out first.
    g->photo = nullptr;
    glDeleteTextures(1, &photo.textureName);
    EXPECT_TRUE(opaque.r > 2 * opaque.g + 10) << "red photo: " << opaque;
    EXPECT_TRUE(Blank(clear)) << clear;
    // Half transparency is the mean of the opaque colour and the white behind it: an opaque red of
    // 200 would give (200 + 255) / 2 = 227, within 6.
    EXPECT_NEAR(half.r, (opaque.r + 255) / 2, 6) << half;
    EXPECT_NEAR(half.g, (opaque.g + 255) / 2, 6) << half;
}

// Previews of groups linked to one that is being rotated. Driver() has to run first in a test,
// since it also puts the view into the rotating state.
class LinkPreview : public RenderPass {
protected:
    // The driver turned a quarter about its pivot at the origin; its own
    // contour sits apart from the probes.
    VCadGroup* Driver()
    {
        VCadGroup* g = Group({Add(Line(-1, -1, 1, -1))}, "driver");
        Pivot(g, GLPoint(0, 0));
        // Contour and group are both marked as selected, and the view's pivot below equals the
        // group's own, so the rotation in progress is that of this group.
        g->contours[0]->selection = 1;
        g->selected = 1;
        g_view.boxShown = true;
        ViewDrawState& v = g_view.state;
        v.rotating = true;
        v.rotationAngle = kPi / 2;
        v.pivot = GLPoint(0, 0);
        v.pivotSet = true;
        return g;
    }
};

TEST_F(LinkPreview, DrivenGroupsTurnByTheirRatiosAboutPivotsThatOrbitTheDriver)
{
    VCadGroup* g = Driver();
    VCadGroup* t = Group({Add(Line(5, 0.025, 7, 0.025))}, "driven");
    Pivot(t, GLPoint(4, 0));
    Link(g, t, 2, true);
    // The pivot orbits to (0, 4); the group turns a half turn about it.
    platform::Image img = RenderFrame();
    // The line starts 1 to 3 units right of its pivot. With the pivot at (0, 4) and a turn of 2 ×
    // 90 degrees it lies 1 to 3 units to the left, from (-1, 3.975) to (-3, 3.975), a pixel from
    // the probe.
    EXPECT_TRUE(InkAt(img, GLPoint(-2, 4.025)));
    EXPECT_TRUE(Blank(Ink(img, GLPoint(6, 0.025))));
    EXPECT_EQ(t->contours[0]->selection, 0) << "its selection comes back";
    EXPECT_EQ(t->selected, 0);
    // The preview of the driven group must leave the view's angle and pivot as the driver set
    // them, or the next frame would start from the wrong rotation.
    EXPECT_EQ(g_view.state.rotationAngle, kPi / 2);
    EXPECT_EQ(g_view.state.pivot, GLPoint(0, 0));

    // Without the pivot flag it turns in place.
    g->links[0].pivotFlag = false;
    img = RenderFrame();
    // The pivot stays at (4, 0), so the half turn takes the line from x = 5 to 7 over to x = 3 to
    // 1, with 2 in the middle.
    EXPECT_TRUE(InkAt(img, GLPoint(2, 0.025)));
    EXPECT_TRUE(Blank(Ink(img, GLPoint(-2, 4.025))));
}

TEST_F(LinkPreview, AChainOfThreeShowsEachRelativeToItsDriver)
{
    VCadGroup* g = Driver();
    VCadGroup* t = Group({Add(Line(5, 0.025, 7, 0.025))}, "second");
    Pivot(t, GLPoint(4, 0));
    VCadGroup* u = Group({Add(Line(5, 4.025, 7, 4.025))}, "third");
    // The third pivot lies (0, 4) from the second. With the second carried to (0, 4) that makes
    // (0, 8), and the half turn about (0, 4) brings it down to the origin.
    Pivot(u, GLPoint(4, 4));
    Link(g, t, 2, true);
    Link(t, u, 1, true);
    // The second turns a half turn about (0, 4); the third's pivot orbits
    // that by the half turn to the origin, and it turns a half turn there.
    const platform::Image img = RenderFrame();
    EXPECT_TRUE(InkAt(img, GLPoint(-2, 4.025)));
    EXPECT_TRUE(InkAt(img, GLPoint(-2, -0.025)));
    EXPECT_TRUE(Blank(Ink(img, GLPoint(6, 4.025))));
}

TEST_F(LinkPreview, GroupsDrivingEachOtherArePreviewedOncePerPath)
{
    VCadGroup* g = Driver();
    VCadGroup* t = Group({Add(Line(5, 0.025, 7, 0.025))}, "back");
    Pivot(t, GLPoint(4, 0));
    Link(g, t, 2, true);
    // This link leads back to the driver and the next one from the group to itself. Followed
    // without regard to the groups already on the path, either would never end.
    Link(t, g, 0.5, true);
    Link(t, t, 1, false);
    const platform::Image img = RenderFrame();
    EXPECT_TRUE(InkAt(img, GLPoint(-2, 4.025))) << "the driven group, once";
    // The quarter turn takes the driver's line from y = -1 to x = 1, between (1, -1) and (1, 1),
    // so it crosses (1, 0).
    EXPECT_TRUE(InkAt(img, GLPoint(1, 0))) << "the driver, turned";
    EXPECT_EQ(g_view.state.rotationAngle, kPi / 2);
}

}  // namespace
