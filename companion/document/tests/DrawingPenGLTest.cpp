/*
 * Checks drawing code by running it against a real offscreen GL context and reading the result
 * back, either as GL state or as pixels of a 64 by 64 framebuffer. The fixture makes the context
 * current, then installs service callbacks that answer from file-level globals, so a test steers
 * the code under test by changing a global before the call. TearDown takes the callbacks and the
 * document pointer away again before the document itself is destroyed. Tests that look at pixels
 * first set up one shared projection, so that drawing units convert to pixel rows by a known
 * scale.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gl/OffscreenContext.h"

#include "companion/document/AngleGauge.h"
#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"

#include <GL/glu.h>

namespace {

constexpr int kSide = 64;
bool g_boxShown = false;
GLUquadric* g_quadric = nullptr;

class ZarnDrawingGL : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_quadric = gluNewQuadric();
        GetPlumoServices().SelectionBoxShown = [] { return g_boxShown; };
        GetPlumoServices().Quadric = [] { return g_quadric; };
        // Together with a first tool point at the origin this fixes the gauge radius at 3 units.
        GetPlumoServices().CursorPosition = [] { return GLPoint(3, 0); };
        g_pPlumoDoc = &m_doc;
    }
    void TearDown() override
    {
        GetPlumoServices() = PlumoServices{};
        g_pPlumoDoc = nullptr;
        gluDeleteQuadric(g_quadric);
    }
    int LitPixels()
    {
        // Drawing has to be complete before the framebuffer is read, hence the finish.
        glFinish();
        const platform::Image img = platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
        int n = 0;
        // A pixel counts when red or blue is above zero; one lit in green alone is not counted.
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) n += img.Pixel(x, y)[0] > 0 || img.Pixel(x, y)[2] > 0;
        return n;
    }

    // Members are destroyed in reverse order, so the context declared first outlives the document.
    platform::OffscreenContext m_ctx{kSide, kSide};
    CPlumoDoc m_doc;
};

TEST_F(ZarnDrawingGL, ContourPenReadsBackFromTheGLState)
{
    CDrawing& d = m_doc.m_Drawing;
    VCadContour* c = zarn_test::Line(0, 0, 1, 0);
    d.AddContour(c, false);
    VCadGroup* g = new VCadGroup;
    d.m_Groups.push_back(g);
    // Each row gives the inputs, then the pen expected. A selected contour is stippled red while
    // the selection box is hidden, and solid with blue 0.7 while it is shown; being drawn as a
    // group brings in green 0.5. Widths are listed outright because they do not simply add up: a
    // grouped selected contour is 2 wide when stippled but 4 with box and photo.
    struct Case {
        bool inGroup, drawnAsGroup, boxShown, photo;
        int selection;
        float width, r, g, b;
        bool stippled;
    } cases[] = {
        {false, false, false, false, 0, 1, 0, 0, 0, false},
        {false, false, false, false, 1, 2, 0.8f, 0, 0, true},
        {false, false, true, false, 1, 2, 0, 0, 0.7f, false},
        {false, false, false, false, 2, 2, 0, 0, 0, false},
        {true, true, false, false, 0, 2, 0, 0.5f, 0, false},
        {true, true, false, false, 1, 2, 0.8f, 0.5f, 0, true},
        {true, true, true, true, 1, 4, 0, 0.5f, 0.7f, false},
        {true, true, false, false, 2, 3, 0, 0.5f, 0, false},
    };
    CPhotoImage photo;
    for (const Case& k : cases) {
        // One contour and one group serve all rows, so whatever the previous row set is undone or
        // overwritten first.
        c->groups.clear();
        if (k.inGroup) c->groups.push_back(g);
        g->photo = k.photo ? &photo : nullptr;
        g->hasOutline = k.photo;
        g_boxShown = k.boxShown;
        c->selection = k.selection;
        // Cleared so that a flag found true afterwards was raised by this very call.
        d.m_bHasSelection = d.m_bSelGrouped = d.m_bSelSolid = false;
        glDisable(GL_LINE_STIPPLE);
        // A repeat and pattern unlike the expected 1 and 0xFEFE, so leftovers cannot pass for the
        // pen's own stipple.
        glLineStipple(3, 0x1111);
        d.SetContourPen(c, k.drawnAsGroup ? g : nullptr);

        GLfloat width = 0, colour[4], repeat = 0, pattern = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        glGetFloatv(GL_LINE_STIPPLE_REPEAT, &repeat);
        glGetFloatv(GL_LINE_STIPPLE_PATTERN, &pattern);
        const auto what = testing::Message() << "group " << k.drawnAsGroup << " selection "
                                             << k.selection << " box " << k.boxShown;
        EXPECT_EQ(width, k.width) << what;
        EXPECT_NEAR(colour[0], k.r, 1e-6) << what;
        EXPECT_NEAR(colour[1], k.g, 1e-6) << what;
        EXPECT_NEAR(colour[2], k.b, 1e-6) << what;
        EXPECT_EQ(glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE, k.stippled) << what;
        if (k.stippled) {
            EXPECT_EQ(repeat, 1.0f) << what;
            EXPECT_EQ(static_cast<int>(pattern), 0xFEFE) << what;
        }
        EXPECT_EQ(d.m_bGroupPen, k.drawnAsGroup) << what;
        EXPECT_EQ(d.m_bHasSelection, k.selection == 1) << what;
        EXPECT_EQ(d.m_bSelGrouped, k.selection == 1 && k.inGroup) << what;
        EXPECT_EQ(d.m_bSelSolid, k.selection == 1 && k.photo) << what;
    }
    // The image is a local of this test, so the group must not point to it when DeleteAll runs,
    // whichever row came last.
    g->photo = nullptr;
    d.DeleteAll();
}

// Maps -4 to 4 onto 64 pixels, 8 pixels per unit with row 0 at the bottom: y = -2.2 lands at (4 -
// 2.2) * 8 = 14.4.
void Project()
{
    glViewport(0, 0, kSide, kSide);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4, 4, -4, 4, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(ZarnDrawingGL, ElementBoxesAreOutlinedAndLostOnesRefiled)
{
    Project();
    CDrawing& d = m_doc.m_Drawing;
    d.ClearSearchDatabases();
    VCadContour* c = zarn_test::Line(-2, -2, 2, 2);
    d.AddContour(c, false);
    VCadObject* e = c->GetObject(0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Blue is the caller's colour here; the boxes come out green, so a colour not put back would
    // show below.
    glColor4d(0, 0, 1, 1);
    d.m_Intersector.DrawObjectBoxes(e);
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    // The stored box reaches -2.2 (4 wide, skin 0.05 each side): row 14 of 64.
    int row = -1;
    // Climbs the centre column from the bottom and stops at the first green pixel. With no box
    // drawn, row stays -1 and the check fails.
    for (int y = 0; y < kSide / 2 && row < 0; ++y)
        if (img.Pixel(kSide / 2, y)[1] > 100) row = y;
    EXPECT_NEAR(row, 14, 1) << "the box's lower edge in green";
    EXPECT_EQ(img.Pixel(kSide / 2, kSide / 2)[1], 0) << "an outline only";
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[2], 1.0f) << "the caller's colour comes back";

    // An id that is not this element's own: drawing must replace it, not add a second one beside
    // it.
    e->dbIds = {77};
    d.m_Intersector.DrawObjectBoxes(e);
    ASSERT_EQ(e->dbIds.size(), 1u);
    EXPECT_TRUE(d.m_Intersector.IsOwnId(e, e->dbIds[0])) << "filed again";
    d.DeleteAll();
}

TEST_F(ZarnDrawingGL, AngleGaugeDrawsOncePerDrag)
{
    Project();
    // Clears before each draw, so the count covers that one call only.
    auto paint = [&](CAngleGauge& gauge) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gauge.Draw();
        return LitPixels();
    };
    CAngleGauge gauge;
    // Draw switches this off only once it has really drawn; without a tool point the request stays
    // pending.
    gauge.active = true;
    gauge.refAngle = 1.0;
    EXPECT_EQ(paint(gauge), 0) << "no points yet";
    EXPECT_TRUE(gauge.active);

    m_doc.m_pToolObject->Reset(VCadObject::line);
    m_doc.m_pToolObject->AddPoint(GLPoint(0, 0));
    // Radius 3 is 24 pixels at this scale, so 50 is a loose lower limit.
    EXPECT_GT(paint(gauge), 50) << "a sector of radius 3";
    EXPECT_FALSE(gauge.active);
    EXPECT_EQ(paint(gauge), 0) << "no new drag";
    EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

}  // namespace
