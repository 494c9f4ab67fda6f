/*
 * Checks that images over the size limits, and files that hold no image, are refused with a
 * message naming the path. BmpHeader makes a tiny bitmap whose header can claim any size, and the
 * same bytes go to the file loader and the memory decoder, which have to agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/media/ImageIO.h"
#include "platform/testing/TempDir.h"

namespace {

// A BMP header of the given size and one row of two pixels: 62 bytes.
std::string BmpHeader(int width, int height)
{
    std::string b = "BM";
    // Bitmap numbers are stored lowest byte first.
    auto i32 = [&b](long long v) {
        for (int k = 0; k < 4; ++k) b += static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    auto i16 = [&b](int v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    i32(62);
    i32(0);
    // Pixels start after the 14-byte file header and the 40-byte information header; 54 and the 8
    // bytes of pixels make 62.
    i32(54);
    i32(40);
    i32(width);
    i32(height);
    i16(1);
    i16(24);
    i32(0);
    i32(0);
    i32(2835);
    i32(2835);
    i32(0);
    i32(0);
    // Two pixels take 6 bytes, and bitmap rows are padded to a multiple of four, hence 8.
    b += std::string(8, '\x7f');  // one row of two pixels
    return b;
}

TEST(ImageIO, SizesPastTheLimitAreRefusedBeforeAnythingIsRead)
{
    platform::testing::TempDir dir;
    struct Case {
        int width, height;
        bool read;
    } cases[] = {
        {2, 1, true},
        {30000, 20000, false},  // 1.8 GB from 62 bytes
        {platform::kMaxImageSide + 1, 1, false},
        {8192, 8193, false},  // each side allowed, the pixels not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const std::string bytes = BmpHeader(c.width, c.height);
        const CString path = dir.File("small.bmp");
        std::FILE* f = std::fopen(path, "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        platform::Image img;
        // A marker value: it has to be still there after a refusal.
        img.width = 7;
        CString message;
        EXPECT_EQ(platform::LoadImage(path, img, 3, message), c.read);
        platform::Image decoded;
        EXPECT_EQ(platform::DecodeImage(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(),
                                        decoded, 3),
                  c.read);
        if (c.read) {
            EXPECT_EQ(img.width, c.width);
            EXPECT_TRUE(message.IsEmpty());
            continue;
        }
        EXPECT_EQ(img.width, 7) << "a refused file changes nothing";
        EXPECT_NE(message.Find(path), -1) << message.GetString();
        EXPECT_NE(message.Find("16384"), -1) << message.GetString();
    }
}

TEST(ImageIO, AFileThatIsNoImageIsNamedInTheMessage)
{
    platform::testing::TempDir dir;
    // The name ends like a bitmap, so it is the content that must cause the refusal.
    const CString path = dir.File("notes.bmp");
    std::FILE* f = std::fopen(path, "wb");
    std::fputs("not a picture", f);
    std::fclose(f);
    platform::Image img;
    CString message;
    EXPECT_FALSE(platform::LoadImage(path, img, 3, message));
    EXPECT_NE(message.Find(path), -1) << message.GetString();
}

}  // namespace
