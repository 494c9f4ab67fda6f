// The companion's document: its command enabling, name checksums, mesh frame,
// New/Open/Save, the numbered undo snapshots and the clipboard file.
#include <gtest/gtest.h>

#include <filesystem>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoCommands.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/tests/DocumentFixture.h"
#include "companion/document/tests/ScriptedPeer.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/testing/TempDir.h"

namespace {

// Collects the overlay texts in the order shown, so tests can check both the last text and how
// many there were.
std::vector<CString> g_overlay;
int g_progressCalls = 0;

// Gives each test a fresh document over an emptied snapshot folder, with messages and progress
// caught by counters.
class ZarnDocument : public testing::Test {
protected:
    void SetUp() override
    {
        // Runs before the document is made, so that files left by an earlier test cannot be taken
        // for its snapshots.
        std::filesystem::remove_all(CPlumoDoc::TempDataFolder().GetString());
        g_overlay.clear();
        g_progressCalls = 0;
        GetPlumoServices().ShowMessage = [](const CString& t) { g_overlay.push_back(t); };
        GetPlumoServices().SetProgress = [](int, int) {
            ++g_progressCalls;
            return 0;
        };
        doc = std::make_unique<CPlumoDoc>();
    }
    void TearDown() override
    {
        // The document goes first, while the hooks it may call are still set.
        doc.reset();
        GetPlumoServices().ShowMessage = nullptr;
        GetPlumoServices().SetProgress = nullptr;
    }
    // One undoable step: the snapshot is taken before the line is added. Starting from an empty
    // document, snapshot k therefore holds k contours, and n changes leave the counter at n.
    void Change(double x)
    {
        doc->SaveUndoState();
        doc->m_Drawing.AddContour(zarn_test::Line(x, 0, x, 5), false);
    }
    // Asking for the path waits for the snapshot writer, so the file is looked for only once
    // pending writes are done.
    bool Snapshot(int k) const { return platform::FileExists(doc->UndoFilePath(k)); }
    int Contours() const { return doc->m_Drawing.GetContourCount(); }
    int Enabled(UINT id)
    {
        CCmdUI ui;
        ui.m_nID = id;
        ui.DoUpdate(doc.get(), FALSE);
        return ui.m_enabled;
    }
    std::unique_ptr<CPlumoDoc> doc;
};

TEST_F(ZarnDocument, CommandsAreEnabledByTheDocumentsState)
{
    EXPECT_EQ(g_pPlumoDoc, doc.get());
    const UINT selectionCommands[] = {ID_PLUMO_CUT, ID_PLUMO_COPY, ID_WELD,
                                      ID_SUBTRACT,  ID_INTERSECT,  ID_GROUP};
    for (UINT id : selectionCommands) EXPECT_EQ(Enabled(id), 0) << id;
    for (UINT id : {ID_PLUMO_UNDO, ID_PLUMO_REDO, ID_PLUMO_PASTE, ID_UNGROUP, ID_EXPORT_STL,
                    ID_GET_GEAR, ID_REPLACE_GEAR})
        EXPECT_EQ(Enabled(id), 0) << id;
    EXPECT_EQ(Enabled(ID_SHOW_INTERSECTIONS), 1);

    // The flag is set by hand with no contour selected, which shows that these commands follow the
    // flag and not the contours.
    doc->m_Drawing.m_bHasSelection = true;
    for (UINT id : selectionCommands) EXPECT_EQ(Enabled(id), 1) << id;
    EXPECT_EQ(Enabled(ID_REPLACE_GEAR), 0);  // the main program is absent
    ASSERT_TRUE(zarn_test::SetPeerAlive(doc->m_SharedMem, true));
    EXPECT_EQ(Enabled(ID_GET_GEAR), 1);
    EXPECT_EQ(Enabled(ID_REPLACE_GEAR), 1);
    EXPECT_TRUE(zarn_test::SetPeerAlive(doc->m_SharedMem, false));

    // UnGroup with a grouped selection; Export STL with exactly one solid group.
    VCadContour* c = zarn_test::Line(0, 0, 1, 1);
    doc->m_Drawing.AddContour(c, false);
    c->selection = 1;
    auto* g = new VCadGroup;
    doc->m_Drawing.m_Groups.push_back(g);
    // The link between contour and group is kept on both sides, so a test that builds one by hand
    // has to fill both lists.
    c->groups.push_back(g);
    g->contours.push_back(c);
    doc->m_Drawing.m_bSelGrouped = true;
    EXPECT_EQ(Enabled(ID_UNGROUP), 1);
    // The selected group has no outline yet, so it does not count as a solid.
    EXPECT_EQ(Enabled(ID_EXPORT_STL), 0);
    g->hasOutline = true;
    EXPECT_EQ(Enabled(ID_EXPORT_STL), 1);

    // Check marks of the two database displays; Test and Laser Holes leave the menu.
    doc->m_Drawing.m_bShowNodeTree = true;
    // A separate object is needed because Enabled gives back the enabled state alone and not the
    // check mark.
    CCmdUI ui;
    ui.m_nID = ID_SHOW_CONTOUR_DATABASE;
    ui.DoUpdate(doc.get(), FALSE);
    EXPECT_EQ(ui.m_checked, 1);
    // Static, so that the hook can reach it without a capture; it is cleared in case the test runs
    // more than once in a process.
    static std::vector<UINT> removed;
    removed.clear();
    GetPlumoServices().RemoveMenuItem = [](UINT id) { removed.push_back(id); };
    Enabled(ID_DEBUG_TEST);
    Enabled(ID_LASER_HOLES);
    GetPlumoServices().RemoveMenuItem = nullptr;
    EXPECT_EQ(removed, (std::vector<UINT>{ID_DEBUG_TEST, ID_LASER_HOLES}));
}

TEST_F(ZarnDocument, NameChecksumsAndTheGroupsTheyFind)
{
    // This is the well-known check value of the standard CRC-32 for these nine digits, so it pins
    // polynomial, bit order and final inversion at once.
    EXPECT_EQ(CPlumoDoc::NameCrc("123456789"), 0xCBF43926u);
    // Only the low byte of each character counts.
    EXPECT_EQ(CPlumoDoc::NameCrc(CString(std::u16string(u"A\u0142"))),
              CPlumoDoc::NameCrc(CString(std::u16string(u"A\u0042"))));
    for (const char* name : {"Wheel", "Pinion", "Wheel"}) {
        auto* g = new VCadGroup;
        g->name = name;
        doc->m_Drawing.m_Groups.push_back(g);
    }
    // Two groups are called Wheel and share a checksum; the first one in the list wins.
    EXPECT_EQ(doc->FindGroupByNameCrc(CPlumoDoc::NameCrc("Wheel")), doc->m_Drawing.m_Groups[0]);
    EXPECT_EQ(doc->FindGroupByNameCrc(CPlumoDoc::NameCrc("Pinion")), doc->m_Drawing.m_Groups[1]);
    EXPECT_EQ(doc->FindGroupByNameCrc(CPlumoDoc::NameCrc("Rack")), nullptr);
}

TEST_F(ZarnDocument, TheGroupFrameCentresAMeshOnTheOrigin)
{
    // With offset 5 the mesh spans x from 4 to 6 and is moved back to -1 to 1. With offset 0 it is
    // already centred, yet it is still marked as changed.
    for (double offset : {0.0, 5.0}) {
        VCadGroup g;
        g.hasOutline = true;
        g.solidVertices = {GLPoint(-1 + offset, -1, -1, 0), GLPoint(1 + offset, 1, 1, 0)};
        doc->UpdateGroupFrame(&g);
        EXPECT_TRUE(g.solidChanged) << offset;
        EXPECT_DOUBLE_EQ(g.solidVertices[0].x, -1.0) << offset;
        EXPECT_DOUBLE_EQ(g.solidVertices[1].x, 1.0) << offset;
    }
    // A single vertex, with hasOutline not set, is left unmarked.
    VCadGroup flat;
    flat.solidVertices = {GLPoint(5, 5, 0, 0)};
    doc->UpdateGroupFrame(&flat);
    EXPECT_FALSE(flat.solidChanged);
}

TEST_F(ZarnDocument, OpenReplacesTheDrawingOnlyWithAWholeFile)
{
    platform::testing::TempDir dir;
    Change(1);
    Change(2);
    const CString good = dir.File("good.zarn");
    ASSERT_TRUE(doc->OnSaveDocument(good));
    EXPECT_FALSE(doc->IsModified());
    // Half of a good stream begins correctly and then breaks off, so it fails later in reading
    // than the text file below, and with another message.
    std::vector<BYTE> bytes = doc->StreamBytes();
    bytes.resize(bytes.size() / 2);
    const CString cut = dir.File("cut.zarn");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(cut, std::string(bytes.begin(), bytes.end())));
    const CString wrong = dir.File("wrong.zarn");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(wrong, "not a drawing"));

    // The path is set by hand to give the document a title, which the failed opens must leave
    // alone.
    doc->SetPathName(good);
    Change(3);
    platform::ScriptedPrompts prompts;
    for (const CString& path : {cut, wrong}) {
        EXPECT_FALSE(doc->OnOpenDocument(path));
        EXPECT_EQ(Contours(), 3);
        EXPECT_EQ(doc->GetTitle(), "good");
        // Three changes put the counter at 3 with snapshots 0 to 2. A failed open must leave this
        // undo chain usable.
        EXPECT_EQ(doc->m_UndoCounter, 3);
        EXPECT_TRUE(Snapshot(2));
    }
    EXPECT_EQ(prompts.Texts(), (std::vector<CString>{CPlumoDoc::kDamaged, CPlumoDoc::kWrongType}));

    ASSERT_TRUE(doc->OnOpenDocument(good));
    EXPECT_EQ(Contours(), 2);
    // A successful open starts a new chain, so undo does not reach back into the drawing that was
    // open before.
    EXPECT_EQ(doc->m_UndoCounter, 0);
    EXPECT_FALSE(Snapshot(0));
    EXPECT_FALSE(doc->IsModified());

    // A save that cannot be written is reported and the old file stays.
    std::filesystem::create_directories(std::string(good.GetString()) + ".part/keep");
    // The folder made above stands at the name with ".part" added, where the new content is
    // written first, so the save fails before it reaches the good file.
    std::string before;
    platform::ReadWholeFile(good, before);
    EXPECT_FALSE(doc->OnSaveDocument(good));
    EXPECT_NE(prompts.LastText().Find("could not be written"), -1);
    std::string after;
    platform::ReadWholeFile(good, after);
    EXPECT_EQ(after, before);
}

TEST_F(ZarnDocument, NewKeepsTheUndoChainAndDisablesPaste)
{
    Change(1);
    doc->OnCopy();
    ASSERT_TRUE(doc->m_bPasteAvailable);
    static int repaints = 0;
    repaints = 0;
    // The fixture does not reset this hook, so the test keeps the old one and puts it back itself.
    const auto oldRepaint = GetPlumoServices().InvalidateOnce;
    GetPlumoServices().InvalidateOnce = [] { ++repaints; };
    // The result is only stored here and asserted after the hook is back, because a failed ASSERT
    // leaves the test at once.
    const BOOL made = doc->OnNewDocument();
    GetPlumoServices().InvalidateOnce = oldRepaint;
    ASSERT_TRUE(made);
    EXPECT_GE(repaints, 1);  // the emptied drawing is shown
    EXPECT_EQ(Contours(), 0);
    // Unlike Open, New leaves counter and snapshots alone, so the cleared drawing can still be
    // brought back.
    EXPECT_EQ(doc->m_UndoCounter, 1);
    EXPECT_TRUE(Snapshot(0));
    EXPECT_FALSE(doc->m_bPasteAvailable);
    // Only the flag is dropped; the clipboard file itself stays on disk.
    EXPECT_TRUE(platform::FileExists(CPlumoDoc::ClipboardFilePath()));
    EXPECT_EQ(doc->GetTitle(), "Untitled");
}

TEST_F(ZarnDocument, UndoKeepsThirtyNineSnapshots)
{
    for (int i = 0; i < 45; ++i) Change(i);
    // The 45 changes wrote snapshots 0 to 44, and the newest 39 of them are 6 to 44.
    for (int k = 0; k <= 45; ++k) EXPECT_EQ(Snapshot(k), k >= 6 && k <= 44) << k;
    doc->OnUndo();
    // Undo first stores the present drawing as snapshot 45 for a later redo, and that pushes
    // number 6 out.
    EXPECT_TRUE(Snapshot(45));
    EXPECT_FALSE(Snapshot(6));
    EXPECT_EQ(Contours(), 44);
    // With the undo above this makes 38 steps, from 45 contours down to 7.
    for (int i = 1; i < 38; ++i) doc->OnUndo();
    EXPECT_EQ(Contours(), 7);
    EXPECT_EQ(doc->m_UndoCounter, 7);
    g_overlay.clear();
    // The next step would need snapshot 6, which is gone, so the drawing stays and undo is
    // switched off.
    doc->OnUndo();
    EXPECT_EQ(g_overlay, std::vector<CString>{"No more undo's available.."});
    EXPECT_EQ(Contours(), 7);
    EXPECT_FALSE(doc->m_bUndoAvailable);
}

TEST_F(ZarnDocument, ASnapshotHoldsTheDocumentStreamByteForByte)
{
    // Small and past the writer's 64 KiB blocks.
    for (int count : {1, 3000}) {
        for (int i = 0; i < count; ++i)
            doc->m_Drawing.AddContour(zarn_test::Line(i, 0, i + 0.5, 5), false);
        // The number is read first, because taking the snapshot moves the counter on.
        const int k = doc->m_UndoCounter;
        doc->SaveUndoState();
        std::string file;
        ASSERT_TRUE(platform::ReadWholeFile(doc->UndoFilePath(k), file));
        const std::vector<BYTE> stream = doc->StreamBytes();
        // Makes sure that the larger drawing really does exceed one block; otherwise the second
        // round would prove no more than the first.
        EXPECT_GT(stream.size(), count > 1 ? 65536u : 0u);
        EXPECT_EQ(file, std::string(stream.begin(), stream.end())) << count;
    }
}

// Past the kept ones, each snapshot is written over the file of the one that
// dropped out: longer and shorter than it, it still holds the stream exactly.
TEST_F(ZarnDocument, SnapshotsOverDroppedOnesHoldTheStreamByteForByte)
{
    // The drawing grows by 20 contours a round up to 880 and is then cut to 100. Round 39 writes
    // 800 contours over the file that held 20, and round 44 writes 100 over the one that held 120,
    // so both directions occur.
    for (int i = 0; i < 48; ++i) {
        if (i < 44) {
            for (int n = 0; n < 20; ++n)
                doc->m_Drawing.AddContour(zarn_test::Line(i, n, i + 0.5, n + 5), false);
        } else {
            while (Contours() > 100)
                doc->m_Drawing.RemoveContour(doc->m_Drawing.GetContour(Contours() - 1), false,
                                             false);
        }
        const int k = doc->m_UndoCounter;
        doc->SaveUndoState();
        std::string file;
        ASSERT_TRUE(platform::ReadWholeFile(doc->UndoFilePath(k), file)) << k;
        const std::vector<BYTE> stream = doc->StreamBytes();
        EXPECT_EQ(file, std::string(stream.begin(), stream.end())) << k;
    }
    // Of the 48 snapshots 0 to 47, the newest 39 begin at number 9.
    for (int k = 0; k <= 48; ++k) EXPECT_EQ(Snapshot(k), k >= 9 && k <= 47) << k;
    doc->OnUndo();
    EXPECT_EQ(Contours(), 100);
}

// The files follow on the writer's thread while the drawing changes on: each
// holds the drawing as it was when its snapshot was taken, and a clearing
// right after a snapshot leaves no file behind.
TEST_F(ZarnDocument, SnapshotsWrittenBehindTheCommandHoldTheDrawingAsTaken)
{
    std::vector<std::vector<BYTE>> taken;
    for (int i = 0; i < 6; ++i) {
        // The expected bytes are taken before the snapshot. The 500 lines added afterwards must
        // not show up in the file, even if it is still being written.
        taken.push_back(doc->StreamBytes());
        doc->SaveUndoState();
        for (int n = 0; n < 500; ++n)
            doc->m_Drawing.AddContour(zarn_test::Line(i, n, i + 0.5, n + 5), false);
    }
    EXPECT_EQ(doc->m_UndoCounter, 6);
    for (int k = 0; k < 6; ++k) {
        std::string file;
        ASSERT_TRUE(platform::ReadWholeFile(doc->UndoFilePath(k), file)) << k;
        EXPECT_EQ(file, std::string(taken[k].begin(), taken[k].end())) << k;
    }
    doc->OnUndo();
    // The last snapshot was taken with 5 * 500 contours in the drawing.
    EXPECT_EQ(Contours(), 2500);
    doc->OnRedo();
    EXPECT_EQ(Contours(), 3000);

    // Clearing must also deal with the write just queued, or its file would appear after the
    // folder was emptied.
    doc->SaveUndoState();
    doc->ClearUndoFiles();
    EXPECT_TRUE(std::filesystem::is_empty(CPlumoDoc::TempDataFolder().GetString()));
}

// A folder where the file goes makes its rename fail: no snapshot, nothing
// cut off beside it, and once the writer is done the counter and flags are
// where they were, the menus told without waiting for the disk; the next
// snapshot takes the same number.
TEST_F(ZarnDocument, ASnapshotThatCannotBeWrittenIsTakenBack)
{
    const std::string blocker = doc->UndoFilePath(0).GetString();
    std::filesystem::create_directories(blocker + "/keep");
    doc->SaveUndoState();
    EXPECT_EQ(doc->UndoFilePath(0), CString(blocker));  // waits for the writer
    // This round asks the menus before it reads the counter; the next round goes through
    // SettleSnapshots instead.
    EXPECT_EQ(Enabled(ID_PLUMO_UNDO), 0);
    EXPECT_EQ(Enabled(ID_PLUMO_REDO), 0);
    EXPECT_EQ(doc->m_UndoCounter, 0);
    EXPECT_FALSE(platform::FileExists(CString(blocker + ".part")));

    doc->SaveUndoState();
    doc->SettleSnapshots();
    EXPECT_EQ(doc->m_UndoCounter, 0);
    EXPECT_FALSE(doc->m_bUndoAvailable);
    EXPECT_FALSE(doc->m_bRedoAvailable);

    // The snapshot fails again, but the line is still added, so the drawing has one contour with
    // no undo step for it.
    Change(1);
    EXPECT_EQ(doc->UndoFilePath(0), CString(blocker));
    std::filesystem::remove_all(blocker);
    Change(2);  // takes the failed one back, then writes snapshot 0
    // The failed attempt used up no number: the snapshot holding one contour is number 0, and undo
    // returns to it.
    EXPECT_EQ(doc->m_UndoCounter, 1);
    doc->OnUndo();
    EXPECT_EQ(Contours(), 1);
    EXPECT_EQ(doc->m_UndoCounter, 0);
    doc->OnRedo();
    EXPECT_EQ(Contours(), 2);
}

TEST_F(ZarnDocument, UndoRedoAndANewChangeDroppingTheRedoChain)
{
    Change(1);
    Change(2);
    doc->OnUndo();
    EXPECT_EQ(Contours(), 1);
    EXPECT_EQ(g_overlay.back(), "Undoing..");
    doc->OnRedo();
    EXPECT_EQ(Contours(), 2);
    EXPECT_EQ(g_overlay.back(), "Redoing..");
    EXPECT_FALSE(doc->m_bRedoAvailable);

    doc->OnUndo();
    // The undo wrote the drawing with two contours as snapshot 2, and redo would read it back.
    ASSERT_TRUE(Snapshot(2));
    Change(9);  // drops the redo chain
    EXPECT_FALSE(Snapshot(2));
    doc->OnRedo();
    EXPECT_FALSE(doc->m_bRedoAvailable);
    // One contour was left after the undo and the new change added one; a redo that still worked
    // would have replaced the drawing.
    EXPECT_EQ(Contours(), 2);
}

TEST_F(ZarnDocument, ADamagedSnapshotKeepsTheDrawingAndTheCounter)
{
    Change(1);
    Change(2);
    // Adds snapshot 2 with the same two contours, so the first undo succeeds without altering the
    // drawing and the second meets the damaged snapshot 1. The counter goes from 3 to 2 and stays
    // there.
    doc->SaveUndoState();
    ASSERT_TRUE(platform::WriteWholeFileAtomic(doc->UndoFilePath(1), "\xFF\xFE\xFF\x04Z"));
    const std::vector<BYTE> before = doc->StreamBytes();
    doc->OnUndo();
    doc->OnUndo();
    EXPECT_EQ(g_overlay.back(), "Undo file could not be read.");
    EXPECT_EQ(doc->m_UndoCounter, 2);
    EXPECT_EQ(doc->StreamBytes(), before);
}

TEST_F(ZarnDocument, CopyCutAndPasteGoThroughTheClipboardFile)
{
    doc->OnCopy();
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoDoc::ClipboardFilePath(), bytes));
    // With nothing selected, copying still writes a file: a count of zero in four bytes. Paste
    // becomes available all the same.
    EXPECT_EQ(bytes, std::string(4, '\0'));
    EXPECT_TRUE(doc->m_bPasteAvailable);

    // Cut: bulk (one rebuild with its progress) from 11 contours on.
    for (int count : {10, 11}) {
        doc->OnNewDocument();
        for (int i = 0; i < count; ++i) {
            doc->m_Drawing.AddContour(zarn_test::Line(i, 0, i, 1), false);
            doc->m_Drawing.GetContour(i)->selection = 1;
        }
        // Reset after the contours were added, so that only progress reported by the cut is
        // counted.
        g_progressCalls = 0;
        doc->OnCut();
        EXPECT_EQ(Contours(), 0) << count;
        EXPECT_EQ(g_progressCalls > 0, count == 11) << count;
    }
}

TEST_F(ZarnDocument, PastedContoursGetNewGroupsMirroringTheirSources)
{
    CDrawing& d = doc->m_Drawing;
    auto* solid = new VCadGroup;
    solid->name = "Solid";
    solid->pivot = GLPoint(3, 4, 0, 0);
    solid->pivotSet = true;
    solid->hasOutline = true;
    solid->solidVertices = {GLPoint(0, 0), GLPoint(1, 0), GLPoint(0, 1)};
    solid->solidIndices = {0, 1, 2};
    solid->solid.solidMode = 2;
    d.m_Groups.push_back(solid);
    for (int i = 0; i < 2; ++i) {
        VCadContour* c = zarn_test::Line(i, 0, i, 1);
        d.AddContour(c, false);
        c->selection = 1;
        c->groups.push_back(solid);
        solid->contours.push_back(c);
    }
    doc->OnCopy();
    const int counter = doc->m_UndoCounter;
    doc->OnPaste();
    doc->OnPaste();
    EXPECT_EQ(doc->m_UndoCounter, counter + 2);  // one snapshot per paste
    // Two sources and two copies from each paste make six contours, and each paste adds one group
    // to the original one.
    ASSERT_EQ(Contours(), 6);
    ASSERT_EQ(d.m_Groups.size(), 3u);
    for (size_t k = 1; k < 3; ++k) {
        const VCadGroup* g = d.m_Groups[k];
        // Each new group holds just the two copies of its own paste, not those of the other paste
        // or the sources.
        EXPECT_EQ(g->contours.size(), 2u) << k;
        EXPECT_EQ(g->pivot.x, 3.0);
        EXPECT_TRUE(g->pivotSet);
        EXPECT_TRUE(g->hasOutline);
        EXPECT_EQ(g->solidVertices.size(), 3u);
        EXPECT_EQ(g->solidIndices.size(), 3u);
        EXPECT_EQ(g->solid.solidMode, 2);
    }
    // Copies are appended in order: contours 2 and 3 come from the first paste, 4 and 5 from the
    // second.
    EXPECT_EQ(d.GetContour(2)->groups, std::vector<VCadGroup*>{d.m_Groups[1]});
    EXPECT_EQ(d.GetContour(5)->groups, std::vector<VCadGroup*>{d.m_Groups[2]});
    // Undo takes back the last paste alone.
    doc->OnUndo();
    EXPECT_EQ(Contours(), 4);

    // A damaged clipboard file adds nothing and takes no snapshot.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CPlumoDoc::ClipboardFilePath(),
                                               std::string("\x05\x00\x00\x00", 4)));
    // Read again here, because the undo above has moved the counter.
    const int before = doc->m_UndoCounter;
    doc->OnPaste();
    EXPECT_EQ(Contours(), 4);
    EXPECT_EQ(doc->m_UndoCounter, before);
    EXPECT_EQ(g_overlay.back(), "Clipboard file is damaged.");
}

// What the view's selection box saw each time the document asked it to follow
// the selection: the number of selected contours at that moment.
std::vector<int> g_boxUpdates;

TEST_F(ZarnDocument, PasteHandsTheNewSelectionToTheSelectionBox)
{
    // The count is taken at the moment of the call, so it shows whether the selection was already
    // final when the box was told.
    GetPlumoServices().UpdateSelectionBox = [] {
        g_boxUpdates.push_back(g_pPlumoDoc->m_Drawing.CountSelectedContours());
    };
    g_boxUpdates.clear();
    CDrawing& d = doc->m_Drawing;
    for (int i = 0; i < 3; ++i) d.AddContour(zarn_test::Line(i, 0, i, 1), false);
    d.GetContour(0)->selection = 1;
    d.GetContour(1)->selection = 1;
    doc->OnCopy();
    doc->OnPaste();
    // Only the two pasted copies are selected when the box is told.
    EXPECT_EQ(g_boxUpdates, std::vector<int>{2});
    EXPECT_EQ(d.GetContour(3)->selection, 1);
    EXPECT_EQ(d.GetContour(0)->selection, 0);

    // An empty clipboard leaves no selection, and the box is told so.
    d.ClearSelection(nullptr);
    doc->OnCopy();
    // Selected after the copy, so that there is something for the empty paste to deselect.
    d.GetContour(2)->selection = 1;
    doc->OnPaste();
    EXPECT_EQ(g_boxUpdates, (std::vector<int>{2, 0}));

    // A damaged clipboard file changes nothing: the selection and its box stay.
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CPlumoDoc::ClipboardFilePath(),
                                               std::string("\x02\x00\x00\x00", 4)));
    // The empty paste has cleared this selection, so it is set again before the damaged file is
    // tried. That file is just a count of two with no contours behind it.
    d.GetContour(2)->selection = 1;
    doc->OnPaste();
    EXPECT_EQ(d.GetContour(2)->selection, 1);
    EXPECT_EQ(g_boxUpdates.size(), 2u);
    // TearDown does not reset this hook, so the test does.
    GetPlumoServices().UpdateSelectionBox = nullptr;
}

TEST_F(ZarnDocument, TheRecoveryFileIsAWholeStreamInTheWorkFolder)
{
    Change(1);
    Change(2);
    ASSERT_TRUE(doc->WriteRecoveryFile());
    // The file lies beside TempData and not in it, so clearing the snapshots cannot delete it.
    EXPECT_EQ(platform::FolderOf(CPlumoDoc::RecoveryFilePath()),
              platform::FolderOf(CPlumoDoc::TempDataFolder()));
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoDoc::RecoveryFilePath(), bytes));
    const std::vector<BYTE> stream = doc->StreamBytes();
    EXPECT_EQ(bytes, std::string(stream.begin(), stream.end()));

    // A copy that cannot be written keeps the last whole one.
    const std::string blocker = std::string(CPlumoDoc::RecoveryFilePath().GetString()) + ".part";
    // The folder blocks the temporary name, so the write fails while the earlier recovery file is
    // untouched.
    std::filesystem::create_directories(blocker + "/keep");
    Change(3);
    EXPECT_FALSE(doc->WriteRecoveryFile());
    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoDoc::RecoveryFilePath(), after));
    EXPECT_EQ(after, bytes);
    std::filesystem::remove_all(blocker);

    // Opening a file clears TempData but keeps the recovery file.
    platform::testing::TempDir dir;
    ASSERT_TRUE(doc->OnSaveDocument(dir.File("three.zarn")));
    ASSERT_TRUE(doc->OnOpenDocument(dir.File("three.zarn")));
    EXPECT_TRUE(platform::FileExists(CPlumoDoc::RecoveryFilePath()));
    // The fixture empties only TempData, so the test has to remove this file itself.
    std::filesystem::remove(CPlumoDoc::RecoveryFilePath().GetString());
}

TEST_F(ZarnDocument, RestoringTheRecoveryFileIsOneUndoStep)
{
    platform::testing::TempDir dir;
    Change(1);
    Change(2);
    ASSERT_TRUE(doc->WriteRecoveryFile());
    ASSERT_TRUE(doc->OnSaveDocument(dir.File("one.zarn")));
    ASSERT_TRUE(doc->OnOpenDocument(dir.File("one.zarn")));
    // Opening reset the counter, so this change makes it 1. The drawing now has three contours and
    // the recovery file two, which tells the two states apart below.
    Change(3);
    const int counter = doc->m_UndoCounter;

    ASSERT_TRUE(doc->RestoreRecoveryFile());
    EXPECT_EQ(Contours(), 2);
    // Untitled and changed: Save asks where, instead of writing over one.zarn.
    EXPECT_EQ(doc->GetTitle(), "Untitled");
    EXPECT_TRUE(doc->GetPathName().IsEmpty());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_UndoCounter, counter + 1);
    // Restoring took a snapshot of the drawing it replaced, so one undo brings the three contours
    // back.
    doc->OnUndo();
    EXPECT_EQ(Contours(), 3);

    // Missing: said so, nothing changes.
    std::filesystem::remove(CPlumoDoc::RecoveryFilePath().GetString());
    platform::ScriptedPrompts prompts;
    EXPECT_FALSE(doc->RestoreRecoveryFile());
    // A result of 0 means that the message begins with this text; more may follow it.
    EXPECT_EQ(prompts.LastText().Find(CPlumoDoc::kRecoveryUnreadable), 0);
    EXPECT_EQ(Contours(), 3);
}

TEST_F(ZarnDocument, AClipboardFileCutAnywherePastesNothing)
{
    CDrawing& d = doc->m_Drawing;
    // A grouped selection puts group data into the clipboard file too, so the cuts below also fall
    // inside it.
    auto* g = new VCadGroup;
    d.m_Groups.push_back(g);
    for (int i = 0; i < 2; ++i) {
        VCadContour* c = zarn_test::Line(i, 0, i, 1);
        d.AddContour(c, false);
        c->selection = 1;
        c->groups.push_back(g);
        g->contours.push_back(c);
    }
    doc->OnCopy();
    std::string full;
    ASSERT_TRUE(platform::ReadWholeFile(CPlumoDoc::ClipboardFilePath(), full));
    const std::vector<BYTE> before = doc->StreamBytes();
    const int counter = doc->m_UndoCounter;
    // Tries every length from an empty file to one byte short of the whole.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        ASSERT_TRUE(
            platform::WriteWholeFileAtomic(CPlumoDoc::ClipboardFilePath(), full.substr(0, cut)));
        g_overlay.clear();
        doc->OnPaste();
        ASSERT_EQ(g_overlay, std::vector<CString>{"Clipboard file is damaged."}) << cut;
        ASSERT_EQ(doc->m_UndoCounter, counter) << cut;
        // Comparing the whole stream also catches a paste that added some contours or groups
        // before it ran into the end.
        ASSERT_EQ(doc->StreamBytes(), before) << cut;
    }
}

// zarn's work folder is its own: "Zarn" in the suite's data folder, so what it
// clears and writes never touches the main program's undo snapshots.
TEST(ZarnWorkFolder, IsZarnInsideTheSuitesDataFolder)
{
    // The document's folders follow this global, so the old value is kept and put back at the end.
    // Otherwise later tests would work in a temporary folder that no longer exists.
    const CString saved = g_PlumoWorkFolder;
    platform::testing::TempDir home;
    // Home and config folder both point into the temporary folder, so the user's own settings and
    // data are neither read nor written.
    platform::testing::ScopedEnv homeEnv("HOME", home.path());
    const std::string config = home.path() + "/config";
    platform::testing::ScopedEnv configEnv("XDG_CONFIG_HOME", config);

    // Without the main program's settings: ~/TessarinData/Zarn, created.
    InitPlumoWorkFolder();
    EXPECT_EQ(g_PlumoWorkFolder, home.File("TessarinData/Zarn"));
    EXPECT_TRUE(std::filesystem::is_directory(g_PlumoWorkFolder.GetString()));

    // With its "DataFolder", however long the path.
    const std::string data = home.path() + "/" + std::string(150, 'd') + "/Data";
    std::filesystem::create_directories(config);
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CString(config + "/Tessarin-Mentri.ini"),
                                               "[Setup]\nDataFolder=" + data + "\n"));
    // The settings may have been loaded by the first call, before the file existed, so they are
    // read again from disk.
    platform::SettingsStore::ForKey("Tessarin-Mentri").Reload();
    InitPlumoWorkFolder();
    EXPECT_EQ(g_PlumoWorkFolder, CString(data + "/Zarn"));
    EXPECT_TRUE(std::filesystem::is_directory(g_PlumoWorkFolder.GetString()));

    // The main program's snapshots beside it outlive zarn's start and an Open.
    const std::string mainSnapshot = data + "/TempData/BK0.dat";
    std::filesystem::create_directories(data + "/TempData");
    ASSERT_TRUE(platform::WriteWholeFileAtomic(CString(mainSnapshot), "main"));
    {
        // Both programs name their snapshots TempData/BK0.dat, and only the folder above tells
        // them apart. Taking and clearing a snapshot here would hit the other file if the paths
        // were mixed up.
        CPlumoDoc doc;
        doc.SaveUndoState();
        EXPECT_EQ(doc.UndoFilePath(0), CString(data + "/Zarn/TempData/BK0.dat"));
        EXPECT_TRUE(platform::FileExists(CString(data + "/Zarn/TempData/BK0.dat")));
        doc.ClearUndoFiles();
    }
    EXPECT_TRUE(platform::FileExists(CString(mainSnapshot)));
    g_PlumoWorkFolder = saved;
}

}  // namespace
