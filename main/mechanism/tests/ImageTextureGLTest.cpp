// The texture upload in an off-screen context: the sizes the driver holds,
// pictures that cannot be resampled make no texture, and an image object
// shows its grey pixels on its plate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/ImageTexture.h"
#include "platform/gl/OffscreenContext.h"

namespace {

using Bytes = std::vector<BYTE>;

// Gives each test its own 64 x 64 context, made current before any GL call, and resets the shared
// mechanism settings so that one test's changes cannot reach the next.
class ImageTextureGL : public ::testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("DISPLAY");
        ASSERT_TRUE(ctx.Ok()) << ctx.Error();
        ASSERT_TRUE(ctx.MakeCurrent());
        tessarin::MechSettings() = tessarin::MechanismSettings{};
    }
    // Asks the driver for the size of level 0 instead of trusting the requested one. It leaves no
    // texture bound, so a caller that wants to read the texture afterwards has to bind it again.
    static void Size(GLuint id, int& w, int& h)
    {
        glBindTexture(GL_TEXTURE_2D, id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    platform::OffscreenContext ctx{64, 64};
};

TEST_F(ImageTextureGL, SidesBecomePowersOfTwoOfAtMost1024)
{
    struct Case {
        // Sides are rounded up, not to the nearest power: 640 becomes 1024 although 512 is closer.
        // The 1500 x 900 picture is converted even without the flag, because a side exceeds 1024.
        int width, height, channels, flags, texWidth, texHeight;
    } cases[] = {
        {640, 480, 1, kTexturePowerOfTwo, 1024, 512},
        {1500, 900, 1, 0, 1024, 1024},  // 2048 x 1024, then a 2 x 1 box
        {512, 256, 1, kTexturePowerOfTwo, 512, 256},
        {1, 1, 1, kTexturePowerOfTwo, 1, 1},
        {300, 200, 3, 0, 300, 200},  // no flag and small: as it is
        {3, 5, 4, kTexturePowerOfTwo, 4, 8},
    };
    for (const Case& c : cases) {
        const Bytes pixels(static_cast<size_t>(c.width) * c.height * c.channels, 128);
        const unsigned id = CreateImageTexture(pixels.data(), c.width, c.height, c.channels, 0,
                                               c.flags, GL_TEXTURE_2D, GL_TEXTURE_2D);
        ASSERT_NE(id, 0u) << c.width << "x" << c.height;
        int w = 0, h = 0;
        Size(id, w, h);
        EXPECT_EQ(w, c.texWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.texHeight) << c.width << "x" << c.height;
        // GL keeps an error until it is read, so this covers the upload as well as the size
        // queries.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLuint t = id;
        glDeleteTextures(1, &t);
    }
}

TEST_F(ImageTextureGL, APowerOfTwoPictureIsUploadedByteForByteAndRefillsItsTexture)
{
    const int w = 8, h = 4;
    Bytes grey(w * h);
    // The largest value is 31 * 7 = 217, so nothing wraps and all 32 bytes differ; a shifted or
    // swapped row would show up in the comparison.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<BYTE>(i * 7);
    const unsigned id = CreateImageTexture(grey.data(), w, h, 1, 0, kTexturePowerOfTwo,
                                           GL_TEXTURE_2D, GL_TEXTURE_2D);
    ASSERT_NE(id, 0u);
    Bytes back(grey.size());
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are written back to back, so the 32 bytes fill the buffer exactly; a larger alignment
    // can pad rows and overrun a buffer of this size at other widths.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, grey);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    // GL's default minifying filter expects mipmaps. With level 0 alone such a texture is
    // incomplete and would not be sampled, so the upload has to set a filter that needs none.
    EXPECT_EQ(filter, GL_LINEAR);

    // Handed back in, the same name gets the new picture.
    const Bytes white(w * h, 255);
    EXPECT_EQ(CreateImageTexture(white.data(), w, h, 1, id, 0, GL_TEXTURE_2D, GL_TEXTURE_2D), id);
    glBindTexture(GL_TEXTURE_2D, id);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, white);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// A one-pixel side cannot be resampled to the next power of two: the upload
// would read 512 pixels out of a 300-pixel buffer.
TEST_F(ImageTextureGL, APictureTheResamplerRefusesMakesNoTexture)
{
    // In each size one side needs resampling while the other is a single pixel, which the bilinear
    // resampler refuses. The call then has to return 0 rather than a name without a valid picture.
    for (auto size : {std::pair{1, 300}, std::pair{300, 1}, std::pair{1, 2000}}) {
        const Bytes pixels(static_cast<size_t>(size.first) * size.second, 9);
        GLint before = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &before);
        EXPECT_EQ(CreateImageTexture(pixels.data(), size.first, size.second, 1, 0,
                                     kTexturePowerOfTwo, GL_TEXTURE_2D, GL_TEXTURE_2D),
                  0u)
            << size.first << "x" << size.second;
    }
    const Bytes one(256, 9);
    EXPECT_NE(CreateImageTexture(one.data(), 1, 256, 1, 0, kTexturePowerOfTwo, GL_TEXTURE_2D,
                                 GL_TEXTURE_2D),
              0u)
        << "1 x 256 needs no resampling";
    EXPECT_EQ(CreateImageTexture(nullptr, 4, 4, 1, 0, 0, GL_TEXTURE_2D, GL_TEXTURE_2D), 0u);
    // The buffer holds 256 bytes and 4 x 4 x 5 needs only 80, so it is the channel count that is
    // refused, not a short buffer.
    EXPECT_EQ(CreateImageTexture(one.data(), 4, 4, 5, 0, 0, GL_TEXTURE_2D, GL_TEXTURE_2D), 0u);
}

// Four grey quadrants of 2 x 2 pixels on a flat plate, drawn unlit: each shows its own grey,
// the top row of the picture at the top of the plate.
TEST_F(ImageTextureGL, AnImageObjectShowsItsGreyPixelsOnItsPlate)
{
    C3DObject o;
    o.m_Type = 28;
    o.m_ImageKind = 29;
    o.m_ImageWidth = 4;
    o.m_ImageHeight = 4;
    o.m_PixelBytes = 16;
    // One byte per pixel, four per row, top row first: 0 and 80 fill the upper quadrants, 160 and
    // 255 the lower ones. Both sides are already powers of two, so no resampling blurs the values.
    o.m_pPixels = new BYTE[16]{0, 0, 80, 80, 0, 0, 80, 80, 160, 160, 255, 255, 160, 160, 255, 255};
    const GLPoint corners[4] = {{-1, -1, 0, 0}, {1, -1, 0, 0}, {1, 1, 0, 0}, {-1, 1, 0, 0}};
    for (const GLPoint& p : corners) o.m_Vertices.Add(p);
    // Two triangles share the diagonal from corner 0 to corner 2 and cover the whole plate.
    for (int i : {0, 1, 2, 0, 2, 3}) o.m_Indices.Add(i);
    o.m_BoundsMin = GLPoint(-1, -1, 0, 0);
    o.m_BoundsMax = GLPoint(1, 1, 0, 0);

    glViewport(0, 0, 64, 64);
    // Blue is not a grey, so any spot the plate fails to cover misses the expected value in at
    // least one channel.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The plate from -1 to 1 fills the 64 x 64 viewport exactly, which makes each quadrant 32
    // pixels wide and high.
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    // White leaves the greys unchanged if the texture is multiplied by the current colour.
    glColor3f(1, 1, 1);
    o.Draw();
    glFinish();
    // Nothing before Draw creates a texture, so a name here shows that drawing made the upload on
    // demand.
    ASSERT_NE(o.m_TextureId, 0u);
    EXPECT_EQ(o.m_Textured, 1);
    const platform::Image img = platform::ReadFramebuffer(0, 0, 64, 64);
    struct Spot {
        // Spots are the quadrant centres, with y counted from the top. Each texel covers 16
        // pixels, so linear filtering at x = 16 blends texels centred on 8 and 24, which have the
        // same grey; only pixels near the middle of the plate mix quadrants.
        int x, y, grey;
    } spots[] = {{16, 16, 0}, {48, 16, 80}, {16, 48, 160}, {48, 48, 255}};
    for (const Spot& s : spots)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(img.Pixel(s.x, s.y)[k], s.grey, 3) << s.x << "," << s.y;
}

}  // namespace
