#pragma once
// The 3-axis (2.5D) milling bench: its items in cutting order, the path
// parameters, the command-enable flags and the state of the cut simulation.
#include "main/cam/Bench3Fields.h"
#include "main/cam/CutSimMap.h"
#include "main/geometry/GLPoint.h"
#include "platform/core/Array.h"
#include "platform/core/String.h"

class C3DDatabase;
class C3DObject;
class CArchive;
class CBenchItem;
class CCutPath;

class CWorkBench {
public:
    // Keys the view hands over.
    static constexpr int kEscape = 27;
    static constexpr int kDelete = 127;

    CWorkBench();
    ~CWorkBench();
    CWorkBench(const CWorkBench&) = delete;
    CWorkBench& operator=(const CWorkBench&) = delete;

    // Bench rectangle, origin and view box from the size and "Origin"; a
    // rebuild also compiles the grid again at the next draw.
    void ShowBench(bool rebuildGrid);
    // Puts one object on the bench (refusing shafts and the like), places it
    // beside the others and orders the bench nearest first.
    void AddObject(C3DObject& obj);
    void PlaceNewItem(CBenchItem& item);
    // Deletes every item; the overlay's pointer to one goes first.
    void Clear();
    // The cutting order: from (0, 0, 0) always on to the nearest remaining item
    // (the first of equal ones).
    void SortByNearest();
    // Drops the items whose object the database no longer holds; an item whose
    // object was renamed follows it. The others are placed again; no item
    // current or profiled.
    void RemoveMissingObjects();
    void RemoveMissingObjects(C3DDatabase* db);
    int FindItemByName(const CString& name) const;
    int HitTestItems(const GLPoint& p) const;
    void ResetProfileSelection();

    // Mouse on the bench plane and the view's keys.
    void OnViewLButtonDown(const GLPoint& p, bool ctrl);
    void OnViewLButtonUp(const GLPoint& p);
    void OnViewMouseMove(const GLPoint& p);
    int PreTranslateKey(int key);

    void ZoomToAll();
    void ZoomToSelection();
    void ZoomToEnvelope();

    // The bench scene of one frame; UpdateFlags is its bookkeeping part (the
    // selected count and the six enable flags).
    void Draw();
    void UpdateFlags();
    void DrawGrid();
    void DrawPaths();

    // Path parameters and commands.
    void LoadSettings();
    void ApplySettings();
    void AddOutsidePath();
    void AddInsidePath();
    void AddCenterlinePath();
    void AutoPath();
    void OnEngrave();
    void OnPocket();
    void DeletePaths();

    // The block and the undo files.
    void Write(CArchive& ar) const;
    // Replaces the bench by the block; a damaged block raises the archive's
    // error and leaves the bench as it was.
    void Read(CArchive& ar, bool olderLayout);
    // Reads a block's items without touching the bench (the caller owns them).
    static void ReadItems(CArchive& ar, bool olderLayout, CArray<CBenchItem*>& items);
    // Replaces the items by these (taking them), linking each to its object of
    // the database (the bench's own without one).
    void TakeItems(CArray<CBenchItem*>& items, C3DDatabase* db = nullptr);
    void SaveUndo();
    void Undo();
    void Redo();
    // "%s/TempData/BKWD%d.dat" of the data folder.
    static CString UndoFilePath(int n);

    // The cut simulation.
    void ToggleSimulation(bool stop);
    bool TogglePause();
    void ToggleReverse();
    void PrepareSimulation();
    int SimulationBounds(GLPoint& min, GLPoint& max);
    void StepSimulation();
    CCutPath* NextSimPath(bool backwards);
    // The simulated tool made current and drawn at the tool position.
    void UpdateSimTool();
    void DrawSimTrail();
    // Running and paused off, the map reset, paths shown, the hint cleared.
    void StopSimulationQuietly();
    // The step of one sub-step: the larger side of the stock over the samples.
    double SampleSpacing() const;

    // The ribbon's record; the members below are its fields under the bench's names.
    tessarin::Bench3Fields m_Fields;
    // Recomputed every frame; read by the ribbon's enable handlers.
    BYTE& m_bAllowInside = m_Fields.allow[0];
    BYTE& m_bAllowOutside = m_Fields.allow[1];
    BYTE& m_bAllowEngrave = m_Fields.allow[2];
    BYTE& m_bAllowPocket = m_Fields.allow[3];
    BYTE& m_bAllowAutoCut = m_Fields.allow[4];
    BYTE& m_bAllowCenterline = m_Fields.allow[5];

    CArray<CBenchItem*> m_Items;    // owned; the cutting and posting order
    CArray<CBenchItem*> m_Scratch;  // not owned, while re-ordering
    CArray<GLPoint> m_Trail;

    double& m_Depth = m_Fields.depth;
    double& m_FinalPass = m_Fields.finalPass;
    double& m_SafeZ = m_Fields.safeZ;
    double& m_TabWidth = m_Fields.tabWidth;
    double& m_TabHeight = m_Fields.tabHeight;
    int& m_Tabs = m_Fields.tabs;
    BYTE& m_bClimb = m_Fields.climb;
    int& m_SimResolution = m_Fields.resolution;  // 0 Low, 1 Med, 2 High, 3 Extreme
    BYTE& m_bHidePaths = m_Fields.hidePaths;
    bool m_bUndoPending = false;
    int m_UndoIndex = 0;
    GLPoint m_ViewMin{10000, 10000, 10000, 0};
    GLPoint m_ViewMax{-10000, -10000, -10000, 0};
    int m_ZoomMode = 0;  // 0 all objects, 1 work envelope, 2 selection
    UINT m_GridList = 0;
    BYTE& m_bGridRebuild = m_Fields.rebuild;
    int m_CurrentItem = -1;
    double m_GrabOffset = 0.0;
    GLPoint m_PressPoint;
    GLPoint m_BandCorner;
    bool m_bDragging = false;
    bool m_bRotating = false;
    bool m_bRubberBand = false;
    BYTE& m_bCanUndo = m_Fields.canUndo;
    BYTE& m_bCanRedo = m_Fields.canRedo;
    int m_SelectedCount = 0;
    GLPoint m_OriginOffset;
    GLPoint m_BenchCorner;
    double m_BenchX = 400.0;
    double m_BenchY = 400.0;
    CCutSimMap m_HeightMap;

    BYTE& m_bSimReverse = m_Fields.simReverse;
    BYTE& m_bSimPaused = m_Fields.simPause;
    BYTE& m_bSimRunning = m_Fields.simRunning;
    double& m_SimSpeed = m_Fields.simSpeed;
    double m_SimProgress = 0.0;  // percent of the simulated points walked
    GLPoint m_ToolPosition;      // the simulated tool tip
    CCutPath* m_pSimPath = nullptr;
    CBenchItem* m_pSimItem = nullptr;
    int m_SimToolIndex = -1;
    int m_SimPointIndex = 0;

private:
    // Delete: the selected items go after a question.
    void RemoveSelectedItems();
    // A new path filled from the current tool, the ribbon and the bench.
    CCutPath* NewPath(bool centreLine) const;
    // Generates one path on the current item's selected profile.
    void AddProfilePath(int mode);
    // Appends a generated path, or drops it when the generator made none.
    static bool Generate(CBenchItem& item, CCutPath* path, int profile, int mode);
    int FindSimTool(const CCutPath& path) const;
    bool ShowsBench() const;
    // Whether a database object can go on the bench, and take Auto Cut.
    static bool Millable(const C3DObject& obj);
    static bool AutoCuttable(const C3DObject& obj);
    void* m_pQuadric = nullptr;
};
