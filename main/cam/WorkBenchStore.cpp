// The workbench block (project files and undo files) and the bench's own undo
// and redo through the numbered BKWD files of the data folder.
#include <memory>

#include "main/cam/BenchItem.h"
#include "main/cam/CamServices.h"
#include "main/cam/WorkBench.h"
#include "main/mechanism/3DDatabase.h"
#include "main/mechanism/3DObject.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"

namespace {

// Smallest item record: seven points, angle, an empty name, two flags and two counts.
constexpr ULONGLONG kMinItemBytes = 7 * 32 + 8 + 1 + 1 + 1 + 4 + 4;
constexpr ULONGLONG kReservedBytes = 880;

// Owns items read from a block until the bench takes them.
struct ItemList {
    CArray<CBenchItem*> items;
    ~ItemList()
    {
        for (int i = 0; i < items.GetSize(); ++i) delete items[i];
    }
};

}  // namespace

void CWorkBench::Write(CArchive& ar) const
{
    ar << m_Items.GetSize();
    for (int i = 0; i < m_Items.GetSize(); ++i) m_Items[i]->WriteRecord(ar);
}

void CWorkBench::ReadItems(CArchive& ar, bool olderLayout, CArray<CBenchItem*>& items)
{
    ItemList read;
    int n = 0;
    ar >> n;
    const ULONGLONG each = kMinItemBytes + (olderLayout ? 0 : kReservedBytes);
    if (n < 0 || static_cast<ULONGLONG>(n) * each > ar.BytesLeft())
        AfxThrowArchiveException(CArchiveException::endOfFile);
    for (int i = 0; i < n; ++i) {
        auto* item = new CBenchItem;
        read.items.Add(item);
        item->ReadRecord(ar, olderLayout);
    }
    items.Append(read.items);
    read.items.RemoveAll();
}

void CWorkBench::TakeItems(CArray<CBenchItem*>& items, C3DDatabase* db)
{
    StopSimulationQuietly();
    Clear();
    if (!db)
        if (auto f = tessarin::GetBenchServices().Database) db = f();
    for (int i = 0; i < items.GetSize(); ++i) {
        CBenchItem* item = items[i];
        item->m_PathList = 0;
        item->m_pObject = db ? db->FindObject(item->m_ObjectName) : nullptr;
        item->UpdatePathEnds();
        m_Items.Add(item);
    }
    items.RemoveAll();
    RemoveMissingObjects(db);
}

void CWorkBench::Read(CArchive& ar, bool olderLayout)
{
    // Read into a list of our own first: a damaged block leaves the bench alone.
    ItemList read;
    ReadItems(ar, olderLayout, read.items);
    tessarin::SetOverlayInfoItem(nullptr);
    TakeItems(read.items);
}

CString CWorkBench::UndoFilePath(int n)
{
    CString name;
    name.Format("TempData/BKWD%d.dat", n);
    return platform::JoinPath(tessarin::CamDataFolder(), name);
}

void CWorkBench::SaveUndo()
{
    m_bUndoPending = false;
    tessarin::SetOverlayInfoItem(nullptr);
    platform::CreateFolders(platform::JoinPath(tessarin::CamDataFolder(), "TempData") + "/");
    {
        platform::AtomicFile file;
        if (!file.Open(UndoFilePath(m_UndoIndex),
                       CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
            return;
        try {
            CArchive ar(&file, CArchive::store);
            Write(ar);
            ar.Close();
        } catch (CException* e) {
            e->Delete();
            file.Abort();
            return;
        }
        if (!file.Commit()) return;
    }
    ++m_UndoIndex;
    if (m_UndoIndex >= 20) CFile::Remove(UndoFilePath(m_UndoIndex - 20));
    m_bCanUndo = true;
    m_bCanRedo = false;
    // A new change ends the redo chain.
    for (int n = m_UndoIndex; platform::FileExists(UndoFilePath(n)); ++n)
        CFile::Remove(UndoFilePath(n));
}

namespace {

// Reads one undo file into the bench; false (bench unchanged) when it fails.
bool ReadUndoFile(CWorkBench& bench, int n)
{
    CFile file;
    if (!file.Open(CWorkBench::UndoFilePath(n), CFile::modeRead | CFile::typeBinary)) return false;
    try {
        CArchive ar(&file, CArchive::load);
        bench.Read(ar, false);
    } catch (CException* e) {
        e->Delete();
        ShowViewMessage("The workbench undo file is damaged; the bench is unchanged.", 0);
        return false;
    }
    return true;
}

}  // namespace

void CWorkBench::Undo()
{
    if (m_UndoIndex <= 0) return;
    if (!platform::FileExists(UndoFilePath(m_UndoIndex))) {
        const int n = m_UndoIndex;
        SaveUndo();
        m_UndoIndex = n;
        // The present state now waits in file n for a redo.
    }
    if (!platform::FileExists(UndoFilePath(m_UndoIndex - 1))) return;
    if (!ReadUndoFile(*this, m_UndoIndex - 1)) return;
    --m_UndoIndex;
    m_bCanUndo = platform::FileExists(UndoFilePath(m_UndoIndex - 1));
    m_bCanRedo = true;
    RedrawView(true);
}

void CWorkBench::Redo()
{
    if (!platform::FileExists(UndoFilePath(m_UndoIndex + 1))) return;
    if (!ReadUndoFile(*this, m_UndoIndex + 1)) return;
    ++m_UndoIndex;
    m_bCanUndo = true;
    m_bCanRedo = platform::FileExists(UndoFilePath(m_UndoIndex + 1));
    RedrawView(true);
}
