// The File menu's exchange commands: DXF in and out, SVG/EPS out, the project
// size, and ILDA laser files turned into a point table.
#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "companion/document/CadContour.h"
#include "companion/document/DxfProgress.h"
#include "companion/document/PlumoDialogs.h"
#include "companion/document/PlumoDoc.h"
#include "companion/document/PlumoExchange.h"
#include "companion/document/PlumoServices.h"
#include "platform/core/DxfPreScan.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/ui/FileDialog.h"

namespace {

// Carries drawings in and out of the program. A selection leaves as DXF or as SVG/EPS through the
// hooks of the exchange table, which are tested before use because they may be unset. A DXF file
// is checked as raw bytes, snapshotted for undo and parsed by dxflib straight into the drawing. A
// failed read is then rolled back, and a large result replaces the project box. An ILDA file never
// touches the drawing: its points become a text table in the work folder. The dialogs share
// folders remembered in the settings.
constexpr size_t kIldaHeaderBytes = 32;
constexpr size_t kIldaRecordBytes = 8;

// Reads the bytes at and at + 1, so the caller must make sure both exist. Going through unsigned
// char keeps a high byte of 0x80 or more from being sign-extended into the result. The bytes FF F8
// give 65528 unsigned and, through the cast to short, -8 signed.
int BigEndian16(const std::string& bytes, size_t at, bool isSigned)
{
    const auto hi = static_cast<unsigned char>(bytes[at]);
    const auto lo = static_cast<unsigned char>(bytes[at + 1]);
    const auto value = static_cast<unsigned>(hi << 8 | lo);
    return isSigned ? static_cast<int>(static_cast<short>(value)) : static_cast<int>(value);
}

CString WorkSubfolder(const char* name)
{
    return platform::JoinPath(g_PlumoWorkFolder, name) + "/";
}

// Until a folder has been stored under the key, the answer is the subfolder of the work folder,
// with the same trailing slash that FolderToRemember leaves on stored ones.
CString StoredFolder(const char* key, const char* subfolder)
{
    return platform::SettingsStore::Current().GetString("Settings", key, WorkSubfolder(subfolder));
}

void StoreFolder(const char* key, const CString& path)
{
    platform::SettingsStore::Current().WriteString("Settings", key,
                                                   CPlumoDoc::FolderToRemember(path));
}

}  // namespace

const char* const CPlumoDoc::kNothingToExport = "No Contours selected.";
const char* const CPlumoDoc::kDxfNotCreated = "DXF file could not be created.";
const char* const CPlumoDoc::kDxfNotRead = "DXF file could not be read.";

// Backslashes are turned first so that one search finds the last separator of either kind:
// C:\a\b.dxf gives C:/a/. A bare file name has no separator and gives an empty string.
CString CPlumoDoc::FolderToRemember(const CString& path)
{
    CString p = path;
    p.Replace('\\', '/');
    const int slash = p.ReverseFind('/');
    return slash < 0 ? CString() : p.Left(slash + 1);
}

namespace {

// The save dialog of an export of the selection: false, after saying so,
// when nothing is selected, or when the user cancelled.
bool ChooseExportPath(const CDrawing& drawing, const char* ext, const char* filter, const char* key,
                      const char* subfolder, CString& path, int& filterIndex)
{
    if (drawing.CountSelectedContours() == 0) {
        AfxMessageBox(CPlumoDoc::kNothingToExport, MB_OK);
        return false;
    }
    const CString name = CString("*.") + ext;
    CFileDialog dlg(FALSE, ext, name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
    const CString folder = StoredFolder(key, subfolder);
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return false;
    path = dlg.GetPathName();
    filterIndex = static_cast<int>(dlg.m_ofn.nFilterIndex);
    // Stored only once the dialog is confirmed, so a cancelled export leaves the remembered folder
    // as it was.
    StoreFolder(key, path);
    return true;
}

}  // namespace

void CPlumoDoc::OnExportDxf()
{
    CString path;
    int filterIndex = 1;
    if (!ChooseExportPath(m_Drawing, "dxf", "DXF Files(*.DXF)|*.dxf|", "DXFPath", "DXFs", path,
                          filterIndex))
        return;
    const PlumoExchange& x = GetPlumoExchange();
    // Without the opening hook there is no file to write to, so the command ends here; the two
    // later hooks are optional and simply skipped.
    if (!x.DxfWriteFile) {
        AfxMessageBox(kDxfNotCreated, MB_OK);
        return;
    }
    // The writer says itself why the file could not be created.
    if (!x.DxfWriteFile(path)) return;
    // The hooks run in a fixed order: the file is opened, each selected contour is written, then
    // the file is finished. Contours go out in drawing order, not in the order they were selected.
    for (int i = 0; i < m_Drawing.GetContourCount(); ++i) {
        VCadContour* c = m_Drawing.GetContour(i);
        if (c->selection == 1 && x.DxfWriteContour) x.DxfWriteContour(c);
    }
    if (x.DxfFinish) x.DxfFinish();
}

void CPlumoDoc::OnExportSvg()
{
    CString path;
    int filterIndex = 1;
    if (!ChooseExportPath(m_Drawing, "svg", "SVG Files(*.SVG)|*.svg|EPS Files(*.EPS)|*.eps|",
                          "SVGPath", "Photos", path, filterIndex))
        return;
    // The filter index counts from 1 in the order of the filter string above: 1 is the SVG entry,
    // 2 the EPS entry.
    if (const auto& save = GetPlumoExchange().BoardSave) save(filterIndex, path);
}

void CPlumoDoc::OnImportDxf()
{
    CFileDialog dlg(TRUE, "dxf", "*.dxf", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "DXF files (*.dxf)|*.dxf|All files (*.*)|*.*||");
    const CString folder = StoredFolder("DXFPath", "DXFs");
    dlg.m_ofn.lpstrInitialDir = folder;
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    StoreFolder("DXFPath", path);
    // Such a file can be picked through the All files filter. It leaves here, before the undo
    // snapshot, because the conversion changes nothing in the drawing.
    if (dlg.GetFileExt().Find("ild") >= 0) {
        ConvertIldaFile(path);
        return;
    }
    // dxflib trusts the file's counts and lines: a file it cannot read safely
    // is refused before anything changes.
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes) || !platform::DxfGroupsAreSound(bytes)) {
        AfxMessageBox(kDxfNotRead, MB_OK);
        return;
    }
    // The import can be taken back like any other change.
    const int counter = m_UndoCounter;
    // Read before the import, since TakeBackImport has to put back the flag as it stood before the
    // command.
    const BOOL wasModified = IsModified();
    SaveUndoState();
    // Raised only around the read. Both catch blocks fall through to the line that lowers it, so a
    // failed import does not leave it set.
    m_bImportBusy = TRUE;
    bool read = false;
    try {
        DL_Dxf dxf;
        DL_CreationAdapter ignore;
        const PlumoExchange& x = GetPlumoExchange();
        // With no reader hook the parser still needs a receiver: the plain adapter takes the calls
        // and ignores them, so the file is parsed but adds nothing.
        DL_CreationInterface* target = x.DxfReader ? x.DxfReader(&m_Drawing) : nullptr;
        read = zarn::ReadDxfWithProgress(dxf, bytes, target ? target : &ignore);
        if (read && target && x.DxfReadEnd) x.DxfReadEnd();
    } catch (const std::exception&) {
        read = false;  // dxflib sizes arrays from the file: it may still run out of memory
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers, and the catcher has to release them with Delete.
        e->Delete();
        read = false;
    }
    m_bImportBusy = FALSE;
    if (!read) {
        TakeBackImport(counter, wasModified);
        AfxMessageBox(kDxfNotRead, MB_OK);
        return;
    }
    const GLBounds contours = m_Drawing.GetContoursBox();
    const GLBounds project = m_Drawing.GetProjectBox();
    // Only sizes are compared, not positions. With a project 100 wide, contours 250 wide exceed
    // 200 and the box becomes theirs, while contours exactly 200 wide leave it alone. One
    // direction is enough to replace both.
    if (contours.Width() > 2.0 * project.Width() || contours.Height() > 2.0 * project.Height()) {
        GLBounds grown;
        grown.min = contours.min;
        grown.max = contours.max;
        m_Drawing.SetProjectBox(grown);
    }
    InvalidateView();
}

// Undoes a failed import by reading back the snapshot numbered with the counter from before it.
// With counter 7, snapshot 7 is read, its file removed and the counter set to 7 again; undo then
// stays available only if file 6 exists.
void CPlumoDoc::TakeBackImport(int counter, BOOL wasModified)
{
    // Without the snapshot there is nothing to go back to: what was read stays.
    SettleSnapshots();
    // The counter must have moved by exactly one, which shows that this import's snapshot was
    // made. The snapshot is read before its file is removed, so a failed read loses nothing.
    if (m_UndoCounter != counter + 1 || !ReadSnapshot(counter)) return;
    std::remove(UndoFilePath(counter));
    m_UndoCounter = counter;
    m_bUndoAvailable = platform::FileExists(UndoFilePath(counter - 1));
    SetModifiedFlag(wasModified);
}

void CPlumoDoc::OnProjectSize()
{
    AskProjectSettings();
    InvalidateView();
}

// Returns FALSE when the dialog is cancelled, though the tool mode has been cleared by then. Units
// and project box change only after confirmation.
BOOL CPlumoDoc::AskProjectSettings()
{
    ClearToolMode();
    ProjectValues v;
    if (!RunNewProjectDialog(v)) return FALSE;
    g_bPlumoMetric = v.metric;
    const double w = v.width, h = v.height;
    // Each row places the drawing's zero point in a box of w by h: rows 0 to 3 put it at a corner,
    // row 4 at the middle. For 200 by 100, row 0 spans (0, -100) to (200, 0) and row 4 spans
    // (-100, -50) to (100, 50).
    const struct {
        double x0, y0, x1, y1;
    } corners[] = {
        {0, -h, w, 0}, {-w, -h, 0, 0}, {0, 0, w, h}, {-w, 0, 0, h}, {-w / 2, -h / 2, w / 2, h / 2},
    };
    // Guards the table index; with another origin the units still change but the box stays.
    if (v.origin >= 0 && v.origin < 5) {
        const auto& k = corners[v.origin];
        GLBounds box;
        box.min = GLPoint(k.x0, k.y0, 0.0, 0.0);
        box.max = GLPoint(k.x1, k.y1, 0.0, 0.0);
        m_Drawing.SetProjectBox(box);
    }
    return TRUE;
}

CString CPlumoDoc::IldaOutputPath()
{
    return platform::JoinPath(g_PlumoWorkFolder, "IldaOut.txt");
}

// Writes one x, y, lit triple per record, reading the records behind the first header only. Input
// shorter than a header gives a table with no entries.
std::string CPlumoDoc::IldaTable(const std::string& ilda)
{
    std::string out = "short int  IldaData[] { \r\n";
    // A file cut short ends the table at its last whole record.
    size_t records = 0;
    if (ilda.size() >= kIldaHeaderBytes) {
        // The size test above keeps this unsigned subtraction from wrapping. A file of 72 bytes
        // holds (72 - 32) / 8 = 5 whole records, so a header count of 9 is cut to 5.
        const size_t whole = (ilda.size() - kIldaHeaderBytes) / kIldaRecordBytes;
        records = static_cast<size_t>(BigEndian16(ilda, 24, false));
        if (records > whole) records = whole;
    }
    int k = 0;
    for (size_t i = 0; i < records; ++i) {
        const size_t at = kIldaHeaderBytes + i * kIldaRecordBytes;
        // Division truncates toward zero, as the table's readers expect.
        const int x = BigEndian16(ilda, at, true) / 8 + 0x7FFF;
        // The offset makes every value positive, so four hex digits are enough: raw 800 gives 100
        // + 32767 = 0x8063, and the extremes -32768 and 32767 give 0x6FFF and 0x8FFE.
        const int y = BigEndian16(ilda, at + 2, true) / 8 + 0x7FFF;
        const bool lit = ilda[at + 5] != 0 || ilda[at + 6] != 0 || ilda[at + 7] != 0;
        CString entry;
        entry.Format(" 0x%04x ,0x%04x, 0x%02x,", x, y, lit ? 1 : 0);
        out += entry.GetString();
        // Breaks the line after every fifth entry.
        if (++k > 4) {
            out += "\r\n";
            k = 0;
        }
    }
    out += " } \r\n";
    return out;
}

void CPlumoDoc::ConvertIldaFile(const CString& path)
{
    std::string ilda;
    // An unreadable file ends the command quietly, before any earlier output is replaced.
    if (!platform::ReadWholeFile(path, ilda)) return;
    platform::CreateFolders(g_PlumoWorkFolder);
    platform::WriteWholeFileAtomic(IldaOutputPath(), IldaTable(ilda));
}
