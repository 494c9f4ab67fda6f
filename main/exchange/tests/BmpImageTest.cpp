/*
 * Builds small BMP files byte by byte from a BmpShape, writes them to a temporary directory and
 * checks what ReadBmpFile makes of them. The default shape is a readable 3 x 2 picture at 24 bits,
 * so a refusal case only has to spell out the fields up to the one it breaks. Pixel values encode
 * their row and column, which exposes swapped channels, misplaced rows and leaked padding.
 */
#include "main/exchange/BmpImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/TempDir.h"

namespace {

// The refusal table fills this by position, so the field order matters: {40, 3, 2, 24, 0, 1} ends
// in dropTail. Fields left out keep their defaults.
struct BmpShape {
    uint32_t headerSize = 40;
    int32_t width = 3;
    int32_t height = 2;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    int64_t dropTail = 0;  // bytes cut off the end of the pixel block
};

// Appends the low n bytes of v, lowest first: 54 in four bytes becomes 36 00 00 00 in hex. A
// height of -2 arrives as FE FF FF FF.
void Put(std::vector<BYTE>& b, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Pixel (r, c) of stored row r holds B = r, G = c, R = 100 + c; padding bytes are 0xEE.
std::vector<BYTE> MakeBmp(const BmpShape& s)
{
    std::vector<BYTE> b{'B', 'M'};
    // The file size field stays 0, so a reader that relied on it would fail the readable cases
    // too.
    Put(b, 0, 4);
    Put(b, 0, 4);
    Put(b, 14 + s.headerSize, 4);
    Put(b, s.headerSize, 4);
    // The 12-byte header stores width and height in 16 bits each and has no compression field.
    if (s.headerSize == 12) {
        Put(b, static_cast<uint32_t>(s.width), 2);
        Put(b, static_cast<uint32_t>(s.height), 2);
        Put(b, 1, 2);
        Put(b, s.bitCount, 2);
    } else {
        Put(b, static_cast<uint32_t>(s.width), 4);
        Put(b, static_cast<uint32_t>(s.height), 4);
        Put(b, 1, 2);
        Put(b, s.bitCount, 2);
        Put(b, s.compression, 4);
        // Zeroes the rest of the header, so that the pixels start exactly at the offset written
        // above: 54 for a 40-byte header.
        b.resize(14 + s.headerSize, 0);
    }
    const int rows = s.height < 0 ? -s.height : s.height;
    // Rows are padded to four bytes: width 3 gives 9, padded to 12. The layout stays 24-bit
    // whatever bitCount says.
    const int stride = (s.width * 3 + 3) / 4 * 4;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < s.width; ++c) {
            b.push_back(static_cast<BYTE>(r));
            b.push_back(static_cast<BYTE>(c));
            b.push_back(static_cast<BYTE>(100 + c));
        }
        for (int p = s.width * 3; p < stride; ++p) b.push_back(0xEE);
    }
    b.resize(b.size() - static_cast<size_t>(s.dropTail));
    return b;
}

class BmpFile : public ::testing::Test {
protected:
    std::string Write(const std::vector<BYTE>& bytes)
    {
        std::string path = dir.path() + "/p.bmp";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Each call overwrites the previous p.bmp.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    platform::testing::TempDir dir;
};

TEST_F(BmpFile, ReadsRowsInFileOrderAsRgbWithoutPadding)
{
    struct Case {
        uint32_t header;
        int width, height;
        size_t bytes;
    } cases[] = {{40, 3, 2, 18}, {40, 640, 480, 921600}, {12, 5, 3, 45}};
    for (const Case& c : cases) {
        BmpShape s;
        s.headerSize = c.header;
        s.width = c.width;
        s.height = c.height;
        auto img = ReadBmpFile(Write(MakeBmp(s)).c_str());
        ASSERT_TRUE(img) << c.width;
        EXPECT_EQ(img->width, c.width);
        EXPECT_EQ(img->height, c.height);
        ASSERT_EQ(img->pixels.size(), c.bytes);
        EXPECT_EQ(img->pixels[0], 100);  // red first: the file's B and R swapped
        EXPECT_EQ(img->pixels[2], 0);
        // The last pixel of stored row 1: padding never shows up in the buffer.
        const size_t last = (static_cast<size_t>(c.width) * 2 - 1) * 3;
        // Holds while (width - 1) % 256 is at most 155, since the stored byte wraps: width 640
        // gives 127, hence 227.
        EXPECT_EQ(img->pixels[last], 100 + (c.width - 1) % 256);
        EXPECT_EQ(img->pixels[last + 1], (c.width - 1) % 256);
        EXPECT_EQ(img->pixels[last + 2], 1);
    }
}

TEST_F(BmpFile, RefusesWhatItCannotReadFaithfully)
{
    struct Case {
        const char* what;
        BmpShape shape;
    } cases[] = {
        {"108-byte header", {108}},
        {"124-byte header", {124}},
        {"top-down rows", {40, 3, -2}},
        {"zero width", {40, 0, 2}},
        {"truncated pixels", {40, 3, 2, 24, 0, 1}},
        {"32-bit pixels", {40, 3, 2, 32}},
        {"palette pixels", {40, 3, 2, 8}},
        {"run-length compressed", {40, 3, 2, 24, 1}},
        {"core header, 8-bit", {12, 3, 2, 8}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ReadBmpFile(Write(MakeBmp(c.shape)).c_str())) << c.what;

    // Dimensions that claim gigabytes of a tiny file: refused before anything is allocated.
    std::vector<BYTE> bytes = MakeBmp({40, 1, 1});
    // Bytes 18 to 21 hold the width and 22 to 25 the height. Both become 0x7FFFFFFF, still
    // positive, so a check for negative sizes does not catch them.
    for (int i : {18, 19, 20, 22, 23, 24}) bytes[static_cast<size_t>(i)] = 0xFF;
    bytes[21] = bytes[25] = 0x7F;
    EXPECT_FALSE(ReadBmpFile(Write(bytes).c_str()));
    EXPECT_FALSE(ReadBmpFile((dir.path() + "/missing.bmp").c_str()));
}

}  // namespace
