// The project stream: signature, version, name, the object records, the
// selected index and the 3-axis workbench block. A load reads and checks the
// whole stream into new objects first; only then is the project reset and
// given them, so a damaged file or snapshot leaves the open project alone.
#include <cmath>
#include <cstring>

#include "main/app/DocumentServices.h"
#include "main/app/PitchCurveStore.h"
#include "main/app/ProjectStream.h"
#include "main/app/TessarinMentriDoc.h"
#include "main/cam/WorkBench.h"
#include "main/mechanism/DatabaseServices.h"
#include "main/mechanism/MechanismServices.h"
#include "platform/core/Archive.h"
#include "platform/core/Prompt.h"

namespace {

constexpr double kTwoPi = 6.2831853076;
// Written into each stream; on loading, the number found in the file goes to ReadObjectRecord
// instead, so records are read by the version that wrote them.
constexpr int kVersion = 2001;
// The raw blocks and the bounding box alone; every record is longer.
constexpr ULONGLONG kMinRecordBytes = (5704 - 392) + 48 + (8512 - 5816);
const COLORREF kWarning = 0x8F;

// The loading flag and the "AutoInc" option while objects are added: put back
// whatever happens, or every later object would get the wrong material.
class LoadingFlags {
public:
    LoadingFlags() : m_autoInc(tessarin::MechSettings().autoInc)
    {
        tessarin::MechSettings().autoInc = false;
        g_bLoading = true;
    }
    // autoInc returns to its earlier value, but g_bLoading goes to false whatever it was before,
    // so these objects are not to be nested.
    ~LoadingFlags()
    {
        tessarin::MechSettings().autoInc = m_autoInc;
        g_bLoading = false;
    }
    LoadingFlags(const LoadingFlags&) = delete;
    LoadingFlags& operator=(const LoadingFlags&) = delete;

private:
    bool m_autoInc;
};

CString ArchivePath(CArchive& ar)
{
    CFile* f = ar.GetFile();
    if (!f) return CString();
    // An atomic file is written under another name until its commit; the target path gives the
    // name the project will end up with.
    if (auto* atomic = dynamic_cast<platform::AtomicFile*>(f)) return atomic->GetTargetPath();
    return f->GetFilePath();
}

// Fills out without touching the document's objects. The signature decides the tail: "Tessarin2.1"
// and "Tessarin2" carry a workbench block, in two layouts, and "TessarinMentri" has none. A stream
// that ends early surfaces as an exception, which ReadProjectStream turns into Damaged.
tessarin::ProjectReadStatus ReadBody(CTessarinMentriDoc& doc, CArchive& ar,
                                     tessarin::LoadedProject& out)
{
    using tessarin::ProjectReadStatus;
    auto& sv = tessarin::DocServices();
    ar >> out.signature;
    const bool full = out.signature == "Tessarin2.1";
    const bool older = out.signature == "Tessarin2";
    if (!full && !older && out.signature != "TessarinMentri")
        return ProjectReadStatus::BadSignature;
    CString name;
    int count = 0;
    ar >> out.version >> name >> count;
    // The count is checked against the bytes left before anything is reserved, so a damaged number
    // cannot ask for huge memory. A record takes at least 5312 + 48 + 2696 = 8056 bytes, so a
    // count of 1000 needs 8056000. The negative test comes first because the cast would turn such
    // a count into a huge one.
    if (count < 0 || static_cast<ULONGLONG>(count) * kMinRecordBytes > ar.BytesLeft())
        return ProjectReadStatus::Damaged;
    sv.ShowProgress(0, count);
    out.objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Owned from the moment it is read, so a bad later record frees all the earlier ones.
        std::unique_ptr<C3DObject> obj(doc.ReadObjectRecord(ar, out.version));
        if (!obj) return ProjectReadStatus::Damaged;
        // Written as a negated range test so that NaN, which fails both comparisons, is also set
        // to 0.
        if (!(obj->m_ShaftCorrection >= -kTwoPi && obj->m_ShaftCorrection <= kTwoPi))
            obj->m_ShaftCorrection = 0.0;
        // Other units do not stop the load; the flag only makes TakeLoadedProject warn once at the
        // end.
        if (obj->m_Metric != g_bMetric) out.unitsMismatch = true;
        if (obj->m_Param6472 < 0.0) obj->m_Param6472 = 0.0;
        out.objects.push_back(std::move(obj));
        sv.ShowProgress(i, -1);
    }
    // Taken as it is; TakeLoadedProject checks it against the list before using it.
    ar >> out.selected;
    if (full || older) {
        CArray<CBenchItem*> items;
        CWorkBench::ReadItems(ar, older, items);
        for (int i = 0; i < items.GetSize(); ++i) out.bench.emplace_back(items[i]);
    }
    return ProjectReadStatus::Ok;
}

}  // namespace

namespace tessarin {

// Cuts the extension, then the folders: "projects/Clock.tth" gives "Clock". The result is stored
// in the stream, but a load reads past it and the title comes from the file's path.
CString ProjectNameOfPath(const CString& path)
{
    CString name = path;
    int dot = name.ReverseFind('.');
    if (dot >= 0) name = name.Left(dot);
    int slash = name.ReverseFind('/');
    if (slash > 0) name = name.Mid(slash + 1);
    return name;
}

ProjectReadStatus ReadProjectStream(CTessarinMentriDoc& doc, CArchive& ar, LoadedProject& out)
{
    InstallPitchCurveStore();
    auto& sv = DocServices();
    sv.ShowProjectTab();
    ProjectReadStatus status;
    try {
        status = ReadBody(doc, ar, out);
    } catch (CException* e) {
        e->Delete();
        status = ProjectReadStatus::Damaged;
    }
    sv.ShowProgress(0, 0);
    // A partial result is dropped here, so a caller sees either a complete project or an empty
    // one.
    if (status != ProjectReadStatus::Ok) out = LoadedProject();
    return status;
}

// Writes the fields in the order ReadBody reads them; a change to one needs the same change in the
// other. Saving and undo snapshots share it. Exceptions pass through to the caller, which must
// abort its file.
void WriteProjectStream(CTessarinMentriDoc& doc, CArchive& ar)
{
    InstallPitchCurveStore();
    auto& sv = DocServices();
    sv.ShowProjectTab();
    CArray<C3DObject*>& objs = doc.m_Database.m_Objects;
    ar << CString("Tessarin2.1") << kVersion << ProjectNameOfPath(ArchivePath(ar))
       << objs.GetSize();
    sv.ShowProgress(0, objs.GetSize());
    for (int i = 0; i < objs.GetSize(); ++i) {
        doc.WriteObjectRecord(objs[i], ar);
        sv.ShowProgress(i, -1);
    }
    ar << doc.m_Database.SelectedIndexForSave();
    sv.Workbench().Write(ar);
    sv.ShowProgress(0, 0);
}

// The point of no return: the open project is wiped here, so call it only with a result whose
// status was Ok. It leaves the document untitled and without a path.
void TakeLoadedProject(CTessarinMentriDoc& doc, LoadedProject& project)
{
    LoadingFlags flags;
    doc.OnNewDocument();
    C3DDatabase& db = doc.m_Database;
    // Ownership moves to the database with release(); clearing the list afterwards only drops the
    // empty holders.
    for (auto& obj : project.objects) db.AddObject(obj.release());
    project.objects.clear();
    db.m_SelectedIndex = project.selected;
    // A negative index, like one past the list, selects nothing.
    if (project.selected >= 0 && project.selected < db.m_Objects.GetSize()) {
        db.m_pSelected = db.m_Objects[project.selected];
        db.m_pSelected->m_PeriodRatio = 1.0;
    }
    CArray<CBenchItem*> items;
    for (auto& item : project.bench) items.Add(item.release());
    project.bench.clear();
    // The workbench items come after the objects, as they are handed over together with the
    // database that must already hold those objects.
    DocServices().Workbench().TakeItems(items, &db);
    DocServices().FillTree(0);
    if (project.unitsMismatch)
        AfxMessageBox("Warning.. Some objects do not match current units setting.", MB_OK);
}

}  // namespace tessarin

void CTessarinMentriDoc::WriteObjectRecord(C3DObject* obj, CArchive& ar)
{
    obj->WriteRecord(ar);
}

// The caller owns the result. Null means the record was unusable, and ReadBody then gives up the
// whole stream.
C3DObject* CTessarinMentriDoc::ReadObjectRecord(CArchive& ar, int fileVersion)
{
    C3DObject* obj = C3DObject::ReadRecord(ar, fileVersion);
    // The curve's first two points carry its scale and periodic flag.
    if (obj && obj->m_Type == 31 && obj->m_PitchPoints.GetSize() < 2) {
        delete obj;
        ShowViewMessage("Project File Error", kWarning);
        return nullptr;
    }
    // A contour is only made when a later one needs it: empty ones at the end go.
    if (obj)
        for (int k = obj->m_Contours.GetSize() - 1;
             k >= 0 && obj->m_Contours.GetPolyline(k)->GetSize() == 0; --k)
            obj->m_Contours.RemoveAt(k);
    return obj;
}

void CTessarinMentriDoc::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        tessarin::WriteProjectStream(*this, ar);
        ShowViewMessage("Project Saved.", 0);
        return;
    }
    tessarin::LoadedProject project;
    switch (tessarin::ReadProjectStream(*this, ar, project)) {
        case tessarin::ProjectReadStatus::Ok:
            tessarin::TakeLoadedProject(*this, project);
            return;
        case tessarin::ProjectReadStatus::BadSignature:
            AfxMessageBox("Corrupt or incompatable file", MB_OK);
            break;
        case tessarin::ProjectReadStatus::Damaged:
            AfxMessageBox("The project file is damaged or incomplete; nothing was loaded.",
                          MB_OK | MB_ICONEXCLAMATION);
            break;
    }
    // Both failures end here after their message. Without the exception, the code that called
    // Serialize would take a refused load for a good one.
    AfxThrowArchiveException(CArchiveException::badSchema);
}

// Reads the stream directly instead of through Serialize, so its messages can name the file and
// failure comes back as FALSE, not as an exception. The caller sets path, title and modified flag
// after success.
BOOL CTessarinMentriDoc::LoadProjectFile(const char* path)
{
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &fe)) {
        CString msg;
        msg.Format("Cannot open the project %s.", path);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    tessarin::LoadedProject project;
    CArchive ar(&file, CArchive::load);
    const tessarin::ProjectReadStatus status = tessarin::ReadProjectStream(*this, ar, project);
    // Archive and file are let go before any message box waits for the user and before the project
    // is replaced; by now everything needed is in memory.
    ar.Abort();
    file.Close();
    if (status == tessarin::ProjectReadStatus::BadSignature) {
        AfxMessageBox("Corrupt or incompatable file", MB_OK);
        return FALSE;
    }
    if (status == tessarin::ProjectReadStatus::Damaged) {
        CString msg;
        msg.Format(
            "The project %s is damaged or incomplete and was not opened; the open project "
            "is unchanged.",
            path);
        AfxMessageBox(msg, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    tessarin::TakeLoadedProject(*this, project);
    return TRUE;
}
