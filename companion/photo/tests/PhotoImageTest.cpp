// The photo: its working size and thumbnail, its texture through the view's
// seam, loading and its refusals, and the vectoriser's lists.
#include "companion/document/PhotoImage.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "companion/document/PlumoServices.h"
#include "companion/document/tests/OwnSettingsKey.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/ProfileSettings.h"
#include "platform/core/Prompt.h"
#include "platform/media/ImageIO.h"

namespace {

std::vector<CString> g_messages;
std::vector<unsigned> g_released;

class ZarnPhotoImage : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        g_released.clear();
        PlumoServices& s = GetPlumoServices();
        s.ShowMessage = [](const CString& text) { g_messages.push_back(text); };
        // Hands out the fixed name 7 without a graphics context. A textureName of 7 then shows
        // that the photo asked for its texture, and 0 that it did not.
        s.UpdateTexture = [](CPhotoImage* p, int, bool) { p->textureName = 7; };
        s.ReleaseTexture = [](unsigned name) { g_released.push_back(name); };
    }
    void TearDown() override
    {
        PlumoServices& s = GetPlumoServices();
        // The services object outlives the test, so the hooks are taken out again. Photos local to
        // a test body are destroyed before this runs and still find ReleaseTexture in place.
        s.ShowMessage = nullptr;
        s.UpdateTexture = nullptr;
        s.ReleaseTexture = nullptr;
    }
    zarn_test::OwnSettingsKey settings{{"LastPhotoDir", "LastPhotoType"}};
};

// w x h with c channels: the left half one colour, the right another.
std::vector<BYTE> Halves(int w, int h, int c, const std::vector<BYTE>& left,
                         const std::vector<BYTE>& right)
{
    // Channels are interleaved: channel k of pixel (r, x) is at (r * w + x) * c + k. left and
    // right need at least c values.
    std::vector<BYTE> px(static_cast<size_t>(w) * h * c);
    for (int r = 0; r < h; ++r)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < c; ++k)
                px[(static_cast<size_t>(r) * w + x) * c + k] = (x < w / 2 ? left : right)[k];
    return px;
}

TEST_F(ZarnPhotoImage, PhotosWorkAtAThousandPixelsAndPreviewAtThreeHundredFifty)
{
    // The longer side becomes 1000 and then 350: 400 x 300 grows by 2.5 to 1000 x 750, and its
    // preview height is 750 * 0.35 = 262.5, cut to 262. The 500 x 500 photo keeps its size in both
    // steps.
    const struct {
        int w, h, W, H, thumbW, thumbH;
    } cases[] = {{400, 300, 1000, 750, 350, 262},
                 {3000, 4000, 750, 1000, 262, 350},
                 {500, 500, 500, 500, 500, 500}};
    for (const auto& k : cases) {
        CPhotoImage photo;
        ASSERT_TRUE(
            photo.TakePixels(std::vector<BYTE>(static_cast<size_t>(k.w) * k.h, 90), k.w, k.h, 1));
        EXPECT_EQ(photo.width, k.W);
        EXPECT_EQ(photo.height, k.H);
        EXPECT_EQ(photo.pixels.size(), static_cast<size_t>(k.W) * k.H);
        // Resampling an even grey must not change its value.
        EXPECT_EQ(photo.pixels[photo.pixels.size() / 2], 90);
        EXPECT_EQ(photo.textureName, 7u);
        EXPECT_TRUE(photo.shown);
        // Marks a pixel of the working size after scaling. If RestoreFullSize enlarged the preview
        // instead of bringing back the kept pixels, this 3 would not be sure to survive.
        photo.pixels[0] = 3;
        photo.MakePreview();
        EXPECT_EQ(photo.width, k.thumbW);
        EXPECT_EQ(photo.height, k.thumbH);
        EXPECT_EQ(photo.pixels.size(), static_cast<size_t>(k.thumbW) * k.thumbH);
        photo.RestoreFullSize();
        EXPECT_EQ(photo.width, k.W);
        EXPECT_EQ(photo.pixels.size(), static_cast<size_t>(k.W) * k.H);
        EXPECT_EQ(photo.pixels[0], 3) << "the full-size pixels come back as they were";
        EXPECT_TRUE(photo.sparePixels.empty());
    }
    // Each photo goes out of scope at the end of its turn, so three releases have been recorded by
    // now, and making or undoing a preview has added none.
    EXPECT_EQ(g_released, (std::vector<unsigned>{7, 7, 7})) << "each photo's texture released";
}

TEST_F(ZarnPhotoImage, EveryChannelCountIsSegmentedOnItsColourWithAlphaKept)
{
    // In the cases of 2 and 4 channels the last one is alpha. It differs between the halves, so
    // alpha that was lost or mixed would show.
    const struct {
        int channels;
        std::vector<BYTE> left, right;
    } cases[] = {{1, {40}, {210}},
                 {2, {40, 9}, {210, 250}},
                 {3, {220, 30, 30}, {30, 30, 220}},
                 {4, {220, 30, 30, 128}, {30, 30, 220, 64}}};
    for (const auto& k : cases) {
        CPhotoImage photo;
        // The fields are set directly because TakePixels would enlarge the 40 x 30 picture to 1000
        // pixels.
        photo.width = 40;
        photo.height = 30;
        photo.bytesPerPixel = k.channels;
        photo.pixels = Halves(40, 30, k.channels, k.left, k.right);
        photo.spatialRadius = 4;
        photo.colourRadius = 6;
        // With true as the first argument the segmented colours stay in pixels and no lists are
        // made; the next test passes false and finds its pixels unchanged.
        photo.Segment(true, false);
        // Columns 0 and 39 of row 15 are far from the seam at column 20, compared with a spatial
        // radius of 4.
        for (int x : {0, 39}) {
            const BYTE* p = &photo.pixels[static_cast<size_t>(15 * 40 + x) * k.channels];
            const std::vector<BYTE>& want = x == 0 ? k.left : k.right;
            for (int c = 0; c < k.channels; ++c)
                EXPECT_NEAR(p[c], want[c], 2) << k.channels << " channels, column " << x;
        }
        EXPECT_EQ(photo.tracedLists.size(), 0u) << "a preview makes no lists";
    }
}

TEST_F(ZarnPhotoImage, ListsDropThinBordersAndEndEmptyAndAnAbortKeepsRawCorners)
{
    // A line of one row splits the ground in two rectangles, which are still
    // one region: labelling joins the end of one row to the start of the next
    // but one (the south-east neighbour).
    std::vector<BYTE> px(200 * 50, 230);
    // Row 25 turns dark, which leaves ground in rows 0 to 24 and 26 to 49.
    for (int c = 0; c < 200; ++c) px[25 * 200 + c] = 20;
    for (const bool abort : {false, true}) {
        CPhotoImage photo;
        photo.width = 200;
        photo.height = 50;
        photo.bytesPerPixel = 1;
        photo.pixels = px;
        photo.spatialRadius = 3;
        photo.colourRadius = 5;
        // A fresh flag for each pass, so the abort of one run cannot reach another.
        std::atomic<bool> flag{false};
        photo.abortFlag = &flag;
        // Regions are reported out of their count (2); the engine reports of 100 or 1000.
        photo.progress = [&](int position, int range) {
            // A range of 2 picks out the reports about regions, and position 1 is the second of
            // them, the line. The ground has been traced by then.
            if (abort && range == 2 && position == 1) flag = true;
        };
        photo.Segment(false, false);
        EXPECT_EQ(photo.regionCount, 2);
        EXPECT_TRUE(photo.labelImage.empty()) << "the labels go when the run ends";
        if (!abort) {
            // Two borders of the ground, one of the line, and an empty list that ends the
            // sequence.
            ASSERT_EQ(photo.tracedLists.size(), 4u);
            EXPECT_GT(photo.tracedLists[0].size(), 3u);
            EXPECT_GT(photo.tracedLists[1].size(), 3u);
            EXPECT_TRUE(photo.tracedLists[2].empty()) << "a border of two corners";
            EXPECT_TRUE(photo.tracedLists[3].empty());
            EXPECT_EQ(photo.pixels, px) << "not kept segmented";
        } else {
            // Set while the line's region begins: it is the last traced. All keep
            // their raw corners, the ground's lower border (found later) first.
            ASSERT_EQ(photo.tracedLists.size(), 4u);
            // Raw corners are (column, -row), clockwise from the top left: the lower ground spans
            // rows 26 to 49 and columns 0 to 199.
            const std::vector<GLPoint> lower = {GLPoint(0, -26, 0, 0), GLPoint(199, -26, 0, 0),
                                                GLPoint(199, -49, 0, 0), GLPoint(0, -49, 0, 0)};
            const std::vector<GLPoint> upper = {GLPoint(0, 0, 0, 0), GLPoint(199, 0, 0, 0),
                                                GLPoint(199, -24, 0, 0), GLPoint(0, -24, 0, 0)};
            EXPECT_EQ(photo.tracedLists[0], lower);
            EXPECT_EQ(photo.tracedLists[1], upper);
            // The same two corners that a full run drops as too thin are still here, since the
            // abort comes before the lists are cleaned and fitted.
            EXPECT_EQ(photo.tracedLists[2],
                      (std::vector<GLPoint>{GLPoint(0, -25, 0, 0), GLPoint(199, -25, 0, 0)}));
            EXPECT_TRUE(photo.tracedLists[3].empty());
        }
    }
}

TEST_F(ZarnPhotoImage, LoadingSaysWhyNothingCame)
{
    // The process id keeps test runs at the same time out of each other's folder.
    const std::string dir = ::testing::TempDir() + "zarn-photo-" + std::to_string(getpid());
    platform::CreateFolders(dir.c_str());
    const std::string bad = dir + "/bad.jpg", good = dir + "/good.png", huge = dir + "/huge.png";
    platform::WriteWholeFileAtomic(bad.c_str(), std::string("not a picture"));
    platform::Image img;
    img.width = 8;
    img.height = 4;
    img.channels = 3;
    img.pixels.assign(8 * 4 * 3, 100);
    ASSERT_TRUE(platform::SaveImage(good.c_str(), img));
    // A PNG header that asks for 20000 x 20000 pixels, and nothing after.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x4e\x20\0\0\x4e\x20\x08\x02\0\0\0", 29);
    // Four zero bytes in the place of the header's checksum. The length is given because a plain C
    // string would end at the first zero; the same holds for the 29 bytes above.
    png += std::string("\0\0\0\0", 4);
    platform::WriteWholeFileAtomic(huge.c_str(), png);

    platform::ScriptedPrompts prompts;
    CPhotoImage photo;
    prompts.CancelFileChooser();
    // The result tells a cancelled chooser from a chosen file, not success: a file that cannot be
    // read gives true below, and the failure shows in the message and the empty pixels.
    EXPECT_FALSE(photo.Load());
    EXPECT_EQ(g_messages.back(), CPhotoImage::kLoadCanceled);
    // Filters count from 1, so 4 is the last pair, all files.
    EXPECT_EQ(prompts.FileRequests().back().filterIndex, 4);
    // With no folder stored yet the chooser starts in the current one.
    EXPECT_EQ(prompts.FileRequests().back().initialFolder, ".");
    EXPECT_EQ(prompts.FileRequests().back().filter,
              "BMP Files(*.BMP)|*.BMP|JPEG Files(*.JPG)|*.JPG|GIF Files(*.GIF)|*.GIF|All "
              "Files(*.*)|*.*|");
    // One photo object goes through both refusals and then a good load, so a refusal must leave it
    // usable.
    for (const std::string& path : {bad, huge}) {
        prompts.ChooseFilePath(path.c_str());
        EXPECT_TRUE(photo.Load()) << path;
        EXPECT_EQ(g_messages.back(), CPhotoImage::kLoadFailed) << path;
        EXPECT_TRUE(photo.pixels.empty());
        EXPECT_EQ(photo.textureName, 0u);
    }
    prompts.ChooseFilePath(good.c_str());
    EXPECT_TRUE(photo.Load());
    // 8 x 4 is enlarged 125 times to the working size of 1000 x 500.
    EXPECT_EQ(photo.width, 1000);
    EXPECT_EQ(photo.height, 500);
    EXPECT_EQ(photo.bytesPerPixel, 3);
    EXPECT_EQ(photo.textureName, 7u);
    // The folder is stored with its closing slash, and the chooser opened next must start from
    // that same text.
    EXPECT_EQ(g_ProfileSettings.GetString("LastPhotoDir", ""), CString(dir.c_str()) + "/");
    prompts.ChooseFilePath(good.c_str());
    photo.Load();
    EXPECT_EQ(prompts.FileRequests().back().initialFolder, CString(dir.c_str()) + "/");
}

}  // namespace
