/*
 * Backs the program's single open project: it loads and saves the project file, switches units,
 * holds the display and decoration flags, and turns ribbon commands into calls on the designers. A
 * command enters through the message map, changes a global flag or reads a ribbon edit, and then
 * usually ends in a designer's Generate or a redraw of the views. Designers are reached by number,
 * and the ribbon, the view and the hooks may each be absent, so lookups are tested before use.
 * File commands meet in Serialize, which serves both directions, while captures only prepare state
 * on the view and ask for a redraw.
 */
#include "older/app/TessarinaDoc.h"

#include <cstdio>
#include <cstdlib>

#include "older/app/Designer.h"
#include "older/app/DialogSeam.h"
#include "older/app/ProjectBar.h"
#include "older/engine/Decorate.h"
#include "older/engine/MechanismEngine.h"
#include "older/engine/ProjectFile.h"
#include "older/engine/Services.h"
#include "older/engine/Simplify.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/Paths.h"
#include "platform/core/Prompt.h"
#include "platform/core/SettingsStore.h"
#include "platform/media/ImageIO.h"

bool g_solidMode = true;
bool g_showRootCircle = false;
bool g_showBaseCircle = false;
bool g_showPitchCircle = false;
bool g_showTipCircle = false;
bool g_internalLantern = false;
// Read by OnUpdateInternal to enable or grey the matching control; the flag without "Enabled"
// holds the check mark.
bool g_internalLanternEnabled = false;
bool g_internalPinion = false;
bool g_internalPinionEnabled = false;
bool g_wheelInternal = false;
bool g_escapeCcw = false;
bool g_recoil = false;
bool g_escapement = false;
// This initial value lasts only until a document is constructed, which replaces it with the stored
// setting.
bool g_spokesOn = true;
int g_spokeCount = 0;
int g_spokeType = 0;

namespace tessarina {
namespace {
// Not owned: nothing here deletes the view, so whoever installs it must install null or another
// view before destroying it.
DocumentView* g_view = nullptr;
}  // namespace

void SetDocumentView(DocumentView* view)
{
    g_view = view;
}

DocumentView* GetDocumentView()
{
    return g_view;
}

// The static is built on the first call, so hooks can be installed from another file's start-up
// code without depending on initialisation order. Callers get a reference and fill in entries
// directly.
DocumentHooks& DocHooks()
{
    static DocumentHooks hooks;
    return hooks;
}
}  // namespace tessarina

namespace {

// The document constructed last. The destructor clears it only when it still points at the object
// being destroyed.
CTessarinaDoc* g_doc = nullptr;

constexpr const char* kFilter = "Tessarina Projects (*.tprj)|*.tprj||";
// Radians in one degree, for turning the speed slider's degrees into the angle OnStep passes on.
constexpr double kDegree = 0.01745329252111111;
// The decoration controls' category and the spur designer's.
constexpr int kDecorations = CProjectBar::kDecorationCategory;
constexpr int kSpur = 1;
// The module edit of each designer category.
constexpr std::pair<int, UINT> kModuleEdits[] = {{1, 32789}, {2, 32787}, {3, 32786},
                                                 {4, 32790}, {5, 32788}, {7, 624}};
// The designers that take the unit, in the order they regenerate.
constexpr int kUnitDesigners[] = {1, 2, 5, 3, 4};

// Calling an empty std::function throws, so optional hooks without arguments go through this test.
// Hooks that take arguments or return a value are tested where they are called.
void Run(const std::function<void()>& f)
{
    if (f) f();
}

// The project's ribbon category, then the frame's part of showing it.
void ShowProject()
{
    if (CProjectBar* bar = tessarina::Ribbon()) bar->ActivateDesigner(0);
    Run(tessarina::DocHooks().showProject);
}

void RedrawAllViews()
{
    Run(tessarina::Hooks().redrawAllViews);
}

tessarina::Designer* Designer(int number)
{
    return tessarina::DesignerOf(number);
}

void Generate(int number)
{
    if (auto* d = Designer(number)) d->Generate();
}

CMFCRibbonEdit* Edit(int category, UINT id)
{
    CProjectBar* bar = tessarina::Ribbon();
    return bar ? bar->GetEdit(category, id) : nullptr;
}

// Parses the leading number of the edit's text, so "0.5x" gives 0.5. An empty text, text without a
// leading number, a missing edit and a missing ribbon all give 0.0, which callers cannot tell from
// a typed zero.
double EditValue(int category, UINT id)
{
    CMFCRibbonEdit* e = Edit(category, id);
    return e ? std::strtod(e->GetEditText().GetString(), nullptr) : 0.0;
}

// Like EditValue but for whole numbers: atoi stops at the decimal point, so "12.7" gives 12, and
// empty text gives 0.
int EditInteger(int category, UINT id)
{
    CMFCRibbonEdit* e = Edit(category, id);
    return e ? std::atoi(e->GetEditText().GetString()) : 0;
}

void SetEditText(int category, UINT id, const CString& text)
{
    if (CMFCRibbonEdit* e = Edit(category, id)) e->SetEditText(text);
}

// The cast drops the fraction instead of rounding, so 12.9 is shown as "12". The value must fit in
// an int.
CString Whole(double v)
{
    CString s;
    s.Format("%d", static_cast<int>(v));
    return s;
}

// Without a data folder hook, or when the hook returns an empty folder, the bare name is returned
// and so resolves against the working directory.
CString CaptureFile(const CString& name)
{
    const CString folder =
        tessarina::DocHooks().dataFolder ? tessarina::DocHooks().dataFolder() : CString();
    return folder.IsEmpty() ? name : platform::JoinPath(folder, name);
}

// The hook takes precedence over the system clock, which lets the caller fix the time used in
// snapshot names.
std::tm Now()
{
    if (tessarina::DocHooks().localTime) return tessarina::DocHooks().localTime();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

}  // namespace

// Many ids share one handler, which then tells them apart by the id it receives. OnToggleCircle,
// OnShowDesigner and OnUpdateFlag treat their last id as the fallback branch, so routing another
// id to one of them needs a new case there too, or it will act as the last one.
BEGIN_MESSAGE_MAP(CTessarinaDoc, CDocument)
ON_COMMAND(ID_FILE_NEW, &CTessarinaDoc::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, &CTessarinaDoc::OnFileOpen)
ON_COMMAND(ID_FILE_SAVE, &CTessarinaDoc::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CTessarinaDoc::OnFileSaveAs)
ON_COMMAND(32797, &CTessarinaDoc::OnShowDesigner)
ON_COMMAND(32810, &CTessarinaDoc::OnShowDesigner)
ON_COMMAND(32776, &CTessarinaDoc::OnShowDesigner)
ON_COMMAND(32872, &CTessarinaDoc::OnShowDesigner)
ON_COMMAND(32824, &CTessarinaDoc::OnShowDesigner)
ON_COMMAND(32778, &CTessarinaDoc::OnShowProject)
ON_COMMAND(ID_ADD_GEAR, &CTessarinaDoc::OnAddGear)
ON_COMMAND(ID_ADD_PINION, &CTessarinaDoc::OnAddPinion)
ON_COMMAND(ID_REGENERATE, &CTessarinaDoc::OnRegenerate)
ON_COMMAND(32789, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32808, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32815, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32836, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32862, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32866, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(622, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(623, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(624, &CTessarinaDoc::OnDesignerSettingChanged)
ON_COMMAND(32783, &CTessarinaDoc::OnToggleCircle)
ON_COMMAND(32781, &CTessarinaDoc::OnToggleCircle)
ON_COMMAND(32782, &CTessarinaDoc::OnToggleCircle)
ON_COMMAND(32784, &CTessarinaDoc::OnToggleCircle)
ON_COMMAND(32847, &CTessarinaDoc::OnSolidWire)
ON_COMMAND(32844, &CTessarinaDoc::OnReverse)
ON_COMMAND(32842, &CTessarinaDoc::OnPeriodic)
ON_COMMAND(32843, &CTessarinaDoc::OnStep)
ON_COMMAND(32841, &CTessarinaDoc::OnStep)
ON_COMMAND(ID_RECORD_AVI, &CTessarinaDoc::OnRecordAvi)
ON_COMMAND(ID_TAKE_SNAPSHOT, &CTessarinaDoc::OnTakeSnapshot)
ON_COMMAND(32804, &CTessarinaDoc::OnOutputManager)
ON_COMMAND(32800, &CTessarinaDoc::OnLibrary)
ON_COMMAND(32795, &CTessarinaDoc::OnMakePinion)
ON_COMMAND(625, &CTessarinaDoc::OnCentrodeImport)
ON_COMMAND(619, &CTessarinaDoc::OnNothing)
ON_COMMAND(612, &CTessarinaDoc::OnPendulum)
ON_COMMAND(352, &CTessarinaDoc::OnIndicator)
ON_COMMAND(353, &CTessarinaDoc::OnHandle)
ON_COMMAND(620, &CTessarinaDoc::OnPlatesRegenerate)
ON_COMMAND(618, &CTessarinaDoc::OnPlatesFromProject)
ON_COMMAND(32775, &CTessarinaDoc::OnInternalPinion)
ON_COMMAND(32809, &CTessarinaDoc::OnInternalLantern)
ON_COMMAND(32853, &CTessarinaDoc::OnWheelInternal)
ON_COMMAND(32825, &CTessarinaDoc::OnRatchetOption)
ON_COMMAND(32823, &CTessarinaDoc::OnRatchetOption)
ON_COMMAND(611, &CTessarinaDoc::OnRatchetOption)
ON_COMMAND(32780, &CTessarinaDoc::OnRatchetValues)
ON_COMMAND(32822, &CTessarinaDoc::OnRatchetValues)
ON_COMMAND(32870, &CTessarinaDoc::OnRatchetValues)
ON_COMMAND(32886, &CTessarinaDoc::OnRatchetValues)
ON_COMMAND(32838, &CTessarinaDoc::OnToothLimits)
ON_COMMAND(32839, &CTessarinaDoc::OnToothLimits)
ON_COMMAND(32856, &CTessarinaDoc::OnToothLimits)
ON_COMMAND(32857, &CTessarinaDoc::OnToothLimits)
ON_COMMAND(32884, &CTessarinaDoc::OnToothLimits)
ON_COMMAND(32885, &CTessarinaDoc::OnToothLimits)
ON_COMMAND(32840, &CTessarinaDoc::OnToothDefaults)
ON_COMMAND(32851, &CTessarinaDoc::OnSpokesOn)
ON_COMMAND(32803, &CTessarinaDoc::OnSpokeCount)
ON_COMMAND(32831, &CTessarinaDoc::OnRatio)
ON_COMMAND(32799, &CTessarinaDoc::OnRatio)
ON_COMMAND(609, &CTessarinaDoc::OnRatio)
ON_COMMAND(32852, &CTessarinaDoc::OnSpokeType)
ON_UPDATE_COMMAND_UI(32783, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32781, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32782, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32784, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32853, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32825, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32823, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(611, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32851, &CTessarinaDoc::OnUpdateFlag)
ON_UPDATE_COMMAND_UI(32775, &CTessarinaDoc::OnUpdateInternal)
ON_UPDATE_COMMAND_UI(32809, &CTessarinaDoc::OnUpdateInternal)
ON_UPDATE_COMMAND_UI(32844, &CTessarinaDoc::OnUpdateMotion)
ON_UPDATE_COMMAND_UI(32842, &CTessarinaDoc::OnUpdateMotion)
ON_UPDATE_COMMAND_UI(32788, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32791, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32792, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32793, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32808, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32836, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI_RANGE(32859, 32863, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32865, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32866, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32871, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(622, &CTessarinaDoc::OnUpdateTakeValues)
ON_UPDATE_COMMAND_UI(32780, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32786, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32787, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32789, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32790, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32799, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32803, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32812, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32815, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32822, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32831, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32838, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32839, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32852, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32856, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32857, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32870, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32884, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32885, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(32886, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(623, &CTessarinaDoc::OnUpdateEnabled)
ON_UPDATE_COMMAND_UI(624, &CTessarinaDoc::OnUpdateEnabled)
END_MESSAGE_MAP()

CTessarinaDoc::CTessarinaDoc()
{
    g_doc = this;
    // On when nothing is stored; after that only the exact value 1 counts as on. OnSpokesOn writes
    // the same key.
    g_spokesOn = platform::SettingsStore::Current().GetInt("Setup", "SpokeOn", 1) == 1;
    // Assigned directly instead of through SetTitle, so the titleChanged hook is not called during
    // construction.
    m_strTitle = m_projectName;
}

CTessarinaDoc::~CTessarinaDoc()
{
    // A newer document may have replaced this one as current, and its pointer must survive the
    // older one's destruction.
    if (g_doc == this) g_doc = nullptr;
}

CTessarinaDoc* CTessarinaDoc::Current()
{
    return g_doc;
}

// The hook runs after the base class and is given the stored m_strTitle, so the listener sees what
// the document now holds and not the raw argument.
void CTessarinaDoc::SetTitle(const char* title)
{
    CDocument::SetTitle(title);
    if (tessarina::DocHooks().titleChanged) tessarina::DocHooks().titleChanged(m_strTitle);
}

// The common end of most setting commands. Designers 1, 2, 4 and 5 rebuild their part; 3 applies
// the decoration settings and then takes one animation step; 7 only applies the decoration
// settings. The simulation stops even when no designer is active. Handlers must store their new
// value before calling this, because the designer works from the shared settings.
void CTessarinaDoc::OnDesignerSettingChanged()
{
    m_simulating = false;
    tessarina::Designer* d = tessarina::DesignerOf(g_activeDesigner);
    if (!d) return;
    switch (g_activeDesigner) {
        case 1:
        case 2:
        case 4:
        case 5:
            d->Generate();
            break;
        case 3:
            d->ApplyDecorationSettings();
            d->AnimateStep();
            break;
        case 7:
            d->ApplyDecorationSettings();
            break;
        default:
            break;
    }
}

void CTessarinaDoc::OnRegenerate()
{
    RegenerateDesigner(tessarina::RibbonDesigner());
}

void CTessarinaDoc::OnAddGear()
{
    AddGearOfDesigner(tessarina::RibbonDesigner());
}

void CTessarinaDoc::OnAddPinion()
{
    AddPinionOfDesigner(tessarina::RibbonDesigner());
}

// ---- The project and its file ----

BOOL CTessarinaDoc::OnNewDocument()
{
    // Numbering restarts with the emptied mechanism, so the first shaft and part of the new
    // project are number 1 again.
    SetMetric(tessarina::g_metric);
    g_nextShaftNumber = 1;
    g_nextPartNumber = 1;
    g_Mechanism.Clear();
    // An empty path makes the next save ask for a file name instead of writing over the previous
    // project's file.
    m_strPathName = "";
    m_simulating = false;
    ShowProject();
    m_projectName = "UnTitled Project";
    SetTitle(m_projectName);
    tessarina::GetServices().RefillTree();
    // Cleared last, after the steps that reset and regenerate, so that an untouched new project
    // does not start out as modified.
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Loading reads into a local project first and installs it only after ReadProject reports ok. A
// damaged file therefore throws before the mechanism is replaced, while an illegal header is
// reported and replaced by a new empty project. The exception is caught in OnOpenDocument, so any
// other caller must be ready for it.
void CTessarinaDoc::Serialize(CArchive& ar)
{
    m_simulating = false;
    tessarina::g_checkpoint = 701;
    if (ar.IsStoring()) {
        tessarina::WriteProject(ar, m_projectName, g_Mechanism);
        return;
    }
    tessarina::LoadedProject project;
    switch (tessarina::ReadProject(ar, project, g_nextShaftNumber)) {
        case tessarina::ProjectRead::ok:
            break;
        case tessarina::ProjectRead::illegalHeader:
            AfxMessageBox("Illegal File", MB_OK);
            OnNewDocument();
            // Tells OnOpenDocument that this plain return was a refusal, since no exception is
            // raised in this case.
            m_headerRefused = true;
            return;
        case tessarina::ProjectRead::damaged:
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    // From here on the old mechanism is gone; everything that can reject the file has to happen
    // above this line.
    tessarina::InstallProject(project, g_Mechanism);
    m_projectName = project.name;
    SetTitle(m_projectName);
    // The tree was filled with the lists, before the name was known.
    tessarina::GetServices().RefillTree();
    // The extents, the hook's work and the project page all depend on the loaded project, so they
    // follow its installation and naming.
    Run(tessarina::Hooks().updateMechanismExtents);
    Run(tessarina::DocHooks().afterLoad);
    ShowProject();
    tessarina::GetServices().ReportProgress(0, 1);
}

void CTessarinaDoc::LoadFailed(const char* message)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// Returns TRUE only when the project was read and installed. Failure to open, a damaged archive
// and other errors each end in a message and FALSE, with m_strPathName untouched.
BOOL CTessarinaDoc::OnOpenDocument(const char* path)
{
    CFile file;
    CFileException fe;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary, &fe)) {
        LoadFailed("Failed to open document.");
        return FALSE;
    }
    // Reset for each attempt, otherwise one refused file would make the next good one look refused
    // as well.
    m_headerRefused = false;
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (CArchiveException* e) {
        e->Delete();
        LoadFailed("Unexpected file format.");
        return FALSE;
    } catch (CException* e) {
        e->Delete();
        LoadFailed("Failed to open document.");
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    // Leaves before the path is stored: the project now open is the empty one from OnNewDocument,
    // and giving it the refused file's path would let the next save overwrite that file.
    if (m_headerRefused) return FALSE;
    m_strPathName = path;
    return TRUE;
}

// Success needs every step: open, serialize, close and commit. On failure the path and the
// modified flag keep their old values, so the project still counts as unsaved.
BOOL CTessarinaDoc::OnSaveDocument(const char* path)
{
    platform::AtomicFile file;
    CFileException fe;
    bool ok = file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, &fe) != FALSE;
    if (ok) {
        try {
            CArchive ar(&file, CArchive::store);
            Serialize(ar);
            // Closing flushes what the archive still buffers, so it has to come before Commit;
            // otherwise the tail of the project could be missing from the committed file.
            ar.Close();
            ok = file.Commit();
        } catch (CException* e) {
            e->Delete();
            ok = false;
        }
        // Reached both after an exception and after a Commit that returned false, so the
        // unfinished file is discarded in either case.
        if (!ok) file.Abort();
    }
    if (!ok) {
        AfxMessageBox("Failed to save document.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_strPathName = path;
    SetModifiedFlag(FALSE);
    return TRUE;
}

// Asks for a name when told to or when the project has no path yet. Returns FALSE if the user
// cancels the file dialog or the write fails, which lets SaveModified hand that result on to the
// question's caller.
BOOL CTessarinaDoc::DoSave(bool askName)
{
    m_simulating = false;
    SetTitle(m_projectName);
    CString path = m_strPathName;
    if (askName || path.IsEmpty()) {
        platform::FileChoice choice;
        choice.open = false;
        choice.defaultExt = "tprj";
        choice.filter = kFilter;
        choice.initialName = platform::SafeObjectFileName(m_projectName) + ".tprj";
        choice.initialFolder = tessarina::DocHooks().dataFolder ? tessarina::DocHooks().dataFolder() : CString();
        if (!platform::Prompts().ChooseFile(choice)) return FALSE;
        // Completes a name typed without an extension, before the path is used for writing and for
        // the title.
        path = platform::ApplyDefaultExtension(choice.path, choice);
    }
    if (!OnSaveDocument(path)) return FALSE;
    // The framework names the document after its file.
    SetTitle(platform::FileNameOf(path));
    // The project takes its name from the file: for "Clock.tprj" the extension is found at 5 and
    // the name becomes "Clock". The search is case-sensitive; when it finds nothing, the project
    // keeps its name and the tree is not refilled.
    const int at = m_strTitle.Find(".tprj");
    if (at >= 0) {
        m_projectName = m_strTitle.Left(at);
        tessarina::GetServices().RefillTree();
    }
    return TRUE;
}

void CTessarinaDoc::OnFileSave()
{
    DoSave(false);
}

void CTessarinaDoc::OnFileSaveAs()
{
    DoSave(true);
}

// The save runs only if the question calls for it, through the lambda. A project without a path
// then gets the file dialog, and cancelling that yields FALSE.
BOOL CTessarinaDoc::SaveModified()
{
    CString question;
    question.Format("Save changes to %s?", m_strTitle.GetString());
    return AskToSave(question, [this] { return DoSave(false); });
}

void CTessarinaDoc::OnFileNew()
{
    if (SaveModified()) OnNewDocument();
}

void CTessarinaDoc::OnFileOpen()
{
    // Asked before the file dialog, so unsaved work is settled before another project can be
    // chosen.
    if (!SaveModified()) return;
    platform::FileChoice choice;
    choice.open = true;
    choice.defaultExt = "tprj";
    choice.filter = kFilter;
    choice.initialFolder = tessarina::DocHooks().dataFolder ? tessarina::DocHooks().dataFolder() : CString();
    if (!platform::Prompts().ChooseFile(choice)) return;
    OnOpenDocument(choice.path);
}

// ---- Units and decorations ----

void CTessarinaDoc::SetMetric(bool metric)
{
    if (tessarina::DocumentView* view = tessarina::GetDocumentView()) view->m_metric = metric;
    // Detects a diameter that belongs to the other unit. Going to inches with 5.0 exceeds 0.25, so
    // it becomes 0.25 and reset is true; going back, 0.25 is below 5.0 and becomes 5.0. A metric
    // diameter of 8.0 stays as it is when metric is set again, and reset stays false.
    bool reset = false;
    if (metric && m_shaftDiameter < 5.0) {
        m_shaftDiameter = 5.0;
        reset = true;
    } else if (!metric && m_shaftDiameter > 0.25) {
        m_shaftDiameter = 0.25;
        reset = true;
    }
    // Keeps the tolerance at or above 0.0001 in both units, so a zero or negative value never
    // reaches the regeneration below.
    if (tessarina::g_tolerance < 0.0001) tessarina::g_tolerance = 0.0001;
    for (int n : kUnitDesigners)
        if (auto* d = Designer(n)) d->SetUnits(metric, m_shaftDiameter, reset);
    if (CProjectBar* bar = tessarina::Ribbon()) {
        for (const auto& [category, id] : kModuleEdits)
            if (CMFCRibbonEdit* e = bar->GetEdit(category, id)) e->SetText(metric ? "Module" : "D Pitch");
        // The label changes between "Module" and "D Pitch", which differ in width, so the ribbon
        // is laid out again.
        bar->RecalcLayout();
    }
    for (int n : kUnitDesigners)
        if (auto* d = Designer(n)) {
            d->RefreshControls();
            d->Generate();
        }
}

// Stores the values first and then shows them, so the settings are right even without a ribbon.
// The edits show ratios without their fraction while the globals keep it: a rim ratio of 12.5 is
// stored as 12.5 and shown as "12". The boss ratio is not a parameter; its current value is just
// shown again.
void SetDecorationControls(int spokeCount, int spokeType, bool spokesOn, double legRatio,
                           double rimRatio)
{
    g_spokeCount = spokeCount;
    g_spokeType = spokeType;
    g_spokesOn = spokesOn;
    tessarina::g_legRatio = legRatio;
    tessarina::g_rimRatio = rimRatio;
    CString count;
    count.Format("%d", spokeCount);
    SetEditText(kDecorations, 32803, count);
    SetEditText(kDecorations, 32831, Whole(rimRatio));
    SetEditText(kDecorations, 32799, Whole(legRatio));
    SetEditText(kDecorations, 609, Whole(tessarina::g_bossRatio));
    if (CProjectBar* bar = tessarina::Ribbon()) {
        if (CMFCRibbonComboBox* c = bar->GetCombo(kDecorations, ID_SPOKE_TYPE)) c->SelectItem(spokeType);
        bar->RecalcLayout();
    }
}

void CTessarinaDoc::OnSpokesOn()
{
    g_spokesOn = !g_spokesOn;
    if (CProjectBar* bar = tessarina::Ribbon()) bar->RecalcLayout();
    OnDesignerSettingChanged();
    // Stored at once, so the choice is there when the next document is constructed.
    platform::SettingsStore::Current().WriteInt("Setup", "SpokeOn", g_spokesOn ? 1 : 0);
}

void CTessarinaDoc::OnSpokeCount()
{
    g_spokeCount = EditInteger(kDecorations, 32803);
    OnDesignerSettingChanged();
}

// One handler for three edits, with the id choosing which ratio is replaced. The text is read as a
// whole number, so "12.7" sets 12 and an empty edit sets 0.
void CTessarinaDoc::OnRatio(UINT id)
{
    const double v = EditInteger(kDecorations, id);
    if (id == 32831) tessarina::g_rimRatio = v;
    if (id == 32799) tessarina::g_legRatio = v;
    if (id == 609) tessarina::g_bossRatio = v;
    OnDesignerSettingChanged();
}

void CTessarinaDoc::OnSpokeType()
{
    // Without a ribbon or combo box the previous spoke type is kept, and the designer is still
    // updated.
    if (CProjectBar* bar = tessarina::Ribbon())
        if (CMFCRibbonComboBox* c = bar->GetCombo(kDecorations, ID_SPOKE_TYPE)) g_spokeType = c->GetCurSel();
    OnDesignerSettingChanged();
}

// ---- Display toggles and motion ----

void CTessarinaDoc::OnToggleCircle(UINT id)
{
    bool* flag = id == 32783 ? &g_showRootCircle
                 : id == 32781 ? &g_showBaseCircle
                 : id == 32782 ? &g_showPitchCircle
                               : &g_showTipCircle;
    *flag = !*flag;
    OnDesignerSettingChanged();
}

// Changes only how existing geometry is drawn, so a redraw is enough and no designer regenerates.
void CTessarinaDoc::OnSolidWire()
{
    g_solidMode = !g_solidMode;
    RedrawAllViews();
}

void CTessarinaDoc::OnReverse()
{
    g_Mechanism.m_reverse = !g_Mechanism.m_reverse;
}

void CTessarinaDoc::OnPeriodic()
{
    g_Mechanism.m_swing = !g_Mechanism.m_swing;
}

// Turns the selected part by the slider's number of degrees, or by 1 when the slider is missing or
// at 0. At position 3 the forward command gives 3 * 0.01745, about 0.052 radians, and 32841 gives
// the negative. With m_reverse set the two signs swap, because 32841 then negates twice.
void CTessarinaDoc::OnStep(UINT id)
{
    int speed = 1;
    if (CProjectBar* bar = tessarina::Ribbon())
        if (bar->m_pSpeedSlider && bar->m_pSpeedSlider->GetPos() != 0) speed = bar->m_pSpeedSlider->GetPos();
    double s = speed * kDegree;
    if (g_Mechanism.m_reverse) s = -s;
    if (id == 32841) s = -s;
    if (tessarina::DocHooks().nudgeSelected) tessarina::DocHooks().nudgeSelected(s);
    RedrawAllViews();
}

// Does one of two things, depending on whether a pick is awaited. While awaiting, the part under
// the pointer is picked in mode 0 or above 3, unless the arcball is being dragged or there is no
// pick ray. Otherwise modes 1 to 4 redraw the views on each move. In mode 4 either can happen, but
// not in the same call, since awaiting is read once at the start.
void CTessarinaDoc::OnViewMouseMove(const GLPoint& /*point*/)
{
    tessarina::Services& services = tessarina::GetServices();
    const bool awaiting = services.IsAwaitingPick();
    const int mode = g_Mechanism.m_mode;
    const bool dragging = tessarina::Hooks().arcballDragging && tessarina::Hooks().arcballDragging();
    if (awaiting && (mode == 0 || mode > 3) && !dragging) {
        GLPoint farPoint, nearPoint;
        if (services.GetPickRay(farPoint, nearPoint)) {
            bool onShaft = false;
            g_Mechanism.PickPart(onShaft, farPoint, nearPoint);
        }
    }
    if (mode >= 1 && mode <= 4 && !awaiting) RedrawAllViews();
}

// ---- Captures ----

void CTessarinaDoc::OnRecordAvi()
{
    tessarina::DocumentView* view = tessarina::GetDocumentView();
    // A capture already running owns the frame counter and the writer, so a second request is
    // ignored.
    if (!view || view->m_capturing) return;
    tessarina::g_checkpoint = 8989;
    view->m_framesLeft = 150;
    const CString file = CaptureFile(platform::SafeObjectFileName(m_projectName) + ".avi");
    view->m_aviWriter = std::make_unique<AviMovieWriter>(file);
    // A black 1024 by 768 frame with 3 channels, 2,359,296 bytes, is written before capturing
    // starts. If the writer rejects it, the writer is dropped and neither the simulation nor the
    // capture begins.
    platform::Image first;
    first.width = 1024;
    first.height = 768;
    first.channels = 3;
    first.pixels.assign(static_cast<size_t>(1024) * 768 * 3, 0);
    if (view->m_aviWriter->AppendFrame(first) != kAviOk) {
        view->m_aviWriter.reset();
    } else {
        m_simulating = true;
        view->m_capturing = true;
    }
    tessarina::g_checkpoint = 8990;
    RedrawAllViews();
}

// Only prepares the view: one frame, a path and the pending flag, followed by a redraw request.
// The name carries the time without zero padding, so 9:05:07 ends in "-9-5-7.jpg", and two
// snapshots within the same second share a name.
void CTessarinaDoc::OnTakeSnapshot()
{
    tessarina::DocumentView* view = tessarina::GetDocumentView();
    if (!view || view->m_capturing) return;
    tessarina::g_checkpoint = 1989;
    const std::tm now = Now();
    view->m_framesLeft = 1;
    CString name;
    name.Format("%s-%d-%d-%d.jpg", platform::SafeObjectFileName(m_projectName).GetString(), now.tm_hour,
                now.tm_min, now.tm_sec);
    view->m_snapshotPath = CaptureFile(name);
    view->m_snapshotPending = true;
    view->m_capturing = true;
    tessarina::g_checkpoint = 1990;
    RedrawAllViews();
}

// ---- Designer commands ----

void CTessarinaDoc::OnOutputManager()
{
    m_simulating = false;
    // True just for the duration of the ShowOutputManager call, so other code can tell that the
    // dialog is up.
    m_outputsOpen = true;
    tessarina::ShowOutputManager();
    m_outputsOpen = false;
    RedrawAllViews();
}

// Designer 1 generates before the library opens, so the library meets an up-to-date gear.
// Afterwards its controls are refreshed before it generates again, to bring in what the library
// changed. The library opens even without that designer.
void CTessarinaDoc::OnLibrary()
{
    tessarina::Designer* d = Designer(1);
    if (d) d->Generate();
    tessarina::ShowParameterLibrary();
    if (d) {
        d->RefreshControls();
        d->Generate();
    }
}

void CTessarinaDoc::OnMakePinion()
{
    if (auto* d = Designer(4)) d->RibbonCommand(32795);
}

void CTessarinaDoc::OnCentrodeImport()
{
    // The import belongs to designer 7 and is ignored while another one is active, even if
    // designer 7 exists.
    if (g_activeDesigner != 7) return;
    if (auto* d = Designer(7)) d->RibbonCommand(625);
}

void CTessarinaDoc::OnNothing() {}

void CTessarinaDoc::OnPendulum()
{
    Run(tessarina::DocHooks().addPendulum);
}

void CTessarinaDoc::OnIndicator()
{
    Run(tessarina::DocHooks().addIndicator);
}

void CTessarinaDoc::OnHandle()
{
    Run(tessarina::DocHooks().addHandle);
}

void CTessarinaDoc::OnPlatesRegenerate()
{
    Run(tessarina::DocHooks().regeneratePlates);
}

void CTessarinaDoc::OnPlatesFromProject()
{
    // Passes the sizes of the project's box, not its corners; the initial extents give 10 by 10 by
    // 1.
    if (tessarina::DocHooks().platesFromProject)
        tessarina::DocHooks().platesFromProject(m_maxX - m_minX, m_maxY - m_minY, m_maxZ - m_minZ);
}

void CTessarinaDoc::OnInternalPinion()
{
    // Flipped before the command is forwarded, so designer 2 already finds the new state when it
    // handles it.
    g_internalPinion = !g_internalPinion;
    if (auto* d = Designer(2)) d->RibbonCommand(32775);
}

void CTessarinaDoc::OnInternalLantern()
{
    g_internalLantern = !g_internalLantern;
    if (auto* d = Designer(2)) d->RibbonCommand(32809);
}

void CTessarinaDoc::OnWheelInternal()
{
    g_wheelInternal = !g_wheelInternal;
    if (auto* d = Designer(1)) {
        // The typed values are taken first, so edits not yet applied are not lost when the wheel
        // is switched and rebuilt.
        d->TakeControlValues();
        d->RibbonCommand(32853);
        d->Generate();
    }
}

// The three options flip separate flags and share one rebuild. Only 611 is also forwarded to the
// designer, and that happens before Generate so the rebuild follows the switch.
void CTessarinaDoc::OnRatchetOption(UINT id)
{
    if (id == 32825) g_recoil = !g_recoil;
    if (id == 32823) g_escapeCcw = !g_escapeCcw;
    tessarina::Designer* d = Designer(5);
    if (id == 611) {
        g_escapement = !g_escapement;
        if (d) d->RibbonCommand(611);
    }
    if (d) d->Generate();
}

void CTessarinaDoc::OnRatchetValues(UINT /*id*/)
{
    if (auto* d = Designer(5)) {
        d->TakeControlValues();
        d->Generate();
    }
}

// Holds three pairs of wheel and pinion edits within their ranges; a change to either edit checks
// both. Typing 1.5 into 32838 exceeds 0.9, so the text becomes ".9". An empty edit reads as 0,
// which is replaced by ".01" in the second pair but is within range in the first and stays empty.
void CTessarinaDoc::OnToothLimits(UINT id)
{
    struct Limits {
        UINT wheel, pinion;
        double low, high;
        const char* lowText;
        const char* highText;
    };
    // Each text must parse to the same number as its limit, because the edit is read again after
    // being corrected; ".9" is then not above 0.9 and stays.
    static const Limits kLimits[] = {{32838, 32839, -0.9, 0.9, "-.9", ".9"},
                                     {32856, 32857, 0.01, 1.0, ".01", "1.0"},
                                     {32884, 32885, 0.1, 0.9, ".1", ".9"}};
    for (const Limits& l : kLimits) {
        if (id != l.wheel && id != l.pinion) continue;
        for (UINT edit : {l.wheel, l.pinion}) {
            if (EditValue(kSpur, edit) < l.low) SetEditText(kSpur, edit, l.lowText);
            if (EditValue(kSpur, edit) > l.high) SetEditText(kSpur, edit, l.highText);
        }
    }
    Generate(1);
}

// Designer 1 restores the values itself; its controls are then refreshed so the edits agree with
// them before the gear is rebuilt.
void CTessarinaDoc::OnToothDefaults()
{
    if (auto* d = Designer(1)) {
        d->RibbonCommand(32840);
        d->RefreshControls();
        d->Generate();
    }
}

void CTessarinaDoc::OnShowDesigner(UINT id)
{
    // 32824 is the only id left for the last branch, designer 5.
    const int number = id == 32797 ? 1 : id == 32810 ? 2 : id == 32776 ? 3 : id == 32872 ? 4 : 5;
    if (tessarina::DocHooks().showDesigner) tessarina::DocHooks().showDesigner(number);
}

void CTessarinaDoc::OnShowProject()
{
    ShowProject();
}

// ---- Update handlers ----

void CTessarinaDoc::OnUpdateFlag(CCmdUI* ui)
{
    bool on = false;
    switch (ui->m_nID) {
        case 32783: on = g_showRootCircle; break;
        case 32781: on = g_showBaseCircle; break;
        case 32782: on = g_showPitchCircle; break;
        case 32784: on = g_showTipCircle; break;
        case 32853: on = g_wheelInternal; break;
        case 32825: on = g_recoil; break;
        case 32823: on = g_escapeCcw; break;
        case 611: on = g_escapement; break;
        default: on = g_spokesOn; break;
    }
    ui->SetCheck(on ? 1 : 0);
}

void CTessarinaDoc::OnUpdateInternal(CCmdUI* ui)
{
    const bool pinion = ui->m_nID == 32775;
    ui->Enable(pinion ? g_internalPinionEnabled : g_internalLanternEnabled);
    ui->SetCheck((pinion ? g_internalPinion : g_internalLantern) ? 1 : 0);
}

void CTessarinaDoc::OnUpdateMotion(CCmdUI* ui)
{
    ui->SetCheck((ui->m_nID == 32844 ? g_Mechanism.m_reverse : g_Mechanism.m_swing) ? 1 : 0);
}

// Besides enabling the control, each update makes the active designer read its controls, so typed
// values reach it without a command of their own. Nothing is generated here, and the method may
// run often, so it should stay cheap.
void CTessarinaDoc::OnUpdateTakeValues(CCmdUI* ui)
{
    ui->Enable(TRUE);
    if (auto* d = Designer(g_activeDesigner)) d->TakeControlValues();
}

// MFC greys a control whose id has no command handler. Some ids routed here, such as 32786 and
// 32812, have none in this map, so without this they could not be used.
void CTessarinaDoc::OnUpdateEnabled(CCmdUI* ui)
{
    ui->Enable(TRUE);
}
