/*
 * Draws a small square through C3dDisplay into a 64 by 64 offscreen context and judges the result
 * by its pixels and by the GL state read back. The fixture holds one group with one contour; Frame
 * clears the buffers, sets the view and the lights, draws the group and returns the picture. Tests
 * change the group or g_transparency between frames. Moved vertices show only after solidChanged
 * is set, because the display otherwise replays the list it compiled before.
 */
#include "companion/document/3dDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSide = 64;
double g_transparency = 0.0;

class ZarnSolidDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(m_ctx.Ok() && m_ctx.MakeCurrent()) << m_ctx.Error();
        g_transparency = 0.0;
        GetPlumoServices().Transparency = [] { return g_transparency; };
        m_group.contours.push_back(&m_contour);
        Square(m_group, 0.0);
    }
    // The services are global, so the callback that reads g_transparency is dropped before another
    // test runs.
    void TearDown() override { GetPlumoServices() = PlumoServices{}; }

    // A square of side 2 facing the viewer, centred at (x, 0).
    static void Square(VCadGroup& g, double x)
    {
        g.solidVertices = {
            {x - 1, -1, 0, 0}, {x + 1, -1, 0, 0}, {x + 1, 1, 0, 0}, {x - 1, 1, 0, 0}};
        g.solidIndices = {0, 1, 2, 0, 2, 3};
        // With both corners at the origin, the move to the box centre shifts nothing and the
        // vertices are drawn where they stand.
        g.box.min = GLPoint(0, 0, 0, 0);
        g.box.max = GLPoint(0, 0, 0, 0);
    }

    // One frame: the whole square view is x, y in -4 .. 4.
    platform::Image Frame()
    {
        glViewport(0, 0, kSide, kSide);
        glClearColor(0, 0, 0, 1);
        glClearDepth(0.0);  // the display draws with GL_GREATER
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Eight units over 64 pixels make 8 pixels a unit, so the square of x -1 .. 1 covers
        // columns 24 to 39. Its z of 0 lands at depth 0.5, which passes GL_GREATER against the
        // cleared 0.
        glOrtho(-4, 4, -4, 4, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_display.SetupLights();
        m_display.DrawSolid(&m_group);
        glFinish();
        return platform::ReadFramebuffer(0, 0, kSide, kSide, 3);
    }

    static const unsigned char* Centre(const platform::Image& img, int dx = 0)
    {
        return img.Pixel(kSide / 2 + dx, kSide / 2);
    }

    // Declared first, so it is destroyed last and the GL context still exists while the display is
    // torn down.
    platform::OffscreenContext m_ctx{kSide, kSide};
    C3dDisplay m_display;
    VCadContour m_contour;
    VCadGroup m_group;
};

TEST_F(ZarnSolidDisplay, LitInItsMaterialAndRedWhenSelected)
{
    m_group.solid.material = 14;  // a green
    platform::Image img = Frame();
    const unsigned char* p = Centre(img);
    EXPECT_GT(p[1], p[0] + 40) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    EXPECT_GT(p[1], 100);
    EXPECT_EQ(Centre(img, 24)[1], 0) << "outside the square";

    m_contour.selection = 1;
    m_group.solidChanged = true;
    img = Frame();
    // The old pointer led into the pixels of the previous image.
    p = Centre(img);
    EXPECT_GT(p[0], p[1] + 60) << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
    EXPECT_LT(p[2], 40);
}

TEST_F(ZarnSolidDisplay, TransparencyGivesEveryColourItsAlpha)
{
    for (double t : {0.0, 0.5}) {
        g_transparency = t;
        // GL keeps its material and light colours after the frame, so the values the display set
        // last can be queried here.
        Frame();
        GLfloat c[4];
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR}) {
            glGetMaterialfv(GL_FRONT, what, c);
            EXPECT_FLOAT_EQ(c[3], float(1.0 - t)) << t;
            glGetLightfv(GL_LIGHT1, what, c);
            EXPECT_FLOAT_EQ(c[3], float(1.0 - t)) << t;
        }
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, c);
        EXPECT_FLOAT_EQ(c[0], 0.2f) << "the material's ambient ends as grey";
    }
}

TEST_F(ZarnSolidDisplay, NormalTurnsTheSolid)
{
    // A normal of (0, 0, -1) means no turn, and so does a zero one, which has no direction. The
    // opposite normal must keep y upright: m[5] stays 1 while x and z change sign.
    struct Case {
        GLPoint normal;
        float xx, zz;  // diagonal of the resulting rotation
    } cases[] = {
        {{0, 0, -1, 0}, 1, 1},
        {{0, 0, 0, 0}, 1, 1},
        {{0, 0, 1, 0}, -1, -1},  // half a turn about y
        {{0, 0, -5, 0}, 1, 1},   // normalised in place first
    };
    for (const Case& c : cases) {
        m_group.solid.normal = c.normal;
        m_group.box.min = GLPoint(1, 2, 0, 0);
        m_group.box.max = GLPoint(3, 4, 0, 0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        m_display.OrientSolid(&m_group);
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        EXPECT_NEAR(m[0], c.xx, 1e-6);
        EXPECT_NEAR(m[5], 1, 1e-6);
        EXPECT_NEAR(m[10], c.zz, 1e-6);
        EXPECT_NEAR(m[12], 2, 1e-6) << "translated to the box centre";
        EXPECT_NEAR(m[13], 3, 1e-6);
    }
    // The last case passed (0, 0, -5), so a unit vector here shows that OrientSolid writes the
    // normalised normal back into the group.
    EXPECT_EQ(m_group.solid.normal, GLPoint(0, 0, -1, 0));
}

TEST_F(ZarnSolidDisplay, ListIsReplayedUntilTheRebuildFlag)
{
    Frame();
    const unsigned int list = m_group.solid.displayList;
    ASSERT_NE(list, 0u);
    ASSERT_EQ(m_group.solidNormals.size(), 2u);
    // One normal per triangle, the plain cross product of its edges: (2, 0) x (0, 2) gives 4,
    // twice the area and not unit length.
    EXPECT_EQ(m_group.solidNormals[0], GLPoint(0, 0, 4, 0));

    // Moving the vertices without the flag changes nothing on screen.
    Square(m_group, 2.5);
    platform::Image img = Frame();
    EXPECT_GT(Centre(img)[1], 0);
    EXPECT_EQ(m_group.solid.displayList, list);
    EXPECT_EQ(m_group.solidNormals.size(), 2u);

    m_group.solidChanged = true;
    img = Frame();
    EXPECT_FALSE(m_group.solidChanged);
    EXPECT_EQ(Centre(img)[1], 0) << "recompiled: the square has moved right";
    // 20 pixels to the right is x = 2.5, the middle of the moved square.
    EXPECT_GT(Centre(img, 20)[1], 0);
    EXPECT_EQ(m_group.solidNormals.size(), 2u) << "the cached normals are used again";
}

TEST_F(ZarnSolidDisplay, VerticesWithoutIndicesDrawWholeTriangles)
{
    // Seven vertices: two triangles, left and right; the seventh is left over.
    m_group.solidIndices.clear();
    m_group.solidVertices = {{-3, -1, 0, 0}, {-1, -1, 0, 0}, {-2, 1, 0, 0}, {1, -1, 0, 0},
                             {3, -1, 0, 0},  {2, 1, 0, 0},   {0, 3, 0, 0}};
    const platform::Image img = Frame();
    EXPECT_GT(img.Pixel(kSide / 2 - 16, kSide / 2 + 2)[1], 0) << "left triangle";
    EXPECT_GT(img.Pixel(kSide / 2 + 16, kSide / 2 + 2)[1], 0) << "right triangle";
    EXPECT_EQ(img.Pixel(kSide / 2, kSide / 2)[1], 0) << "nothing between them";
    EXPECT_TRUE(m_group.solidNormals.empty());
}

}  // namespace
