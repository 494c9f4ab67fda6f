// "Create Depth Image of STL" on a pyramid mesh under the off-screen context:
// the JPEG's size and grey levels, the names it is saved under, cancel and
// failure messages, and djpeg reading the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "companion/document/CadGroup.h"
#include "companion/tools/ToolsMain.h"
#include "companion/view/tests/ViewFixture.h"
#include "platform/core/File.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"
#include "platform/testing/OutsideCheck.h"

namespace {

// Presses the palette's button 373 under a real off-screen context and checks the picture file it
// leaves. SetUp builds from the context upwards, to host, view and palette, and TearDown goes the
// other way. AddMesh puts a mesh into the document and marks it selected, then Make scripts the
// file chooser, presses the button and draws one frame before a test reads the file or the view's
// messages. The last test calls the depth conversion alone, without the fixture.
class DepthImage : public viewtest::ViewFixture {
protected:
    void SetUp() override
    {
        // With no DISPLAY set, the context cannot lean on an X server that happens to be running.
        unsetenv("DISPLAY");
        ctx = std::make_unique<platform::OffscreenContext>(400, 300);
        ASSERT_TRUE(ctx->Ok()) << ctx->Error();
        host.gl = ctx.get();
        host.Resize(400, 300);
        ViewFixture::SetUp();
        view->OnCreate();
        ASSERT_TRUE(palette.Create(CToolsMain::Template()));
    }
    void TearDown() override
    {
        palette.DestroyWindow();
        ViewFixture::TearDown();
        // The host holds only a raw pointer, so it is cleared before the context behind it is
        // destroyed.
        host.gl = nullptr;
        ctx.reset();
    }
    // A selected mesh group with its frame: a 10 mm pyramid on a 20 mm square,
    // or a flat square.
    void AddMesh(double height)
    {
        auto* g = new VCadGroup;
        g->solid.solidMode = 2;
        g->hasOutline = true;  // a mesh group draws its solid
        g->solidVertices = {
            {-10, -10, 0, 0}, {10, -10, 0, 0}, {10, 10, 0, 0}, {-10, 10, 0, 0}, {0, 0, height, 0}};
        // Four side triangles join each base edge to vertex 4, the apex; the last two close the
        // base and are wound the other way, to face down. At height 0 the apex lies in the base
        // plane.
        g->solidIndices = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4, 0, 2, 1, 0, 3, 2};
        auto* c = new VCadContour;
        const GLPoint corner[] = {GLPoint(-10, -10), GLPoint(10, -10), GLPoint(10, 10),
                                  GLPoint(-10, 10)};
        // The modulo closes the outline: the line for i = 3 runs from corner 3 back to corner 0.
        for (int i = 0; i < 4; ++i) {
            auto* e = new VCadObject;
            e->SetLine(corner[i], corner[(i + 1) % 4]);
            c->AddObject(e, false, false);
        }
        doc->m_Drawing.AddContour(c, false);
        c->groups.push_back(g);
        g->contours.push_back(c);
        doc->m_Drawing.m_Groups.push_back(g);
        g->UpdateBounds();
        c->selection = 1;
        view->drawState.anyGroupSelected = view->drawState.stlGroupSelected = true;
    }
    // The button pressed, the path chosen and one frame drawn.
    void Make(const CString& chosen)
    {
        // An empty path stands for cancel. Either answer is scripted before the press, so it is
        // ready when the command asks.
        if (chosen.IsEmpty())
            prompts.CancelFileChooser();
        else
            prompts.ChooseFilePath(chosen);
        palette.UserClick(373);
        view->OnDraw();
    }

    std::unique_ptr<platform::OffscreenContext> ctx;
    CToolsMain palette;
};

bool HasMessage(const CPlumoView& v, const char* text)
{
    // The whole list is searched, so a message left by an earlier step of the same test matches
    // too.
    for (int i = 0; i < v.overlay.Messages().GetSize(); ++i)
        if (v.overlay.Messages()[i].text == text) return true;
    return false;
}

TEST_F(DepthImage, ThePyramidsApexIsTheLightestPixelOfAPictureOfTheClientsSize)
{
    AddMesh(10.0);
    const CString path = home.File("pyramid.JPG");
    Make(path);
    platform::Image img;
    ASSERT_TRUE(platform::LoadImage(path, img, 1)) << "\".JPG\" kept";
    EXPECT_EQ(img.width, 400);
    EXPECT_EQ(img.height, 300);
    // Starting at -1 lets even a black first pixel be taken; among equal pixels the first in row
    // order wins.
    int best = -1, bx = 0, by = 0;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (*img.Pixel(x, y) > best) best = *img.Pixel(x, y), bx = x, by = y;
    EXPECT_GT(best, 200);
    EXPECT_NEAR(bx, 200, 12) << "the apex is in the middle";
    EXPECT_NEAR(by, 150, 12);
    EXPECT_LT(*img.Pixel(2, 2), 40) << "the corner, off the mesh, is dark";
    EXPECT_EQ(platform::SettingsStore::Current().GetString("Settings", "LastSavePhotoDir", ""),
              home.File(""));

    std::string report;
    EXPECT_TRUE(platform::testing::DecodeJpeg(static_cast<const char*>(path),
                                              static_cast<const char*>(home.File("p.pnm")), report))
        << report;
}

TEST_F(DepthImage, AFlatMeshGivesBlackNamesGetJpgAndCancelAndFailureAreTold)
{
    AddMesh(0.0);
    // Only the last ending counts: ".png" is not replaced, and the ".jpg" inside the name does not
    // prevent a second one.
    Make(home.File("flat.jpg.png"));
    platform::Image img;
    ASSERT_TRUE(platform::LoadImage(home.File("flat.jpg.png.jpg"), img, 1)) << "\".jpg\" appended";
    EXPECT_EQ(*std::max_element(img.pixels.begin(), img.pixels.end()), 0) << "all black";

    Make("");
    EXPECT_TRUE(HasMessage(*view, "File save canceled."));
    Make(home.File("no such folder/x"));
    EXPECT_TRUE(HasMessage(*view, "Depth image could not be saved."));
}

TEST(DepthGrey, AUniformBufferIsBlackAndNearerIsLighter)
{
    // Equal depths leave no range to stretch, and the result must still be defined: 0 everywhere.
    EXPECT_EQ(CPlumoView::DepthToGrey({0.5f, 0.5f, 0.5f, 0.5f}, 2, 2),
              (std::vector<BYTE>{0, 0, 0, 0}));
    // Values scale by 255 and are cut, not rounded: 0.5 gives 127.5 and so 127, 0.25 gives 63.75
    // and so 63.
    EXPECT_EQ(CPlumoView::DepthToGrey({0.0f, 0.5f, 1.0f, 0.25f}, 2, 2),
              (std::vector<BYTE>{0, 127, 255, 63}));
}

}  // namespace
