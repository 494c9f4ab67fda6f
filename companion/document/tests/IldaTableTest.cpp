/*
 * Feeds hand-built ILDA bytes to the document's converter and compares the C array text it
 * returns, character for character. Ilda builds the input and can state a record count that
 * differs from the records present, which gives the short and empty cases. The last test goes
 * through files in the work folder instead and expects the same text as the direct call.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/File.h"

namespace {

// The fields follow the order of the bytes in a record; colours left out are zero, which makes the
// point dark.
struct Record {
    int x, y;
    unsigned char b4 = 0, blue = 0, green = 0, red = 0;
};

// Builds a 32-byte header followed by 8-byte records. A negative count means the true number of
// records; any other value is written as given, even if it is wrong.
std::string Ilda(const std::vector<Record>& records, int count = -1)
{
    std::string bytes(32, '\0');
    bytes.replace(0, 4, "ILDA");
    const unsigned n =
        count < 0 ? static_cast<unsigned>(records.size()) : static_cast<unsigned>(count);
    // High byte first: 40000 is 0x9C40 and is stored as 9C, 40.
    bytes[24] = static_cast<char>(n >> 8);
    bytes[25] = static_cast<char>(n & 0xFF);
    for (const Record& r : records) {
        // The cast wraps negative coordinates to their 16-bit pattern, so -9 becomes 0xFFF7.
        const auto x = static_cast<unsigned short>(r.x), y = static_cast<unsigned short>(r.y);
        const char rec[8] = {static_cast<char>(x >> 8),  static_cast<char>(x & 0xFF),
                             static_cast<char>(y >> 8),  static_cast<char>(y & 0xFF),
                             static_cast<char>(r.b4),    static_cast<char>(r.blue),
                             static_cast<char>(r.green), static_cast<char>(r.red)};
        // The length is passed because a record may contain zero bytes, which would end a C
        // string.
        bytes.append(rec, 8);
    }
    return bytes;
}

const char* const kHead = "short int  IldaData[] { \r\n";
const char* const kDark0 = " 0x7fff ,0x7fff, 0x00,";

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

TEST(ZarnIldaTable, GoldenTables)
{
    // Each coordinate is divided by 8, truncated and added to 0x7fff: 8 gives 0x8000, -9 gives
    // 0x7ffe and -32768 gives 0x6fff. The third value is 1 if blue, green or red is non-zero; b4
    // does not count. Every fifth entry ends the line. Output stops at the stated count or at the
    // last whole record, whichever comes first.
    const struct {
        const char* what;
        std::string in;
        std::string out;
    } cases[] = {
        {"one dark record", Ilda({{0, 8}}), std::string(kHead) + " 0x7fff ,0x8000, 0x00, } \r\n"},
        {"-9 truncates toward zero", Ilda({{-9, 0}}),
         std::string(kHead) + " 0x7ffe ,0x7fff, 0x00, } \r\n"},
        {"the range's ends", Ilda({{-32768, 32767}, {0, -1}, {-1, 0}, {32767, -32768}}),
         std::string(kHead) +
             " 0x6fff ,0x8ffe, 0x00, 0x7fff ,0x7fff, 0x00, 0x7fff ,0x7fff, 0x00, 0x8ffe ,0x6fff, "
             "0x00, } \r\n"},
        {"five records", Ilda(std::vector<Record>(5, {0, 0})),
         std::string(kHead) + Repeat(kDark0, 5) + "\r\n } \r\n"},
        {"six records", Ilda(std::vector<Record>(6, {0, 0})),
         std::string(kHead) + Repeat(kDark0, 5) + "\r\n" + kDark0 + " } \r\n"},
        {"lit and dark colours",
         Ilda({{0, 0, 0, 0, 0, 1}, {0, 0, 9, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 1, 0}}),
         std::string(kHead) +
             " 0x7fff ,0x7fff, 0x01, 0x7fff ,0x7fff, 0x00, 0x7fff ,0x7fff, 0x01, 0x7fff ,0x7fff, "
             "0x01, } \r\n"},
        {"a count of 0", Ilda({{5, 5}}, 0), std::string(kHead) + " } \r\n"},
        {"cut short after two whole records",
         Ilda({{0, 0}, {0, 8}}, 7) + std::string("\x01\x02\x03", 3),
         std::string(kHead) + kDark0 + " 0x7fff ,0x8000, 0x00, } \r\n"},
        {"shorter than its header", std::string("ILDA\0\0", 6), std::string(kHead) + " } \r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(CPlumoDoc::IldaTable(c.in), c.out) << c.what;
}

TEST(ZarnIldaTable, FortyThousandRecordsAreAllConverted)
{
    // 40000 does not fit a signed 16-bit number, so the count must be read as unsigned. Five
    // entries to a line make 8000 full lines, with the closing brace on its own.
    const std::string table =
        CPlumoDoc::IldaTable(Ilda(std::vector<Record>(40000, {8, -8, 0, 0, 0, 255})));
    const std::string entry = " 0x8000 ,0x7ffe, 0x01,";
    EXPECT_EQ(table, std::string(kHead) + Repeat(Repeat(entry, 5) + "\r\n", 8000) + " } \r\n");
}

TEST(ZarnIldaTable, ConversionWritesTheTableIntoTheWorkFolder)
{
    CPlumoDoc doc;
    const CString in = CString(g_PlumoWorkFolder) + "/laser.ild";
    ASSERT_TRUE(platform::WriteWholeFileAtomic(in, Ilda({{0, 8}})));
    // An old table must not be left behind, or the read below could succeed without a conversion.
    std::remove(CPlumoDoc::IldaOutputPath());
    doc.ConvertIldaFile(in);
    std::string out;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoDoc::IldaOutputPath(), out));
    EXPECT_EQ(out, CPlumoDoc::IldaTable(Ilda({{0, 8}})));
    // A file that does not open leaves the last table alone.
    doc.ConvertIldaFile(CString(g_PlumoWorkFolder) + "/missing.ild");
    std::string again;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoDoc::IldaOutputPath(), again));
    EXPECT_EQ(again, out);
    // Conversion only writes the table; it adds nothing to the drawing.
    EXPECT_EQ(doc.m_Drawing.GetContourCount(), 0);
}

}  // namespace
