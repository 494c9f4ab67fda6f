#pragma once
// The older program's document: the project's file, its units and the
// shared decoration settings, and the ribbon's commands, which reach the
// active designer, the view and the dialogs through their seams.
#include <ctime>
#include <functional>
#include <memory>

#include "older/app/AviMovieWriter.h"
#include "older/engine/GLPoint.h"
#include "platform/core/Archive.h"
#include "platform/ui/CmdTarget.h"
#include "platform/ui/Document.h"

constexpr UINT ID_ADD_PINION = 32771;
constexpr UINT ID_ADD_GEAR = 32772;
constexpr UINT ID_REGENERATE = 32828;
constexpr UINT ID_FILE_NEW = 57600;
constexpr UINT ID_FILE_OPEN = 57601;
constexpr UINT ID_FILE_SAVE = 57603;
constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_RECORD_AVI = 32827;
constexpr UINT ID_TAKE_SNAPSHOT = 617;

// The display toggles and designer options the ribbon's commands own.
extern bool g_solidMode;
extern bool g_showRootCircle;
extern bool g_showBaseCircle;
extern bool g_showPitchCircle;
extern bool g_showTipCircle;
extern bool g_internalLantern;
extern bool g_internalLanternEnabled;
extern bool g_internalPinion;
extern bool g_internalPinionEnabled;
extern bool g_wheelInternal;
extern bool g_escapeCcw;
extern bool g_recoil;
extern bool g_escapement;
// The shared decoration settings (the ratios are in the engine's decoration).
extern bool g_spokesOn;
extern int g_spokeCount;
extern int g_spokeType;

namespace tessarina {

// What the document sets on the 3D view: its unit and its capture. The view
// installs itself; without one the capture commands do nothing.
struct DocumentView {
    virtual ~DocumentView() = default;
    bool m_metric = true;
    bool m_capturing = false;
    int m_framesLeft = 0;
    CString m_snapshotPath;
    bool m_snapshotPending = false;
    std::unique_ptr<AviMovieWriter> m_aviWriter;
};
void SetDocumentView(DocumentView* view);
DocumentView* GetDocumentView();

// What the document asks of the frame, the project tree, the simulation and
// the plates; a missing entry does nothing.
struct DocumentHooks {
    // The project in front: ribbon category 0, the project tree's tab, the
    // tree laid out again.
    std::function<void()> showProject;
    // A designer's tab with its ribbon category (1 to 5).
    std::function<void(int)> showDesigner;
    // After a load: the tree refilled, one simulation step, the ISO view and
    // the plates tab from the loaded plates.
    std::function<void()> afterLoad;
    // Turns the selected part (radians).
    std::function<void(double)> nudgeSelected;
    // The pendulum, clock hand and crank handle adders.
    std::function<void()> addPendulum;
    std::function<void()> addIndicator;
    std::function<void()> addHandle;
    // The plates tab: regenerate from its controls, sizes from the project box.
    std::function<void()> regeneratePlates;
    std::function<void(double w, double h, double d)> platesFromProject;
    // Where captures go, and the clock their names take.
    std::function<CString()> dataFolder;
    std::function<std::tm()> localTime;
    // The document's title changed (the frame shows it).
    std::function<void(const CString&)> titleChanged;
};
DocumentHooks& DocHooks();

}  // namespace tessarina

class CTessarinaDoc : public CDocument {
public:
    CTessarinaDoc();
    ~CTessarinaDoc() override;
    CTessarinaDoc(const CTessarinaDoc&) = delete;
    CTessarinaDoc& operator=(const CTessarinaDoc&) = delete;

    // The one document; null while none exists.
    static CTessarinaDoc* Current();
    void SetTitle(const char* title) override;

    // A designer setting changed: the simulation stops and the active
    // designer takes the setting.
    void OnDesignerSettingChanged();
    // By the ribbon's category: the designer rebuilds, adds its gear, its pinion.
    void OnRegenerate();
    void OnAddGear();
    void OnAddPinion();

    // A new empty project; false when the framework's step failed.
    BOOL OnNewDocument();
    // Reads a project file; a refused file leaves the open project as it was.
    BOOL OnOpenDocument(const char* path);
    // Writes beside the file and renames over it; a failed save keeps the old file.
    BOOL OnSaveDocument(const char* path);
    // Storing writes the project; loading reads it whole, then replaces the
    // open project, or raises the archive's error and changes nothing.
    void Serialize(CArchive& ar);
    // The question before unsaved changes go: false keeps everything.
    BOOL SaveModified();

    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();

    // One switch between millimetres and inches for the whole program.
    void SetMetric(bool metric);
    void OnViewMouseMove(const GLPoint& point);
    void OnRecordAvi();
    void OnTakeSnapshot();

    double m_minX = 0, m_minY = 0, m_maxX = 10, m_maxY = 10, m_minZ = 0, m_maxZ = 1;
    bool m_simulating = false;
    bool m_outputsOpen = false;
    double m_shaftDiameter = 5.0;
    // The project's name as the project tree dialog shows and edits it.
    CString m_projectName = "UnTitled Project";

protected:
    void OnToggleCircle(UINT id);
    void OnSolidWire();
    void OnReverse();
    void OnPeriodic();
    void OnStep(UINT id);
    void OnOutputManager();
    void OnLibrary();
    void OnMakePinion();
    void OnCentrodeImport();
    void OnNothing();
    void OnPendulum();
    void OnIndicator();
    void OnHandle();
    void OnPlatesRegenerate();
    void OnPlatesFromProject();
    void OnInternalPinion();
    void OnInternalLantern();
    void OnWheelInternal();
    void OnRatchetOption(UINT id);
    void OnRatchetValues(UINT id);
    void OnToothLimits(UINT id);
    void OnToothDefaults();
    void OnSpokesOn();
    void OnSpokeCount();
    void OnRatio(UINT id);
    void OnSpokeType();
    void OnShowDesigner(UINT id);
    void OnShowProject();

    void OnUpdateFlag(CCmdUI* ui);
    void OnUpdateInternal(CCmdUI* ui);
    void OnUpdateMotion(CCmdUI* ui);
    void OnUpdateTakeValues(CCmdUI* ui);
    void OnUpdateEnabled(CCmdUI* ui);

    DECLARE_MESSAGE_MAP()

private:
    BOOL DoSave(bool askName);
    void LoadFailed(const char* message);
    // The last file read had another header (a new project is open instead).
    bool m_headerRefused = false;
};

// The five decoration values into the shared settings and the ribbon.
void SetDecorationControls(int spokeCount, int spokeType, bool spokesOn, double legRatio,
                           double rimRatio);
