/*
 * Pins down the stored form of a cut path byte by byte, then reads it back whole and with a
 * damaged point count. A record is 728 bytes of settings, a 4-byte count and 72 bytes for each
 * point; outlines are not stored. Sample fills a record, Stored turns it into bytes through a
 * memory file, and At picks single values out of them. Moving a field breaks these offsets and,
 * with them, the reading of files already written.
 */
#include "main/cam/CutPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/File.h"

namespace {

std::vector<BYTE> Stored(CCutPath& path)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        path.Serialize(ar);
    }
    const auto n = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(n);
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(n));
    return bytes;
}

// Copies instead of casting because the points start after a 4-byte count, which leaves their
// doubles at offsets such as 812, not a multiple of 8. The offset is not checked, so the caller
// has to know the size first.
template <class T>
T At(const std::vector<BYTE>& b, size_t offset)
{
    T v{};
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}

// The caller owns the result.
CCutPath* Sample()
{
    auto* p = new CCutPath;
    CutPathSettings& s = p->m_Settings;
    s.m_ToolNumber = 7;
    s.m_Tabs = 3;
    s.m_TabLength = 8.5;
    s.m_TabHeight = 1.25;
    s.m_Spindle = 18000;
    s.m_FeedRate = 500;
    s.m_PlungeRate = 120;
    s.m_DepthPerPass = 2;
    s.m_ToolDiameter = 6.35;
    s.m_bClimb = true;
    s.m_Profile = 101;
    s.m_Depth = -5;
    s.m_FinalPass = 0.5;
    s.m_SafeZ = 10;
    s.m_LastPoint = GLPoint(1, 2, 3, 4);
    s.m_ToolTaper = 30;
    s.m_BottomFlat = 0.2;
    s.m_Mode = 2;
    s.m_ToolType = 2;
    p->m_Points.Add({1, GLPoint(0, 0, 10, 0), GLPoint()});
    p->m_Points.Add({2, GLPoint(5, 6, -2, 0), GLPoint(0, 0, 0, 9)});
    // Present only to show that it leaves no trace in the stored bytes.
    p->m_Outlines.GetPolyline(0)->Add(GLPoint(1, 1, 0, 0));
    return p;
}

TEST(CutPath, FreshRecordDefaults)
{
    CCutPath p;
    EXPECT_EQ(p.m_Settings.m_Profile, -99);
    EXPECT_EQ(p.m_Settings.m_Mode, 0);
    EXPECT_EQ(p.m_Settings.m_ToolType, 0);
    EXPECT_EQ(p.m_Settings.m_Top, 0.0);
    EXPECT_EQ(p.m_Points.GetSize(), 0);
    EXPECT_EQ(p.GetFirstPoint().Length4(), 0.0);
}

TEST(CutPath, StoredBlockLayoutWithZeroReservedBytes)
{
    std::unique_ptr<CCutPath> p(Sample());
    const std::vector<BYTE> b = Stored(*p);
    ASSERT_EQ(b.size(), 728u + 4u + 2u * 72u);
    EXPECT_EQ(At<std::int32_t>(b, 0), 7);
    EXPECT_EQ(At<std::int32_t>(b, 4), 3);
    EXPECT_EQ(At<double>(b, 8), 8.5);
    EXPECT_EQ(At<double>(b, 16), 1.25);
    EXPECT_EQ(At<double>(b, 24), 18000);
    EXPECT_EQ(At<double>(b, 32), 500);
    EXPECT_EQ(At<double>(b, 40), 120);
    EXPECT_EQ(At<double>(b, 48), 2);
    EXPECT_EQ(At<double>(b, 56), 6.35);
    EXPECT_EQ(b[64], 1);
    EXPECT_EQ(At<std::int32_t>(b, 68), 101);
    EXPECT_EQ(At<double>(b, 72), -5);
    EXPECT_EQ(At<double>(b, 88), 0.5);
    EXPECT_EQ(At<double>(b, 96), 10);
    EXPECT_EQ(At<double>(b, 104), 1);
    EXPECT_EQ(At<double>(b, 128), 4);
    EXPECT_EQ(At<double>(b, 168), 30);
    EXPECT_EQ(At<double>(b, 176), 0.2);
    EXPECT_EQ(At<std::int32_t>(b, 328), 2);
    EXPECT_EQ(At<std::int32_t>(b, 332), 2);
    // Padding and reserved ranges.
    for (auto [from, to] : {std::pair{65, 68}, {80, 88}, {136, 168}, {184, 328}, {336, 728}})
        for (int i = from; i < to; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(At<std::int32_t>(b, 728), 2);
    // The count takes 728 to 731 and the first point 732 to 803. Within a point the kind is
    // followed by four zero bytes, the position starts at 8 and the second vector at 40, so its
    // fourth value is at 64.
    const size_t second = 732 + 72;
    EXPECT_EQ(At<std::int32_t>(b, second), 2);
    EXPECT_EQ(At<std::int32_t>(b, second + 4), 0);
    EXPECT_EQ(At<double>(b, second + 8), 5);
    EXPECT_EQ(At<double>(b, second + 24), -2);
    EXPECT_EQ(At<double>(b, second + 64), 9);
}

TEST(CutPath, ReadBackHasSettingsAndPointsButNoOutlines)
{
    std::unique_ptr<CCutPath> p(Sample());
    const std::vector<BYTE> b = Stored(*p);
    CMemFile file;
    file.Write(b.data(), static_cast<UINT>(b.size()));
    file.SeekToBegin();
    CCutPath q;
    q.m_Points.Add({1, GLPoint(9, 9, 9, 9), GLPoint()});  // replaced, not appended to
    {
        CArchive ar(&file, CArchive::load);
        q.Serialize(ar);
    }
    EXPECT_EQ(q.m_Outlines.GetSize(), 0);
    // Storing the copy again compares all the stored fields at once.
    EXPECT_EQ(Stored(q), b);
    EXPECT_EQ(q.GetLastPoint().x, 5);
}

TEST(CutPath, CountBeyondTheFileRaisesEndOfFile)
{
    std::unique_ptr<CCutPath> p(Sample());
    std::vector<BYTE> b = Stored(*p);
    // One point more than the file holds, a negative count and the largest possible one.
    for (std::int32_t count : {3, -1, 0x7FFFFFFF}) {
        std::memcpy(b.data() + 728, &count, 4);
        CMemFile file;
        file.Write(b.data(), static_cast<UINT>(b.size()));
        file.SeekToBegin();
        CCutPath q;
        // Stays -1 if nothing is raised, so a load that wrongly succeeds fails the check.
        int cause = -1;
        try {
            CArchive ar(&file, CArchive::load);
            q.Serialize(ar);
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            // The exception arrives as a pointer, and the handler has to release it.
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::endOfFile) << count;
        // Even with a count of 3, where two whole points are there to read, none are kept.
        EXPECT_EQ(q.m_Points.GetSize(), 0) << count;
    }
}

}  // namespace
