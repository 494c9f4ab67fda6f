// A solid's stored normals as the lit drawing uses them: one per index slot, so every corner
// of a triangle may carry its own and the light runs smoothly across the facets.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

constexpr int kSize = 64;

// A flat square over -1 .. 1 in two triangles, lit from +x: how bright each column of its
// middle row comes out.
std::vector<int> Row(C3DObject& square)
{
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat light[] = {1, 0, 0, 0}, white[] = {1, 1, 1, 1}, none[] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, none);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glShadeModel(GL_SMOOTH);
    square.MarkForRebuild();
    square.Draw();
    glFinish();
    const platform::Image img = platform::ReadFramebuffer(0, 0, kSize, kSize);
    std::vector<int> row;
    for (int x = 2; x < kSize - 2; ++x) row.push_back(img.Pixel(x, kSize / 2)[0]);
    return row;
}

TEST(SolidNormals, EachCornerTakesItsOwnSlot)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx{kSize, kSize};
    ASSERT_TRUE(ctx.Ok()) << ctx.Error();
    ASSERT_TRUE(ctx.MakeCurrent());
    tessarin::MechSettings() = tessarin::MechanismSettings{};

    C3DObject square;
    square.m_Material = 16;  // "White Plastic"
    for (const GLPoint& p :
         {GLPoint(-1, -1, 0, 0), GLPoint(1, -1, 0, 0), GLPoint(1, 1, 0, 0), GLPoint(-1, 1, 0, 0)})
        square.m_Vertices.Add(p);
    for (int i : {0, 1, 2, 2, 3, 0}) square.m_Indices.Add(i);
    // Normals turned from facing -x on the left edge to facing +x on the right, as on a dome.
    const double k = std::sqrt(0.5);
    auto normalAt = [k](int v) {
        return v == 1 || v == 2 ? GLPoint(k, 0, k, 0) : GLPoint(-k, 0, k, 0);
    };
    for (int i = 0; i < square.m_Indices.GetSize(); ++i)
        square.m_Normals.Add(normalAt(square.m_Indices[i]));
    const std::vector<int> smooth = Row(square);
    // Dark on the left, bright on the right, and rising all the way through both triangles.
    EXPECT_LT(smooth.front(), 30);
    EXPECT_GT(smooth.back(), 80);
    for (size_t i = 1; i < smooth.size(); ++i) EXPECT_GE(smooth[i], smooth[i - 1]) << i;

    // Three equal normals a triangle, as STL files give them: each triangle is flat.
    for (int i = 0; i < square.m_Indices.GetSize(); ++i)
        square.m_Normals[i] = square.m_Normals[i / 3 * 3];
    const std::vector<int> flat = Row(square);
    int levels = 0;
    for (size_t i = 1; i < flat.size(); ++i) levels += flat[i] != flat[i - 1];
    EXPECT_LE(levels, 2);
}

}  // namespace
