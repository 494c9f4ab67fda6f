// The design record's stored block as a file format: golden bytes made from
// the documented offset table, independent of the packer under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "older/engine/GearProfile.h"

namespace {

// Offset, kind ('d' double, 'i' int32, 's' int16, 'b' bool) and count of
// every named field of the 1080-byte block.
struct Field {
    // Byte position from the start of the block. For a run of fields it is that of the first one,
    // and element i lies at offset + i * Width(kind).
    int offset;
    char kind;
    int count;
};
// Entries run in ascending offset order, and the bytes between them are padding: the bools at 192
// and 193 end before 194 and the next double starts at 200, so 194 to 199 belong to no field. A
// field added to the block or resized has to change here too, together with the padding sum in the
// first test.
const Field kTable[] = {
    {0, 'd', 2},    {16, 'i', 1},  {24, 'd', 9},   {96, 'i', 1},   {104, 'd', 11}, {192, 'b', 2},
    {200, 'd', 12}, {296, 'b', 2}, {304, 'd', 11}, {392, 'd', 2},  {408, 'd', 2},  {424, 'd', 11},
    {512, 'd', 2},  {528, 'b', 1}, {536, 'd', 2},  {552, 'b', 3},  {560, 'd', 3},  {584, 'd', 4},
    {616, 'b', 1},  {624, 'd', 4}, {656, 'b', 1},  {664, 'd', 3},  {688, 'i', 2},  {696, 'd', 8},
    {760, 'd', 3},  {784, 'd', 4}, {816, 'i', 2},  {824, 'd', 1},  {832, 'i', 4},  {848, 'd', 11},
    {936, 'i', 1},  {944, 'd', 4}, {976, 'd', 6},  {1024, 's', 1}, {1026, 'b', 2}, {1028, 'i', 12},
};

int Width(char kind)
{
    return kind == 'd' ? 8 : kind == 'i' ? 4 : kind == 's' ? 2 : 1;
}

// Writes the lowest byte first, so the golden bytes are little-endian on whatever machine the test
// runs. The int16 at 1024 holds -1024, which is 0xFC00 and lands as 00, then FC.
void Put(std::vector<unsigned char>& bytes, int at, std::uint64_t bits, int width)
{
    for (int k = 0; k < width; ++k)
        bytes[static_cast<size_t>(at + k)] = static_cast<unsigned char>(bits >> (8 * k));
}

void PutDouble(std::vector<unsigned char>& bytes, int at, double v)
{
    std::uint64_t bits;
    // Copies the bit pattern unchanged. A cast to the integer type would convert the number
    // instead and turn 0.5 into 0.
    std::memcpy(&bits, &v, 8);
    Put(bytes, at, bits, 8);
}

// A distinct value per field: doubles offset + 0.5, ints -(offset * 1000 + 7)
// (negative to show the sign), the int16 -offset, bools 1.
std::vector<unsigned char> Golden(unsigned char padding)
{
    std::vector<unsigned char> bytes(1080, padding);
    for (const Field& f : kTable) {
        for (int i = 0; i < f.count; ++i) {
            const int at = f.offset + i * Width(f.kind);
            switch (f.kind) {
                case 'd':
                    PutDouble(bytes, at, at + 0.5);
                    break;
                case 'i':
                    // The cast to unsigned wraps modulo 2^32 and so yields the two's complement
                    // bytes of the negative number; at offset 16 the value is -16007.
                    Put(bytes, at, static_cast<std::uint32_t>(-(at * 1000 + 7)), 4);
                    break;
                case 's':
                    Put(bytes, at, static_cast<std::uint16_t>(-at), 2);
                    break;
                default:
                    bytes[static_cast<size_t>(at)] = 1;
                    break;
            }
        }
    }
    return bytes;
}

std::vector<unsigned char> Pack(const GearProfileBlock& b)
{
    // The filler differs from the zero expected in padding, so a byte that the packer leaves
    // unwritten shows up as 0xEE in the comparison.
    std::vector<unsigned char> out(1080, 0xEE);
    tessarina::PackProfileBlock(b, out.data());
    return out;
}

}  // namespace

TEST(GearProfileBlock, GoldenBlockReadsIntoItsFieldsAndWritesBackByteForByte)
{
    // Every named field covered exactly once, padding outside them.
    std::vector<int> owner(1080, 0);
    for (const Field& f : kTable)
        for (int k = 0; k < f.count * Width(f.kind); ++k)
            ++owner[static_cast<size_t>(f.offset + k)];
    int covered = 0;
    // An overlap gives a count of 2 and fails here, while a byte missing from the table makes the
    // sum below fall short.
    for (int o : owner) {
        EXPECT_LE(o, 1);
        covered += o;
    }
    // The terms are the padding gaps in block order, from bytes 20 to 23 up to the last four at
    // 1076 to 1079. They add up to 54, which leaves 1026 bytes in named fields.
    EXPECT_EQ(covered, 1080 - (4 + 4 + 6 + 6 + 7 + 5 + 7 + 7 + 4 + 4));

    const std::vector<unsigned char> golden = Golden(0);
    for (unsigned char padding : {0x00, 0xAB}) {
        SCOPED_TRACE(static_cast<int>(padding));
        GearProfile p;
        tessarina::UnpackProfileBlock(Golden(padding).data(), p);
        // Each expected value follows from the element's own offset: m_reserved392[1] lies at 392
        // + 8 = 400 and so reads 400.5. A field read from the wrong place therefore gives a number
        // that names that place.
        EXPECT_EQ(p.m_thickness, 0.5);
        EXPECT_EQ(p.m_teeth, 8.5);
        EXPECT_EQ(p.m_styleOption, -16007);
        EXPECT_EQ(p.m_decorationCount, -96007);
        EXPECT_EQ(p.m_pitchDiameter, 104.5);
        EXPECT_EQ(p.m_rootArcAngle, 184.5);
        EXPECT_TRUE(p.m_conjugate && p.m_conjugateDirty && p.m_internal && p.m_mateInternal);
        EXPECT_EQ(p.m_mateRadius, 280.5);
        EXPECT_EQ(p.m_reserved392[1], 400.5);
        EXPECT_EQ(p.m_reserved424[10], 504.5);
        EXPECT_EQ(p.m_teethCopy, 512.5);
        EXPECT_TRUE(p.m_isPinion && p.m_cycloidal && p.m_metric && p.m_escapeWheel);
        EXPECT_EQ(p.m_escapeValues560[2], 576.5);
        EXPECT_EQ(p.m_escapePoint.x, 584.5);
        EXPECT_EQ(p.m_escapePoint.w, 608.5);
        EXPECT_TRUE(p.m_ratchetOptionA && p.m_ratchetOptionB);
        EXPECT_EQ(p.m_ratchetDepth, 648.5);
        EXPECT_EQ(p.m_helicalTwist, 680.5);
        EXPECT_EQ(p.m_shaftNumber, -688007);
        EXPECT_EQ(p.m_bevel, -692007);
        EXPECT_EQ(p.m_bevelOutsideDiameter, 752.5);
        EXPECT_EQ(p.m_bevelAxialFace, 808.5);
        EXPECT_EQ(p.m_spiralHand, -820007);
        EXPECT_EQ(p.m_bevelRatio, 824.5);
        EXPECT_EQ(p.m_escapementKind, -844007);
        EXPECT_EQ(p.m_escapeGeometry[10], 928.5);
        EXPECT_EQ(p.m_knuckle, -936007);
        EXPECT_EQ(p.m_palletAngles[3], 968.5);
        EXPECT_EQ(p.m_reserved976[5], 1016.5);
        EXPECT_EQ(p.m_subStyle, -1024);
        EXPECT_TRUE(p.m_reserved1026[0] && p.m_reserved1026[1]);
        EXPECT_EQ(p.m_reserved1028[11], -1072007);
        // Padding is ignored on reading and written as zero.
        EXPECT_EQ(Pack(p), golden);
    }
}

TEST(GearProfileBlock, NewRecordHoldsItsStartingValuesAndZeroElsewhere)
{
    GearProfile p;
    // Starting from zeros, only the three values set below may differ, so a new nonzero default in
    // the block fails here until it is added.
    std::vector<unsigned char> expected(1080, 0);
    PutDouble(expected, 0, 5.0);    // face width
    expected[193] = 1;              // conjugate profile to be made
    PutDouble(expected, 216, 1.0);  // depth factor
    EXPECT_EQ(Pack(p), expected);

    // The pointer and the outlines have no place in the byte block, so the comparison above cannot
    // see them and they are checked one by one.
    EXPECT_EQ(p.m_mate, nullptr);
    EXPECT_TRUE(p.m_outline.IsEmpty() && p.m_work.IsEmpty() && p.m_extraOutline.IsEmpty());
    EXPECT_EQ(p.m_size1488, 10.0);
    EXPECT_EQ(p.m_size1496, 10.0);
    EXPECT_EQ(p.m_grasshopperPoint4.w, 0.0);
    EXPECT_EQ(p.m_spokeCount, 0);
    EXPECT_EQ(p.m_decorate.m_outlineCount, 0);

    // A part's copy of the block starts all zero.
    EXPECT_EQ(Pack(GearProfileBlock()), std::vector<unsigned char>(1080, 0));
}
