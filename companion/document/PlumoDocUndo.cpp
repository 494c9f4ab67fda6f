// Undo snapshots and the clipboard file. Both are written beside their final
// name and renamed, so a full disk never leaves a cut-off file; both are read
// whole before anything in the document changes. Neither outlives the session
// (the document clears TempData as it starts), so neither waits for the disk
// sync.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/RawBlocks.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

// Snapshots kept: the counter's 39 predecessors.
constexpr int kKeptSnapshots = 39;

// The snapshot that drops out of the kept ones waits here to be written over
// by the next: a large drawing's snapshot is megabytes.
CString SpareSnapshotPath()
{
    return platform::JoinPath(CPlumoDoc::TempDataFolder(), "BKSpare.dat");
}

// Gathers an archive's many small writes into blocks for the file behind
// it. A snapshot streamed this way never lies whole in memory: building a
// large drawing's snapshot in one growing buffer cost more than the command
// it was taken for.
class CBlockWriter : public CFile {
public:
    explicit CBlockWriter(CFile& to) : m_to(to) {}
    void Write(const void* buf, UINT count) override
    {
        if (m_used + count > m_block.size()) {
            Drain();
            if (count >= m_block.size()) {
                m_to.Write(buf, count);
                return;
            }
        }
        std::memcpy(m_block.data() + m_used, buf, count);
        m_used += count;
    }
    void Flush() override { Drain(); }
    void Drain()
    {
        if (m_used) m_to.Write(m_block.data(), static_cast<UINT>(m_used));
        m_used = 0;
    }

private:
    CFile& m_to;
    std::vector<BYTE> m_block = std::vector<BYTE>(1 << 16);
    size_t m_used = 0;
};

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
    CString name;
    name.Format("BK%d.dat", number);
    return platform::JoinPath(TempDataFolder(), name);
}

CString CPlumoDoc::ClipboardFilePath()
{
    return platform::JoinPath(TempDataFolder(), "CopyData.dat");
}

void CPlumoDoc::SaveUndoState()
{
    SetModifiedFlag(TRUE);
    platform::CreateFolders(TempDataFolder());
    // The same bytes StreamBytes gives, streamed beside the final name; a
    // failure leaves no snapshot and the counter where it was.
    platform::AtomicFile f;
    f.SetDurable(false);
    f.SetSpare(SpareSnapshotPath());
    if (!f.Open(UndoFilePath(m_UndoCounter), CFile::modeCreate | CFile::modeWrite)) return;
    try {
        CBlockWriter out(f);
        CArchive ar(&out, CArchive::store);
        Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        return;
    }
    if (!f.Commit()) return;
    ++m_UndoCounter;
    if (m_UndoCounter > kKeptSnapshots)
        std::rename(UndoFilePath(m_UndoCounter - kKeptSnapshots - 1), SpareSnapshotPath());
    for (int k = m_UndoCounter; platform::FileExists(UndoFilePath(k)); ++k)
        std::remove(UndoFilePath(k));
    m_bUndoAvailable = TRUE;
    m_bRedoAvailable = TRUE;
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
    if (m_UndoCounter <= 0) return;
    if (!platform::FileExists(UndoFilePath(m_UndoCounter))) {
        // The state on screen was never saved: keep it for Redo.
        const int counter = m_UndoCounter;
        SaveUndoState();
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
