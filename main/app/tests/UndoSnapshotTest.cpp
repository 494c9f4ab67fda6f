// Undo snapshots: the numbered chain in TempData, what is kept and deleted,
// redo ended by a new change, each snapshot a whole project, and the failures
// that must not lose the present state.
#include <sys/stat.h>

#include "main/app/tests/ProjectFileFixture.h"
#include "platform/core/Paths.h"

namespace {

using apptest::FileBytes;
using apptest::Overlay;

class UndoSnapshot : public apptest::ProjectFixture {
protected:
    bool Exists(int i)
    {
        CString name;
        name.Format("BK%d.dat", i);
        return platform::FileExists(Undo(name));
    }
    CString SnapshotFile(int i)
    {
        CString name;
        name.Format("BK%d.dat", i);
        return Undo(name);
    }
    // A change as the operations make one: snapshot first, then the change.
    void Change(int k)
    {
        doc.SaveUndoSnapshot();
        CString name;
        name.Format("Part%c%c", 'A' + k / 26, 'A' + k % 26);
        Add(name, 15);
    }
    int Objects() { return doc.m_Database.m_Objects.GetSize(); }
};

TEST_F(UndoSnapshot, TwentyFiveChangesKeepNineteenAndUndoClimbsDownAndBack)
{
    CString path = platform::JoinPath(g_DataFolder, "Gears/Gears.tth");
    platform::CreateFolders(platform::FolderOf(path));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    doc.SetPathName(path, FALSE);
    Overlay().clear();
    for (int k = 0; k < 25; ++k) Change(k);
    EXPECT_EQ(doc.m_UndoIndex, 25);
    // 25 changes wrote BK0 to BK24. Only the newest 19 are kept, so 0 to 5 are gone.
    for (int i = 0; i <= 25; ++i) EXPECT_EQ(Exists(i), i >= 6 && i <= 24) << i;
    EXPECT_TRUE(services.canUndo);
    EXPECT_FALSE(services.canRedo);
    // A good snapshot says nothing.
    EXPECT_FALSE(OverlayHas("Project Saved."));
    for (const CString& line : Overlay()) EXPECT_EQ(line.Find("snapshot"), -1) << line;

    doc.Undo();
    // The first undo saves the present state as BK25 so that redo can return to it. That is one
    // more file in the chain, so BK6 is dropped.
    EXPECT_TRUE(Exists(25));
    EXPECT_FALSE(Exists(6));
    EXPECT_EQ(doc.m_UndoIndex, 24);
    EXPECT_EQ(Objects(), 24);
    // The project keeps its file and title, and is changed against it.
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "Gears");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(services.canRedo);

    int steps = 1;
    while (services.canUndo) {
        doc.Undo();
        ++steps;
        // Stops the test if canUndo never turns false.
        ASSERT_LT(steps, 30);
    }
    // BK7 is now the oldest file, so the steps lead from 25 down to 7.
    EXPECT_EQ(steps, 18);
    EXPECT_EQ(doc.m_UndoIndex, 7);
    EXPECT_EQ(Objects(), 7);
    doc.Undo();  // nothing older is left
    EXPECT_EQ(doc.m_UndoIndex, 7);

    while (services.canRedo) doc.Redo();
    EXPECT_EQ(doc.m_UndoIndex, 25);
    EXPECT_EQ(Objects(), 25);
    EXPECT_EQ(doc.m_Database.m_Objects[24]->m_Name, "PartAY");
}

TEST_F(UndoSnapshot, ANewChangeAfterUndoEndsTheRedoChain)
{
    // Without snapshots both calls must leave the index alone.
    doc.Undo();
    doc.Redo();
    EXPECT_EQ(doc.m_UndoIndex, 0);
    for (int k = 0; k < 3; ++k) Change(k);
    doc.Undo();
    doc.Undo();
    EXPECT_EQ(doc.m_UndoIndex, 1);
    // The first undo stored the present state as BK3, and BK2 was still there from the third
    // change.
    EXPECT_TRUE(Exists(2) && Exists(3));
    Change(10);
    EXPECT_EQ(doc.m_UndoIndex, 2);
    // The new change starts from state 1 and overwrites BK1. BK2 and BK3 belong to the abandoned
    // branch, and redo must not reach them.
    EXPECT_FALSE(Exists(2));
    EXPECT_FALSE(Exists(3));
    EXPECT_FALSE(services.canRedo);
    doc.Redo();
    EXPECT_EQ(doc.m_UndoIndex, 2);
    EXPECT_EQ(Objects(), 2);
}

TEST_F(UndoSnapshot, EachSnapshotIsAWholeProjectStream)
{
    Change(0);
    Change(1);
    doc.m_Database.m_pSelected = doc.m_Database.m_Objects[1];
    doc.SaveUndoSnapshot();
    CTessarinMentriDoc other;
    ASSERT_TRUE(other.LoadProjectFile(SnapshotFile(2)));
    EXPECT_EQ(other.m_Database.m_Objects.GetSize(), 2);
    // The selection has to point at the object loaded into the second document, not at the one in
    // the first.
    EXPECT_EQ(other.m_Database.m_pSelected, other.m_Database.m_Objects[1]);
    std::vector<BYTE> bytes = FileBytes(SnapshotFile(2));
    // The stream begins like a project file, and the title in it is the snapshot's own name
    // without its extension.
    apptest::Bytes head;
    head.Str("Tessarin2.1").Int(2001).Str("BK2");
    ASSERT_GT(bytes.size(), head.b.size());
    EXPECT_TRUE(std::equal(head.b.begin(), head.b.end(), bytes.begin()));
    EXPECT_FALSE(platform::FileExists(SnapshotFile(2) + ".part"));
}

TEST_F(UndoSnapshot, ASnapshotThatCannotBeWrittenIsReportedAndUndoIsRefused)
{
    Change(0);
    Change(1);
    ASSERT_EQ(doc.m_UndoIndex, 2);
    // The temporary name of snapshot 2 is taken by a folder: it cannot be written.
    apptest::PutFile(SnapshotFile(2) + ".part/keep", {1});
    Overlay().clear();
    doc.SaveUndoSnapshot();
    // The index does not move on, or the chain would count a snapshot that does not exist.
    EXPECT_EQ(doc.m_UndoIndex, 2);
    EXPECT_FALSE(Exists(2));
    ASSERT_EQ(Overlay().size(), 1u);
    EXPECT_NE(Overlay()[0].Find("could not be written"), -1);

    // The address is kept to show that the objects were left alone, not deleted and loaded again.
    C3DObject* second = doc.m_Database.m_Objects[1];
    prompts.Clear();
    // Undo must first store the present state as BK2, which fails in the same way. Going on would
    // lose that state, so it refuses.
    doc.Undo();
    EXPECT_EQ(doc.m_UndoIndex, 2);
    ASSERT_EQ(Objects(), 2);
    EXPECT_EQ(doc.m_Database.m_Objects[1], second);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_NE(prompts.LastText().Find("Undo was not done"), -1);
}

TEST_F(UndoSnapshot, ADamagedSnapshotLeavesTheProjectAsItIs)
{
    Change(0);
    Change(1);
    // Moves the index to 3, so the undo below reads BK2, which is about to be cut in half.
    doc.SaveUndoSnapshot();
    C3DObject* second = doc.m_Database.m_Objects[1];
    std::vector<BYTE> bytes = FileBytes(SnapshotFile(2));
    bytes.resize(bytes.size() / 2);
    apptest::PutFile(SnapshotFile(2), bytes);
    prompts.Clear();
    doc.Undo();
    EXPECT_EQ(doc.m_UndoIndex, 3);
    ASSERT_EQ(Objects(), 2);
    EXPECT_EQ(doc.m_Database.m_Objects[1], second);
    ASSERT_EQ(prompts.Texts().size(), 1u);
    EXPECT_NE(prompts.LastText().Find("BK2.dat cannot be read"), -1);
    // The failed load must also put back the global loading flag and the automatic numbering
    // setting, or later work would run as if a file were still being loaded.
    EXPECT_FALSE(g_bLoading);
    EXPECT_TRUE(tessarin::MechSettings().autoInc);
}

}  // namespace
