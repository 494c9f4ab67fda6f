#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "platform/gl/OffscreenContext.h"

namespace {

class ModeDatabase : public C3DDatabase {
public:
    std::vector<int> calls;  // 1 placement step, 2 placement tracking, 6 move tracking
    void PlacementStep() override { calls.push_back(1); }
    void TrackPlacement(bool) override { calls.push_back(2); }
    void TrackMove() override { calls.push_back(6); }
};

class DrawOrder : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        tessarin::MechSettings() = tessarin::MechanismSettings{};
        tessarin::View() = tessarin::ViewState{};
    }
    void TearDown() override { tessarin::View() = tessarin::ViewState{}; }

    C3DObject* Add(const char* name, int type, double x, float transparency)
    {
        auto* o = new C3DObject;
        o->m_Name = name;
        o->m_Type = type;
        o->m_Position = GLPoint(x, 0, 0, 0);
        o->m_Transparency = transparency;
        o->m_Vertices.Add(GLPoint(0, 0, 0, 0));
        o->m_Vertices.Add(GLPoint(1, 0, 0, 0));
        o->m_Vertices.Add(GLPoint(0, 1, 0, 0));
        db.AddObject(o);
        return o;
    }
    // Display lists are numbered as they are first compiled: the draw order.
    std::vector<CString> Order() const
    {
        std::vector<const C3DObject*> drawn;
        for (const C3DObject* o : db.m_Objects)
            if (o->m_ListId) drawn.push_back(o);
        std::sort(drawn.begin(), drawn.end(),
                  [](const C3DObject* a, const C3DObject* b) { return a->m_ListId < b->m_ListId; });
        std::vector<CString> names;
        for (const C3DObject* o : drawn) names.push_back(o->m_Name);
        return names;
    }

    platform::OffscreenContext ctx{16, 16};
    ModeDatabase db;
};

TEST_F(DrawOrder, OpaqueFarthestFirstThenTransparentAndPlatesLastInEachPass)
{
    // The pick ray runs down the z axis: the key is the distance from x = 0.
    Add("Near", 0, 1, 0.35f);
    Add("Plate", 11, 50, 0.35f);
    Add("Far", 0, 9, 0.35f);
    Add("Half", 0, 20, 0.5f);  // exactly 0.5 is the second pass
    Add("Glass", 0, 3, 0.9f);
    Add("Mid", 0, 5, 0.35f);
    Add("Mid2", 0, -5, 0.35f);  // same key as Mid: list order kept
    C3DObject* hidden = Add("Hidden", 0, 30, 0.1f);
    hidden->m_Hidden = 1;
    db.DrawObjects();
    const std::vector<CString> expected = {"Far", "Mid", "Mid2", "Near", "Plate", "Half", "Glass"};
    EXPECT_EQ(Order(), expected);
    EXPECT_EQ(hidden->m_ListId, 0u);
    EXPECT_TRUE(db.calls.empty());
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
}

TEST_F(DrawOrder, ModesRunPlacementAndTrackingAndHideCompanionsWhilePicking)
{
    C3DObject* gear = Add("Gear", 0, 1, 0.35f);
    C3DObject* companion = Add("Companion", 0, 2, 0.35f);
    db.m_Group.Add(companion);
    const int modes[] = {1, 2, 6, 0};
    for (int mode : modes) {
        tessarin::View().mode = mode;
        db.DrawObjects();
        if (mode == 1) {
            EXPECT_NE(gear->m_ListId, 0u);
            EXPECT_EQ(companion->m_ListId, 0u);
        }
    }
    EXPECT_EQ(db.calls, (std::vector<int>{1, 2, 6}));
    EXPECT_NE(companion->m_ListId, 0u);  // drawn once picking is over
}

TEST_F(DrawOrder, ImmediateDrawingLeavesNoListOpenAndLaterDrawsStillCompile)
{
    C3DObject* o = Add("Gear", 0, 0, 0.35f);
    o->m_Vertices.Add(GLPoint(5, 5, 0, 0));  // an incomplete triple is left out
    for (bool compiledFirst : {false, true}) {
        if (compiledFirst) o->Draw();
        o->MarkForRebuild();
        o->DrawSolid(true);
        GLint open = -1;
        glGetIntegerv(GL_LIST_INDEX, &open);
        EXPECT_EQ(open, 0);
        EXPECT_EQ(o->m_Rebuild, 0);
        o->Draw();
        EXPECT_NE(o->m_ListId, 0u);
        EXPECT_EQ(glIsList(o->m_ListId), GL_TRUE) << compiledFirst;
    }
    const UINT list = o->m_ListId;
    o->m_Hidden = 1;
    o->Draw();
    EXPECT_EQ(o->m_ListId, list);
    EXPECT_EQ(glIsList(list), GL_TRUE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The image size comes from the file: a buffer too small for it makes no
// texture instead of being read past its end.
TEST_F(DrawOrder, ImageTexturesAreMadeOnlyFromBuffersThatHoldTheImage)
{
    struct Case {
        int width, height, bytes;
        bool texture;
    };
    const Case cases[] = {{2, 2, 4, true}, {2, 2, 3, false}, {-2, 2, 4, false}, {0, 0, 0, false}};
    for (const Case& c : cases) {
        C3DObject o;
        o.m_Type = 28;
        o.m_ImageKind = 29;
        o.m_ImageWidth = c.width;
        o.m_ImageHeight = c.height;
        o.m_PixelBytes = c.bytes;
        o.m_pPixels = new BYTE[12]();
        o.Draw();
        EXPECT_EQ(o.m_TextureId != 0, c.texture) << c.width << "x" << c.height << " " << c.bytes;
        EXPECT_EQ(o.m_Textured != 0, c.texture);
        if (o.m_TextureId) EXPECT_EQ(glIsTexture(o.m_TextureId), GL_TRUE);
    }
}

// Outlines take their colour from the low byte up (red first); markers draw
// from the centre along their angle in the colour of their table entry.
TEST(DrawLinesGL, OutlineColourAndMarkerLines)
{
    unsetenv("DISPLAY");
    platform::OffscreenContext ctx(32, 32);
    ASSERT_TRUE(ctx.Ok()) << ctx.Error();
    tessarin::MechSettings() = tessarin::MechanismSettings{};
    struct Case {
        COLORREF colour;
        BYTE rgb[3];
    };
    for (const Case& c : {Case{0x0000FF, {255, 0, 0}}, Case{0xFF0000, {0, 0, 255}}}) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        glLineWidth(3.0f);
        C3DObject o;
        for (const GLPoint& p : {GLPoint(-0.5, -0.5, 0, 0), GLPoint(0.5, -0.5, 0, 0),
                                 GLPoint(0.5, 0.5, 0, 0), GLPoint(-0.5, 0.5, 0, 0)})
            o.m_Outline.Add(p);
        o.m_OutlineColour = c.colour;
        o.DrawOutline();
        const platform::Image img = platform::ReadFramebuffer(0, 0, 32, 32);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(img.Pixel(24, 16)[k], c.rgb[k]) << c.colour;
        EXPECT_EQ(img.Pixel(16, 16)[0] + img.Pixel(16, 16)[2], 0);
    }

    glClear(GL_COLOR_BUFFER_BIT);
    glLoadIdentity();
    C3DObject o;
    o.m_PitchRadius = 0.5;
    o.m_MarkerAngles[0] = 0.0;
    o.m_MarkerColours[0] = 17;   // 17 modulo 15: green
    o.m_MarkerAngles[1] = -1.0;  // negative: no line
    o.m_MarkerColours[1] = 6;
    glEnable(GL_LIGHTING);  // the markers draw unlit and leave it as they found it
    o.DrawMarkers();
    const platform::Image img = platform::ReadFramebuffer(0, 0, 32, 32);
    EXPECT_EQ(img.Pixel(22, 16)[1], 255);
    EXPECT_EQ(img.Pixel(22, 16)[0], 0);
    EXPECT_EQ(img.Pixel(10, 16)[1], 0);  // nothing along the negative angle's mirror
    GLboolean lighting = GL_FALSE;
    glGetBooleanv(GL_LIGHTING, &lighting);
    EXPECT_EQ(lighting, GL_TRUE);
}

}  // namespace
