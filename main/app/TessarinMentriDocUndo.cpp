// File-based undo: before a change the whole project goes into "BK%d.dat" of
// the data folder's "TempData"; undo and redo reload a neighbouring snapshot.
#include <cstdio>
#include <filesystem>

#include "main/app/AppGlobals.h"
#include "main/app/DocumentServices.h"
#include "main/app/ProjectStream.h"
#include "main/app/TessarinMentriApp.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Archive.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"

namespace {

bool IsSnapshotName(const std::string& name)
{
    if (name.size() < 7 || name.compare(0, 2, "BK") != 0 ||
        name.compare(name.size() - 4, 4, ".dat") != 0)
        return false;
    for (size_t i = 2; i + 4 < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

std::filesystem::path UndoFolder()
{
    return std::filesystem::path(platform::JoinPath(tessarin::DataFolder(), "TempData").str());
}

CString SnapshotPath(int index)
{
    CString name;
    name.Format("TempData/BK%d.dat", index);
    return platform::JoinPath(tessarin::DataFolder(), name);
}

// A snapshot exists when it can be opened for reading.
bool SnapshotExists(int index)
{
    std::FILE* f = std::fopen(SnapshotPath(index), "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

void RemoveSnapshot(int index)
{
    std::remove(SnapshotPath(index));
}

// Written beside its final name and renamed, so a failed snapshot leaves no file.
bool WriteSnapshot(CTessarinMentriDoc& doc, int index)
{
    platform::CreateFolders(platform::JoinPath(tessarin::DataFolder(), "TempData") + "/");
    platform::AtomicFile file;
    if (!file.Open(SnapshotPath(index), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    try {
        CArchive ar(&file, CArchive::store);
        tessarin::WriteProjectStream(doc, ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        file.Abort();
        return false;
    }
    return file.Commit();
}

// The new-document reset and the snapshot's objects, keeping the project's
// file and title; false (after a message) leaves the project as it was.
bool ReloadSnapshot(CTessarinMentriDoc& doc, int index)
{
    const CString path = SnapshotPath(index);
    tessarin::LoadedProject project;
    tessarin::ProjectReadStatus status = tessarin::ProjectReadStatus::Damaged;
    CFile file;
    if (file.Open(path, CFile::modeRead | CFile::typeBinary)) {
        CArchive ar(&file, CArchive::load);
        status = tessarin::ReadProjectStream(doc, ar, project);
        ar.Abort();
        file.Close();
    }
    if (status != tessarin::ProjectReadStatus::Ok) {
        CString msg;
        msg.Format("The undo snapshot %s cannot be read; the project is unchanged.",
                   path.GetString());
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const CString pathName = doc.GetPathName();
    const CString title = doc.GetTitle();
    tessarin::TakeLoadedProject(doc, project);
    if (!pathName.IsEmpty()) doc.SetPathName(pathName, FALSE);
    doc.SetTitle(title);
    doc.SetModifiedFlag(TRUE);
    return true;
}

// SaveUndoSnapshot that tells its caller whether the snapshot was written.
bool TakeSnapshot(CTessarinMentriDoc& doc)
{
    auto& sv = tessarin::DocServices();
    if (!WriteSnapshot(doc, doc.m_UndoIndex)) {
        ShowViewMessage("The undo snapshot could not be written: this change cannot be undone.",
                        0x8F);
        return false;
    }
    ++doc.m_UndoIndex;
    if (doc.m_UndoIndex >= 20) RemoveSnapshot(doc.m_UndoIndex - 20);
    sv.EnableUndoRedo(true, false);
    // A new change ends the redo chain.
    for (int i = doc.m_UndoIndex; SnapshotExists(i); ++i) RemoveSnapshot(i);
    sv.EnableUndoRedo(true, false);
    return true;
}

}  // namespace

namespace tessarin {

CString NewestUndoSnapshot()
{
    std::error_code ec;
    std::filesystem::path best;
    std::filesystem::file_time_type bestTime{};
    for (const auto& e : std::filesystem::directory_iterator(UndoFolder(), ec)) {
        if (!e.is_regular_file(ec) || !IsSnapshotName(e.path().filename().string())) continue;
        auto t = e.last_write_time(ec);
        if (best.empty() || t > bestTime) {
            best = e.path();
            bestTime = t;
        }
    }
    return best.empty() ? CString() : CString(best.string());
}

}  // namespace tessarin

void CTessarinMentriDoc::ClearUndoFiles()
{
    // After an unclean end the snapshots are the only copy of that work.
    if (tessarin::KeepUndoFiles()) return;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(UndoFolder(), ec))
        if (IsSnapshotName(e.path().filename().string())) std::filesystem::remove(e.path(), ec);
    tessarin::DocServices().EnableUndoRedo(false, false);
    m_UndoIndex = 0;
}

void CTessarinMentriDoc::SaveUndoSnapshot()
{
    TakeSnapshot(*this);
}

void CTessarinMentriDoc::Undo()
{
    const int i = m_UndoIndex;
    if (i <= 0) return;
    if (!SnapshotExists(i)) {
        // Without the present state in file i the undo could not be redone.
        if (!TakeSnapshot(*this)) {
            AfxMessageBox("The present state could not be saved for Redo, so Undo was not done.",
                          MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        m_UndoIndex = i;
    }
    if (!SnapshotExists(i - 1)) return;
    if (!ReloadSnapshot(*this, i - 1)) return;
    m_UndoIndex = i - 1;
    tessarin::DocServices().EnableUndoRedo(SnapshotExists(i - 2), true);
}

void CTessarinMentriDoc::Redo()
{
    const int i = m_UndoIndex;
    if (!SnapshotExists(i + 1)) return;
    if (!ReloadSnapshot(*this, i + 1)) return;
    m_UndoIndex = i + 1;
    tessarin::DocServices().EnableUndoRedo(true, SnapshotExists(i + 2));
}
