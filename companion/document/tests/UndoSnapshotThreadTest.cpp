// The snapshot writer's thread beside the document's: snapshots taken while
// the drawing changes on, read back, undone and redone, cleared, one that
// fails, and the document going with a snapshot in hand. Under the thread
// sanitizer any shared byte without an order between the two fails the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"
#include "platform/core/File.h"
#include "platform/testing/TempDir.h"

namespace {

TEST(UndoSnapshotThreads, SnapshotsBesideTheChangingDrawing)
{
    platform::testing::TempDir dir;
    const CString savedFolder = g_PlumoWorkFolder;
    g_PlumoWorkFolder = CString(dir.path() + "/Zarn");
    {
        CPlumoDoc doc;
        std::vector<std::vector<BYTE>> taken;
        for (int i = 0; i < 45; ++i) {
            taken.push_back(doc.StreamBytes());
            doc.SaveUndoState();
            for (int n = 0; n < 40; ++n)
                doc.m_Drawing.AddContour(zarn_test::Line(i, n, i + 0.5, n + 5), false);
            if (i % 10 == 9) {
                doc.OnUndo();
                doc.OnRedo();
            }
        }
        std::string last;
        ASSERT_TRUE(platform::ReadWholeFile(doc.UndoFilePath(doc.m_UndoCounter - 1), last));
        EXPECT_EQ(last, std::string(taken.back().begin(), taken.back().end()));

        const std::string blocker = doc.UndoFilePath(doc.m_UndoCounter).GetString();
        std::filesystem::create_directories(blocker + "/keep");
        const int counter = doc.m_UndoCounter;
        doc.SaveUndoState();
        doc.SettleSnapshots();
        EXPECT_EQ(doc.m_UndoCounter, counter);
        std::filesystem::remove_all(blocker);

        doc.SaveUndoState();
        doc.ClearUndoFiles();
        EXPECT_EQ(doc.m_UndoCounter, 0);
        doc.SaveUndoState();  // still in hand as the document goes
    }
    g_PlumoWorkFolder = savedFolder;
}

}  // namespace
