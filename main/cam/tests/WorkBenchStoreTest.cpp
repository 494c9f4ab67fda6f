/*
 * Checks that the bench writes its items to an archive and reads them back unchanged, and that
 * undo and redo, which keep bench states in numbered files, restore them. One test spells out an
 * item record byte by byte; others compare what Stored writes with what Load brings back. A read
 * that fails has to leave the bench as it was, and the last undo check relies on that too.
 * m_UndoIndex is the number the next saved state gets: undo goes one file back, redo one forward.
 */
#include <cstring>
#include <string>
#include <vector>

#include "main/cam/tests/WorkBenchFixture.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

using benchtest::WorkBenchTest;

// The little-endian bytes of the block, built from its layout.
struct Bytes {
    std::vector<BYTE> b;
    template <class T>
    Bytes& Put(T v)
    {
        // Copies the value as it lies in memory, so its type alone sets the width. Callers
        // therefore name the type, as in Put<BYTE>(1), where a plain 1 would add four bytes.
        const BYTE* p = reinterpret_cast<const BYTE*>(&v);
        b.insert(b.end(), p, p + sizeof v);
        return *this;
    }
    Bytes& Point(double x, double y, double z, double w) { return Put(x).Put(y).Put(z).Put(w); }
    Bytes& Zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // An archive wide string shorter than 255 characters.
    Bytes& Name(const char* s)
    {
        // "Gear" becomes FF FE FF 04 and then four 2-byte characters, 12 bytes in all.
        Put<BYTE>(0xFF).Put<WORD>(0xFFFE).Put<BYTE>(static_cast<BYTE>(std::strlen(s)));
        for (const char* c = s; *c; ++c) Put<WORD>(static_cast<WORD>(*c));
        return *this;
    }
    Bytes& Append(const std::vector<BYTE>& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

std::vector<BYTE> Stored(const CWorkBench& bench)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    bench.Write(ar);
    // Closed before the bytes are taken, since the archive may still hold some of them in its
    // buffer.
    ar.Close();
    return f.Bytes();
}

void Load(CWorkBench& bench, const std::vector<BYTE>& bytes, bool older = false)
{
    CMemFile f(bytes);
    CArchive ar(&f, CArchive::load);
    // A CArchiveException raised here passes through to the caller, who has to Delete it.
    bench.Read(ar, older);
}

CCutPath* PathWithPoints(int profile, int points)
{
    auto* p = new CCutPath;
    p->m_Settings.m_Profile = profile;
    p->m_Settings.m_ToolNumber = 3;
    p->m_Settings.m_Depth = -2;
    // Point i lies at (i, 2i, -1), so a path of two points ends at (1, 2, -1), the path end that
    // the record test writes.
    for (int i = 0; i < points; ++i)
        p->m_Points.Add({i == 0 ? 1 : 2, GLPoint(i, 2.0 * i, -1, 0), GLPoint()});
    return p;
}

std::vector<BYTE> PathBytes(CCutPath& p)
{
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    p.Serialize(ar);
    ar.Close();
    return f.Bytes();
}

class WorkBenchStoreTest : public WorkBenchTest {
protected:
    // Two plates with three paths each, one turned, one selected with handles.
    void TwoItems()
    {
        bench.AddObject(*Plate("Gear"));
        bench.AddObject(*Plate("Wheel(2)", GLPoint(), 30));
        // Item 0 gets paths of 2, 3 and 4 points and item 1 paths of 3, 4 and 5, each with its own
        // m_Profile, so a lost or swapped path shows in a comparison.
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k) Item(i).m_Paths.Add(PathWithPoints(k, 2 + k + i));
        for (int i = 0; i < 2; ++i) Item(i).InvalidatePathList();
        Item(1).m_Angle = 0.75;
        Item(1).m_bSelected = Item(1).m_bShowHandles = true;
    }
    bool Exists(int n) const { return platform::FileExists(CWorkBench::UndoFilePath(n)); }
};

TEST_F(WorkBenchStoreTest, AnItemRecordInTheFullAndTheOlderLayout)
{
    C3DObject* o = Plate("Gear");
    auto* item = new CBenchItem(*o);
    item->m_Position = GLPoint(70, 80, 0, 0);
    // The plate is 125 wide, so a centre at (70, 80) gives extents of 7.5 to 132.5 in x and 17.5
    // to 142.5 in y, the first two points of the record.
    item->UpdateExtents();
    item->m_Angle = 0.5;
    item->m_bSelected = true;
    item->m_Paths.Add(PathWithPoints(102, 2));
    item->InvalidatePathList();
    bench.m_Items.Add(item);
    // These bytes come from the path's own Serialize, so the test fixes the layout of the record
    // around the path, not that of the path.
    const std::vector<BYTE> path = PathBytes(*item->m_Paths[0]);
    auto record = [&](bool older) {
        Bytes e;
        e.Put<int>(1)
            .Point(7.5, 17.5, -1, 0)
            .Point(132.5, 142.5, 1, 0)
            .Point(70, 80, 0, 0)
            .Point(0, 0, 0, 0)
            .Point(0, 0, 0, 0)
            .Point(0, 0, -1, 0)   // first path start
            .Point(1, 2, -1, 0);  // last path end
        if (!older) e.Zeros(880);
        e.Put(0.5).Name("Gear").Put<BYTE>(1).Put<BYTE>(0).Put<int>(0).Put<int>(1).Append(path);
        return e.b;
    };
    const std::vector<BYTE> full = record(false);
    EXPECT_EQ(Stored(bench), full);
    // 4 for the item count, 1104 for seven points of 32 bytes and the 880 reserved, 8 for the
    // angle, 12 for the name, 2 for the flags, 8 for two ints, then the path.
    EXPECT_EQ(full.size(), 4 + 1104 + 8 + 12 + 2 + 8 + path.size());

    // The older layout reads the same item without the reserved area.
    for (bool older : {false, true}) {
        CWorkBench other;
        Load(other, record(older), older);
        ASSERT_EQ(other.m_Items.GetSize(), 1);
        const CBenchItem& r = *other.m_Items[0];
        // The record carries the object's name, not its data, so reading has to find the very same
        // object in the project.
        EXPECT_EQ(r.m_pObject, o);
        EXPECT_EQ(r.m_Position, GLPoint(70, 80, 0, 0));
        EXPECT_DOUBLE_EQ(r.m_Angle, 0.5);
        EXPECT_TRUE(r.m_bSelected);
        ASSERT_EQ(r.m_Paths.GetSize(), 1);
        EXPECT_EQ(r.m_Paths[0]->m_Points.GetSize(), 2);
        EXPECT_EQ(Stored(other), full) << "written again in the full layout";
        other.Clear();
    }
}

TEST_F(WorkBenchStoreTest, TwoItemsWithThreePathsEachComeBackAsTheyWere)
{
    TwoItems();
    const std::vector<BYTE> bytes = Stored(bench);
    CWorkBench copy;
    Load(copy, bytes);
    ASSERT_EQ(copy.m_Items.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        const CBenchItem &a = Item(i), &b = *copy.m_Items[i];
        EXPECT_EQ(b.m_ObjectName, a.m_ObjectName);
        EXPECT_EQ(b.m_pObject, a.m_pObject);
        EXPECT_EQ(b.m_Position, a.m_Position);
        EXPECT_EQ(b.m_ExtentsMin, a.m_ExtentsMin);
        EXPECT_DOUBLE_EQ(b.m_Angle, a.m_Angle);
        EXPECT_EQ(b.m_bSelected, a.m_bSelected);
        EXPECT_EQ(b.m_bShowHandles, a.m_bShowHandles);
        EXPECT_EQ(b.m_PathList, 0u);
        ASSERT_EQ(b.m_Paths.GetSize(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(b.m_Paths[k]->m_Settings.m_Profile, k);
            EXPECT_EQ(b.m_Paths[k]->m_Points.GetSize(), a.m_Paths[k]->m_Points.GetSize());
        }
    }
    EXPECT_EQ(copy.m_CurrentItem, -1);
    // Equal bytes also cover the stored fields that are not compared one by one above.
    EXPECT_EQ(Stored(copy), bytes);
    // An item whose object is gone from the project stays off the bench.
    db.m_Objects[0]->m_Name = "Elsewhere";
    CWorkBench without;
    // The dropped record still has to be read through to its end, or the one after it would start
    // at the wrong place.
    Load(without, bytes);
    EXPECT_EQ(without.m_Items.GetSize(), 1);
}

TEST_F(WorkBenchStoreTest, ADamagedBlockLeavesTheBenchAsItWas)
{
    TwoItems();
    std::vector<BYTE> bytes = Stored(bench);
    CWorkBench target;
    Load(target, bytes);
    // One byte short, cut in the middle, and 3 bytes, too few for the 4-byte item count. The two
    // old items survive all three only if Read exchanges them after the whole block is in.
    for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t(3)}) {
        std::vector<BYTE> broken(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        bool raised = false;
        try {
            Load(target, broken);
        } catch (CArchiveException* e) {
            raised = true;
            e->Delete();
        }
        EXPECT_TRUE(raised) << cut;
        ASSERT_EQ(target.m_Items.GetSize(), 2) << cut;
        EXPECT_EQ(target.m_Items[1]->m_Paths.GetSize(), 3);
    }
    // A count that the bytes cannot hold.
    std::vector<BYTE> huge = bytes;
    const int n = 1 << 30;
    // The block starts with the item count, so this asks for 1073741824 items from bytes that hold
    // two.
    std::memcpy(huge.data(), &n, 4);
    EXPECT_THROW(
        {
            try {
                Load(target, huge);
            } catch (CArchiveException* e) {
                // The exception is thrown as a pointer, and EXPECT_THROW would catch it without
                // releasing it. So it is deleted here and an int is thrown in its place.
                e->Delete();
                throw 1;
            }
        },
        int);
    EXPECT_EQ(target.m_Items.GetSize(), 2);
}

TEST_F(WorkBenchStoreTest, TwentyFiveChangesKeepTheLastNineteenFiles)
{
    TwoItems();
    for (int i = 0; i < 25; ++i) {
        // The answer is given afresh for each call. IDNO still counts as a change that saves a
        // state, as the index of 25 shows.
        prompts.Answer(IDNO);
        bench.DeletePaths();
    }
    EXPECT_EQ(bench.m_UndoIndex, 25);
    // Counting from 0, change n writes file n, so the last is 24. Keeping 19 files leaves 6 to 24,
    // and the loop looks on both sides of that range.
    for (int n = 0; n <= 26; ++n) EXPECT_EQ(Exists(n), n >= 6 && n <= 24) << "BKWD" << n;
    EXPECT_TRUE(bench.m_bCanUndo);
    EXPECT_FALSE(bench.m_bCanRedo);
}

TEST_F(WorkBenchStoreTest, UndoRedoAndAChangeAfterUndoEndingTheRedoChain)
{
    TwoItems();
    bench.m_CurrentItem = -1;
    // TwoItems has already selected item 1, so the deletion now covers both items.
    Item(0).m_bSelected = true;
    prompts.Answer(IDYES);
    bench.DeletePaths();  // saves the state with paths, then deletes them all
    ASSERT_EQ(Item(0).m_Paths.GetSize(), 0);
    EXPECT_EQ(bench.m_UndoIndex, 1);

    bench.Undo();  // the present state goes to file 1, file 0 comes back
    EXPECT_EQ(bench.m_UndoIndex, 0);
    EXPECT_TRUE(Exists(1));
    ASSERT_EQ(bench.m_Items.GetSize(), 2);
    // Undo reads the items from a file, so Item() is asked again after each step; a reference
    // taken earlier could point to an item that has been replaced.
    EXPECT_EQ(Item(1).m_Paths.GetSize(), 3);
    EXPECT_FALSE(bench.m_bCanUndo);
    EXPECT_TRUE(bench.m_bCanRedo);

    bench.Redo();
    EXPECT_EQ(bench.m_UndoIndex, 1);
    EXPECT_EQ(Item(1).m_Paths.GetSize(), 0);
    EXPECT_TRUE(bench.m_bCanUndo);
    EXPECT_FALSE(bench.m_bCanRedo);

    bench.Undo();
    EXPECT_EQ(Item(1).m_Paths.GetSize(), 3);
    // A change now: the redo file goes.
    prompts.Answer(IDNO);
    // At index 0 again, this change writes file 0 and moves the index to 1. File 1 held the state
    // that was undone, which no longer follows from the present one.
    bench.DeletePaths();
    EXPECT_FALSE(Exists(1));
    EXPECT_FALSE(bench.m_bCanRedo);
    bench.Redo();
    EXPECT_EQ(Item(1).m_Paths.GetSize(), 3);

    // A damaged undo file changes nothing.
    platform::WriteWholeFileAtomic(CWorkBench::UndoFilePath(0).GetString(), std::string("\x02"));
    // One byte is too short for the item count, so the read fails. The index may therefore move
    // only after a good read.
    bench.Undo();
    EXPECT_EQ(bench.m_Items.GetSize(), 2);
    EXPECT_EQ(Item(1).m_Paths.GetSize(), 3);
    EXPECT_EQ(bench.m_UndoIndex, 1);
}

}  // namespace
