// The image engraving module on screen: the palette opens it, and once a
// picture is loaded the view shows the source and the inverted working picture
// side by side, the red and blue histograms over them and the green and blue
// limit markers.
#include "main/exchange/ImageSpect.h"

#include "main/frame/tests/ShownFrameFixture.h"

namespace {

struct Counts {
    int dark = 0, light = 0, red = 0, blue = 0, green = 0;
};

Counts Count(const platform::Image& img)
{
    Counts c;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const BYTE* p = img.Pixel(x, y);
            const int r = p[0], g = p[1], b = p[2];
            const bool grey = std::abs(r - g) < 6 && std::abs(r - b) < 6;
            if (grey && std::abs(r - 40) < 8) ++c.dark;
            if (grey && std::abs(r - 215) < 8) ++c.light;
            if (r > 200 && g < 60 && b < 60) ++c.red;
            if (b > 200 && r < 60 && g < 60) ++c.blue;
            if (g > 200 && r < 60 && b < 60) ++c.green;
        }
    return c;
}

class ImageSpectGui : public frametest::ShownFrame {
protected:
    ImageSpect* Module()
    {
        ModuleRecord* r = frame->m_wndModulePane.OpenModuleRecord();
        return r ? dynamic_cast<ImageSpect*>(r->m_pDialog) : nullptr;
    }
    platform::testing::TempDir dir;
};

TEST_F(ImageSpectGui, OpensFromThePaletteAndShowsBothPicturesWithTheirHistograms)
{
    ClickPalette(1237);
    ASSERT_EQ(frame->m_wndModulePane.OpenModuleType(), 25);
    ImageSpect* m = Module();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(frame->m_wndModulePane.m_wndTabs.GetTabLabel(2), CString("Image->DXF"));

    // A dark left half and a light right half.
    platform::Image img;
    img.width = 160;
    img.height = 80;
    img.channels = 1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) img.pixels.push_back(x < 80 ? 40 : 215);
    const CString path((dir.path() + "/halves.png").c_str());
    ASSERT_TRUE(platform::SaveImage(path, img));
    prompts.ChooseFilePath(path);
    m->UserClick(1258);
    ASSERT_EQ(m->m_nWidth, 160);
    m->UserClick(1327);
    view->m_bModuleShown = true;
    view->m_Ball.m_CurrentRotation = unitquaternion();
    view->m_InfoDisplay.m_Messages.RemoveAll();
    const platform::Image shot = frametest::Frames(view, 3);
    const Counts c = Count(shot);
    // Each picture holds both greys, one inverted: half the quads each.
    EXPECT_GT(c.dark, 400);
    EXPECT_GT(c.light, 400);
    EXPECT_GT(c.red, 10) << "the source histogram";
    EXPECT_GT(c.blue, 10) << "the working histogram and the white marker";
    EXPECT_GT(c.green, 3) << "the black marker";
    EXPECT_NE(m->m_SourceTexture, 0u);
    EXPECT_NE(m->m_WorkingTexture, 0u);
}

}  // namespace
