// The document's own link: it opens the segment with the document, answers
// through the document's database and hooks, and leaves nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>

#include "main/app/TessarinMentriDoc.h"
#include "main/app/tests/AppFixture.h"
#include "main/mechanism/3DObject.h"
#include "shared/ZarData.h"

namespace bip = boost::interprocess;
using namespace std::chrono_literals;

namespace {

// Opening with open_only never creates the segment, so asking does not change the answer. A
// missing segment arrives as an exception and becomes false.
bool SegmentExists()
{
    try {
        bip::shared_memory_object shm(bip::open_only, CSharedMem::SegmentName().c_str(),
                                      bip::read_only);
        return true;
    } catch (const bip::interprocess_exception&) {
        return false;
    }
}

class DocumentLink : public apptest::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Ask drains the UI queue on the test's own thread, so that thread has to count as the UI
        // thread.
        platform::SetUiThread(std::this_thread::get_id());
        // A segment left by an aborted run would break the checks that none exists at first and
        // that the document creates its own.
        bip::shared_memory_object::remove(CSharedMem::SegmentName().c_str());
    }
    // Plays the companion: writes the command and runs the UI queue until
    // the answer is complete.
    static bool Ask(char* base, std::int32_t command)
    {
        // The command word lies 8 bytes into the segment. It is accessed atomically because both
        // sides of the link use it: a command is stored here, and 0 means that the answer is
        // complete.
        std::atomic_ref<std::int32_t> word(*reinterpret_cast<std::int32_t*>(base + 8));
        word.store(command);
        // 400 rounds of 5 ms allow about two seconds. Each round has to run the queue, or an
        // answer waiting for the UI thread would never be given.
        for (int i = 0; i < 400; ++i) {
            platform::Manual().RunPending();
            if (word.load() == 0) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    static std::int32_t Get(const char* base, int off)
    {
        std::int32_t v;
        std::memcpy(&v, base + off, 4);
        return v;
    }
};

TEST_F(DocumentLink, OpenedWithTheDocumentAndGoneAfterItTwice)
{
    ASSERT_FALSE(SegmentExists());
    // The second run shows that the destructor released enough for a new document to create the
    // segment again.
    for (int run = 0; run < 2; ++run) {
        {
            CTessarinMentriDoc doc;
            EXPECT_TRUE(doc.m_SharedMem.IsLinked());
            EXPECT_TRUE(doc.m_SharedMem.CreatedSegment()) << "run " << run;
            EXPECT_TRUE(SegmentExists());
        }
        EXPECT_FALSE(SegmentExists()) << "run " << run;
    }
}

TEST_F(DocumentLink, AnswersFromTheDocumentAndMarksItChanged)
{
    CTessarinMentriDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto* wheel = new C3DObject;
    wheel->m_Name = "Wheel";
    wheel->m_Outline.Add(GLPoint(1, 0, 0, 0));
    doc.m_Database.AddObject(wheel);
    // Adding the wheel may have marked the document, so the flag is cleared here; IsModified below
    // then speaks for the outline command alone.
    doc.SetModifiedFlag(FALSE);
    const int undoBefore = doc.m_UndoIndex;

    // Only possible after the document exists, because open_only needs the segment that its
    // constructor made.
    bip::shared_memory_object shm(bip::open_only, CSharedMem::SegmentName().c_str(),
                                  bip::read_write);
    bip::mapped_region region(shm, bip::read_write);
    char* base = static_cast<char*>(region.get_address());
    ASSERT_TRUE(Ask(base, zardata::kListNames));
    EXPECT_EQ(1, Get(base, zardata::kArgumentOffset));

    // One group of two points replaces the outline.
    const GLPoint recs[] = {{0, 0, 2, 0}, {3, 4, 0, 1}, {5, 6, 0, 1}};
    // The first record is a header whose third value, 2, counts the points after it. The wheel
    // began with one point, so a final size of 2 means replaced; appending would give 3.
    std::memcpy(base + zardata::kDataOffset, recs, sizeof recs);
    std::int32_t args[] = {0, 1};
    // Arguments and reply share kArgumentOffset, so the values written here are gone once the
    // command is answered.
    std::memcpy(base + zardata::kArgumentOffset, args, sizeof args);
    ASSERT_TRUE(Ask(base, zardata::kReplaceOutline));
    EXPECT_EQ(zardata::kReplaceAccepted, Get(base, zardata::kArgumentOffset));
    EXPECT_EQ(2, wheel->m_Outline.GetSize());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(undoBefore + 1, doc.m_UndoIndex);
}

TEST_F(DocumentLink, DocumentWithoutSharedMemoryStillWorks)
{
    // Set before the document is built, since its constructor opens the link. The inner slashes
    // make the name unusable for a segment.
    platform::testing::ScopedEnv bad(zardata::kSegmentNameEnv, "no/such/segment");
    CTessarinMentriDoc doc;
    EXPECT_FALSE(doc.m_SharedMem.IsLinked());
    EXPECT_FALSE(doc.m_SharedMem.IsRunning());
    EXPECT_TRUE(doc.OnNewDocument());
}

}  // namespace
