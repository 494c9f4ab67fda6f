#pragma once
// The companion's one document: the drawing and everything the commands keep
// beside it (the element under construction, the curve converter, the
// generator dialogs, the link to the main program), the stream it is kept in,
// its numbered undo snapshots and the clipboard file. Its message map carries
// the Edit, File import and export, debug and main-program commands.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "companion/document/ConvertCurves.h"
#include "companion/document/Drawing.h"
#include "companion/document/SharedMem.h"
#include "platform/core/String.h"
#include "platform/core/Types.h"
#include "platform/ui/Document.h"

class CArchive;
class CDialog;
namespace zarn {
class SnapshotWriter;
}

class CPlumoDoc : public CDocument {
public:
    // Sets g_pPlumoDoc; clears the TempData folder of the work folder.
    CPlumoDoc();
    CPlumoDoc(const CPlumoDoc&) = delete;
    CPlumoDoc& operator=(const CPlumoDoc&) = delete;
    ~CPlumoDoc() override;

    // File > New: an empty drawing; the undo snapshots stay.
    virtual BOOL OnNewDocument();
    // File > Open: the whole file is read first; only then is the drawing
    // replaced and the undo files cleared. FALSE after the refusal's message
    // leaves everything as it was.
    virtual BOOL OnOpenDocument(const char* path);
    // File > Save: a compound file written beside the target and renamed.
    virtual BOOL OnSaveDocument(const char* path);
    // The untitled or saved title; File > Save As asks for a path.
    void SetPathName(const char* path, BOOL bAddToMRU = TRUE);
    void SetTitle(const char* title) override;
    BOOL SaveModified();

    // The document stream: "Zarn", 1.01, the stored layer value, the drawing.
    // Loading through it shows the refusal and raises the archive's error.
    void Serialize(CArchive& ar);

    // A whole stream read apart from the open document.
    struct LoadedStream {
        int storedLayer = 0;
        std::unique_ptr<CDrawing> drawing;
    };
    static const char* const kNoGears;
    static const char* const kNoGearsToReplace;
    static const char* const kNoContoursSelected;
    static const char* const kManyEnclosing;
    static const char* const kNoEnclosing;
    static const char* const kWrongType;
    static const char* const kOldFormat;
    static const char* const kDamaged;
    // False with the message to show for another file type, another version
    // or a damaged stream; nothing of the open document is touched.
    static bool ReadStream(CArchive& ar, LoadedStream& out, CString& message);
    // A compound file (its "Contents" stream) or a plain stream file.
    static bool ReadStreamFile(const char* path, LoadedStream& out, CString& message);
    static bool ReadStreamBytes(const std::string& fileBytes, LoadedStream& out, CString& message);
    // Takes what was read: replace empties the drawing first, otherwise the
    // contours are added to those present.
    void TakeLoaded(LoadedStream& loaded, bool replace);
    std::vector<BYTE> StreamBytes();
    // A compound file with the stream as "Contents", or the plain stream;
    // written beside the target and renamed over it.
    bool WriteStreamFile(const char* path, bool compound, CString& message);

    // The autosave copy "recovery.tmp" in the work folder: the plain stream,
    // written beside its name and renamed, so a crash while writing keeps the
    // last whole copy. False, silently, when it could not be written.
    static CString RecoveryFilePath();
    bool WriteRecoveryFile();
    // The same, with what went wrong when it could not be written.
    bool WriteRecoveryFile(CString& reason);
    // The recovery file read whole and taken in one undo step as an untitled,
    // changed drawing; one that cannot be read says so and changes nothing.
    BOOL RestoreRecoveryFile();
    static const char* const kRecoveryUnreadable;

    // Small services.
    void ClearDrawing();
    BOOL ResetForLoad();
    void EnableAllLayers() { m_Drawing.EnableAllLayers(); }
    bool IsLayerEnabled(int index) const { return m_Drawing.IsLayerEnabled(index); }
    // The view's paint: the element under construction, then the drawing.
    void DrawDrawing();
    // A group with a mesh gets the mesh centred on the origin.
    void UpdateGroupFrame(VCadGroup* group);
    // CRC-32 (ISO-HDLC) over the low byte of each UTF-16 unit of the name.
    static UINT NameCrc(const CString& name);
    VCadGroup* FindGroupByNameCrc(UINT crc) const;
    // Re-fits every selected contour with lines, arcs, circles and Beziers,
    // in one undo step; FALSE, without a snapshot, for a grouped selection.
    BOOL OptimizeSelection();
    // The palette's two convert buttons: with linesOnly the view's arc and
    // Bezier options are off for the call and put back afterwards.
    void ConvertSelection(bool linesOnly);

    // Undo snapshots "TempData/BK%d.dat" and the clipboard file. A snapshot
    // reaches its file on the writer's thread: the path is given once the
    // writer is idle, so the file can be read or removed.
    CString UndoFilePath(int number) const;
    static CString ClipboardFilePath();
    static CString TempDataFolder();
    void SaveUndoState();
    // The same, with work done on this thread while a helper takes the
    // snapshot: the work may read the drawing but must leave alone all that
    // the snapshot stores.
    void SaveUndoStateBeside(const std::function<void()>& work);
    // Waits for the snapshot being written; one that could not be written
    // takes the counter and both flags back to where they were before it.
    void SettleSnapshots();
    void OnUndo();
    void OnRedo();
    void OnEditUndo() { OnUndo(); }
    void OnEditRedo() { OnRedo(); }
    void ClearUndoFiles();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void RelinkPastedGroups(const std::vector<VCadContour*>& contours);
    VCadGroup* FindOrCreatePasteGroup(int id);
    // Drawing tools: a clicked or typed point goes to the element under
    // construction, which is filed into the drawing when complete.
    void OnToolPoint(const GLPoint& point);
    void FeedScratchElement(const GLPoint& point);
    // One undo snapshot, the element finished and filed, and a fresh element
    // of the same kind (a line or a curve goes on from its end).
    void CommitScratchElement();
    // The tool stays, its collected points go.
    void RestartToolElement();
    // No drawing tool any more.
    void ClearToolMode();
    // A contour after node editing: split where it came apart, joined to a
    // touching open contour, removed when empty.
    void CommitContour(VCadContour* contour);
    // Both indexes rebuilt from every element, the previews emptied.
    void OnResetAll();

    // Edit commands on the selection, each one undo step.
    // A new outer group over the one selected group and the other selected
    // contours; TRUE when it was made.
    BOOL AddContoursToGroup(BOOL quiet);
    void OnGroup();
    void OnUnGroup();
    void OnWeld();
    void OnSubtract();
    void OnIntersect();
    // The palette's booleans: results gathered into a new selected group.
    void OnAddContours();
    void OnSubtractContours();
    void OnAddGroups();
    void OnSubtractGroups();
    // The picked element's contour merged with an open contour it touches.
    void OnJoinContours();
    // Debug Database: the element boxes and the nesting tree shown or hidden.
    void OnShowIntersections();
    void OnShowContourDatabase();
    void OnTest();

    // The palette's array, mirror and scale tools: a dialog, then one undo
    // step. 0 when nothing is selected (nothing happens), else 1.
    int OnCircularArray();
    int OnGridArray();
    int OnMirror();
    int OnScaleSelected();

    // The palette's generators: each modeless dialog is made once, with the
    // editing view as parent, and shown again on later uses.
    void OnGuillocheWizard();
    void OnSeaShells();
    void OnRingPulley();
    void OnLaserHoles();
    void OnClubFoot();
    void OnCycloidicReducer();
    // Modal tools; Celtic fill and the fast path work on the selected groups
    // and do nothing without one.
    void OnCelticFill();
    void OnFastPath();
    BOOL OnTextTool();

    // The "Slot Wizard": a ring of slots, each a closed contour of four arcs,
    // selected around the ring's centre, in one undo step.
    void OnCircularSlots();
    static const char* const kSlotSizes;

    // Commands filled by the edit, import, export, gear and generator work.
    // File > Project Size and Origin, and the view's start: the "New Project"
    // dialog sets the unit flag and the project box; FALSE on Cancel.
    void OnProjectSize();
    BOOL AskProjectSettings();
    // The selected contours in drawing order to a DXF file, or to SVG or EPS
    // by the chosen filter.
    void OnExportDxf();
    void OnExportSvg();
    // A DXF drawing added to this one in one undo step, the project box
    // grown to a much larger drawing; an ILDA file becomes a point table.
    void OnImportDxf();
    // A chosen path's folder, kept with its closing "/".
    static CString FolderToRemember(const CString& path);
    static const char* const kNothingToExport;
    static const char* const kDxfNotCreated;
    static const char* const kDxfNotRead;
    // An ILDA laser file's points as a source table in "IldaOut.txt" of the
    // work folder; a file that does not open writes nothing.
    void ConvertIldaFile(const CString& path);
    // The table for the file's bytes: whole records only, at most the header's count.
    static std::string IldaTable(const std::string& ildaBytes);
    static CString IldaOutputPath();
    // Tessarin > Get Gear: the picked object's outline groups of the main
    // program become contours of lines, in one undo step.
    void OnGetGear();
    // Tessarin > Replace Gear: the selected contours, the one enclosing the
    // others first, become the picked object's outline in the main program.
    void OnReplaceGear();
    // Solid and photo groups, each command one undo step.
    // An STL mesh as a solid group, centred on the origin with a frame contour.
    void OnImportStl();
    // The one selected solid group to an STL file; nothing for none or several.
    void OnExportStl();
    // The "Scale STL" dialog on each selected solid group, its frame following.
    void OnScaleStl();
    void OnSliceStl();
    // A solid of the dialog's depth from each selected group's contours (an
    // imported mesh stays as it is); a depth of 0 takes the solids away.
    BOOL OnExtrudeOnPlane();
    // A picture as a framed photo group, sized in drawing units.
    void OnImportPhoto();
    void OnSegmentImage();
    void OpenSegmentImageDialog(VCadGroup* group);
    // A contour of four lines around the group's mesh box, one of its contours.
    void AddGroupFrameRectangle(VCadGroup* group);
    void OnNoMenuEntry() {}

    // Update handlers: the enabling rules of the Edit and Tessarin menus.
    void OnUpdateUndo(CCmdUI* ui);
    void OnUpdateRedo(CCmdUI* ui);
    void OnUpdatePaste(CCmdUI* ui);
    void OnUpdateNeedsSelection(CCmdUI* ui);
    void OnUpdateUnGroup(CCmdUI* ui);
    void OnUpdateExportStl(CCmdUI* ui);
    void OnUpdateGetGear(CCmdUI* ui);
    void OnUpdateReplaceGear(CCmdUI* ui);
    void OnUpdateShowIntersections(CCmdUI* ui);
    void OnUpdateShowContourDatabase(CCmdUI* ui);
    void OnUpdateHiddenItem(CCmdUI* ui);

    // Members, in construction order.
    BOOL m_bImportBusy = FALSE;
    int m_UndoCounter = 0;
    BOOL m_bRedoAvailable = FALSE;
    BOOL m_bUndoAvailable = FALSE;
    // Read from the file; new contours' elements take it as their layer.
    int m_StoredLayer = 0;
    // The drawing tool chosen on the palette, 0 = none.
    int m_ToolMode = 0;
    CSharedMem m_SharedMem{1};
    CConvertCurves m_CurveConverter;
    // The modeless generator dialogs, made on first use; slot 4 stays empty.
    CDialog* m_pDialogs[7] = {};
    // The drawing tools' element under construction; never null.
    VCadObject* m_pToolObject = nullptr;
    BOOL m_bPasteAvailable = FALSE;
    std::vector<std::pair<int, VCadGroup*>> m_PasteGroups;
    CDrawing m_Drawing;
    int m_nPointsBefore = 0;
    int m_nPointsAfter = 0;

    DECLARE_MESSAGE_MAP()

private:
    // Its own thread, finishing the snapshot in hand as the document goes.
    std::unique_ptr<zarn::SnapshotWriter> m_pSnapshots;
    // The counter and flags as they were before the snapshot in hand.
    struct SnapshotTaken {
        int counter = 0;
        BOOL undo = FALSE;
        BOOL redo = FALSE;
    } m_SnapshotTaken;

    // SettleSnapshots when the writer is idle already: for the menus' updates,
    // which must not wait for the disk.
    void SettleWrittenSnapshots();
    // Weld, Subtract and Intersect after their group checks, with their undo
    // step.
    void ReplaceByBoolean(const std::vector<VCadContour*>& selected, int op, bool alwaysBulk);
    // The tool previews a reset drops.
    void ClearPreviews();
    void RunGroupBoolean(bool add, bool groups);
    // Copies of the selected contours, in the drawing, with the source's
    // outermost group remembered for relinking.
    std::vector<VCadContour*> AddCopies(const std::vector<VCadContour*>& sources);
    void ClearMarks();
    // The generator dialog of the slot (1 to 7), made on first use.
    void OpenGenerator(int slot, UINT templateId);
    // The group's contours out of the drawing and deleted.
    void RemoveGroupContours(VCadGroup* group);
    bool ReadSnapshot(int number);
    // After dxflib threw halfway: the drawing back as the snapshot taken
    // before the import (number counter) had it, the snapshot dropped.
    void TakeBackImport(int counter, BOOL wasModified);
    // The selected contours (state 1) in drawing order; false when the file
    // could not be written whole.
    bool WriteClipboardFile();
};
