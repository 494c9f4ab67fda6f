/*
 * Saves small images through SaveColour and SaveDepth into a temporary folder, then judges the
 * files by their leading bytes and by loading them back. Bad input or an unusable path must come
 * back as false, and a refused save must leave an existing file as it was. Depth scaling and
 * Stretch are pinned with tiny inputs worked out by hand, so a change in rounding or sampling
 * shows up as a wrong pixel.
 */
#include "main/exchange/SnapshotWriter.h"

#include <gtest/gtest.h>

#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

std::string Head(const CString& path, size_t n)
{
    std::string bytes;
    // An unreadable file gives an empty string, so it surfaces as a mismatch in the caller's
    // comparison.
    if (!platform::ReadWholeFile(path, bytes)) return {};
    return bytes.substr(0, n);
}

platform::Image Solid(int w, int h, BYTE r, BYTE g, BYTE b)
{
    platform::Image img;
    img.width = w;
    img.height = h;
    img.channels = 3;
    for (int i = 0; i < w * h; ++i) img.pixels.insert(img.pixels.end(), {r, g, b});
    return img;
}

}  // namespace

TEST(SnapshotWriter, ColourSnapshotIsAJpegOfTheFrameWhateverTheName)
{
    platform::testing::TempDir dir;
    for (const char* name : {"shot.jpg", "shot.png", "shot"}) {
        const CString path = dir.File(name);
        ASSERT_TRUE(tessarin::SnapshotWriter::SaveColour(path, Solid(64, 48, 200, 40, 30)));
        EXPECT_EQ(Head(path, 3), std::string("\xFF\xD8\xFF")) << name;
        platform::Image back;
        ASSERT_TRUE(platform::LoadImage(path, back, 3));
        EXPECT_EQ(back.width, 64);
        EXPECT_EQ(back.height, 48);
        // JPEG is lossy, so the centre pixel may drift by up to 6 levels.
        EXPECT_NEAR(back.Pixel(32, 24)[0], 200, 6);
        EXPECT_NEAR(back.Pixel(32, 24)[1], 40, 6);
    }
}

TEST(SnapshotWriter, FailedSavesAreReportedAndKeepTheOldFile)
{
    platform::testing::TempDir dir;
    EXPECT_FALSE(
        tessarin::SnapshotWriter::SaveColour(dir.File("none/shot.jpg"), Solid(4, 4, 1, 2, 3)));
    const float depth[4] = {0.5f, 0.6f, 0.7f, 0.8f};
    EXPECT_FALSE(tessarin::SnapshotWriter::SaveDepth(dir.File("none/d.bmp"), depth, 2, 2, false));
    EXPECT_FALSE(tessarin::SnapshotWriter::SaveColour("", Solid(4, 4, 1, 2, 3)));
    // The folder exists here, unlike "none" above, so the refusal comes from the null depth
    // buffer.
    EXPECT_FALSE(tessarin::SnapshotWriter::SaveDepth(dir.File("d.bmp"), nullptr, 2, 2, false));

    const CString kept = dir.File("kept.jpg");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(kept, "old"));
    EXPECT_FALSE(tessarin::SnapshotWriter::SaveColour(kept, platform::Image{}));
    // Asking for 10 bytes of a 3-byte file also catches anything appended after "old".
    EXPECT_EQ(Head(kept, 10), "old");

    COLORREF colour = 1;
    EXPECT_EQ(tessarin::SnapshotWriter::Message(true, kept, colour),
              CString("Snapshot recorded in projects folder."));
    EXPECT_EQ(colour, 0u);
    EXPECT_EQ(tessarin::SnapshotWriter::Message(false, "/x/s.jpg", colour),
              CString("Could not write the snapshot file /x/s.jpg."));
    EXPECT_EQ(colour, 0x8Fu);
}

TEST(SnapshotWriter, DepthSnapshotIsAGreyBmpInTheOrderRead)
{
    platform::testing::TempDir dir;
    // Bottom row first, as GL reads: background 0, two drawn depths, a far 1.0.
    const float depth[6] = {0.0f, 0.25f, 0.75f, 1.0f, 0.5f, 0.25f};
    // Depths of exactly 0 and 1.0 stay out of the range and take the background shade. The rest is
    // stretched from 0.25..0.75 to 0..255, so 0.5 gives 0.25 / 0.5 * 255 = 127.5, stored as 127;
    // inverting makes it 255 - 127 = 128.
    const struct {
        bool invert;
        BYTE want[6];
    } cases[] = {
        {false, {0, 0, 255, 0, 127, 0}},
        {true, {255, 255, 0, 255, 128, 255}},
    };
    for (const auto& c : cases) {
        const CString path = dir.File("depth.jpg");  // the name's extension plays no part
        ASSERT_TRUE(tessarin::SnapshotWriter::SaveDepth(path, depth, 3, 2, c.invert));
        EXPECT_EQ(Head(path, 2), "BM");
        platform::Image back;
        ASSERT_TRUE(platform::LoadImage(path, back, 3));
        ASSERT_EQ(back.width, 3);
        ASSERT_EQ(back.height, 2);
        for (int i = 0; i < 6; ++i) {
            const BYTE* p = back.Pixel(i % 3, i / 3);
            EXPECT_EQ(p[0], c.want[i]) << "pixel " << i << " invert " << c.invert;
            EXPECT_EQ(p[0], p[2]);
        }
    }
}

TEST(SnapshotWriter, StretchScalesToTheMovieSize)
{
    platform::Image src = Solid(4, 2, 0, 0, 0);
    src.pixels[3 * 3] = 255;            // top-right pixel red
    src.pixels[(4 + 0) * 3 + 1] = 255;  // bottom-left pixel green
    // Each source pixel covers 256 x 384 output pixels without blending: x = 767 still falls in
    // column 2, x = 768 starts column 3, and y = 383 is the last line of the top source row.
    const platform::Image out = tessarin::SnapshotWriter::Stretch(src, 1024, 768);
    ASSERT_EQ(out.width, 1024);
    ASSERT_EQ(out.height, 768);
    ASSERT_EQ(out.pixels.size(), 1024u * 768 * 3);
    EXPECT_EQ(out.Pixel(1023, 0)[0], 255);
    EXPECT_EQ(out.Pixel(767, 383)[0], 0);
    EXPECT_EQ(out.Pixel(768, 383)[0], 255);
    EXPECT_EQ(out.Pixel(0, 767)[1], 255);
    EXPECT_EQ(out.Pixel(0, 383)[1], 0);
    EXPECT_TRUE(tessarin::SnapshotWriter::Stretch(platform::Image{}, 1024, 768).Empty());
}
