/*
 * Runs the life of the open document: creating, opening, saving, recovering and emptying it, plus
 * the rules that enable or check its menu items. Files are read whole into a LoadedStream and only
 * then taken in by TakeLoaded, so a failed read leaves the drawing as it was. A normal save writes
 * a compound file and clears the modified flag, while the recovery copy is a plain stream that
 * leaves flag and path alone. Menu state is read from flags kept by the drawing, the undo code and
 * the shared memory link; undo and redo first settle any snapshot already written.
 */
#include "companion/document/PlumoDoc.h"

#include "companion/document/CadContour.h"
#include "companion/document/CadGroup.h"
#include "companion/document/ConvertCurves.h"
#include "companion/document/PlumoCommands.h"
#include "companion/document/PlumoServices.h"
#include "companion/document/SnapshotWriter.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/ui/Dialog.h"

// Handlers must keep the signature of their macro: no arguments for ON_COMMAND, one CCmdUI* for
// ON_UPDATE_COMMAND_UI. OnUpdateNeedsSelection is shared by cut, copy, weld, subtract, intersect
// and group, so a change to its rule reaches all six.
BEGIN_MESSAGE_MAP(CPlumoDoc, CDocument)
ON_COMMAND(ID_PROJECT_SIZE, &CPlumoDoc::OnProjectSize)
ON_COMMAND(ID_PLUMO_UNDO, &CPlumoDoc::OnEditUndo)
ON_COMMAND(ID_PLUMO_REDO, &CPlumoDoc::OnEditRedo)
ON_COMMAND(ID_EXPORT_DXF, &CPlumoDoc::OnExportDxf)
ON_COMMAND(ID_IMPORT_DXF, &CPlumoDoc::OnImportDxf)
ON_COMMAND(ID_EXPORT_SVG, &CPlumoDoc::OnExportSvg)
ON_COMMAND(ID_SHOW_INTERSECTIONS, &CPlumoDoc::OnShowIntersections)
ON_COMMAND(ID_SHOW_CONTOUR_DATABASE, &CPlumoDoc::OnShowContourDatabase)
ON_COMMAND(ID_RESET_ALL, &CPlumoDoc::OnResetAll)
ON_COMMAND(ID_PLUMO_CUT, &CPlumoDoc::OnCut)
ON_COMMAND(ID_PLUMO_COPY, &CPlumoDoc::OnCopy)
ON_COMMAND(ID_PLUMO_PASTE, &CPlumoDoc::OnPaste)
ON_COMMAND(ID_GET_GEAR, &CPlumoDoc::OnGetGear)
ON_COMMAND(ID_REPLACE_GEAR, &CPlumoDoc::OnReplaceGear)
ON_COMMAND(ID_JOIN_CONTOURS, &CPlumoDoc::OnJoinContours)
ON_COMMAND(ID_WELD, &CPlumoDoc::OnWeld)
ON_COMMAND(ID_SUBTRACT, &CPlumoDoc::OnSubtract)
ON_COMMAND(ID_INTERSECT, &CPlumoDoc::OnIntersect)
ON_COMMAND(ID_GROUP, &CPlumoDoc::OnGroup)
ON_COMMAND(ID_UNGROUP, &CPlumoDoc::OnUnGroup)
ON_COMMAND(ID_EXPORT_STL, &CPlumoDoc::OnExportStl)
ON_COMMAND(ID_IMPORT_PHOTO, &CPlumoDoc::OnImportPhoto)
ON_COMMAND(ID_DEBUG_TEST, &CPlumoDoc::OnTest)
ON_COMMAND(ID_IMPORT_STL, &CPlumoDoc::OnImportStl)
ON_COMMAND(ID_LASER_HOLES, &CPlumoDoc::OnLaserHoles)
ON_COMMAND(ID_NO_MENU_ENTRY, &CPlumoDoc::OnNoMenuEntry)
ON_UPDATE_COMMAND_UI(ID_PLUMO_UNDO, &CPlumoDoc::OnUpdateUndo)
ON_UPDATE_COMMAND_UI(ID_PLUMO_REDO, &CPlumoDoc::OnUpdateRedo)
ON_UPDATE_COMMAND_UI(ID_PLUMO_PASTE, &CPlumoDoc::OnUpdatePaste)
ON_UPDATE_COMMAND_UI(ID_PLUMO_CUT, &CPlumoDoc::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_PLUMO_COPY, &CPlumoDoc::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_WELD, &CPlumoDoc::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_SUBTRACT, &CPlumoDoc::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_INTERSECT, &CPlumoDoc::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_GROUP, &CPlumoDoc::OnUpdateNeedsSelection)
ON_UPDATE_COMMAND_UI(ID_UNGROUP, &CPlumoDoc::OnUpdateUnGroup)
ON_UPDATE_COMMAND_UI(ID_EXPORT_STL, &CPlumoDoc::OnUpdateExportStl)
ON_UPDATE_COMMAND_UI(ID_GET_GEAR, &CPlumoDoc::OnUpdateGetGear)
ON_UPDATE_COMMAND_UI(ID_REPLACE_GEAR, &CPlumoDoc::OnUpdateReplaceGear)
ON_UPDATE_COMMAND_UI(ID_SHOW_INTERSECTIONS, &CPlumoDoc::OnUpdateShowIntersections)
ON_UPDATE_COMMAND_UI(ID_SHOW_CONTOUR_DATABASE, &CPlumoDoc::OnUpdateShowContourDatabase)
ON_UPDATE_COMMAND_UI(ID_DEBUG_TEST, &CPlumoDoc::OnUpdateHiddenItem)
ON_UPDATE_COMMAND_UI(ID_LASER_HOLES, &CPlumoDoc::OnUpdateHiddenItem)
END_MESSAGE_MAP()

namespace {
const char* const kUntitled = "Untitled";
}  // namespace

const char* const CPlumoDoc::kRecoveryUnreadable = "Recovery file could not be read.";

// The tool object is made here because the drawing tools rely on m_pToolObject never being null.
// The title goes straight into its field, so no frame title is refreshed this early.
CPlumoDoc::CPlumoDoc() : m_pSnapshots(std::make_unique<zarn::SnapshotWriter>())
{
    m_pToolObject = new VCadObject;
    GLBounds box;
    box.min = GLPoint(-10.0, -10.0, -10.0, 0.0);
    box.max = GLPoint(10.0, 10.0, 10.0, 0.0);
    m_Drawing.SetProjectBox(box);
    m_strTitle = kUntitled;
    g_pPlumoDoc = this;
    ClearUndoFiles();
}

// Dialogs go first, then the drawing, then the tool object. Slots never opened hold null, which
// delete accepts. The global pointer is cleared only if it still names this document, so another
// one that has taken its place stays registered.
CPlumoDoc::~CPlumoDoc()
{
    // Slot 1 first, then 7, 2, 3, 4, 6 and 5.
    for (int slot : {0, 6, 1, 2, 3, 5, 4}) {
        delete m_pDialogs[slot];
        m_pDialogs[slot] = nullptr;
    }
    if (m_Drawing.GetContourCount() > 0) ClearDrawing();
    delete m_pToolObject;
    m_pToolObject = nullptr;
    if (g_pPlumoDoc == this) g_pPlumoDoc = nullptr;
}

void CPlumoDoc::SetTitle(const char* title)
{
    CDocument::SetTitle(title);
    RefreshFrameTitle();
}

void CPlumoDoc::SetPathName(const char* path, BOOL bAddToMRU)
{
    m_strPathName = path;
    SetTitle(platform::TitleOf(m_strPathName));
    if (bAddToMRU) AddToRecentFiles(m_strPathName);
}

// The lambda handed to AskToSave does the saving. A document without a path asks for one, and the
// new path is adopted only after the write succeeded, so a cancelled or failed save returns FALSE
// and leaves the document untitled.
BOOL CPlumoDoc::SaveModified()
{
    CString question;
    question.Format("Save changes to %s?", m_strTitle.GetString());
    return AskToSave(question, [this] {
        if (!m_strPathName.IsEmpty()) return OnSaveDocument(m_strPathName);
        CString path = ChooseSavePath(m_strTitle);
        if (path.IsEmpty() || !OnSaveDocument(path)) return FALSE;
        SetPathName(path);
        return TRUE;
    });
}

// Unlike ResetForLoad, this also forgets the path, the title, the modified flag and the
// clipboard's availability. The tool object is replaced at once after its deletion to keep the
// pointer valid.
BOOL CPlumoDoc::OnNewDocument()
{
    ShowToolPane();
    m_strPathName.Empty();
    m_bModified = FALSE;
    SetTitle(kUntitled);
    delete m_pToolObject;
    m_pToolObject = new VCadObject;
    ClearDrawing();
    ClearViewToolStep();
    m_Drawing.ClearSearchDatabases();
    m_StoredLayer = 0;
    m_Drawing.EnableAllLayers();
    m_bPasteAvailable = FALSE;
    // The view shows the emptied drawing, not the last picture of the old one.
    InvalidateView();
    return TRUE;
}

BOOL CPlumoDoc::OnOpenDocument(const char* path)
{
    LoadedStream loaded;
    CString message;
    if (!ReadStreamFile(path, loaded, message)) {
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Reached only once the read has succeeded: the old snapshots belong to the drawing about to
    // be replaced. The modified flag is reset after TakeLoaded so that filling the drawing cannot
    // leave it set.
    ClearUndoFiles();
    TakeLoaded(loaded, true);
    m_bModified = FALSE;
    SetPathName(path, TRUE);
    InvalidateView();
    return TRUE;
}

BOOL CPlumoDoc::OnSaveDocument(const char* path)
{
    CString message;
    if (!WriteStreamFile(path, true, message)) {
        CString text;
        text.Format("%s\nThe file on disk is unchanged.", message.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Cleared only after a complete write, so a failed save still counts as unsaved work.
    m_bModified = FALSE;
    return TRUE;
}

CString CPlumoDoc::RecoveryFilePath()
{
    return platform::JoinPath(g_PlumoWorkFolder, "recovery.tmp");
}

bool CPlumoDoc::WriteRecoveryFile()
{
    CString reason;
    return WriteRecoveryFile(reason);
}

// The work folder is created first, since the stream is written into it. The modified flag stays
// untouched: a recovery copy does not count as a save.
bool CPlumoDoc::WriteRecoveryFile(CString& reason)
{
    platform::CreateFolders(g_PlumoWorkFolder);
    return WriteStreamFile(RecoveryFilePath(), false, reason);
}

BOOL CPlumoDoc::RestoreRecoveryFile()
{
    LoadedStream loaded;
    CString message;
    if (!ReadStreamFile(RecoveryFilePath(), loaded, message)) {
        CString text;
        text.Format("%s\n%s", kRecoveryUnreadable, message.GetString());
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Undo goes back to the drawing the recovery replaced.
    SaveUndoState();
    RestartToolElement();
    TakeLoaded(loaded, true);
    // The copy does not know the file it came from: Save asks for a path
    // rather than writing it over whatever was open.
    m_strPathName.Empty();
    SetTitle(kUntitled);
    SetModifiedFlag(TRUE);
    InvalidateView();
    return TRUE;
}

void CPlumoDoc::ClearDrawing()
{
    ClearViewToolStep();
    m_Drawing.DeleteAll();
}

// Empties the drawing but keeps path, title and modified flag, which remain the caller's business.
// The result is always TRUE.
BOOL CPlumoDoc::ResetForLoad()
{
    delete m_pToolObject;
    m_pToolObject = new VCadObject;
    ClearDrawing();
    m_Drawing.ClearSearchDatabases();
    m_StoredLayer = 0;
    EnableAllLayers();
    return TRUE;
}

void CPlumoDoc::DrawDrawing()
{
    m_Drawing.DrawToolElement();
    m_Drawing.Render();
}

void CPlumoDoc::UpdateGroupFrame(VCadGroup* group)
{
    if (group) group->UpdateGroupFrame();
}

// Only the low byte of each unit counts, so names can collide: U+0041 and U+0141 both feed in
// 0x41. An empty name skips the loop and gives 0, the complement of the start value.
UINT CPlumoDoc::NameCrc(const CString& name)
{
    UINT crc = 0xFFFFFFFFu;
    for (char16_t unit : name.ToUtf16()) {
        crc ^= static_cast<BYTE>(unit & 0xFF);
        // The subtraction builds a mask from the lowest bit: 1 gives all ones and applies the
        // polynomial, 0 gives zero and leaves a plain shift.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The first match in list order wins, so groups with equal names, or names whose checksums
// collide, cannot be told apart. Null means no match.
VCadGroup* CPlumoDoc::FindGroupByNameCrc(UINT crc) const
{
    for (VCadGroup* g : m_Drawing.m_Groups)
        if (NameCrc(g->name) == crc) return g;
    return nullptr;
}

void CPlumoDoc::OnUpdateUndo(CCmdUI* ui)
{
    // A snapshot that failed to write takes the flags back, so it is settled before the flag is
    // read. This variant does not wait for the disk, which a menu update must not do.
    SettleWrittenSnapshots();
    ui->Enable(m_bUndoAvailable);
}

void CPlumoDoc::OnUpdateRedo(CCmdUI* ui)
{
    SettleWrittenSnapshots();
    ui->Enable(m_bRedoAvailable);
}

void CPlumoDoc::OnUpdatePaste(CCmdUI* ui)
{
    ui->Enable(m_bPasteAvailable);
}

void CPlumoDoc::OnUpdateNeedsSelection(CCmdUI* ui)
{
    ui->Enable(m_Drawing.m_bHasSelection);
}

void CPlumoDoc::OnUpdateUnGroup(CCmdUI* ui)
{
    ui->Enable(m_Drawing.m_bSelGrouped);
}

// Export takes exactly one solid, so groups with an outline are counted: one solid beside a flat
// group enables the item, two solids disable it.
void CPlumoDoc::OnUpdateExportStl(CCmdUI* ui)
{
    int solids = 0;
    if (m_Drawing.m_bSelGrouped)
        for (const VCadGroup* g : m_Drawing.GetSelectedGroups(1))
            if (g->hasOutline) ++solids;
    ui->Enable(solids == 1);
}

void CPlumoDoc::OnUpdateGetGear(CCmdUI* ui)
{
    ui->Enable(m_SharedMem.m_bPeerAlive);
}

void CPlumoDoc::OnUpdateReplaceGear(CCmdUI* ui)
{
    ui->Enable(m_Drawing.m_bHasSelection && m_SharedMem.m_bPeerAlive);
}

void CPlumoDoc::OnUpdateShowIntersections(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(m_Drawing.m_bShowElementBoxes ? 1 : 0);
}

void CPlumoDoc::OnUpdateShowContourDatabase(CCmdUI* ui)
{
    ui->Enable(TRUE);
    ui->SetCheck(m_Drawing.m_bShowNodeTree ? 1 : 0);
}

// The item is taken out of the menu when it is updated, rather than greyed; its command handler
// stays in the message map.
void CPlumoDoc::OnUpdateHiddenItem(CCmdUI* ui)
{
    RemoveMenuItem(ui->m_nID);
}
