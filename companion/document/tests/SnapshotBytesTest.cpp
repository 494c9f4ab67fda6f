// The undo snapshot's bytes in memory: room taken in place beside plain
// writes, at and across the ends of its blocks, and a drawing's snapshot
// whose element records fall on block ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/SnapshotWriter.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

using zarn::SnapshotBytes;

std::vector<BYTE> Contents(const SnapshotBytes& bytes)
{
    CMemFile file;
    bytes.WriteTo(file);
    return file.Bytes();
}

// Writes of the sizes given, each taken in place when the bytes give room,
// as an element record is; the bytes the writes should add up to.
std::vector<BYTE> Fill(SnapshotBytes& bytes, const std::vector<UINT>& sizes, int& inPlace,
                       int& refused)
{
    std::vector<BYTE> want;
    BYTE next = 1;
    for (size_t k = 0; k < sizes.size(); ++k) {
        std::vector<BYTE> run(sizes[k]);
        for (BYTE& b : run) b = next++;
        const size_t at = bytes.Size();
        if (k % 2 == 0) {
            if (BYTE* room = bytes.Reserve(sizes[k])) {
                EXPECT_LE(at % SnapshotBytes::kBlock + sizes[k], SnapshotBytes::kBlock)
                    << "room past a block's end at " << at;
                std::copy(run.begin(), run.end(), room);
                ++inPlace;
            } else {
                bytes.Write(run.data(), sizes[k]);
                ++refused;
            }
        } else {
            bytes.Write(run.data(), sizes[k]);
        }
        EXPECT_EQ(bytes.Size(), at + sizes[k]);
        want.insert(want.end(), run.begin(), run.end());
    }
    return want;
}

TEST(SnapshotBytes, RoomInPlaceAndWritesGoOutInOrderOverTheBlocks)
{
    constexpr UINT kBlock = SnapshotBytes::kBlock;
    // Records ending exactly on a block's end, one past it, one crossing two
    // ends, and small ones between.
    const std::vector<UINT> sizes = {
        kBlock - 8, 4,           4, 640, kBlock - 650, 9,   700,    3, kBlock * 2,
        12,         kBlock - 15, 0, 3,   100,          641, kBlock, 1};
    SnapshotBytes bytes;
    int inPlace = 0, refused = 0;
    std::vector<BYTE> want = Fill(bytes, sizes, inPlace, refused);
    EXPECT_EQ(Contents(bytes), want);
    // The first room is refused, with no block yet; the blocks kept by Clear
    // give room at once.
    EXPECT_GT(refused, 1);
    const int firstInPlace = inPlace;
    bytes.Clear();
    EXPECT_EQ(bytes.Size(), 0u);
    inPlace = refused = 0;
    want = Fill(bytes, sizes, inPlace, refused);
    EXPECT_EQ(Contents(bytes), want);
    EXPECT_GT(inPlace, firstInPlace);
}

TEST(SnapshotBytes, ASnapshotOfRecordsOverManyBlocksIsTheDocumentsStream)
{
    platform::testing::TempDir dir;
    const CString savedFolder = g_PlumoWorkFolder;
    g_PlumoWorkFolder = CString(dir.path() + "/Zarn");
    {
        CPlumoDoc doc;
        // Records of a few sizes, so that block ends fall inside them at
        // many places.
        for (int n = 0; n < 700; ++n) {
            VCadContour* c = n % 3 == 0
                                 ? zarn_test::Line(n, 0, n + 0.5, 5)
                                 : zarn_test::Polygon({GLPoint(n, 0), GLPoint(n + 1, 0),
                                                       GLPoint(n, 2), GLPoint(n, 3 + n % 5)});
            doc.m_Drawing.AddContour(c, false);
        }
        const std::vector<BYTE> want = doc.StreamBytes();
        ASSERT_GT(want.size(), 4 * SnapshotBytes::kBlock);
        doc.SaveUndoState();
        doc.SaveUndoState();  // over the blocks the first one kept
        doc.SettleSnapshots();
        for (int k : {doc.m_UndoCounter - 2, doc.m_UndoCounter - 1}) {
            std::string got;
            ASSERT_TRUE(platform::ReadWholeFile(doc.UndoFilePath(k), got));
            EXPECT_EQ(got, std::string(want.begin(), want.end())) << "snapshot " << k;
        }
    }
    g_PlumoWorkFolder = savedFolder;
}

}  // namespace
