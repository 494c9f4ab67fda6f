#include <gtest/gtest.h>

#include <memory>

#include "main/mechanism/3DObject.h"
#include "main/mechanism/tests/RecordBytes.h"

namespace {

using namespace rectest;

// Offsets in the stored form of a default record (no lists filled).
constexpr size_t kBlocks = (5704 - 392) + 48 + (8512 - 5816);
constexpr size_t kName = kBlocks;                // "None": 4 + 8 bytes
constexpr size_t kFirstCount = kName + 12 + 68;  // after axis, position, type
constexpr size_t kVertexCount = kFirstCount + 4 * 4;
constexpr size_t kEdgeCount = kFirstCount + 7 * 4;
constexpr size_t kContourCount = kEdgeCount + 3 * 4;
constexpr size_t kSlaveCount = kContourCount + 4;
constexpr size_t kPixelCount = kSlaveCount + 8;

Bytes DefaultStored()
{
    C3DObject o;
    return Store(o);
}

struct BadCount {
    const char* what;
    size_t at;
    std::int32_t value;
};

// Every count is checked against what the file still holds: a corrupt count
// means a null record and the view message, never a huge allocation.
TEST(ObjectRecordFaults, CountsBeyondTheFileGiveNoRecord)
{
    const BadCount cases[] = {
        {"first above 100000", kFirstCount, 100001},
        {"first negative, compared unsigned", kFirstCount, -1},
        {"first within the limit but beyond the file", kFirstCount, 100000},
        {"vertices", kVertexCount, 0x7FFFFFFF},
        {"edges", kEdgeCount, 0x10000000},
        {"contours", kContourCount, 0x7FFFFFFF},
        {"slave links", kSlaveCount, 0x7FFFFFFF},
        {"pixel bytes", kPixelCount, 0x7FFFFFF0},
    };
    const Bytes good = DefaultStored();
    ASSERT_EQ(good.size(), kPixelCount + 8);
    for (const auto& c : cases) {
        Bytes bytes = good;
        PutAt(bytes, c.at, c.value);
        MessageCatcher messages;
        std::unique_ptr<C3DObject> r(Load(bytes, 2001));
        EXPECT_EQ(r, nullptr) << c.what;
        ASSERT_EQ(messages.Messages().size(), 1u) << c.what;
        EXPECT_EQ(messages.Messages()[0], "Project File Error");
    }
}

TEST(ObjectRecordFaults, NameLongerThanTheFileGivesNoRecord)
{
    Bytes bytes = DefaultStored();
    bytes[kName + 3] = 0xFF;  // a 16-bit length follows
    bytes.insert(bytes.begin() + kName + 4, {0xFE, 0x7F});
    MessageCatcher messages;
    std::unique_ptr<C3DObject> r(Load(bytes, 2001));
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(messages.Messages().size(), 1u);
}

TEST(ObjectRecordFaults, NegativeLaterCountsReadNothing)
{
    Bytes bytes = DefaultStored();
    PutAt(bytes, kVertexCount, std::int32_t{-5});
    PutAt(bytes, kContourCount, std::int32_t{-1});
    PutAt(bytes, kPixelCount, std::int32_t{-9});
    std::unique_ptr<C3DObject> r(Load(bytes, 2001));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->m_Vertices.GetSize(), 0);
    EXPECT_EQ(r->m_Contours.GetSize(), 0);
    EXPECT_EQ(r->m_pPixels, nullptr);
}

// A file that ends inside a record, wherever it ends, gives null instead of
// an exception escaping or a half-read object.
TEST(ObjectRecordFaults, TruncatedRecordGivesNoRecord)
{
    auto o = std::make_unique<C3DObject>();
    o->m_Outline.Add(GLPoint(1, 2, 3, 4));
    o->m_Slaves.Add("Pinion", 0, 1);
    o->m_ImageWidth = 3;
    o->m_ImageHeight = 1;
    o->m_PixelBytes = 3;
    o->m_pPixels = new BYTE[3]{1, 2, 3};
    const Bytes good = Store(*o);
    for (size_t cut :
         {size_t{0}, size_t{100}, size_t{1367}, kBlocks - 1, kBlocks + 5, kFirstCount + 2,
          kFirstCount + 20, good.size() - 12, good.size() - 6, good.size() - 1}) {
        Bytes bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        MessageCatcher messages;
        std::unique_ptr<C3DObject> r(Load(bytes, 2001));
        EXPECT_EQ(r, nullptr) << cut;
        EXPECT_EQ(messages.Messages().size(), 1u) << cut;
    }
}

// An image object holds width x height grey bytes: a byte count that does
// not match (the three bytes a pixel of an RGB buffer included) gets no image,
// and the record and the stream stay intact.
TEST(ObjectRecordFaults, PixelCountMustMatchTheImageSize)
{
    struct Case {
        int width, height, bytes;
        bool image;
    } cases[] = {{2, 2, 4, true},
                 {2, 2, 12, false},
                 {4, 4, 12, false},
                 {3, 4, 12, true},
                 {0, 4, 12, false},
                 {-2, -2, 12, false},
                 {0x10000, 0x10000, 12, false},
                 {0x7FFFFFFF, 0x7FFFFFFF, 12, false}};  // the product would overflow
    for (const auto& c : cases) {
        C3DObject o;
        o.m_Type = 28;
        o.m_ImageWidth = c.width;
        o.m_ImageHeight = c.height;
        o.m_PixelBytes = c.bytes;
        o.m_pPixels = new BYTE[static_cast<size_t>(c.bytes)]();
        Bytes bytes = Store(o);
        Put<std::int32_t>(bytes, 77);  // whatever follows the record
        size_t left = 0;
        std::unique_ptr<C3DObject> r(Load(bytes, 2001, &left));
        ASSERT_TRUE(r) << c.width;
        EXPECT_EQ(left, 4u) << c.width;
        EXPECT_EQ(r->m_pPixels != nullptr, c.image) << c.width;
        EXPECT_EQ(r->m_PixelBytes, c.image ? c.bytes : 0) << c.width;
    }
}

// The raw block's pointer and byte count are leftovers of the writing run:
// only the pixel section decides whether there is an image.
TEST(ObjectRecordFaults, StaleRawPixelFieldsAreNotUsed)
{
    Bytes bytes = DefaultStored();
    PutAt(bytes, 556 - 392, std::uint32_t{12});          // texture id
    PutAt(bytes, 564 - 392, std::uint32_t{0xDEADBEEF});  // pixel pointer
    PutAt(bytes, 568 - 392, std::int32_t{300});          // byte count
    PutAt(bytes, 576 - 392, std::int32_t{10});
    PutAt(bytes, 580 - 392, std::int32_t{10});
    std::unique_ptr<C3DObject> r(Load(bytes, 2001));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->m_pPixels, nullptr);
    EXPECT_EQ(r->m_PixelBytes, 0);
    EXPECT_EQ(r->m_TextureId, 0u);
}

TEST(ObjectRecordFaults, PixelCountWithoutABufferWritesNoPixels)
{
    C3DObject o;
    o.m_PixelBytes = 64;  // no buffer behind it
    Bytes bytes = Store(o);
    EXPECT_EQ(bytes.size(), kPixelCount + 8);
    std::int32_t count;
    std::memcpy(&count, bytes.data() + kPixelCount, 4);
    EXPECT_EQ(count, 0);
}

}  // namespace
