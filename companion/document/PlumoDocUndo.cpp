// Undo snapshots and the clipboard file. Both are written beside their final
// name and renamed, so a full disk never leaves a cut-off file; both are read
// whole before anything in the document changes. Neither outlives the session
// (the document clears TempData as it starts), so neither waits for the disk
// sync. Snapshots reach their files on the writer's thread: whatever reads or
// removes them waits for it first.
#include <filesystem>
#include <functional>
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RawBlocks.h"
#include "companion/document/SnapshotWriter.h"
#include "companion/kernel/WorkerPool.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

bool WriteAtomically(const CString& path, const std::vector<BYTE>& bytes)
{
    // Straight from the stream's buffer: a snapshot of a large drawing is
    // tens of megabytes, not worth a copy.
    platform::AtomicFile f;
    f.SetDurable(false);
    if (!f.Open(path, CFile::modeCreate | CFile::modeWrite)) return false;
    try {
        f.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return f.Commit();
}

}  // namespace

CString CPlumoDoc::TempDataFolder()
{
    return platform::JoinPath(g_PlumoWorkFolder, "TempData");
}

CString CPlumoDoc::UndoFilePath(int number) const
{
    m_pSnapshots->Wait();
    return zarn::SnapshotWriter::SnapshotPath(TempDataFolder(), number);
}

CString CPlumoDoc::ClipboardFilePath()
{
    return platform::JoinPath(TempDataFolder(), "CopyData.dat");
}

void CPlumoDoc::SaveUndoState()
{
    SaveUndoStateBeside({});
}

void CPlumoDoc::SaveUndoStateBeside(const std::function<void()>& work)
{
    SetModifiedFlag(TRUE);
    // The same bytes StreamBytes gives, taken now; the files follow on the
    // writer's thread. The counter and flags move on at once and go back
    // when the writer says the snapshot could not be written. Taking the
    // snapshot starts with waiting for the one before to reach its file.
    bool taken = false;
    const auto take = [&] {
        SettleSnapshots();
        platform::CreateFolders(TempDataFolder());
        try {
            zarn::SnapshotBytes& bytes = m_pSnapshots->Start();
            CArchive ar(&bytes, CArchive::store);
            Serialize(ar);
            ar.Close();
            taken = true;
        } catch (CException* e) {
            e->Delete();
        }
    };
    // The work stays on this thread, which owns the document; the snapshot
    // goes to a helper.
    if (work)
        zarn::RunBeside(take, work);
    else
        take();
    if (!taken) return;
    m_SnapshotTaken = {m_UndoCounter, m_bUndoAvailable, m_bRedoAvailable};
    m_pSnapshots->Write(TempDataFolder(), m_UndoCounter);
    ++m_UndoCounter;
    m_bUndoAvailable = TRUE;
    m_bRedoAvailable = TRUE;
}

void CPlumoDoc::SettleSnapshots()
{
    if (!m_pSnapshots->TakeFailure()) return;
    m_UndoCounter = m_SnapshotTaken.counter;
    m_bUndoAvailable = m_SnapshotTaken.undo;
    m_bRedoAvailable = m_SnapshotTaken.redo;
}

void CPlumoDoc::SettleWrittenSnapshots()
{
    if (!m_pSnapshots->Busy()) SettleSnapshots();
}

bool CPlumoDoc::ReadSnapshot(int number)
{
    LoadedStream loaded;
    CString message;
    if (!ReadStreamFile(UndoFilePath(number), loaded, message)) {
        ShowViewMessage("Undo file could not be read.");
        return false;
    }
    const int kind = m_pToolObject->kind;
    ResetForLoad();
    m_pToolObject->kind = kind;
    TakeLoaded(loaded, false);
    return true;
}

void CPlumoDoc::OnUndo()
{
    RestartToolElement();
    SettleSnapshots();
    if (m_UndoCounter <= 0) return;
    if (!platform::FileExists(UndoFilePath(m_UndoCounter))) {
        // The state on screen was never saved: keep it for Redo.
        const int counter = m_UndoCounter;
        SaveUndoState();
        SettleSnapshots();
        m_UndoCounter = counter;
        m_bRedoAvailable = TRUE;
    }
    if (!platform::FileExists(UndoFilePath(m_UndoCounter - 1))) {
        ShowViewMessage("No more undo's available..");
        m_bUndoAvailable = FALSE;
        return;
    }
    ShowViewMessage("Undoing..");
    if (!ReadSnapshot(m_UndoCounter - 1)) return;
    --m_UndoCounter;
    m_bUndoAvailable = platform::FileExists(UndoFilePath(m_UndoCounter - 1));
    InvalidateView();
}

void CPlumoDoc::OnRedo()
{
    ShowViewMessage("Redoing..");
    RestartToolElement();
    SettleSnapshots();
    if (!platform::FileExists(UndoFilePath(m_UndoCounter + 1))) {
        m_bRedoAvailable = FALSE;
        InvalidateView();
        return;
    }
    if (!ReadSnapshot(m_UndoCounter + 1)) return;
    ++m_UndoCounter;
    m_bRedoAvailable = platform::FileExists(UndoFilePath(m_UndoCounter + 1));
    m_bUndoAvailable = TRUE;
    InvalidateView();
}

void CPlumoDoc::ClearUndoFiles()
{
    SettleSnapshots();
    // Only files go: folders inside TempData stay.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(TempDataFolder().GetString(), ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code kindError;
        if (it->is_regular_file(kindError)) std::filesystem::remove(it->path(), kindError);
    }
    m_UndoCounter = 0;
    m_bUndoAvailable = FALSE;
    m_bRedoAvailable = FALSE;
}

bool CPlumoDoc::WriteClipboardFile()
{
    platform::CreateFolders(TempDataFolder());
    std::vector<VCadContour*> selected;
    for (VCadContour* c : m_Drawing.m_Contours)
        if (c->selection == 1) selected.push_back(c);
    CMemFile file;
    try {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<int>(selected.size());
        for (VCadContour* c : selected) c->Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return false;
    }
    return WriteAtomically(ClipboardFilePath(), file.Bytes());
}

void CPlumoDoc::OnCopy()
{
    if (WriteClipboardFile()) m_bPasteAvailable = TRUE;
}

void CPlumoDoc::OnCut()
{
    SaveUndoState();
    // The contours go only once the clipboard holds them all.
    if (!WriteClipboardFile()) return;
    std::vector<VCadContour*> doomed;
    for (int i = m_Drawing.GetContourCount() - 1; i >= 0; --i)
        if (m_Drawing.GetContour(i)->selection == 1) doomed.push_back(m_Drawing.GetContour(i));
    const bool bulk = doomed.size() > 10;
    if (bulk) g_bBulkEdit = 1;
    for (VCadContour* c : doomed) {
        c->DeleteObjects(bulk);
        m_Drawing.RemoveContour(c, bulk, false);
    }
    g_bBulkEdit = 0;
    if (bulk) OnResetAll();
    m_bPasteAvailable = TRUE;
    InvalidateView();
}

void CPlumoDoc::OnPaste()
{
    std::string bytes;
    if (!platform::ReadWholeFile(ClipboardFilePath(), bytes)) {
        m_Drawing.ClearSelection(nullptr);
        return;
    }
    // Every record is read before the drawing sees any of them, so a damaged
    // file leaves the drawing and its selection as they were.
    std::vector<std::unique_ptr<VCadContour>> read;
    try {
        CMemFile file(std::vector<BYTE>(bytes.begin(), bytes.end()));
        CArchive ar(&file, CArchive::load);
        const int count = zarn::ReadCount(ar, VCadContour::kMinStreamBytes);
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<VCadContour>();
            c->drawing = &m_Drawing;
            c->Serialize(ar);
            read.push_back(std::move(c));
        }
    } catch (CException* e) {
        e->Delete();
        ShowViewMessage("Clipboard file is damaged.");
        return;
    }
    m_Drawing.ClearSelection(nullptr);
    if (!read.empty()) {
        SaveUndoState();
        std::vector<VCadContour*> pasted;
        for (auto& owned : read) {
            VCadContour* c = owned.release();
            c->sourceGroupIndex = c->groups.empty() ? -1 : m_Drawing.IndexOfGroup(c->groups.back());
            c->groups.clear();
            c->selection = 1;
            if (!m_Drawing.m_bHasSelection) {
                SetViewAnchorContour(c);
                m_Drawing.m_bHasSelection = true;
            }
            m_Drawing.AddContour(c, false);
            pasted.push_back(c);
        }
        RelinkPastedGroups(pasted);
    }
    // The box follows the new selection, or goes when nothing was pasted.
    SetViewToolStep();
    UpdateViewSelectionBox();
    InvalidateView();
}

void CPlumoDoc::RelinkPastedGroups(const std::vector<VCadContour*>& contours)
{
    m_PasteGroups.clear();
    for (VCadContour* c : contours) {
        if (!c->groups.empty()) {
            c->sourceGroupIndex = -1;
            continue;
        }
        const int source = c->sourceGroupIndex;
        const VCadGroup* from = source >= 0 && source < static_cast<int>(m_Drawing.m_Groups.size())
                                    ? m_Drawing.m_Groups[static_cast<size_t>(source)]
                                    : nullptr;
        for (int id : c->groupIds) {
            VCadGroup* g = FindOrCreatePasteGroup(id);
            if (from && from != g) {
                g->pivot = from->pivot;
                g->pivotSet = from->pivotSet;
                if (from->hasOutline && !g->hasOutline) {
                    // The whole mesh: vertices without their triangles draw nothing.
                    g->hasOutline = true;
                    g->solidVertices = from->solidVertices;
                    g->solidIndices = from->solidIndices;
                    g->solidChanged = true;
                    g->solid.solidMode = from->solid.solidMode;
                }
            }
            g->contours.push_back(c);
            c->groups.push_back(g);
            g->UpdateBounds();
        }
    }
}

VCadGroup* CPlumoDoc::FindOrCreatePasteGroup(int id)
{
    for (const auto& [key, group] : m_PasteGroups)
        if (key == id) return group;
    auto* g = new VCadGroup;
    m_PasteGroups.emplace_back(id, g);
    m_Drawing.m_Groups.push_back(g);
    return g;
}
